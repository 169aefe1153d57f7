/*
 * Wires the program into the shell builder it is given and runs it. Plugins, the command handler,
 * the early dashboard window and setup are registered first; the application context is then built
 * on a separate thread, and its configuration yields the core plugins. Once the builder runs,
 * commands go through the shared command table, and events come back to a handler that deals with
 * closing the main window and with shutdown.
 */
#include "app/app_run.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/dashboard_window.h"
#include "app/dispatcher.h"
#include "app/setup.h"
#include "app/shutdown.h"
#include "lan/lan_server.h"
#include "shell/app_context.h"
#include "shell/core_plugins.h"

namespace tolvane::app {

namespace {

constexpr std::size_t kContextThreadStack = 8u * 1024u * 1024u;

// Lives on the waiting caller's stack. The join comes before the caller reads it, so the two
// threads need no lock.
struct ContextJob {
    std::optional<Result<shell::AppContext>> result;
    bool panicked = false;
};

void* build_context(void* arg) {
    auto* job = static_cast<ContextJob*>(arg);
    // An exception leaving a thread's start function would end the process through std::terminate,
    // so it becomes a flag for the caller.
    try {
        job->result.emplace(shell::app_context_build());
    } catch (...) {
        job->panicked = true;
    }
    return nullptr;
}

// The application context is built on a thread of its own with a large
// stack, and waited for.
shell::AppContext context_on_own_thread() {
    ContextJob job;
    pthread_attr_t attr;
    pthread_t thread;
    if (pthread_attr_init(&attr) != 0 ||
        pthread_attr_setstacksize(&attr, kContextThreadStack) != 0 ||
        pthread_create(&thread, &attr, &build_context, &job) != 0) {
        std::fprintf(stderr, "failed to start the application context thread\n");
        std::exit(1);
    }
    pthread_attr_destroy(&attr);
    pthread_join(thread, nullptr);
    // Checked first: after an exception the optional is empty and must not be dereferenced.
    if (job.panicked) {
        std::fprintf(stderr, "building the application context panicked\n");
        std::exit(101);
    }
    if (!*job.result) {
        std::fprintf(stderr, "building the application context failed: %s\n",
                     job.result->error().message.c_str());
        std::exit(101);
    }
    return std::move(*job.result).value();
}

}  // namespace

void app_run_event(shell::AppHandle& app, const shell::RunEventInfo& event) {
    switch (event.kind) {
        case shell::RunEvent::Ready:
            break;
        case shell::RunEvent::WindowEvent:
            // Close requests from other windows are not handled here.
            if (event.window_label == kMainLabel &&
                event.window_event == shell::WindowEvent::CloseRequested) {
                main_close_requested(app);
            }
            break;
        case shell::RunEvent::Exit:
            graceful_shutdown(app);
            break;
    }
}

int app_run(shell::ShellBuilder& builder) {
    builder.register_plugin(builder.dialog_plugin());
    builder.register_plugin(builder.opener_plugin());
    // The handler captures this table by reference and the LAN server is handed its address, so it
    // must outlive the run.
    const CommandTable& table = command_table();
    // Forwarded commands run through the same table as the local ones.
    lan::lan_server_use_table(&table);
    builder.register_command_handler([&table](shell::AppHandle& app, shell::CommandCall& call) {
        return invoke_dispatch(table, app, call);
    });
    // The dashboard's page loads alongside the start page's, from the start,
    // and is made first: a station already set up goes straight to it.
    builder.register_early_windows(
        [](shell::AppHandle& app) { (void)dashboard_window_ensure(app); });
    builder.register_setup(
        [](shell::AppHandle& app) { return app_setup(app, SetupServices::program()); });

    shell::AppContext context = context_on_own_thread();
    // Reads the configuration before the context is moved into the run.
    for (auto& plugin : shell::core_plugins(context.config)) builder.register_plugin(plugin);
    return builder.run(std::move(context), &app_run_event);
}

}  // namespace tolvane::app

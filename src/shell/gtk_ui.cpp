/*
 * Hands closures from any thread to the GLib main loop and records which thread runs it. One
 * atomic flag, raised by begin and lowered by end, is tested when a job is queued and again when
 * it is dispatched.
 */
#include "shell/gtk_ui.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <glib.h>

namespace tolvane::shell::gtk_ui {

namespace {

// Taken while the program's static objects are made, before main().
const std::chrono::steady_clock::time_point g_process_start = std::chrono::steady_clock::now();

std::atomic<bool> g_accepting{false};
std::atomic<std::thread::id> g_ui_thread{};

gboolean run_job(gpointer data) {
    auto* job = static_cast<std::function<void()>*>(data);
    // Tested again because end may have been called after the job was queued; the job is then
    // dropped.
    if (g_accepting.load()) (*job)();
    return G_SOURCE_REMOVE;
}

// GLib calls this when the source is destroyed, so the closure is freed whether or not it ran.
void free_job(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void begin() {
    // The thread id is stored first, so whoever sees the flag raised also sees the right id.
    g_ui_thread.store(std::this_thread::get_id());
    g_accepting.store(true);
}

void end() { g_accepting.store(false); }

long ms_since_start() {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - g_process_start)
                                 .count());
}

bool on_ui_thread() { return g_ui_thread.load() == std::this_thread::get_id(); }

bool accepting() { return g_accepting.load(); }

Status<> post(std::function<void()> job) {
    if (!g_accepting.load()) return Failure{"the event loop has ended"};
    auto* boxed = new std::function<void()>(std::move(job));
    g_idle_add_full(G_PRIORITY_DEFAULT, run_job, boxed, free_job);
    return ok_status();
}

Status<> run_or_post(std::function<void()> job) {
    if (on_ui_thread()) {
        if (!g_accepting.load()) return Failure{"the event loop has ended"};
        job();
        return ok_status();
    }
    return post(std::move(job));
}

}  // namespace tolvane::shell::gtk_ui

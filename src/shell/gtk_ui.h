#pragma once

// The UI thread of the desktop shell: which thread it is, whether its event
// loop still takes jobs, and how other threads hand work to it. Every GTK and
// WebKit call of the shell happens on that thread.

#include <chrono>
#include <functional>
#include <future>
#include <memory>

#include "common/result.h"

namespace tolvane::shell::gtk_ui {

// Called once by the shell on the thread that runs the event loop, before
// the loop starts; from then on jobs are accepted.
void begin();
// Called when the event loop has ended: later posts are refused and jobs
// still queued are dropped unrun.
void end();

bool on_ui_thread();
bool accepting();

// Queues the job on the UI thread's loop (always deferred, even when called
// from the UI thread). Fails once the loop no longer takes jobs.
Status<> post(std::function<void()> job);

// Milliseconds since the process started, for the shell's log lines.
long ms_since_start();

// Runs the job now when on the UI thread, else queues it.
Status<> run_or_post(std::function<void()> job);

// Runs the job on the UI thread and waits for its result. Fails when the
// loop ends before the job has run.
template <class T>
Result<T> call(std::function<Result<T>()> job) {
    if (on_ui_thread()) return job();
    auto promise = std::make_shared<std::promise<Result<T>>>();
    std::future<Result<T>> future = promise->get_future();
    Status<> posted = post([promise, job = std::move(job)] { promise->set_value(job()); });
    if (!posted) return posted.error();
    for (;;) {
        if (future.wait_for(std::chrono::milliseconds(50)) == std::future_status::ready) {
            return future.get();
        }
        if (!accepting()) {
            if (future.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
                return future.get();
            }
            return Failure{"the event loop has ended"};
        }
    }
}

}  // namespace tolvane::shell::gtk_ui

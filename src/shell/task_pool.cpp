/*
 * Runs jobs on a fixed set of threads that take them from one queue in arrival order; a single
 * mutex guards the queue and the stop flag.
 */
#include "shell/task_pool.h"

namespace tolvane::shell {

TaskPool::TaskPool(unsigned threads) {
    // With no worker, spawn() would accept jobs that never run.
    if (threads == 0) threads = 1;
    workers_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

TaskPool::~TaskPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (auto& worker : workers_) worker.join();
}

bool TaskPool::spawn(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void TaskPool::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            // Testing the condition under the lock catches a job or stop announced before this
            // wait began.
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // The lock is released here, so a job may call spawn() itself.
        try {
            job();
        } catch (...) {
            // A failing job reports through its own reply; the worker goes on.
        }
    }
}

}  // namespace tolvane::shell

#pragma once

// Background commands: rows of the command table whose body must not hold
// the UI thread's call open, because it pumps the event loop while it works
// (an off-screen window that loads and prints, for instance).
//
//   background<&pdf_export_run, kPdfTaskTexts>("export_print_html_to_pdf",
//                                              "app html fileName", kStationBound,
//                                              kAnyPage)
//
// The glue moves the call into a detached background task at once, nothing
// read before. The task reads the arguments with the plain row's reader
// (first failure replied), posts the body to the UI thread with them, and waits for
// its result on the blocking pool, where it writes the one reply. A call
// that is dropped unanswered (a task or job that never runs, an exception)
// is rejected with the row's cancellation text; the resolver keeps only the
// first answer, so nothing is answered twice.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "app/glue.h"

namespace tolvane::app {

// The texts of a background command's own failures.
struct BackgroundTexts {
    // In front of a failure to start the task or the wait, and of
    // "task was cancelled" for a call dropped unanswered.
    std::string_view task_failure_prefix;
    // In front of a failure to post the body to the UI thread.
    std::string_view ui_thread_failure_prefix;
    // The body's job was dropped without a result.
    std::string_view interrupted;
};

namespace glue_detail {

// A channel of one message between the body's job on the UI thread and the
// wait on the blocking pool.
template <class R>
class OneShot {
  public:
    void send(R result) {
        std::lock_guard lock(mutex_);
        if (!value_ && !closed_) value_.emplace(std::move(result));
        changed_.notify_all();
    }
    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }
    // The message, or nothing once the sending end is gone without one.
    std::optional<R> receive() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return value_.has_value() || closed_; });
        return std::move(value_);
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<R> value_;
    bool closed_ = false;
};

// The sending end: closes the channel when the last copy of the job that
// holds it goes, whether the job ran or was dropped unrun.
template <class R>
class OneShotSender {
  public:
    explicit OneShotSender(std::shared_ptr<OneShot<R>> channel) : channel_(std::move(channel)) {}
    ~OneShotSender() { channel_->close(); }
    OneShotSender(const OneShotSender&) = delete;
    OneShotSender& operator=(const OneShotSender&) = delete;
    void send(R result) { channel_->send(std::move(result)); }

  private:
    std::shared_ptr<OneShot<R>> channel_;
};

// Answers the call when the task or the wait that holds it goes without
// having answered.
class UnansweredGuard {
  public:
    UnansweredGuard(std::shared_ptr<shell::Resolver> resolver, std::string cancelled)
        : resolver_(std::move(resolver)), cancelled_(std::move(cancelled)) {}
    ~UnansweredGuard() { resolver_->reject(std::move(cancelled_)); }
    UnansweredGuard(const UnansweredGuard&) = delete;
    UnansweredGuard& operator=(const UnansweredGuard&) = delete;
    shell::Resolver& resolver() { return *resolver_; }

  private:
    std::shared_ptr<shell::Resolver> resolver_;
    std::string cancelled_;
};

template <auto Body, const BackgroundTexts& Texts, std::size_t... I>
void background_task(const CommandRow& row, shell::AppHandle& app, const shell::CommandCall& call,
                     const std::shared_ptr<UnansweredGuard>& guard, std::index_sequence<I...>) {
    using Sig = Signature<decltype(Body)>;
    using Params = typename Sig::Params;
    using R = typename Sig::Return;
    using Slots = std::tuple<typename Arg<std::tuple_element_t<I, Params>>::Storage...>;
    static_assert((!ReadLate<std::tuple_element_t<I, Params>>::value && ...),
                  "a background body opens what it needs on the UI thread itself");

    ArgumentSlots<Body> read;
    if (std::optional<std::string> failure =
            read_arguments<Body>(row, app, call, read, std::index_sequence<I...>{})) {
        return guard->resolver().reject(std::move(*failure));
    }

    auto channel = std::make_shared<OneShot<R>>();
    auto sender = std::make_shared<OneShotSender<R>>(channel);
    Status<> posted = app.post_to_ui(
        [sender, slots = std::make_shared<Slots>(std::move(*std::get<I>(read))...)]() mutable {
            sender->send(Body(Arg<std::tuple_element_t<I, Params>>::get(std::get<I>(*slots))...));
        });
    sender.reset();
    if (!posted) {
        return guard->resolver().reject(std::string(Texts.ui_thread_failure_prefix) +
                                        posted.error().message);
    }

    Status<> waiting = app.spawn_blocking([channel, guard] {
        std::optional<R> received = channel->receive();
        if (!received) return guard->resolver().reject(std::string(Texts.interrupted));
        Reply<R>::send(guard->resolver(), std::move(*received));
    });
    if (!waiting) {
        guard->resolver().reject(std::string(Texts.task_failure_prefix) + waiting.error().message);
    }
}

template <auto Body, const BackgroundTexts& Texts>
void run_background(const CommandRow& row, shell::AppHandle& app, shell::CommandCall& call) {
    using Sig = Signature<decltype(Body)>;
    auto moved = std::make_shared<shell::CommandCall>(std::move(call));
    auto guard = std::make_shared<UnansweredGuard>(
        moved->resolver, std::string(Texts.task_failure_prefix) + "task was cancelled");
    shell::AppHandle* handle = &app;
    const CommandRow* the_row = &row;
    Status<> spawned = app.spawn_background([the_row, handle, moved, guard] {
        background_task<Body, Texts>(*the_row, *handle, *moved, guard,
                                     std::make_index_sequence<Sig::arity>{});
    });
    if (!spawned) {
        guard->resolver().reject(std::string(Texts.task_failure_prefix) + spawned.error().message);
    }
}

}  // namespace glue_detail

// A background row: `Body` runs on the UI thread with the arguments that the
// task read, its result written by the wait on the blocking pool.
template <auto Body, const BackgroundTexts& Texts>
constexpr CommandRow background(std::string_view name, std::string_view keys, CommandTraits traits,
                                Right right) {
    return CommandRow{name,
                      keys,
                      glue_detail::Signature<decltype(Body)>::arity,
                      &glue_detail::run_background<Body, Texts>,
                      traits,
                      glue_detail::argument_mask_of<Body>(),
                      RunsOn::background,
                      right,
                      &glue_detail::describe_body<Body>};
}

}  // namespace tolvane::app

#include "app/remote_dispatch.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "shell/command_call.h"

namespace tolvane::app {

namespace {

// What the one reply of a remote call left: the value, or the message.
class Outcome {
  public:
    void set(Result<json::Value, CommandError> result) {
        std::lock_guard lock(mutex_);
        if (!result_ && !closed_) result_.emplace(std::move(result));
        changed_.notify_all();
    }
    // The sink is gone: no reply can come any more.
    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }
    // The reply, or nothing when the call was dropped unanswered.
    std::optional<Result<json::Value, CommandError>> wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return result_.has_value() || closed_; });
        return std::move(result_);
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Result<json::Value, CommandError>> result_;
    bool closed_ = false;
};

// Keeps the reply as a value; the glue hands it over without writing it
// as text. Owned by the call's resolver alone, so it goes, and closes the
// outcome, when the last holder of the call does.
class ValueSink final : public shell::ReplySink {
  public:
    explicit ValueSink(std::shared_ptr<Outcome> outcome) : outcome_(std::move(outcome)) {}
    ~ValueSink() override { outcome_->close(); }
    ValueSink(const ValueSink&) = delete;
    ValueSink& operator=(const ValueSink&) = delete;

    void resolve_value(json::Value value) override { outcome_->set(std::move(value)); }
    // A row whose routine answers with a JSON text of its own.
    void resolve(std::string json_text) override {
        auto parsed = json::parse(json_text);
        if (!parsed) {
            outcome_->set(CommandError{std::move(parsed).error().message});
            return;
        }
        outcome_->set(std::move(parsed).value());
    }
    void reject(std::string message) override { outcome_->set(CommandError{std::move(message)}); }

  private:
    std::shared_ptr<Outcome> outcome_;
};

}  // namespace

Result<json::Value, CommandError> lan_dispatch_command(const CommandTable& table,
                                                       shell::AppHandle& app, std::string_view name,
                                                       const json::Value& args) {
    const CommandRow* row = table.find(name);
    if (row == nullptr) return CommandError{"Commande inconnue: " + std::string(name)};

    auto outcome = std::make_shared<Outcome>();
    {
        shell::CommandCall call;
        call.name = std::string(name);
        call.payload = args;
        call.wording = shell::ArgumentWording::remote;
        call.resolver = std::make_shared<shell::Resolver>(std::make_shared<ValueSink>(outcome));
        row->run(*row, app, call);
    }
    std::optional<Result<json::Value, CommandError>> reply = outcome->wait();
    if (!reply) {
        return CommandError{"La commande " + std::string(name) + " n'a donné aucune réponse."};
    }
    return std::move(*reply);
}

}  // namespace tolvane::app

#include "workspace/session.h"

#include <mutex>

#include "db/audit.h"
#include "db/list_page.h"

namespace tolvane::workspace {

namespace {

std::mutex g_local_mutex;
std::optional<std::string> g_local_operator;

thread_local std::optional<std::string> t_remote_actor;
thread_local bool t_running_remote = false;

// The actor can only be something other than "" once a local operator or a
// remote actor has been set here, so installing the audit's actor source at
// that moment is enough for every entry to carry it.
void install_actor_source() {
    static std::once_flag once;
    std::call_once(once, [] { db::set_actor_source(&current_actor); });
}

std::optional<std::string> trimmed_or_none(std::optional<std::string_view> text) {
    if (!text) return std::nullopt;
    const std::string_view trimmed = db::trim_white_space(*text);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

}  // namespace

std::string current_actor() {
    if (t_remote_actor) return *t_remote_actor;
    std::lock_guard lock(g_local_mutex);
    return g_local_operator.value_or(std::string());
}

void set_local_operator(std::optional<std::string_view> name) {
    if (t_running_remote) return;
    install_actor_source();
    std::optional<std::string> value = trimmed_or_none(name);
    std::lock_guard lock(g_local_mutex);
    g_local_operator = std::move(value);
}

std::string remote_account_label(std::int64_t account_id) {
    return "compte #" + std::to_string(account_id) + " (poste distant)";
}

bool running_remote_command() { return t_running_remote; }

void set_remote_actor(std::optional<std::string_view> label) {
    install_actor_source();
    t_remote_actor = trimmed_or_none(label);
}

RemoteCommandScope::RemoteCommandScope(std::optional<std::string_view> label)
    : previous_actor_(std::exchange(t_remote_actor, std::nullopt)),
      previous_running_(t_running_remote) {
    set_remote_actor(label);
    t_running_remote = true;
}

RemoteCommandScope::~RemoteCommandScope() {
    t_remote_actor = std::move(previous_actor_);
    t_running_remote = previous_running_;
}

}  // namespace tolvane::workspace

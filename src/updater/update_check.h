#pragma once

// The update check: asks the update service whether a newer release
// exists and turns its reply into one UpdateCheckResult. It never fails as
// a command; every outcome, network and service failures included, is a
// result whose code and message say what happened, and every result that
// reached the network is cached (see update_cache.h).
//
// The request: GET <base>/app/update?currentVersion=<version>&platform=
// linux&channel=stable with the bearer token, "Accept: application/json"
// and "X-App-Version"; 15 s for the whole exchange, 5 s to connect.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/json.h"
#include "common/result.h"
#include "updater/update_cache.h"
#include "updater/update_service.h"

namespace tolvane::updater {

inline constexpr std::string_view kNetworkRequiredMessage =
    "Connexion Internet requise pour vérifier les mises à jour.";
inline constexpr std::string_view kUpdateAvailableMessage = "Une nouvelle version est disponible.";
inline constexpr std::string_view kUpToDateMessage = "Vous utilisez la dernière version.";

// The service's reply, as read.
struct CheckApiResponse {
    bool ok = false;
    std::string code;
    std::optional<std::string> message;
    std::optional<AppUpdateInfo> update;
};

// Reads a reply body: a JSON object whose known keys have their types, no
// key given twice (at either level), an "update" with its six keys.
// The failure is the reader's text.
Result<CheckApiResponse> read_check_reply(std::string_view body);

// The result of a readable reply with its HTTP status.
UpdateCheckResult classify_check_reply(const CheckApiResponse& reply, int http_status);

// The request address for the service's base address.
std::string update_check_url(std::string_view base_url);

// What a check reads and stamps with: the cache, the monotonic clock and
// the service's settings. The program's are the process's slot, the
// steady clock and update_service_settings().
struct CheckContext {
    UpdateCheckCache* cache = nullptr;
    std::function<UpdateCheckCache::Moment()> now;
    std::function<UpdateServiceSettings()> settings;
    HttpLimits limits{std::chrono::seconds(15), std::chrono::seconds(5)};

    static CheckContext program();
};

// The check with its context.
UpdateCheckResult run_update_check(bool force, const CheckContext& context);

// The command body: the check with the program's context.
UpdateCheckResult app_update_check(bool force);

// The result as the front end receives it: the keys in order, "update"
// left out when there is none.
json::Value to_json(const UpdateCheckResult& result);

}  // namespace tolvane::updater

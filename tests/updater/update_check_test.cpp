/*
 * Drives the update check end to end against loopback servers: settings and a token go in, an HTTP
 * request goes out, and the reply or failure comes back as a code, a message and perhaps an
 * offered release. Most tests use a Checker, whose cache, clock and settings are their own; one
 * goes through app_update_check, which uses the environment and the process-wide cache, and so has
 * to clear that cache itself. The service's answer and the settings must be in place before the
 * check that is to see them.
 */
#include "updater/update_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "updater/fake_update_service.h"

namespace tolvane::updater {
namespace {

using namespace std::chrono_literals;
using testing::FakeUpdateService;

const std::string kToken(64, 'c');

// The keys stand in the order to_json writes them, because one test compares the written text as a
// whole with this string inside it.
const std::string kUpdateJson =
    R"({"version":"0.3.38","downloadUrl":"https://u.example/a.tar.gz","checksumSha256":"ab",)"
    R"("fileSize":1024,"releaseNotes":"Corrections","mandatory":false})";

// A check context over a cache of the test's own, a clock the test moves,
// and the given settings.
struct Checker {
    UpdateCheckCache cache;
    UpdateCheckCache::Moment now = UpdateCheckCache::Moment{} + 50'000s;
    UpdateServiceSettings settings;

    CheckContext context() {
        CheckContext context;
        context.cache = &cache;
        // The callbacks read the members when called, so a test can change now or settings between
        // two checks. They hold this, so a context must not outlive its Checker.
        context.now = [this] { return now; };
        context.settings = [this] { return settings; };
        context.limits = HttpLimits{15s, 5s};
        return context;
    }
    // With force true the service is asked even when the cache holds a fresh result; with false
    // only when it does not.
    UpdateCheckResult check(bool force) { return run_update_check(force, context()); }
};

TEST(UpdateCheck, asksTheServiceWithTheVersionThePlatformAndTheToken) {
    FakeUpdateService service;
    service.answer_check(200, R"({"ok":true,"code":"UP_TO_DATE"})");
    Checker checker;
    checker.settings = {service.base_url(), kToken};
    const UpdateCheckResult result = checker.check(true);
    EXPECT_EQ(result.code, "UP_TO_DATE");
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests.front();
    EXPECT_EQ(request.path, "/api/v1/app/update");
    EXPECT_EQ(request.params.at("currentVersion"), "0.3.37");
    EXPECT_EQ(request.params.at("platform"), "linux");
    EXPECT_EQ(request.params.at("channel"), "stable");
    EXPECT_EQ(request.headers.at("Authorization"), "Bearer " + kToken);
    EXPECT_EQ(request.headers.at("Accept"), "application/json");
    EXPECT_EQ(request.headers.at("X-App-Version"), "0.3.37");
    EXPECT_EQ(update_check_url("https://s.example/api/v1"),
              "https://s.example/api/v1/app/update?currentVersion=0.3.37&platform=linux&channel=stable");
}

struct ReplyCase {
    const char* name;
    int status;
    std::string body;
    // True needs both a code and ok set to true in the body: {"ok":true} alone gives false, and so
    // does a code without ok.
    bool ok;
    // Passed on as received, blanks included, when it holds more than blanks. Otherwise the status
    // decides: 429 gives RATE_LIMITED, while 503 and even 200 give API_ERROR.
    std::string code;
    // The whole message, or its beginning when `prefix` is set.
    std::string message;
    bool prefix;
    bool available;
};

TEST(UpdateCheck, turnsEveryReplyIntoItsCodeAndMessage) {
    // What a result says when it has a code, no message and no offer. A body with neither code nor
    // message speaks of the HTTP status instead.
    const std::string up_to_date = std::string(kUpToDateMessage);
    // An offer needs the exact code UPDATE_AVAILABLE and an update object. With a blank in front,
    // the code is kept but the update beside it is dropped and the message is the up-to-date one.
    // A blank message is kept when a code came with it, but not when the code is blank too. A body
    // that cannot be parsed, has a wrong type, repeats a key or lacks a field of the update gives
    // API_ERROR, at status 200 as at 502, while unknown keys are ignored.
    const ReplyCase cases[] = {
        {"offered", 200, R"({"ok":true,"code":"UPDATE_AVAILABLE","update":)" + kUpdateJson + "}", true,
         "UPDATE_AVAILABLE", std::string(kUpdateAvailableMessage), false, true},
        {"offered with its message", 200,
         R"({"ok":true,"code":"UPDATE_AVAILABLE","message":"Nouvelle","update":)" + kUpdateJson + "}", true,
         "UPDATE_AVAILABLE", "Nouvelle", false, true},
        {"offered without an update", 200, R"({"ok":true,"code":"UPDATE_AVAILABLE"})", true,
         "UPDATE_AVAILABLE", up_to_date, false, false},
        {"update null", 200, R"({"ok":true,"code":"UPDATE_AVAILABLE","update":null})", true,
         "UPDATE_AVAILABLE", up_to_date, false, false},
        {"a code with a blank", 200,
         R"({"ok":true,"code":" UPDATE_AVAILABLE","update":)" + kUpdateJson + "}", true, " UPDATE_AVAILABLE",
         up_to_date, false, false},
        {"another word", 200, R"({"ok":true,"code":"UP_TO_DATE"})", true, "UP_TO_DATE", up_to_date, false,
         false},
        {"a blank message kept with a code", 200, R"({"ok":false,"code":"MAINTENANCE","message":"  "})",
         false, "MAINTENANCE", "  ", false, false},
        {"a null message", 200, R"({"code":"UP_TO_DATE","message":null})", false, "UP_TO_DATE", up_to_date,
         false, false},
        {"rate limited", 429, "{}", false, "RATE_LIMITED",
         "Serveur de mise à jour indisponible (HTTP 429).", false, false},
        {"rate limited with a message", 429, R"({"message":"Trop de demandes"})", false, "RATE_LIMITED",
         "Trop de demandes", false, false},
        {"blank code and message", 503, R"({"code":"  ","message":"  "})", false, "API_ERROR",
         "Serveur de mise à jour indisponible (HTTP 503).", false, false},
        {"no code, status 200", 200, R"({"ok":true})", false, "API_ERROR",
         "Serveur de mise à jour indisponible (HTTP 200).", false, false},
        {"an HTML error page", 502, "<html><body>Bad gateway</body></html>", false, "API_ERROR",
         "Réponse API invalide: ", true, false},
        {"a missing key", 200,
         R"({"ok":true,"code":"UPDATE_AVAILABLE","update":{"version":"1.0.0","downloadUrl":"u",)"
         R"("checksumSha256":"ab","fileSize":1,"releaseNotes":""}})",
         false, "API_ERROR", "Réponse API invalide: missing field `mandatory`", false, false},
        {"a null text", 200,
         R"({"code":"UPDATE_AVAILABLE","update":{"version":null,"downloadUrl":"u","checksumSha256":"ab",)"
         R"("fileSize":1,"releaseNotes":"","mandatory":false}})",
         false, "API_ERROR", "Réponse API invalide: invalid type: null", true, false},
        {"a negative size", 200,
         R"({"code":"UPDATE_AVAILABLE","update":{"version":"1.0.0","downloadUrl":"u","checksumSha256":"ab",)"
         R"("fileSize":-1,"releaseNotes":"","mandatory":false}})",
         false, "API_ERROR", "Réponse API invalide: ", true, false},
        {"a fractional size", 200,
         R"({"code":"UPDATE_AVAILABLE","update":{"version":"1.0.0","downloadUrl":"u","checksumSha256":"ab",)"
         R"("fileSize":1.5,"releaseNotes":"","mandatory":false}})",
         false, "API_ERROR", "Réponse API invalide: ", true, false},
        {"a key twice", 200, R"({"code":"UP_TO_DATE","code":"UPDATE_AVAILABLE"})", false, "API_ERROR",
         "Réponse API invalide: duplicate field `code`", false, false},
        {"a code of another type", 200, R"({"code":5})", false, "API_ERROR", "Réponse API invalide: ", true,
         false},
        {"not an object", 200, "[1]", false, "API_ERROR", "Réponse API invalide: ", true, false},
        {"unknown keys ignored", 200, R"({"code":"UP_TO_DATE","ok":true,"extra":[1,2]})", true, "UP_TO_DATE",
         up_to_date, false, false},
    };
    FakeUpdateService service;
    Checker checker;
    checker.settings = {service.base_url(), kToken};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.answer_check(c.status, c.body);
        // Forced because the cases share one cache and a clock that stands still: an unforced
        // check would repeat the first case's result.
        const UpdateCheckResult result = checker.check(true);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.code, c.code);
        if (c.prefix) {
            EXPECT_TRUE(result.message.starts_with(c.message)) << result.message;
        } else {
            EXPECT_EQ(result.message, c.message);
        }
        EXPECT_EQ(result.available, c.available);
        EXPECT_EQ(result.update.has_value(), c.available);
        EXPECT_EQ(result.current_version, "0.3.37");
        const json::Value written = to_json(result);
        // Without an offer the key is left out of the JSON altogether, not written as null.
        EXPECT_EQ(written.find_last("update") != nullptr, c.available) << json::write(written);
    }
}

TEST(UpdateCheck, theOfferedReleaseReachesTheFrontEndKeyByKey) {
    FakeUpdateService service;
    service.answer_check(200, R"({"ok":true,"code":"UPDATE_AVAILABLE","update":)" + kUpdateJson + "}");
    Checker checker;
    checker.settings = {service.base_url(), kToken};
    const UpdateCheckResult result = checker.check(false);
    ASSERT_TRUE(result.update);
    EXPECT_EQ(*result.update, (AppUpdateInfo{"0.3.38", "https://u.example/a.tar.gz", "ab", 1024,
                                             "Corrections", false}));
    // Compares the text byte for byte, so a changed key order or an added key fails too. The
    // message is the built-in one, as the reply carries none.
    EXPECT_EQ(json::write(to_json(result)),
              R"({"ok":true,"code":"UPDATE_AVAILABLE","message":"Une nouvelle version est disponible.",)"
              R"("currentVersion":"0.3.37","available":true,"update":)" +
                  kUpdateJson + "}");
}

TEST(UpdateCheck, withoutAServiceOrAResponseTheCheckSaysSo) {
    const struct {
        const char* name;
        UpdateServiceSettings settings;
        std::string code;
        std::string message;
    } cases[] = {
        {"nothing listens", {"http://127.0.0.1:" + std::to_string(testing::closed_loopback_port()) + "/api/v1",
                             kToken},
         "NETWORK_REQUIRED", std::string(kNetworkRequiredMessage)},
        {"no base address", {"", kToken}, "NETWORK_ERROR",
         "HTTP client: adresse du service de mise à jour non configurée"},
        {"no token", {"http://127.0.0.1:9/api/v1", ""}, "NETWORK_ERROR",
         "HTTP client: jeton du service de mise à jour absent ou invalide"},
        {"a short token", {"http://127.0.0.1:9/api/v1", "abc"}, "NETWORK_ERROR",
         "HTTP client: jeton du service de mise à jour absent ou invalide"},
        {"plain http to another machine", {"http://updates.example/api/v1", kToken}, "NETWORK_ERROR",
         "HTTP client: le service de mise à jour doit être en https"},
        {"not an address", {"updates/api", kToken}, "NETWORK_ERROR",
         "HTTP client: adresse du service de mise à jour invalide: adresse sans schéma"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Checker for each case: the check is not forced, and a shared cache would answer
        // with the failure of the case before.
        Checker checker;
        checker.settings = c.settings;
        const UpdateCheckResult result = checker.check(false);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.available);
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.message, c.message);
        // Cached like any result.
        auto cached = checker.cache.lookup(checker.now);
        ASSERT_TRUE(cached);
        EXPECT_EQ(*cached, result);
    }
}

TEST(UpdateCheck, aReplyWhoseBodyCannotBeReadIsANetworkError) {
    testing::TruncatedReplyServer server;
    Checker checker;
    checker.settings = {server.origin() + "/api/v1", kToken};
    const UpdateCheckResult result = checker.check(true);
    // A status line did arrive, so this is not NETWORK_REQUIRED. The message says "illisible",
    // which sets a body that broke off apart from a complete but malformed one, reported as
    // "invalide".
    EXPECT_EQ(result.code, "NETWORK_ERROR");
    EXPECT_TRUE(result.message.starts_with("Réponse API illisible: ")) << result.message;
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.available);
}

TEST(UpdateCheck, aResultCountsForEighteenHundredSecondsAndAForcedCheckReplacesIt) {
    FakeUpdateService service;
    service.answer_check(200, R"({"ok":true,"code":"UP_TO_DATE"})");
    Checker checker;
    checker.settings = {service.base_url(), kToken};
    const auto start = checker.now;
    EXPECT_EQ(checker.check(false).code, "UP_TO_DATE");
    EXPECT_EQ(service.requests().size(), 1u);

    service.answer_check(200, R"({"ok":true,"code":"UPDATE_AVAILABLE","update":)" + kUpdateJson + "}");
    // Forced: asks again and stores; an unforced check 10 s later answers from it.
    checker.now = start + 5s;
    // The first result is 5 s old and still counts; only force makes this a second request.
    const UpdateCheckResult offered = checker.check(true);
    EXPECT_TRUE(offered.available);
    EXPECT_EQ(service.requests().size(), 2u);
    const auto stored = checker.now;

    // A code that neither stored result has, so the code of a later result shows whether it came
    // from the service or the cache.
    service.answer_check(200, R"({"ok":true,"code":"CHANGED"})");
    const struct {
        std::chrono::nanoseconds after;
        bool from_cache;
    } cases[] = {{10s, true}, {1799s, true}, {1800s, true}, {1800s + 1ms, false}, {7200s, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after.count());
        // Puts the offer back at its original moment, since a case that went to the network left
        // its own result in the cache.
        checker.cache.store(offered, stored);
        const std::size_t before = service.requests().size();
        checker.now = stored + c.after;
        const UpdateCheckResult result = checker.check(false);
        // At 1800 s the count stays as it was; at 1800 s and 1 ms it grows by one.
        EXPECT_EQ(service.requests().size(), before + (c.from_cache ? 0 : 1));
        EXPECT_EQ(result.code, c.from_cache ? "UPDATE_AVAILABLE" : "CHANGED");
        // What reached the network replaced the cached result.
        EXPECT_EQ(checker.cache.lookup(checker.now)->code, result.code);
    }
}

TEST(UpdateCheck, aFailureIsCachedAndOffersNoUpdateToTheBell) {
    testing::ScopedEnv none{{"TOLVANE_UPDATE_BASE_URL",
                             "http://127.0.0.1:" + std::to_string(testing::closed_loopback_port()) + "/api/v1"},
                            {"TOLVANE_UPDATE_TOKEN", kToken}};
    // The cache belongs to the process, and a test run earlier may have filled it.
    update_check_cache_slot().clear();
    const UpdateCheckResult failed = app_update_check(false);
    EXPECT_EQ(failed.code, "NETWORK_REQUIRED");
    EXPECT_FALSE(update_available_cached());
    // The next unforced check answers from the cache, even with a service now.
    FakeUpdateService service;
    service.answer_check(200, R"({"ok":true,"code":"UPDATE_AVAILABLE","update":)" + kUpdateJson + "}");
    // Replaces the address only; the token still comes from the outer scope. This one is destroyed
    // first, so the variables are put back in reverse order.
    testing::ScopedEnv now_up{{"TOLVANE_UPDATE_BASE_URL", service.base_url()}};
    EXPECT_EQ(app_update_check(false).code, "NETWORK_REQUIRED");
    EXPECT_EQ(service.requests().size(), 0u);
    EXPECT_TRUE(app_update_check(true).available);
    EXPECT_TRUE(update_available_cached());
    // Leaves no offer behind for tests that run later in the same process.
    update_check_cache_slot().clear();
}

TEST(UpdateServiceSettings, theEnvironmentComesBeforeTheStationsFile) {
    testing::TempDir config;
    // The slash at the end of the address and the blanks around the token are there to be dropped
    // when the file is read.
    testing::write_file(config / "update-service.json",
                        R"({"baseUrl":"https://file.example/api/v1/","token":" )" + kToken + R"( "})");
    {
        // nullopt unsets a variable, so values from the shell that runs the tests cannot win over
        // the file.
        testing::ScopedEnv clear{{"TOLVANE_UPDATE_BASE_URL", std::nullopt}, {"TOLVANE_UPDATE_TOKEN", std::nullopt}};
        const auto settings = update_service_settings_from(config.path());
        EXPECT_EQ(settings.base_url, "https://file.example/api/v1");
        EXPECT_EQ(settings.token, kToken);
    }
    {
        testing::ScopedEnv set{{"TOLVANE_UPDATE_BASE_URL", "https://env.example/api/v1"},
                               {"TOLVANE_UPDATE_TOKEN", std::string(64, 'd')}};
        // The file is still there with other values, so this shows which source wins.
        const auto settings = update_service_settings_from(config.path());
        EXPECT_EQ(settings.base_url, "https://env.example/api/v1");
        EXPECT_EQ(settings.token, std::string(64, 'd'));
    }
    {
        testing::ScopedEnv clear{{"TOLVANE_UPDATE_BASE_URL", std::nullopt}, {"TOLVANE_UPDATE_TOKEN", std::nullopt}};
        // No file and no variables leave both settings empty, which a check then reports as
        // NETWORK_ERROR.
        testing::TempDir empty;
        const auto settings = update_service_settings_from(empty.path());
        EXPECT_EQ(settings.base_url, "") << "no built-in address";
        EXPECT_EQ(settings.token, "") << "no built-in token";
    }
}

// HTTPS against a service whose certificate the test made: trusted only
// through SSL_CERT_FILE.
class TlsCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost "
            "-addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout '" +
            (dir / "key.pem").string() + "' -out '" + (dir / "cert.pem").string() + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << "openssl could not make a certificate";
        // The same subject and address as the first but a key of its own, so a refusal comes from
        // missing trust and not from a name that fails to match.
        const std::string other =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost "
            "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
            (dir / "other-key.pem").string() + "' -out '" + (dir / "other.pem").string() + "' 2>/dev/null";
        ASSERT_EQ(std::system(other.c_str()), 0);
    }
    testing::TempDir dir;
};

TEST_F(TlsCheck, theServiceIsReachedOnlyWhenItsCertificateIsTrusted) {
    FakeUpdateService service((dir / "cert.pem").string(), (dir / "key.pem").string());
    service.answer_check(200, R"({"ok":true,"code":"UPDATE_AVAILABLE","update":)" + kUpdateJson + "}");
    // A certificate that is not trusted ends the handshake, and the check reports it with the same
    // code as a service that cannot be reached.
    const struct {
        const char* name;
        std::string trusted;
        std::string code;
    } cases[] = {
        {"its own certificate trusted", (dir / "cert.pem").string(), "UPDATE_AVAILABLE"},
        {"another certificate trusted", (dir / "other.pem").string(), "NETWORK_REQUIRED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing here creates the directory "none", so the named file is the only source of
        // trusted certificates and the system's own do not count. Both variables must be set
        // before the check connects.
        testing::ScopedEnv trust{{"SSL_CERT_FILE", c.trusted}, {"SSL_CERT_DIR", (dir / "none").string()}};
        Checker checker;
        checker.settings = {service.base_url("https"), kToken};
        EXPECT_EQ(checker.check(true).code, c.code);
    }
}

}  // namespace
}  // namespace tolvane::updater

#pragma once

// The workspace that the accounts tests stand on: a private data folder
// whose migrated workspace holds the seeded administrator, the built-in
// default PIN and nobody logged in; accounts added by SQL with a cached
// bcrypt hash.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/pin_hash.h"
#include "db/connection.h"
#include "db/migration_fixes.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "workspace/accounts/login_limit.h"
#include "workspace/session/session.h"

namespace tolvane::workspace::accounts_fixture {

inline db::Connection open_db() {
    auto connection = db::open_workspace_connection();
    if (!connection) throw std::runtime_error(connection.error().message);
    return std::move(connection).value();
}

// Calls a body as the glue does, with a workspace connection of its own.
template <class Body, class... A>
auto on_workspace(Body body, A&&... args) {
    db::Connection connection = open_db();
    return body(connection, std::forward<A>(args)...);
}

// One bcrypt hash per PIN for the whole run, at the cost the program stores
// PINs at in the tests.
inline const std::string& hash_of(const std::string& pin) {
    static std::map<std::string, std::string> cache;
    auto found = cache.find(pin);
    if (found != cache.end()) return found->second;
    auto made = pin_hash::hash_pin(pin, pin_hash::stored_cost());
    if (!made) throw std::runtime_error(made.error().message);
    return cache.emplace(pin, std::move(made).value()).first->second;
}

inline std::int64_t add_account(std::string_view name, std::string_view code,
                                const std::string& pin, bool admin, bool active = true,
                                std::string_view rights = "{}") {
    db::Connection db = open_db();
    auto stmt = db.prepare(
        "INSERT INTO dashboard_accounts (display_name, login_code, pin_hash, is_admin, "
        "permissions_json, active) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    if (!stmt) throw std::runtime_error(stmt.error().message);
    const db::SqlValue params[] = {name,
                                   code,
                                   std::string_view(hash_of(pin)),
                                   std::int64_t{admin ? 1 : 0},
                                   rights,
                                   std::int64_t{active ? 1 : 0}};
    if (!stmt->bind_all(params) || !stmt->execute()) throw std::runtime_error("insert account");
    return db.last_insert_rowid();
}

constexpr std::int64_t kSeededAdmin = 1;

// The PIN the seeded administrator chose in place of the default one: the
// login dialog makes him change it before anything else, and no account
// administration runs with the default PIN.
inline const std::string kAdminPin = "2580";

inline void give_seeded_admin_own_pin() {
    db::Connection db = open_db();
    auto stmt = db.prepare("UPDATE dashboard_accounts SET pin_hash = ?1 WHERE id = ?2");
    if (!stmt) throw std::runtime_error(stmt.error().message);
    const db::SqlValue params[] = {std::string_view(hash_of(kAdminPin)), kSeededAdmin};
    if (!stmt->bind_all(params) || !stmt->execute()) throw std::runtime_error("admin pin");
}
constexpr std::string_view kRepairsViewOnly = R"({"repairs":{"view":true,"edit":false}})";

// A fresh workspace in a private data folder, with the built-in default PIN,
// nobody logged in and no wrong PIN counted.
class AccountsWorkspace : public ::testing::Test {
  protected:
    void SetUp() override {
        set_local_operator(std::nullopt);
        login_limit().clear();
        auto made = db::ensure_workspace_database();
        ASSERT_TRUE(made.ok()) << made.error().message;
    }
    void TearDown() override { set_local_operator(std::nullopt); }

    testing::TempDir tmp_;
    testing::ScopedEnv env_{{"XDG_DATA_HOME", tmp_.path().string()},
                            {"TOLVANE_DEFAULT_OPERATOR_PIN", std::nullopt}};
};

}  // namespace tolvane::workspace::accounts_fixture

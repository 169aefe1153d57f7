// Operator accounts on a real workspace built by the migration: the seeded
// administrator, login and its reply codes, the change of one's own PIN,
// the administrator check, saving and deleting accounts with their guards.
// The slice's command rows are tested in accounts_commands_test.cpp.

#include "workspace/accounts/accounts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <latch>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/clock.h"
#include "common/encode.h"
#include "common/pin_hash.h"
#include "db/audit.h"
#include "db/connection.h"
#include "db/migration_fixes.h"
#include "support/pin_cost.h"
#include "support/scoped_env.h"
#include "support/scoped_time_zone.h"
#include "support/temp_dir.h"
#include "workspace/accounts/accounts_fixture.h"
#include "workspace/session/session.h"

using tolvane::testing::ScopedEnv;
using tolvane::testing::ScopedTimeZone;
using tolvane::testing::TempDir;

namespace tolvane::workspace {
namespace {

// ---- helpers ----

using namespace accounts_fixture;
using tolvane::testing::stored_hash_prefix;
using AccountsTest = AccountsWorkspace;

// Opens a connection of its own for each call, so the change is made apart from any connection a
// test holds. A failing statement throws, and gtest then reports the running test as failed, so a
// broken setup can't pass unnoticed.
void run_sql(std::string_view sql) {
    db::Connection db = open_db();
    if (auto done = db.exec(sql); !done) throw std::runtime_error(done.error().message);
}

// "name|code|admin|active|rights|deleted_at" of one row, "" when none.
std::string account_state(std::int64_t id) {
    // Goes to the table by plain SQL and not through the accounts functions, so a test compares
    // what is really stored. The parts are joined in one string so that a single comparison covers
    // six columns; a live account ends in a bare "|" because its deleted_at is empty, as in
    // "Karim|karim|0|1|{}|".
    db::Connection db = open_db();
    auto stmt = db.prepare(
        "SELECT display_name || '|' || login_code || '|' || is_admin || '|' || active || '|' || "
        "permissions_json || '|' || deleted_at FROM dashboard_accounts WHERE id = ?1");
    if (!stmt) throw std::runtime_error(stmt.error().message);
    const db::SqlValue params[] = {id};
    if (!stmt->bind_all(params)) throw std::runtime_error("bind");
    auto row = stmt->step();
    // A step that fails and a step that finds no row both give "", so a test that expects "" can't
    // tell the two apart.
    if (!row || !*row) return "";
    return *stmt->column_text(0);
}

// Returns "" for an id without a row instead of throwing. The refused PIN changes rely on it: for
// account 999 the hash is "" before and after the call, and the comparison still holds.
std::string stored_hash(std::int64_t id) {
    db::Connection db = open_db();
    auto stmt = db.prepare("SELECT pin_hash FROM dashboard_accounts WHERE id = ?1");
    const db::SqlValue params[] = {id};
    if (!stmt || !stmt->bind_all(params)) throw std::runtime_error("pin_hash");
    auto row = stmt->step();
    if (!row || !*row) return "";
    return *stmt->column_text(0);
}

// Takes a whole query that yields one integer and binds no parameters, so values have to be
// written into the SQL text. It throws on failure, which keeps an error from being read as a count
// of 0.
std::int64_t count_rows(std::string_view sql) {
    db::Connection db = open_db();
    auto stmt = db.prepare(sql);
    if (!stmt) throw std::runtime_error(stmt.error().message);
    auto n = db::query_int64(*stmt, {});
    if (!n) throw std::runtime_error(n.error().message);
    return *n;
}

// Reads page 1 with room for 100 entries. The size of the result is the full number of entries
// only while a test records no more than that; the tests here expect two at most.
std::vector<db::AuditEntry> audit_entries() {
    db::Connection db = open_db();
    auto page = db::audit_log_list_page(db, 1, 100);
    if (!page) throw std::runtime_error(page.error().message);
    return page->items;
}

// Goes through the same two steps, encode::to_value and json::write, for every type, so an
// expected string fixes the field names and their order as well as the values.
template <class T>
std::string json_text(const T& value) {
    return json::write(encode::to_value(value));
}

// Folds a result into one string so that tables can hold successes and failures side by side: "err
// " and the message, "ok" alone for Unit, or "ok " and the value as JSON. A refused login is a
// successful Result whose reply says "ok":false, so here it would begin with "ok", not with "err".
template <class T>
std::string outcome(const Result<T, CommandError>& result) {
    if (!result) return "err " + result.error().message;
    // The branch has to be chosen at compile time: with a plain if, json_text would be
    // instantiated for Unit too, and Unit would then need an encoding that nothing here uses.
    if constexpr (std::is_same_v<T, Unit>) {
        return "ok";
    } else {
        return "ok " + json_text(result.value());
    }
}

// Takes the arguments in the order the tables read best, which isn't the order of the struct: the
// rights come last here but stand before active in AccountUpsertPayload. Keep the two orders in
// mind when adding a field. An id of 0 asks for a new account, and an empty optional means that no
// PIN was given.
AccountUpsertPayload payload(std::int64_t id, std::string name, std::string code,
                             std::optional<std::string> pin, bool admin, bool active,
                             std::string rights = "{}") {
    return AccountUpsertPayload{id,    std::move(name),   std::move(code), std::move(pin),
                                admin, std::move(rights), active};
}

// ---- the seeded administrator ----

TEST_F(AccountsTest, newWorkspaceHoldsOnlyTheSeededAdministratorWithTheDefaultPin) {
    // Read by position: administrator 1, active 1, rights "{}" and nothing after the last bar, so
    // the account isn't deleted. The count of 1 then rules out any other row.
    EXPECT_EQ(account_state(kSeededAdmin), "Administrateur|admin|1|1|{}|");
    EXPECT_EQ(count_rows("SELECT COUNT(*) FROM dashboard_accounts"), 1);
    const std::string hash = stored_hash(kSeededAdmin);
    // The first seven characters of a bcrypt hash hold its version and its cost, so this shows
    // that the migration hashed the PIN at the cost in force for the tests, without depending on
    // the random salt.
    EXPECT_EQ(hash.substr(0, 7), stored_hash_prefix());
    auto is_default = pin_is_default(hash);
    ASSERT_TRUE(is_default.ok()) << is_default.error().message;
    EXPECT_TRUE(*is_default);
}

TEST_F(AccountsTest, administratorIsSeededOnlyIntoATableWithoutAnyRow) {
    struct Case {
        std::string name;
        std::string rows;  // statements leaving the table as the case needs
        std::int64_t seeded;
    };
    // The deleted row has its code renamed, so "admin" is free in that case and a unique code
    // can't be what stops the seeding: the mere presence of a row does. The last case shows the
    // same for a row that is neither deleted nor active.
    const Case cases[] = {
        {"empty table", "DELETE FROM dashboard_accounts;", 1},
        {"only deleted rows",
         "UPDATE dashboard_accounts SET deleted_at = '2025-01-01T10:00:00+01:00', active = 0, "
         "login_code = 'admin-supprime-20250101100000';",
         0},
        {"only an inactive row", "UPDATE dashboard_accounts SET active = 0;", 0},
    };
    for (const Case& c : cases) {
        // Each round starts again from a single plain administrator row, so no case depends on
        // what the one before it left. The hash 'h' is enough because nothing here verifies a PIN.
        run_sql("DELETE FROM dashboard_accounts;");
        run_sql(
            "INSERT INTO dashboard_accounts (display_name, login_code, pin_hash, is_admin) "
            "VALUES ('Administrateur', 'admin', 'h', 1);");
        run_sql(c.rows);
        // For the empty table this is 0 and the count afterwards 1; for the other two it is 1
        // before and after. The second query asks for a live, active administrator with the code
        // "admin", so a row added in any other shape fails too.
        const std::int64_t before = count_rows("SELECT COUNT(*) FROM dashboard_accounts");
        db::Connection db = open_db();
        auto seeded = db::seed_default_admin(db);
        ASSERT_TRUE(seeded.ok()) << c.name << ": " << seeded.error().message;
        EXPECT_EQ(count_rows("SELECT COUNT(*) FROM dashboard_accounts"), before + c.seeded)
            << c.name;
        EXPECT_EQ(count_rows("SELECT COUNT(*) FROM dashboard_accounts WHERE login_code = 'admin' "
                             "AND active = 1 AND is_admin = 1 AND deleted_at = ''"),
                  c.seeded)
            << c.name;
    }
}

TEST_F(AccountsTest, pinIsDefaultVerifiesTheDefaultPinAgainstTheHash) {
    struct Case {
        std::string hash;
        std::string outcome;
    };
    // The hash of " 0000" gives false because the default PIN is verified exactly as it is; blanks
    // are trimmed from what a user types, not from what was hashed. Text that isn't a bcrypt hash
    // gives an error and not false, so a damaged row isn't taken for an account with a PIN of its
    // own.
    const Case cases[] = {
        {hash_of("0000"), "ok true"},
        {hash_of("1234"), "ok false"},
        {hash_of(" 0000"), "ok false"},
        {"0000", "err verify pin: not a bcrypt hash"},
        {"", "err verify pin: not a bcrypt hash"},
    };
    for (const Case& c : cases) EXPECT_EQ(outcome(pin_is_default(c.hash)), c.outcome) << c.hash;
}

// ---- login ----

TEST_F(AccountsTest, refusedLoginRepliesItsCodeAndOpensNothing) {
    // Needed before the delete below: the administrator check turns away the default PIN, so
    // without a PIN of his own the seeded administrator couldn't delete the account that this test
    // wants gone.
    give_seeded_admin_own_pin();
    add_account("Samir", "samir", "5555", false, /*active=*/false);
    const std::int64_t old = add_account("Ancien", "ancien", "6666", false);
    ASSERT_EQ(outcome(dashboard_account_delete({}, kSeededAdmin, kAdminPin, old)), "ok");
    // Cuts the renamed code out of the row: "Ancien|" takes 7 characters, and the code has 30,
    // which are 16 for "ancien-supprime-" and 14 for the time stamp. The check on the next line
    // catches a wrong cut; its final "2" is the first digit of the year.
    const std::string deleted_code = account_state(old).substr(7, 30);
    ASSERT_EQ(deleted_code.substr(0, 17), "ancien-supprime-2");

    struct Case {
        std::string code;
        std::string pin;
        std::string reply;
    };
    const std::string missing =
        R"({"ok":false,"code":"MISSING_FIELDS","message":"Identifiant et PIN requis."})";
    const std::string unknown =
        R"({"ok":false,"code":"UNKNOWN_LOGIN","message":"Identifiant inconnu."})";
    const std::string inactive = R"({"ok":false,"code":"INACTIVE","message":"Compte desactive."})";
    const std::string wrong = R"({"ok":false,"code":"INVALID_PIN","message":"PIN incorrect."})";
    // Together the rows fix the order of the checks: missing fields, then the code, then the
    // active flag, then the PIN. Samir is told "INACTIVE" with his right PIN and with a wrong one
    // alike, so his PIN isn't judged first. A deleted account is unknown under its old code as
    // well as under its renamed one.
    const Case cases[] = {
        {"", "0000", missing},
        {" \t", "0000", missing},
        {"admin", "", missing},
        {"admin", " \n ", missing},
        {"inconnu", "", missing},  // the PIN is checked before the
                                   // code is looked up
        {"inconnu", "1234", unknown},
        {"Admin", "0000", unknown},  // stored codes are lower case
        {"ancien", "6666", unknown},
        {deleted_code, "6666", unknown},
        {"samir", "5555", inactive},
        {"samir", "0000", inactive},
        {"admin", "1234", wrong},
        {"admin", "00000", wrong},
    };
    for (const Case& c : cases) {
        // A known operator is set before each attempt, so that a refused login which replaced or
        // cleared him would show in the last check of the loop. With nobody logged in, a wrongful
        // clearing would go unseen.
        set_local_operator("Avant");
        const std::size_t sessions = operator_session_store().size();
        auto result = dashboard_account_login({}, c.code, c.pin);
        // A refusal is an ordinary reply with a code for the dialog, so the Result itself has to
        // be ok; an error is kept for faults such as an unreadable hash.
        ASSERT_TRUE(result.ok()) << c.code << ": " << result.error().message;
        EXPECT_EQ(json_text(*result), c.reply) << c.code << " / " << c.pin;
        EXPECT_EQ(operator_session_store().size(), sessions) << c.code;
        EXPECT_EQ(current_actor(), "Avant") << c.code;
    }
}

TEST_F(AccountsTest, loginOpensASessionAndMakesTheAccountTheLocalOperator) {
    const std::int64_t karim = add_account("Karim", "karim", "4321", false, true, kRepairsViewOnly);
    const std::int64_t chef =
        add_account("Chef", "chef", "2468", true, true, R"({"home":{"view":false}})");
    struct Case {
        std::string code;
        std::string pin;
        std::int64_t id;
        std::string display_name;
        bool is_admin;
        std::string rights;
        bool must_change_pin;
    };
    // The blanks around code and PIN show that both are trimmed before use. The PIN has to be
    // changed in the first row alone, since "0000" is the default while the fixture keeps the
    // configured PIN unset. Chef's stored rights hide a page, yet his reply carries "{}".
    const Case cases[] = {
        {" admin \n", "\t0000 ", kSeededAdmin, "Administrateur", true, "{}", true},
        {"karim", "4321", karim, "Karim", false, std::string(kRepairsViewOnly), false},
        // An administrator's rights are all rights, whatever is stored.
        {"chef", " 2468", chef, "Chef", true, "{}", false},
    };
    // The token is 32 bytes written as 64 lower-case hex digits. regex_match has to cover the
    // whole string, so a longer token fails as well.
    const std::regex token_form("[0-9a-f]{64}");
    for (const Case& c : cases) {
        auto result = dashboard_account_login({}, c.code, c.pin);
        ASSERT_TRUE(result.ok()) << result.error().message;
        auto reply = json::parse(json_text(*result));
        ASSERT_TRUE(reply.ok());
        const json::Object& fields = reply->as_object();
        const char* keys[] = {"ok",          "code",    "message",         "accountId",
                              "displayName", "isAdmin", "permissionsJson", "mustChangePin",
                              "sessionToken"};
        // Has to stop the test on a mismatch, since the loop and the checks below index the fields
        // by position up to 8. The comparison by position also fixes the order in which the reply
        // lists its keys.
        ASSERT_EQ(fields.size(), std::size(keys)) << c.code;
        for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i].first, keys[i]);
        EXPECT_EQ(json::write(fields[0].second), "true");
        EXPECT_EQ(json::write(fields[1].second), R"("OK")");
        EXPECT_EQ(json::write(fields[2].second), R"("OK")");
        EXPECT_EQ(fields[3].second.as_int(), c.id);
        EXPECT_EQ(fields[4].second.as_string(), c.display_name);
        EXPECT_EQ(fields[5].second.as_bool(), c.is_admin);
        EXPECT_EQ(fields[6].second.as_string(), c.rights);
        EXPECT_EQ(fields[7].second.as_bool(), c.must_change_pin) << c.code;
        const std::string token = fields[8].second.as_string();
        EXPECT_TRUE(std::regex_match(token, token_form)) << token;

        // Each login replaces the local operator left by the round before, so the name has to
        // change with every case. The session is then looked up by the token from the reply, which
        // ties what the client was told to what the store holds.
        EXPECT_EQ(current_actor(), c.display_name);
        auto session = operator_session_validate(token);
        ASSERT_TRUE(session.has_value()) << c.code;
        EXPECT_EQ(session->account_id, c.id);
        EXPECT_EQ(session->is_admin, c.is_admin);
        EXPECT_EQ(session->permissions_json, c.rights);
        EXPECT_EQ(session->must_change_pin, c.must_change_pin) << c.code;

        // The reply's flag is what `pin_is_default` says of the stored hash.
        auto is_default = pin_is_default(stored_hash(c.id));
        ASSERT_TRUE(is_default.ok());
        EXPECT_EQ(*is_default, c.must_change_pin) << c.code;
    }
}

TEST_F(AccountsTest, twoLoginsOfOneAccountGiveTwoSessions) {
    // The same code and PIN are used twice without a logout between them. The second login must
    // not reuse or end the first session, and the logout has to go by token and not by account, or
    // the other session would end with it.
    auto first = dashboard_account_login({}, "admin", "0000");
    auto second = dashboard_account_login({}, "admin", "0000");
    ASSERT_TRUE(first.ok() && second.ok());
    const std::string a = first->success->session_token;
    const std::string b = second->success->session_token;
    EXPECT_NE(a, b);
    ASSERT_EQ(outcome(dashboard_account_logout(a)), "ok");
    EXPECT_FALSE(operator_session_validate(a).has_value());
    EXPECT_TRUE(operator_session_validate(b).has_value());
}

TEST_F(AccountsTest, loginWithAStoredHashThatIsNotBcryptFails) {
    // The account is added with a good hash and then damaged by SQL. The failure comes back as an
    // error and not as an INVALID_PIN reply, because the PIN couldn't be judged at all, and nobody
    // becomes the local operator.
    add_account("Casse", "casse", "1111", false);
    run_sql("UPDATE dashboard_accounts SET pin_hash = 'plain' WHERE login_code = 'casse'");
    EXPECT_EQ(outcome(dashboard_account_login({}, "casse", "1111")),
              "err verify pin: not a bcrypt hash");
    EXPECT_EQ(current_actor(), "");
}

TEST_F(AccountsTest, aConfiguredDefaultPinIsSeededAskedToChangeAndRefused) {
    // Moves the test to a second workspace in a folder of its own. The environment has to be set
    // before the migration runs, since that is when the administrator is seeded with the
    // configured PIN. Both objects end with the test, the environment first, so the fixture's own
    // folder is in force again afterwards.
    TempDir other;
    ScopedEnv env(
        {{"XDG_DATA_HOME", other.path().string()}, {"TOLVANE_DEFAULT_OPERATOR_PIN", "4242"}});
    ASSERT_TRUE(db::ensure_workspace_database().ok());
    // With "4242" configured, "0000" is a PIN like any other: this account logs in with it and
    // isn't asked to change it. The default is thus read from the configuration and not fixed in
    // the check.
    const std::int64_t vieux = add_account("Vieux", "vieux", "0000", false);

    auto admin = dashboard_account_login({}, "admin", "4242");
    ASSERT_TRUE(admin.ok() && admin->ok());
    EXPECT_TRUE(admin->success->must_change_pin);
    auto old = dashboard_account_login({}, "vieux", "0000");
    ASSERT_TRUE(old.ok() && old->ok());
    EXPECT_FALSE(old->success->must_change_pin);
    EXPECT_FALSE(*pin_is_default(stored_hash(vieux)));

    // The wanted PIN is trimmed before it is compared with the default, so blanks don't get it
    // through, and the message names the configured PIN instead of "0000".
    EXPECT_EQ(outcome(dashboard_account_change_own_pin({}, vieux, "0000", " 4242 ")),
              "err Le PIN 4242 n'est plus autorise. Choisissez un autre code.");
}

// ---- own PIN change ----

TEST_F(AccountsTest, ownPinChangeChecksInOrderAndNeverWritesOnAFailure) {
    // Lets the seeded administrator pass the check for the delete below. That delete gives the
    // table an account whose row still exists but must be answered like the missing 999.
    give_seeded_admin_own_pin();
    const std::int64_t karim = add_account("Karim", "karim", "4321", false);
    const std::int64_t samir = add_account("Samir", "samir", "5555", false, /*active=*/false);
    const std::int64_t gone = add_account("Parti", "parti", "7777", false);
    ASSERT_EQ(outcome(dashboard_account_delete({}, kSeededAdmin, kAdminPin, gone)), "ok");
    // Re-activated behind the program's back: still deleted, still absent.
    run_sql("UPDATE dashboard_accounts SET active = 1 WHERE login_code LIKE 'parti-supprime-%'");

    struct Case {
        std::int64_t id;
        std::string current;
        std::string wanted;
        std::string outcome;
    };
    const std::string refused_default =
        "err Le PIN 0000 n'est plus autorise. Choisissez un autre code.";
    // Rows with two faults show which one is told first. "faux" is a wrong current PIN, but the
    // answer is about the length of "123"; the default PIN is refused before the account is looked
    // up, and the current PIN is verified last. The length counts bytes after trimming: " é1 "
    // leaves 3, two for the accented letter and one for the digit.
    const Case cases[] = {
        {karim, "", "5678", "err PIN actuel et nouveau PIN requis."},
        {karim, "4321", "  ", "err PIN actuel et nouveau PIN requis."},
        {karim, "faux", "123", "err Le nouveau PIN doit contenir au moins 4 caracteres."},
        {karim, "4321", " é1 ", "err Le nouveau PIN doit contenir au moins 4 caracteres."},
        {karim, "4321", "0000", refused_default},
        {karim, "4321", " 0000\n", refused_default},
        {999, "4321", "5678", "err Compte introuvable."},
        {gone, "7777", "5678", "err Compte introuvable."},
        {samir, "5555", "5678", "err Compte inactif."},
        {karim, "1234", "5678", "err PIN actuel incorrect."},
    };
    for (const Case& c : cases) {
        // The hash is compared as text, not by verifying a PIN: even writing the same PIN again
        // would change the salt and so be noticed. For the id 999 both sides are "".
        const std::string before = stored_hash(c.id);
        EXPECT_EQ(outcome(dashboard_account_change_own_pin({}, c.id, c.current, c.wanted)),
                  c.outcome)
            << c.id << " " << c.current << " -> " << c.wanted;
        EXPECT_EQ(stored_hash(c.id), before);
    }
}

TEST_F(AccountsTest, ownPinChangeEndsTheDefaultPinAndKeepsTheSessions) {
    // This session is opened before the change so that its token can be tried after it: an
    // operator who changes his own PIN must stay logged in.
    auto first = dashboard_account_login({}, "admin", "0000");
    ASSERT_TRUE(first.ok() && first->ok());
    EXPECT_TRUE(first->success->must_change_pin);

    // Four bytes of UTF-8 are enough, and blanks around both PINs go.
    EXPECT_EQ(outcome(dashboard_account_change_own_pin({}, kSeededAdmin, " 0000 ", "\téé\n")),
              "ok");
    EXPECT_TRUE(operator_session_validate(first->success->session_token).has_value());
    EXPECT_EQ(stored_hash(kSeededAdmin).substr(0, 7), stored_hash_prefix());

    // The login uses the PIN without the tab and newline it was given with, which shows that the
    // trimmed text was hashed. The old PIN has to fail right after, or the change would have added
    // a PIN instead of replacing one.
    auto again = dashboard_account_login({}, "admin", "éé");
    ASSERT_TRUE(again.ok() && again->ok()) << json_text(*again);
    EXPECT_FALSE(again->success->must_change_pin);
    EXPECT_EQ(json_text(*dashboard_account_login({}, "admin", "0000")),
              R"({"ok":false,"code":"INVALID_PIN","message":"PIN incorrect."})");

    // The new PIN may equal the current one; the hash gets a fresh salt.
    const std::string before = stored_hash(kSeededAdmin);
    EXPECT_EQ(outcome(dashboard_account_change_own_pin({}, kSeededAdmin, "éé", "éé")), "ok");
    EXPECT_NE(stored_hash(kSeededAdmin), before);
}

// ---- the administrator check ----

TEST_F(AccountsTest, administrationNeedsALiveActiveAdministratorAndHisPin) {
    // Makes the seeded administrator fit to delete the account below and to pass the last case.
    // The others are each given one fault: no administrator, inactive, deleted, or an unreadable
    // hash.
    give_seeded_admin_own_pin();
    const std::int64_t karim = add_account("Karim", "karim", "4321", false);
    const std::int64_t off = add_account("Eteint", "eteint", "1111", true, /*active=*/false);
    const std::int64_t gone = add_account("Parti", "parti", "7777", true);
    const std::int64_t broken = add_account("Casse", "casse", "2222", true);
    ASSERT_EQ(outcome(dashboard_account_delete({}, kSeededAdmin, kAdminPin, gone)), "ok");
    // A deleted administrator made active again by hand stays absent.
    run_sql("UPDATE dashboard_accounts SET active = 1 WHERE login_code LIKE 'parti-supprime-%'");
    run_sql("UPDATE dashboard_accounts SET pin_hash = 'x' WHERE login_code = 'casse'");

    struct Case {
        std::int64_t id;
        std::string pin;
        std::string failure;  // "" when the list is given
    };
    // The order shown is a blank PIN, the account, its active flag, the administrator flag and
    // then the PIN. Karim gets the same answer for a right and a wrong PIN, so the reply doesn't
    // tell him whether the PIN matched. "4321" is a valid PIN, but Karim's, and fails for the
    // administrator because the hash of the given id is the one that counts.
    const Case cases[] = {
        {kSeededAdmin, " \t", "Code PIN requis."},
        {999, "0000", "Compte introuvable."},
        {gone, "7777", "Compte introuvable."},
        {off, "1111", "Compte inactif."},
        {karim, "4321", "Action reservee aux administrateurs."},
        {karim, "0000", "Action reservee aux administrateurs."},
        {kSeededAdmin, "4321", "PIN incorrect."},
        {broken, "2222", "verify pin: not a bcrypt hash"},
        {kSeededAdmin, " " + kAdminPin + " ", ""},
    };
    for (const Case& c : cases) {
        // The list function takes the connection as its first argument, and on_workspace supplies
        // a new one for each case. Any list will do for the accepted case; its content is tested
        // further down.
        auto listed = on_workspace(dashboard_accounts_admin_list, c.id, c.pin);
        if (c.failure.empty()) {
            EXPECT_TRUE(listed.ok()) << c.id << ": " << listed.error().message;
        } else {
            EXPECT_EQ(outcome(listed), "err " + c.failure) << c.id << " / " << c.pin;
        }
    }
}

// The dialog makes an administrator change the default PIN before anything
// else; the check refuses the default PIN itself, once it verified.
TEST_F(AccountsTest, administrationRefusesAnAdministratorStillOnTheDefaultPin) {
    // A valid target for the delete, so that a refusal in the loop can come from the administrator
    // check alone. The payload for the save is valid for the same reason.
    const std::int64_t karim = add_account("Karim", "karim", "4321", false);
    const std::string first_fault = "err Changez d'abord le PIN par defaut.";
    const std::int64_t rows = count_rows("SELECT COUNT(*) FROM dashboard_accounts");
    struct Case {
        std::string what;
        std::string pin;
        std::string outcome;
    };
    // A wrong PIN is answered as wrong even though the account still has the default one. The
    // demand to change it is given only to someone who has just entered it, so it reveals nothing
    // about the stored PIN to others.
    const Case cases[] = {
        {"the default PIN", "0000", first_fault},
        {"the default PIN with blanks", " 0000\t", first_fault},
        {"a wrong PIN is told first", "1111", "err PIN incorrect."},
        {"no PIN", "", "err Code PIN requis."},
    };
    // Listing, saving and deleting are run with the same case and must answer alike, so an entry
    // point that left out the check, or made it in another order, would fail here.
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(on_workspace(dashboard_accounts_admin_list, kSeededAdmin, c.pin)),
                  c.outcome)
            << "list: " << c.what;
        EXPECT_EQ(outcome(on_workspace(dashboard_account_save, kSeededAdmin, c.pin,
                                       payload(0, "Nadia", "nadia", "1234", true, true))),
                  c.outcome)
            << "save: " << c.what;
        EXPECT_EQ(outcome(dashboard_account_delete({}, kSeededAdmin, c.pin, karim)), c.outcome)
            << "delete: " << c.what;
    }
    // Row count, the target's state and the empty audit log together show that none of the refused
    // calls wrote anything, the log included.
    EXPECT_EQ(count_rows("SELECT COUNT(*) FROM dashboard_accounts"), rows);
    EXPECT_EQ(account_state(karim), "Karim|karim|0|1|{}|");
    EXPECT_TRUE(audit_entries().empty());

    // The way out of the default PIN: the change of one's own PIN has to work while administration
    // is still barred, or the seeded administrator could never start. The list is then given for
    // the new PIN in the same workspace.
    ASSERT_EQ(outcome(dashboard_account_change_own_pin({}, kSeededAdmin, "0000", "9753")), "ok");
    EXPECT_TRUE(on_workspace(dashboard_accounts_admin_list, kSeededAdmin, "9753").ok());
}

TEST_F(AccountsTest, theRefusedDefaultPinIsTheConfiguredOne) {
    TempDir other;
    ScopedEnv env(
        {{"XDG_DATA_HOME", other.path().string()}, {"TOLVANE_DEFAULT_OPERATOR_PIN", "4242"}});
    ASSERT_TRUE(db::ensure_workspace_database().ok());
    // A second administrator whose PIN is "0000", the built-in default. He is let through because
    // the refusal follows the configured "4242", while the seeded administrator is turned away
    // with exactly that PIN.
    const std::int64_t chef = add_account("Chef", "chef", "0000", true);
    EXPECT_EQ(outcome(on_workspace(dashboard_accounts_admin_list, kSeededAdmin, "4242")),
              "err Changez d'abord le PIN par defaut.");
    EXPECT_TRUE(on_workspace(dashboard_accounts_admin_list, chef, "0000").ok());
}

TEST_F(AccountsTest, listsHoldLiveAccountsNewestFirst) {
    give_seeded_admin_own_pin();
    // The rights "[1,2]" aren't an object of pages, yet the list has to give them back as the
    // stored text, in a JSON string and not as a nested array.
    const std::int64_t karim = add_account("Karim", "karim", "4321", false, true, "[1,2]");
    const std::int64_t samir = add_account("Samir", "samir", "5555", false, /*active=*/false);
    const std::int64_t gone = add_account("Parti", "parti", "7777", false);
    ASSERT_EQ(outcome(dashboard_account_delete({}, kSeededAdmin, kAdminPin, gone)), "ok");

    // The pick list asks for no PIN and leaves out rights and flags. It holds active accounts
    // only, so Samir is missing here but appears in the administrator's list below; the deleted
    // account is in neither.
    EXPECT_EQ(outcome(on_workspace(dashboard_accounts_pick_list)),
              "ok [{\"id\":" + std::to_string(karim) +
                  R"(,"displayName":"Karim","loginCode":"karim"},)"
                  R"({"id":1,"displayName":"Administrateur","loginCode":"admin"}])");
    EXPECT_EQ(outcome(on_workspace(dashboard_accounts_admin_list, kSeededAdmin, kAdminPin)),
              "ok [{\"id\":" + std::to_string(samir) +
                  R"(,"displayName":"Samir","loginCode":"samir","isAdmin":false,"active":false,)"
                  R"("permissionsJson":"{}"},)"
                  "{\"id\":" +
                  std::to_string(karim) +
                  R"(,"displayName":"Karim","loginCode":"karim","isAdmin":false,"active":true,)"
                  R"("permissionsJson":"[1,2]"},)"
                  R"({"id":1,"displayName":"Administrateur","loginCode":"admin","isAdmin":true,)"
                  R"("active":true,"permissionsJson":"{}"}])");
}

// ---- saving ----

TEST_F(AccountsTest, newAccountIsStoredTrimmedWithItsCodeInLowerCase) {
    give_seeded_admin_own_pin();
    struct Case {
        AccountUpsertPayload account;
        std::string pin;     // the PIN that must verify
        std::string stored;  // account_state of the new row
    };
    // An id of 0 and one of -5 both make a new account. Lower case reaches beyond ASCII, from
    // "ÉLISE" to "élise", while the display name keeps its capitals. The PIN in the third row is
    // wrapped in a no-break space and an ideographic space, and both are trimmed. Any valid JSON
    // passes as rights, even the bare number 7, stored without its blanks.
    const Case cases[] = {
        {payload(0, "  Nadia ", " Caisse-1 ", " 4321 ", false, true,
                 " " + std::string(kRepairsViewOnly) + "\n"),
         "4321", "Nadia|caisse-1|0|1|" + std::string(kRepairsViewOnly) + "|"},
        {payload(-5, "Élise", "ÉLISE", "abcd", true, false, "[1,2]"), "abcd",
         "Élise|élise|1|0|[1,2]|"},
        {payload(0, "Chiffre", "c2", "\u00a0ééé\u3000", false, true, " 7 "), "ééé",
         "Chiffre|c2|0|1|7|"},
    };
    for (const Case& c : cases) {
        auto saved = on_workspace(dashboard_account_save, kSeededAdmin, kAdminPin, c.account);
        ASSERT_TRUE(saved.ok()) << saved.error().message;
        EXPECT_EQ(account_state(saved->id), c.stored);
        // Reads the row again through load_account_row to show that the reply of a save is the
        // stored row, trimmed and in lower case, and not an echo of what was sent.
        db::Connection db = open_db();
        auto row = load_account_row(db, saved->id);
        ASSERT_TRUE(row.ok());
        EXPECT_EQ(json_text(*saved), json_text(*row));
        const std::string hash = stored_hash(saved->id);
        EXPECT_EQ(hash.substr(0, 7), stored_hash_prefix());
        // Verified against the trimmed PIN from the table. A hash made of " 4321 " with its blanks
        // would pass the prefix check above and fail here.
        EXPECT_TRUE(*pin_hash::verify_pin(c.pin, hash)) << c.pin;
    }
}

TEST_F(AccountsTest, refusedSaveNamesTheFirstFaultAndWritesNothing) {
    give_seeded_admin_own_pin();
    const std::int64_t karim = add_account("Karim", "karim", "4321", false);
    const std::int64_t gone = add_account("Parti", "parti", "7777", false);
    ASSERT_EQ(outcome(dashboard_account_delete({}, kSeededAdmin, kAdminPin, gone)), "ok");
    // The cut skips "Parti|", 6 characters, and takes 29: 15 for "parti-supprime-" and 14 for the
    // time stamp. The code is then offered to other accounts to show that the renamed code of a
    // deleted row counts as taken too.
    const std::string gone_code = account_state(gone).substr(6, 29);
    ASSERT_EQ(gone_code.substr(0, 15), "parti-supprime-");

    // The last two members have defaults, so a row names an operator only when the operator is the
    // point of the case. They have to stay last for the shorter rows to go on working.
    struct Case {
        std::string what;
        AccountUpsertPayload account;
        std::string failure;
        std::int64_t operator_id = kSeededAdmin;
        std::string operator_pin = kAdminPin;
    };
    const std::string taken = "Cet identifiant de connexion est deja utilise.";
    const std::string short_pin = "Le PIN doit contenir au moins 4 caracteres.";
    // The first row has every fault at once, with no name, code or PIN and broken rights, and
    // still answers for the operator's PIN: nothing is said about the payload before the operator
    // has passed. Then come name and code, the rights, and the PIN. Codes are compared after
    // trimming and lower case, so " KARIM " and "Admin" meet the stored "karim" and "admin". A
    // deleted account can't be brought back by an edit, even with a valid new PIN.
    const Case cases[] = {
        {"wrong operator PIN", payload(0, "", "", std::nullopt, false, true, "{"), "PIN incorrect.",
         kSeededAdmin, "1234"},
        {"operator not an administrator", payload(0, "N", "n", "1234", false, true),
         "Action reservee aux administrateurs.", karim, "4321"},
        {"blank name", payload(0, " \t", "nadia", "1234", false, true),
         "Nom et identifiant de connexion requis."},
        {"blank code", payload(0, "Nadia", "\n", "1234", false, true),
         "Nom et identifiant de connexion requis."},
        {"blank name before bad rights", payload(0, "", "nadia", "1234", false, true, "{"),
         "Nom et identifiant de connexion requis."},
        {"unfinished rights", payload(0, "Nadia", "nadia", "1234", false, true, "{"),
         "JSON permissions invalide."},
        {"empty rights", payload(0, "Nadia", "nadia", "1234", false, true, "  "),
         "JSON permissions invalide."},
        {"rights not JSON", payload(0, "Nadia", "nadia", "1234", false, true, "vue"),
         "JSON permissions invalide."},
        {"bad rights before a missing PIN",
         payload(0, "Nadia", "nadia", std::nullopt, false, true, "{"),
         "JSON permissions invalide."},
        {"new without PIN", payload(0, "Nadia", "nadia", std::nullopt, false, true),
         "PIN requis pour un nouveau compte."},
        {"new with blank PIN", payload(0, "Nadia", "nadia", "  ", false, true),
         "PIN requis pour un nouveau compte."},
        {"new with 3 digits", payload(0, "Nadia", "nadia", " 123 ", false, true), short_pin},
        {"new with 3 bytes", payload(0, "Nadia", "nadia", "é1", false, true), short_pin},
        {"new with a taken code", payload(0, "Nadia", " KARIM ", "1234", false, true), taken},
        {"new with a deleted account's code", payload(0, "Nadia", gone_code, "1234", false, true),
         taken},
        {"edit of no account", payload(999, "Nadia", "nadia", std::nullopt, false, true),
         "Compte a modifier introuvable."},
        {"re-activating a deleted account", payload(gone, "Parti", "parti", "9999", true, true),
         "Compte a modifier introuvable."},
        {"edit to a taken code", payload(karim, "Karim", "Admin", std::nullopt, false, true),
         taken},
        {"edit to a deleted account's code",
         payload(karim, "Karim", gone_code, std::nullopt, false, true), taken},
        {"edit with 3 digits", payload(karim, "Karim", "karim", "123", false, true), short_pin},
        {"edit with bad rights", payload(karim, "Karim", "karim", std::nullopt, false, true, "}"),
         "JSON permissions invalide."},
    };
    // Taken once before the loop, so every case is compared with the same starting point, and a
    // write by an early case would show in all the later ones. Both the edited account and the
    // deleted one are watched, since cases aim at each.
    const std::int64_t rows = count_rows("SELECT COUNT(*) FROM dashboard_accounts");
    const std::string karim_state = account_state(karim);
    const std::string karim_hash = stored_hash(karim);
    const std::string gone_state = account_state(gone);
    for (const Case& c : cases) {
        EXPECT_EQ(
            outcome(on_workspace(dashboard_account_save, c.operator_id, c.operator_pin, c.account)),
            "err " + c.failure)
            << c.what;
        EXPECT_EQ(count_rows("SELECT COUNT(*) FROM dashboard_accounts"), rows) << c.what;
        EXPECT_EQ(account_state(karim), karim_state) << c.what;
        EXPECT_EQ(stored_hash(karim), karim_hash) << c.what;
        EXPECT_EQ(account_state(gone), gone_state) << c.what;
    }
}

TEST_F(AccountsTest, editKeepsThePinUnlessANewOneIsGivenAndDeactivationEndsSessions) {
    give_seeded_admin_own_pin();
    const std::int64_t karim = add_account("Karim", "karim", "4321", false);
    // The login comes first because the steps change both code and PIN. Its token then serves to
    // watch this one session through all the saves.
    auto login = dashboard_account_login({}, "karim", "4321");
    ASSERT_TRUE(login.ok() && login->ok());
    const std::string token = login->success->session_token;
    const std::string original = stored_hash(karim);

    struct Step {
        std::optional<std::string> pin;
        bool active;
        std::string stored;
        std::string verifies;  // the PIN the stored hash takes afterwards
        bool session_left;
    };
    // The steps build on each other. No PIN, an empty one and a blank one all keep "4321"; " 9876
    // " replaces it, trimmed, and the last step shows that "9876" stays when the account is
    // switched off. From the second step on, the account saves the code it already has, so its own
    // row must not count as taken. A new PIN leaves the session open, and only the deactivation
    // ends it.
    const Step steps[] = {
        {"", true, "Karim B|karim-2|0|1|[]|", "4321", true},
        {std::nullopt, true, "Karim B|karim-2|0|1|[]|", "4321", true},
        {" \t ", true, "Karim B|karim-2|0|1|[]|", "4321", true},
        {" 9876 ", true, "Karim B|karim-2|0|1|[]|", "9876", true},
        {std::nullopt, false, "Karim B|karim-2|0|0|[]|", "9876", false},
    };
    for (const Step& s : steps) {
        auto saved =
            on_workspace(dashboard_account_save, kSeededAdmin, kAdminPin,
                         payload(karim, " Karim B ", " KARIM-2 ", s.pin, false, s.active, "[]"));
        ASSERT_TRUE(saved.ok()) << saved.error().message;
        EXPECT_EQ(saved->id, karim);
        EXPECT_EQ(account_state(karim), s.stored);
        EXPECT_TRUE(*pin_hash::verify_pin(s.verifies, stored_hash(karim))) << s.verifies;
        EXPECT_EQ(operator_session_validate(token).has_value(), s.session_left);
    }
    EXPECT_NE(stored_hash(karim), original);
}

// A session opened with the default PIN must change it until the account's
// PIN changes: by its own change, or by an administrator's save that gives
// it a new PIN (the default one asks again).
TEST_F(AccountsTest, sessionsMustChangeThePinUntilTheAccountsPinChanges) {
    // Chef has a PIN of his own and so can save accounts from the start, which the seeded
    // administrator can't while he has the default one.
    const std::int64_t chef = add_account("Chef", "chef", "2468", true);
    const std::int64_t karim = add_account("Karim", "karim", "0000", false);
    std::vector<std::string> tokens;
    // The order of the logins fixes the order of the letters in flags: two sessions of the
    // administrator, one of Karim, one of Chef. Two sessions for one account are needed to show
    // that a change reaches all of them and not just one.
    for (const auto& [code, pin] : {std::pair{"admin", "0000"}, std::pair{"admin", " 0000 "},
                                    std::pair{"karim", "0000"}, std::pair{"chef", "2468"}}) {
        auto login = dashboard_account_login({}, code, pin);
        ASSERT_TRUE(login.ok() && login->ok()) << code;
        tokens.push_back(login->success->session_token);
    }
    // 'Y' must change the PIN, 'n' need not, '-' no session; in login order.
    const auto flags = [&] {
        // Looks each token up again on every call, so the letters show the store as it is after
        // the step just run, and not what the login replies said.
        std::string out;
        for (const std::string& token : tokens) {
            auto session = operator_session_validate(token);
            out += !session ? '-' : session->must_change_pin ? 'Y' : 'n';
        }
        return out;
    };
    ASSERT_EQ(flags(), "YYYn");

    // Saves Karim as he is except for the PIN and, in the refused step, the code. Chef is the
    // operator, so the flag has to follow the edited account and not the one who edits.
    const auto save_karim = [&](std::optional<std::string> pin, std::string code = "karim") {
        return outcome(on_workspace(dashboard_account_save, chef, "2468",
                                    payload(karim, "Karim", code, std::move(pin), false, true)));
    };
    struct Step {
        std::string what;
        std::function<std::string()> run;
        std::string outcome;
        std::string flags;
    };
    // The letters follow from step to step. The administrator's own change turns "YYYn" into
    // "nnYn", both his sessions at once. Karim's flag goes to "n" with "4321" and comes back to
    // "Y" when he is given "0000" again, which a save accepts although a change of one's own PIN
    // refuses it. The refused save carries a new PIN, so an update made before the code was
    // checked would show.
    const Step steps[] = {
        {"own change refused",
         [&] {
             return outcome(dashboard_account_change_own_pin({}, kSeededAdmin, "1111", "9753"));
         },
         "err PIN actuel incorrect.", "YYYn"},
        {"own change",
         [&] {
             return outcome(dashboard_account_change_own_pin({}, kSeededAdmin, "0000", "9753"));
         },
         "ok", "nnYn"},
        {"saved without a PIN", [&] { return save_karim(std::nullopt); }, "", "nnYn"},
        {"saved with a blank PIN", [&] { return save_karim(" "); }, "", "nnYn"},
        {"save refused", [&] { return save_karim("4321", "chef"); },
         "err Cet identifiant de connexion est deja utilise.", "nnYn"},
        {"given a new PIN", [&] { return save_karim(" 4321 "); }, "", "nnnn"},
        {"given the default PIN", [&] { return save_karim("\t0000"); }, "", "nnYn"},
        {"own change from the default",
         [&] { return outcome(dashboard_account_change_own_pin({}, karim, "0000", "8642")); }, "ok",
         "nnnn"},
    };
    for (const Step& s : steps) {
        const std::string got = s.run();
        // An empty outcome stands for a save that must succeed: its reply has the whole account
        // after "ok", so the first two characters are enough here.
        if (s.outcome.empty()) {
            EXPECT_EQ(got.substr(0, 2), "ok") << s.what << ": " << got;
        } else {
            EXPECT_EQ(got, s.outcome) << s.what;
        }
        EXPECT_EQ(flags(), s.flags) << s.what;
    }
}

// The guards that keep one active administrator, step after step.
TEST_F(AccountsTest, lastActiveAdministratorCannotBeDemotedDeactivatedOrDeleted) {
    give_seeded_admin_own_pin();
    // The second administrator makes the first step possible. From then on his flags decide how
    // many active administrators are left, so the order of the steps can't be changed.
    const std::int64_t bachir = add_account("Bachir", "bachir", "2222", true);
    struct Step {
        std::string what;
        std::int64_t by;
        std::string pin;
        std::int64_t target;
        bool is_delete;
        bool admin;
        bool active;
        std::string outcome;
    };
    const std::string keep = "err Impossible de retirer le dernier administrateur actif.";
    const std::string last = "err Impossible de supprimer le dernier administrateur.";
    const std::int64_t a = kSeededAdmin;
    // After the first step the seeded administrator is the only active one. From there the guard
    // looks at the target's administrator flag and not at whether he is active: Bachir, inactive
    // but still an administrator, can be neither deleted nor saved as he is nor demoted, yet he
    // can be made active again. With two active, he may demote himself; once demoted he loses the
    // right to administer, and the last step can delete him as an ordinary account.
    const Step steps[] = {
        {"two admins: deactivate the other", a, kAdminPin, bachir, false, true, false, "ok"},
        {"demote oneself, the last one", a, kAdminPin, a, false, false, true, keep},
        {"deactivate oneself, the last one", a, kAdminPin, a, false, true, false, keep},
        {"keep oneself an active admin", a, kAdminPin, a, false, true, true, "ok"},
        {"delete oneself", a, kAdminPin, a, true, false, false,
         "err Vous ne pouvez pas supprimer votre propre compte."},
        {"delete the inactive admin", a, kAdminPin, bachir, true, false, false, last},
        {"save the inactive admin as he is", a, kAdminPin, bachir, false, true, false, keep},
        {"demote the inactive admin", a, kAdminPin, bachir, false, false, false, keep},
        {"make him an active admin again", a, kAdminPin, bachir, false, true, true, "ok"},
        {"two admins: demote oneself", bachir, "2222", bachir, false, false, true, "ok"},
        {"the other is now the last", a, kAdminPin, a, false, false, true, keep},
        {"no longer an administrator", bachir, "2222", a, true, false, false,
         "err Action reservee aux administrateurs."},
        {"delete a demoted account", a, kAdminPin, bachir, true, false, false, "ok"},
    };
    for (const Step& s : steps) {
        std::string got;
        if (s.is_delete) {
            got = outcome(dashboard_account_delete({}, s.by, s.pin, s.target));
        } else {
            // A save writes name and code along with the flags, so each target is sent with its
            // own to keep them unchanged. No PIN is passed, which is why "2222" goes on working
            // for Bachir through all the steps.
            const bool first = s.target == kSeededAdmin;
            auto saved =
                on_workspace(dashboard_account_save, s.by, s.pin,
                             payload(s.target, first ? "Administrateur" : "Bachir",
                                     first ? "admin" : "bachir", std::nullopt, s.admin, s.active));
            got = saved ? "ok" : "err " + saved.error().message;
        }
        EXPECT_EQ(got, s.outcome) << s.what;
    }
    // After all the steps the seeded administrator is as he was at the start, so none of the
    // refused saves or deletes left a partial change.
    EXPECT_EQ(account_state(kSeededAdmin), "Administrateur|admin|1|1|{}|");
}

// ---- deleting ----

TEST_F(AccountsTest, deleteMarksTheRowFreesTheCodeAuditsAndEndsTheSessions) {
    give_seeded_admin_own_pin();
    // The zone and the clock are both fixed because the delete writes the time twice: as 14 digits
    // in the renamed code and as an ISO time with offset in deleted_at. In UTC the offset is
    // "+00:00"; in the machine's own zone the expected text would vary.
    ScopedTimeZone utc("UTC0");
    const auto at = std::chrono::system_clock::from_time_t(1741944413);  // 2025-03-14 09:26:53Z
    clock::ScopedClock pinned(at);
    const std::int64_t karim = add_account("Karim", "karim", "4321", false, true, "[]");
    auto first = dashboard_account_login({}, "karim", "4321");
    auto second = dashboard_account_login({}, "karim", "4321");
    auto admin = dashboard_account_login({}, "admin", kAdminPin);
    ASSERT_TRUE(first.ok() && second.ok() && admin.ok());
    // Set after the logins, since the administrator's login would replace it. With another name
    // than his, the audit entry shows its two sources apart: the actor is the current operator,
    // "Nadia", while the details hold the id passed to the delete, 1.
    set_local_operator("Nadia");

    ASSERT_EQ(outcome(dashboard_account_delete({}, kSeededAdmin, " " + kAdminPin + " ", karim)),
              "ok");
    // Name and rights stay as they were; the code, the active flag and deleted_at change. The
    // administrator's session has to outlive the delete, which ends the two sessions of the
    // deleted account alone.
    const std::string deleted =
        "Karim|karim-supprime-20250314092653|0|0|[]|2025-03-14T09:26:53+00:00";
    EXPECT_EQ(account_state(karim), deleted);
    EXPECT_FALSE(operator_session_validate(first->success->session_token).has_value());
    EXPECT_FALSE(operator_session_validate(second->success->session_token).has_value());
    EXPECT_TRUE(operator_session_validate(admin->success->session_token).has_value());

    std::vector<db::AuditEntry> entries = audit_entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].actor, "Nadia");
    EXPECT_EQ(entries[0].action, "delete");
    EXPECT_EQ(entries[0].entity, "dashboard_account");
    EXPECT_EQ(entries[0].entity_id, karim);
    EXPECT_EQ(entries[0].details, "by_operator=1");

    // The code is free again.
    auto again = on_workspace(dashboard_account_save, kSeededAdmin, kAdminPin,
                              payload(0, "Karim", "karim", "4321", false, true));
    ASSERT_TRUE(again.ok()) << again.error().message;
    const std::string again_state = account_state(again->id);

    // Deleting the deleted account changes nothing and is still recorded.
    pinned.set(at + std::chrono::hours(1));
    ASSERT_EQ(outcome(dashboard_account_delete({}, kSeededAdmin, kAdminPin, karim)), "ok");
    EXPECT_EQ(account_state(karim), deleted);
    EXPECT_EQ(audit_entries().size(), 2u);

    // A second delete of the same code within the same second collides.
    pinned.set(at + std::chrono::milliseconds(400));
    EXPECT_EQ(outcome(dashboard_account_delete({}, kSeededAdmin, kAdminPin, again->id)),
              "err UNIQUE constraint failed: dashboard_accounts.login_code");
    // The failed delete has to leave the account live under its own code and add no audit entry,
    // so the log still has the two from before.
    EXPECT_EQ(account_state(again->id), again_state);
    EXPECT_EQ(audit_entries().size(), 2u);
}

TEST_F(AccountsTest, deleteRefusalsComeInTheirOrder) {
    give_seeded_admin_own_pin();
    const std::int64_t karim = add_account("Karim", "karim", "4321", false);
    struct Case {
        std::int64_t by;
        std::string pin;
        std::int64_t target;
        std::string failure;
    };
    // The table follows the order of the checks: one's own account, a blank PIN, the administrator
    // flag, the PIN and at last the target. The pair 999 and 999 shows that the first check merely
    // compares the two ids, since no such account exists. The missing target is told only to an
    // operator who has passed all the rest.
    const Case cases[] = {
        // Before anything else, even before the PIN.
        {kSeededAdmin, "", kSeededAdmin, "Vous ne pouvez pas supprimer votre propre compte."},
        {999, "", 999, "Vous ne pouvez pas supprimer votre propre compte."},
        {kSeededAdmin, " ", karim, "Code PIN requis."},
        {karim, "4321", kSeededAdmin, "Action reservee aux administrateurs."},
        {kSeededAdmin, "1111", karim, "PIN incorrect."},
        {kSeededAdmin, kAdminPin, 999, "Compte introuvable."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(dashboard_account_delete({}, c.by, c.pin, c.target)), "err " + c.failure)
            << c.by << " -> " << c.target;
    }
    // The one real target is unchanged and the log is empty: a refused delete isn't recorded,
    // unlike the repeated delete of a deleted account.
    EXPECT_EQ(account_state(karim), "Karim|karim|0|1|{}|");
    EXPECT_TRUE(audit_entries().empty());
}

// ---- actors ----

TEST_F(AccountsTest, forwardedLoginAndLogoutLeaveTheLocalOperatorAlone) {
    // Stands for the operator at this station. A login on the ordinary path would replace him, so
    // finding him still there after both calls shows that run_remote_command keeps the local
    // operator out of them.
    set_local_operator("Nadia");
    auto remote = run_remote_command(std::nullopt,
                                     [] { return dashboard_account_login({}, "admin", "0000"); });
    ASSERT_TRUE(remote.ok() && remote->ok());
    EXPECT_EQ(current_actor(), "Nadia");
    // The label is built from the account behind the token, here id 1, and is asked for while the
    // session is still open. It names the account by number and not by display name.
    EXPECT_EQ(remote_actor_label(remote->success->session_token), "compte #1 (poste distant)");
    EXPECT_EQ(outcome(run_remote_command(
                  std::nullopt,
                  [&] { return dashboard_account_logout(remote->success->session_token); })),
              "ok");
    EXPECT_EQ(current_actor(), "Nadia");
    EXPECT_FALSE(operator_session_validate(remote->success->session_token).has_value());
}

// A delete forwarded by a client station on the LAN thread and a local one
// on the UI thread at the same moment: each audit entry names its own actor.
TEST_F(AccountsTest, concurrentLocalAndForwardedDeletesAuditTheirOwnActors) {
    // Each delete needs an administrator with a PIN of his own, so Bachir is one too. The two
    // targets differ, so neither delete can stand in the way of the other and both have to
    // succeed.
    give_seeded_admin_own_pin();
    const std::int64_t bachir = add_account("Bachir", "bachir", "2222", true);
    const std::int64_t c = add_account("C", "c", "3333", false);
    const std::int64_t d = add_account("D", "d", "4444", false);
    // This login makes "Administrateur" the local operator. The second one goes through
    // run_remote_command so that it opens a session for Bachir without taking that place; run
    // directly, it would make Bachir the actor of the local delete.
    auto local = dashboard_account_login({}, "admin", kAdminPin);
    auto forwarded = run_remote_command(
        std::nullopt, [] { return dashboard_account_login({}, "bachir", "2222"); });
    ASSERT_TRUE(local.ok() && local->ok() && forwarded.ok() && forwarded->ok());
    const std::string token = forwarded->success->session_token;

    // Counts both threads: each one waits until the other has arrived, so the deletes start as
    // close together as possible. The label is fetched before the wait, which leaves only the
    // deletes to overlap.
    std::latch start(2);
    // Each thread writes its own string, and both are read after the joins, so they need no lock.
    // The checks also wait until then, since they compare results of both threads.
    std::string remote_outcome, local_outcome;
    std::thread lan([&] {
        const auto label = remote_actor_label(token);
        start.arrive_and_wait();
        remote_outcome = outcome(run_remote_command(
            label, [&] { return dashboard_account_delete({}, bachir, "2222", c); }));
    });
    std::thread ui([&] {
        start.arrive_and_wait();
        local_outcome = outcome(dashboard_account_delete({}, kSeededAdmin, kAdminPin, d));
    });
    lan.join();
    ui.join();
    EXPECT_EQ(remote_outcome, "ok");
    EXPECT_EQ(local_outcome, "ok");

    const std::vector<db::AuditEntry> entries = audit_entries();
    ASSERT_EQ(entries.size(), 2u);
    // Either delete may be recorded first, so the entries are told apart by the deleted account
    // and not by position. An actor shared between the threads would show as the wrong name in one
    // of the two.
    for (const db::AuditEntry& e : entries) {
        if (e.entity_id == c) {
            EXPECT_EQ(e.actor, "compte #" + std::to_string(bachir) + " (poste distant)");
            EXPECT_EQ(e.details, "by_operator=" + std::to_string(bachir));
        } else {
            EXPECT_EQ(e.entity_id, d);
            EXPECT_EQ(e.actor, "Administrateur");
            EXPECT_EQ(e.details, "by_operator=1");
        }
    }
    // The forwarded delete ran under its own label on the other thread; the operator of this
    // station has to be the same afterwards as before.
    EXPECT_EQ(current_actor(), "Administrateur");
}

// ---- the command rows ----

}  // namespace
}  // namespace tolvane::workspace

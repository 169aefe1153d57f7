/*
 * Checks two test fixtures against the database library itself. A Workspace is expected to give a
 * migrated SQLite file that the library's own lookup of the data folder finds, with helpers that
 * run SQL on it and throw when it fails. A DataFolder prepares the location and the environment
 * but no database, so opening a connection there fails. The last test nests one time zone in
 * another. Where the environment is changed, it is read before and after the scope to see it
 * restored.
 */
#include "support/workspace_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "db/connection.h"
#include "db/data_dir.h"
#include "db/migration.h"
#include "support/scoped_time_zone.h"

namespace tolvane::testing {
namespace {

std::optional<std::string> env(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable gives nullopt and one set to nothing gives an empty string, so a restore
    // that mixes the two up is noticed.
    return value ? std::optional<std::string>(value) : std::nullopt;
}

TEST(WorkspaceFixture, pointsTheDataFolderAtItsOwnMigratedDatabase) {
    Workspace workspace;
    auto dir = db::workspace_data_dir();
    ASSERT_TRUE(dir.ok()) << dir.error().message;
    EXPECT_EQ(*dir, workspace.data_dir());
    EXPECT_EQ(workspace.data_dir().parent_path(), workspace.root());
    EXPECT_TRUE(std::filesystem::is_regular_file(workspace.database_path()));
    EXPECT_EQ(workspace.db().path(), workspace.database_path());

    EXPECT_EQ(workspace.query_int("PRAGMA user_version"), db::kSchemaVersion);
    EXPECT_EQ(workspace.query_text("SELECT login_code FROM dashboard_accounts"), "admin");
    // The connection is a command's: foreign keys on, tv_norm there.
    EXPECT_EQ(workspace.query_int("PRAGMA foreign_keys"), 1);
    EXPECT_EQ(workspace.query_text("SELECT tv_norm('ÉTÉ')"), "ete");
}

TEST(WorkspaceFixture, whatItsConnectionWritesACommandsConnectionReads) {
    Workspace workspace;
    workspace.exec(
        "INSERT INTO audit_log (at, actor, action, entity, entity_id, details) "
        "VALUES ('2025-01-01T00:00:00+00:00', 'Nadia', 'delete', 'debt', 4, '')");
    // A second connection sees rows only once they are committed, so exec must not leave a
    // transaction open.
    db::Connection other = workspace.open();
    EXPECT_EQ(row_count(other, "audit_log"), 1);
    EXPECT_EQ(query_text(other, "SELECT actor FROM audit_log"), "Nadia");
}

TEST(WorkspaceFixture, rowCountCountsTheTableOrTheRowsMatchingTheCondition) {
    Workspace workspace;
    workspace.exec(
        "CREATE TABLE \"odd\"\"name\" (n INTEGER);"
        "INSERT INTO \"odd\"\"name\" VALUES (1), (2), (3), (4), (5)");
    struct Case {
        std::string_view where;
        std::int64_t rows;
    };
    // With the rows 1 to 5, n > 3 leaves 4 and 5, n % 2 = 1 leaves 1, 3 and 5, and an empty
    // condition counts the whole table.
    const Case cases[] = {{"", 5}, {"n > 3", 2}, {"n % 2 = 1", 3}, {"n > 9", 0}};
    for (const Case& c : cases) {
        // The name is passed raw, with its one quote character, so row_count has to do the quoting
        // for SQL.
        EXPECT_EQ(workspace.row_count("odd\"name", c.where), c.rows) << c.where;
    }
    EXPECT_EQ(workspace.row_count("dashboard_accounts"), 1);
    EXPECT_EQ(workspace.row_count("dashboard_accounts", "login_code = 'nobody'"), 0);
}

TEST(WorkspaceFixture, failuresThrowTheEngineText) {
    Workspace workspace;
    struct Case {
        std::string_view sql;
        std::string_view text;
    };
    const Case cases[] = {
        {"SELECT COUNT(*) FROM missing_table", "no such table: missing_table"},
        {"SELECT id FROM dashboard_accounts WHERE id = -1", "no row"},
    };
    for (const Case& c : cases) {
        try {
            workspace.query_int(c.sql);
            ADD_FAILURE() << "no failure for " << c.sql;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(workspace.exec("INSERT INTO missing_table VALUES (1)"), std::runtime_error);
}

TEST(WorkspaceFixture, dataFolderHoldsNoDatabaseAndPutsTheEnvironmentBack) {
    const auto home_before = env("XDG_DATA_HOME");
    const auto pin_before = env("TOLVANE_DEFAULT_OPERATOR_PIN");
    std::filesystem::path root;
    {
        DataFolder folder({{"TOLVANE_DEFAULT_OPERATOR_PIN", std::string("4242")}});
        // Copied out because the folder is gone by the time its removal is checked.
        root = folder.root();
        EXPECT_EQ(env("XDG_DATA_HOME"), root.string());
        EXPECT_EQ(env("TOLVANE_DEFAULT_OPERATOR_PIN"), "4242");
        EXPECT_FALSE(std::filesystem::exists(folder.database_path()));
        auto opened = db::open_workspace_connection();
        ASSERT_FALSE(opened.ok());
        EXPECT_NE(opened.error().message.find(folder.database_path().string()), std::string::npos);
    }
    EXPECT_EQ(env("XDG_DATA_HOME"), home_before);
    EXPECT_EQ(env("TOLVANE_DEFAULT_OPERATOR_PIN"), pin_before);
    EXPECT_FALSE(std::filesystem::exists(root));
}

// The local hour of one instant under the zone in force.
int local_hour(std::time_t at) {
    std::tm parts{};
    ::localtime_r(&at, &parts);
    return parts.tm_hour;
}

TEST(ScopedTimeZone, pinsTheZoneForItsScopeAndRestoresTheOneBefore) {
    const std::time_t noon_utc = 1735732800;  // 2025-01-01 12:00:00 UTC
    const auto before = env("TZ");
    {
        ScopedTimeZone outer("CET-1");
        // POSIX zone strings count westward, so CET-1 is one hour ahead of UTC and 12:00 becomes
        // 13:00.
        EXPECT_EQ(local_hour(noon_utc), 13);
        {
            ScopedTimeZone inner("NST+3:30");
            // Three and a half hours behind UTC: 12:00 becomes 08:30, whose hour is 8.
            EXPECT_EQ(local_hour(noon_utc), 8);
        }
        EXPECT_EQ(env("TZ"), "CET-1");
        // localtime_r need not reread TZ, so this can fail when only the variable was put back.
        EXPECT_EQ(local_hour(noon_utc), 13);
    }
    EXPECT_EQ(env("TZ"), before);
}

}  // namespace
}  // namespace tolvane::testing

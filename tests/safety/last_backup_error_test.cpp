/*
 * Checks last_backup_error_get against rows written straight into app_meta of a fresh workspace,
 * and against a data folder whose database file is absent or holds other bytes. A text value must
 * come back exactly as stored, while a missing row, a blank text, a BLOB or an unusable file gives
 * nullopt. The getter takes no argument, so the fixture object that sets up the folder has to be
 * alive when it is called.
 */
#include "safety/last_backup_error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "support/temp_dir.h"
#include "support/workspace_fixture.h"

namespace tolvane::safety {
namespace {

using testing::Workspace;

TEST(LastBackupError, isTheStoredTextUnlessItIsBlankOrUnreadable) {
    const struct {
        std::string_view label;
        // Pasted into the statement as an SQL expression, quotes included: '' is a row with an
        // empty text, x'00ff' a row with a BLOB.
        std::string_view insert;  // empty: no row
        std::optional<std::string> expected;
    } cases[] = {
        {"no row", "", std::nullopt},
        {"a failure", "'2025-03-14T10:26:53+01:00 | disque plein'",
         "2025-03-14T10:26:53+01:00 | disque plein"},
        {"kept as written", "'  échec \n'", "  échec \n"},
        {"empty", "''", std::nullopt},
        {"blank", "' \t\n'", std::nullopt},
        {"blank in Unicode", "'\xC2\xA0\xE3\x80\x80'", std::nullopt},
        {"not a text", "x'00ff'", std::nullopt},
    };
    for (const auto& c : cases) {
        Workspace workspace;
        if (!c.insert.empty()) {
            workspace.exec("INSERT INTO app_meta(key, value) VALUES ('last_backup_error', " +
                           std::string(c.insert) + ")");
        }
        // A key that is longer by one letter must not be taken for the real one.
        workspace.exec("INSERT INTO app_meta(key, value) VALUES ('last_backup_errors', 'other')");
        EXPECT_EQ(last_backup_error_get(), c.expected) << c.label;
    }
}

TEST(LastBackupError, isNothingWhenTheDatabaseIsMissingOrNotADatabase) {
    testing::DataFolder data;
    std::filesystem::create_directories(data.data_dir());
    EXPECT_EQ(last_backup_error_get(), std::nullopt) << "no workspace.db";
    EXPECT_FALSE(std::filesystem::exists(data.database_path())) << "the reader creates nothing";
    testing::write_file(data.database_path(), "not a database, not at all, not even close.....");
    EXPECT_EQ(last_backup_error_get(), std::nullopt) << "not a database";
}

}  // namespace
}  // namespace tolvane::safety

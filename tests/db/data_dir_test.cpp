/*
 * Checks where the workspace data folder is placed and that asking for it also creates it. Each
 * test points the environment variables at a fresh temporary folder, calls workspace_data_dir and
 * compares the path or the whole error text. The failures fall into two groups told apart by
 * prefix: no base folder is known, or the folder cannot be made.
 */
#include "db/data_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <string>

#include "platform/paths.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using tolvane::testing::ScopedEnv;
using tolvane::testing::TempDir;

namespace tolvane::db {
namespace {

TEST(WorkspaceDataDir, createsFolderWithMissingParents) {
    TempDir tmp;
    fs::path data_home = tmp / "deep" / "share";
    ScopedEnv env({{"XDG_DATA_HOME", data_home.string()}, {"HOME", (tmp / "home").string()}});
    auto dir = workspace_data_dir();
    ASSERT_TRUE(dir.ok()) << dir.error().message;
    EXPECT_EQ(*dir, data_home / "com.tolvane.app");
    EXPECT_TRUE(fs::is_directory(*dir));
    // HOME is set as well but stays untouched, which shows that XDG_DATA_HOME wins.
    EXPECT_FALSE(fs::exists(tmp / "home"));

    // The folder is found again, with what it already holds.
    { std::ofstream(*dir / "workspace.db") << "x"; }
    auto again = workspace_data_dir();
    ASSERT_TRUE(again.ok()) << again.error().message;
    EXPECT_EQ(*again, *dir);
    EXPECT_TRUE(fs::exists(*dir / "workspace.db"));
}

TEST(WorkspaceDataDir, usesHomeWhenXdgDataHomeIsUnset) {
    TempDir tmp;
    ScopedEnv env({{"XDG_DATA_HOME", std::nullopt}, {"HOME", tmp.path().string()}});
    auto dir = workspace_data_dir();
    ASSERT_TRUE(dir.ok()) << dir.error().message;
    EXPECT_EQ(*dir, tmp / ".local" / "share" / "com.tolvane.app");
    EXPECT_TRUE(fs::is_directory(*dir));
}

TEST(WorkspaceDataDir, reportsMissingApplicationDataFolder) {
    ScopedEnv env({{"XDG_DATA_HOME", std::nullopt}, {"HOME", std::nullopt}});
    auto dir = workspace_data_dir();
    ASSERT_FALSE(dir.ok()) << dir->string();
    // The expected text is taken from the platform call under the same environment, so only the
    // prefix is fixed here.
    EXPECT_EQ(dir.error().message, "app_data_dir: " + platform::app_data_dir().error().message);
}

TEST(WorkspaceDataDir, reportsFolderThatCannotBeCreated) {
    struct Case {
        const char* name;
        fs::path blocker;  // a file planted here, relative to the temp folder
        fs::path data_home;
        int error_number;
    };
    // The blocker sits at the folder itself, one level above it, or further up. All three give
    // ENOTDIR, because a path component that must be a folder is a file.
    const Case cases[] = {
        {"file in place of the data folder", "share/com.tolvane.app", "share", ENOTDIR},
        {"file in place of a parent", "share", "share", ENOTDIR},
        {"file further up", "deep", "deep/er/share", ENOTDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        fs::create_directories((tmp / c.blocker).parent_path());
        { std::ofstream(tmp / c.blocker) << "in the way"; }
        ScopedEnv env({{"XDG_DATA_HOME", (tmp / c.data_home).string()}});
        auto dir = workspace_data_dir();
        ASSERT_FALSE(dir.ok()) << dir->string();
        EXPECT_EQ(dir.error().message,
                  "create_dir_all: " + platform::os_error_text(c.error_number));
        // The failed call must not have removed or replaced the user's file to make room.
        EXPECT_TRUE(fs::is_regular_file(tmp / c.blocker));
    }
}

}  // namespace
}  // namespace tolvane::db

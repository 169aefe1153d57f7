/*
 * Runs the no-overwrite rename and copy, and the replacing write, on real files in a temporary
 * folder made anew for each test. After a call the tests look at the bytes left behind and at what
 * the folder holds, since a refused call must also have changed nothing. Some failures are pinned
 * to the system's error number as well.
 */
#include "platform/file_moves.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "support/temp_dir.h"

namespace tolvane::platform {
namespace {

namespace fs = std::filesystem;

TEST(FileMoves, RenameAndCopyRefuseATakenTargetAndChangeNothing) {
    testing::TempDir tmp;
    const fs::path from = tmp / "from", to = tmp / "to";
    testing::write_file(from, "new");
    testing::write_file(to, "old");
    auto renamed = rename_no_replace(from, to);
    ASSERT_FALSE(renamed);
    EXPECT_EQ(renamed.error().error_number, EEXIST);
    auto copied = copy_file_no_replace(from, to);
    ASSERT_FALSE(copied);
    EXPECT_EQ(copied.error().error_number, EEXIST);
    EXPECT_EQ(testing::read_file(from), "new");
    EXPECT_EQ(testing::read_file(to), "old");

    // A dangling link takes the name too.
    fs::create_symlink(tmp / "nowhere", tmp / "link");
    // fs::exists follows links and would call this name free, so the refusal has to come from the
    // link itself; the last check shows that nothing was created through it.
    EXPECT_FALSE(rename_no_replace(from, tmp / "link"));
    EXPECT_FALSE(copy_file_no_replace(from, tmp / "link"));
    EXPECT_FALSE(fs::exists(tmp / "nowhere"));
}

TEST(FileMoves, RenameAndCopyToAFreeName) {
    testing::TempDir tmp;
    testing::write_file(tmp / "a", "bytes");
    ASSERT_TRUE(copy_file_no_replace(tmp / "a", tmp / "b"));
    EXPECT_EQ(testing::read_file(tmp / "b"), "bytes");
    EXPECT_EQ(testing::read_file(tmp / "a"), "bytes");
    ASSERT_TRUE(rename_no_replace(tmp / "a", tmp / "c"));
    EXPECT_FALSE(fs::exists(tmp / "a"));
    EXPECT_EQ(testing::read_file(tmp / "c"), "bytes");

    // The name "d" is free, so ENOENT can only be about the source, and no empty target may stay
    // behind.
    auto missing = copy_file_no_replace(tmp / "absent", tmp / "d");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().error_number, ENOENT);
    EXPECT_FALSE(fs::exists(tmp / "d"));
}

TEST(FileMoves, WriteReplacingLeavesTheTargetWholeOrAsItWas) {
    testing::TempDir tmp;
    const fs::path target = tmp / "store_logo.png";
    testing::write_file(target, "old");
    ASSERT_TRUE(write_file_replacing(target, "new bytes"));
    EXPECT_EQ(testing::read_file(target), "new bytes");
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);

    // A folder in the way: the rename fails, the folder stays, no temporary file.
    const fs::path folder = tmp / "taken";
    // The inner folder shows that the one in the way was neither emptied nor swapped.
    fs::create_directories(folder / "inside");
    auto refused = write_file_replacing(folder, "x");
    ASSERT_FALSE(refused);
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
    // The two entries are the logo file and the folder itself; the iterator does not descend into
    // subfolders.
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 2);

    EXPECT_FALSE(write_file_replacing(tmp / "no-folder" / "f", "x"));
}

}  // namespace
}  // namespace tolvane::platform

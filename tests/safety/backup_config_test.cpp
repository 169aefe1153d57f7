// The external folder configuration: its two files, their repair from each
// other, the write test and the same-volume test.

#include "safety/backup_config.h"

#include <gtest/gtest.h>

#include <string>

#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace tolvane::safety {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

// The two paths are built from the temporary folder, which therefore has to be declared before
// them. The tests write these files directly to stage damage and read them back to see what a load
// or save left on disk.
class BackupConfigFiles : public ::testing::Test {
  protected:
    testing::TempDir data;
    fs::path main = data.path() / "backup-config.json";
    fs::path copy = data.path() / "backup-config.json.bak";
};

TEST_F(BackupConfigFiles, aFreshFolderHasNoFolderAndSaysNothing) {
    testing::LogCapture log("app_lib::backup_config");
    // Two missing files are the normal first start, not damage, so the load logs nothing and
    // creates nothing. Damage to both files is tested further down and does log.
    EXPECT_EQ(backup_config_load(data.path()), BackupConfig{});
    EXPECT_EQ(log.text(), "");
    EXPECT_FALSE(fs::exists(main));
}

TEST_F(BackupConfigFiles, aSaveWritesBothFilesPrettyWithEscapes) {
    ASSERT_TRUE(backup_config_save(data.path(), BackupConfig{"D:\\Sauvegardes"}));
    // The backslash is doubled as JSON requires, the indent is two spaces and there is no line
    // break at the end. The comparison is byte for byte, so a change of layout fails here.
    const std::string expected = "{\n  \"externalDir\": \"D:\\\\Sauvegardes\"\n}";
    EXPECT_EQ(read_file(main), expected);
    EXPECT_EQ(read_file(copy), expected);
    EXPECT_EQ(backup_config_load(data.path()).external_dir, "D:\\Sauvegardes");
    // Saving without a folder writes null and keeps the file. A load then finds a sound file and
    // does not fall back to the copy.
    ASSERT_TRUE(backup_config_save(data.path(), BackupConfig{}));
    EXPECT_EQ(read_file(main), "{\n  \"externalDir\": null\n}");
}

// Unknown keys are ignored, and a missing externalDir means the same as null. A repeated key, a
// value of another type, a top-level array, a cut text and a byte that is not UTF-8 make the text
// unreadable. Blanks are kept here, as trimming comes later, when the destination is worked out.
TEST(BackupConfigText, readsWhatTheFormatAllowsAndRefusesTheRest) {
    const struct {
        std::string_view text;
        bool readable;
        std::optional<std::string> folder;
    } cases[] = {
        {R"({"externalDir": "/media/usb"})", true, "/media/usb"},
        {R"({"externalDir": null})", true, std::nullopt},
        {R"({})", true, std::nullopt},
        {R"({"other": 1, "externalDir": "/x"})", true, "/x"},
        {R"({"externalDir": "   "})", true, "   "},
        {R"({"externalDir": "/a", "externalDir": "/b"})", false, std::nullopt},
        {R"({"externalDir": 5})", false, std::nullopt},
        {R"(["/x"])", false, std::nullopt},
        {R"({"externalDir": "/x")", false, std::nullopt},
        {"{\"externalDir\": \"/x\xff\"}", false, std::nullopt},
        {"", false, std::nullopt},
    };
    for (const auto& c : cases) {
        auto parsed = parse_backup_config(c.text);
        EXPECT_EQ(parsed.ok(), c.readable) << c.text;
        // The folder is compared only for a readable text, since a refused one holds no
        // configuration to look at.
        if (parsed) EXPECT_EQ(parsed->external_dir, c.folder) << c.text;
    }
}

TEST_F(BackupConfigFiles, aDamagedOrMissingMainFileIsRepairedFromTheCopy) {
    for (const bool deleted : {false, true}) {
        // Written anew on each turn in a compact layout. The load must leave both files in the
        // indented one, so the check on the copy shows that it was rewritten too, not just read.
        write_file(copy, R"({"externalDir": "/media/usb"})");
        if (deleted) {
            fs::remove(main);
        } else {
            write_file(main, "{not json");
        }
        {
            // The inner block ends this capture before the next one starts, so the line of the
            // repair cannot show up in the log of the second load.
            testing::LogCapture log("app_lib::backup_config");
            EXPECT_EQ(backup_config_load(data.path()).external_dir, "/media/usb");
            EXPECT_NE(log.text().find("error " + main.string() +
                                      " illisible — réglage restauré depuis la copie de secours"),
                      std::string::npos)
                << log.text();
        }
        const std::string repaired = "{\n  \"externalDir\": \"/media/usb\"\n}";
        EXPECT_EQ(read_file(main), repaired);
        EXPECT_EQ(read_file(copy), repaired);
        testing::LogCapture log("app_lib::backup_config");
        EXPECT_EQ(backup_config_load(data.path()).external_dir, "/media/usb");
        EXPECT_EQ(log.text(), "") << "the next load finds the main file sound";
    }
}

TEST_F(BackupConfigFiles, bothDamagedGiveNoFolderOneLineAndTouchNothing) {
    write_file(main, "{not json");
    // An array is sound JSON but no configuration, so the copy counts as damaged as well.
    write_file(copy, "[]");
    testing::LogCapture log("app_lib::backup_config");
    EXPECT_EQ(backup_config_load(data.path()), BackupConfig{});
    // Compared as a whole, so a second line, for example one for each file, would fail the test.
    EXPECT_EQ(log.text(), "error " + main.string() +
                              " illisible et aucune copie de secours exploitable — les "
                              "emplacements par défaut prennent le relais. Revérifiez Réglages › "
                              "Sauvegarde.\n");
    // Both files keep their bytes. Writing an empty configuration over them would destroy what
    // could still be read by hand.
    EXPECT_EQ(read_file(main), "{not json");
    EXPECT_EQ(read_file(copy), "[]");
}

TEST_F(BackupConfigFiles, theDestinationIsTheTrimmedFolderJoinedWithTolvaneOnceWritable) {
    EXPECT_EQ(configured_external_backup_dir(data.path()), std::nullopt);
    // The save accepts blanks as they are; the destination treats them as no folder at all.
    ASSERT_TRUE(backup_config_save(data.path(), BackupConfig{" \t "}));
    EXPECT_EQ(configured_external_backup_dir(data.path()), std::nullopt) << "blanks";
    const fs::path chosen = data.path() / "usb";
    ASSERT_TRUE(backup_config_save(data.path(), BackupConfig{"  " + chosen.string() + " "}));
    // The folder usb does not exist before this call, which creates it and Tolvane below it in
    // order to test writing. Asking for the destination therefore has an effect on the disk.
    EXPECT_EQ(configured_external_backup_dir(data.path()), chosen / "Tolvane");
    EXPECT_TRUE(fs::is_directory(chosen / "Tolvane"));
    EXPECT_FALSE(fs::exists(chosen / "Tolvane" / ".tolvane-test")) << "the probe is removed";

    write_file(data.path() / "plug", "a file where a drive was");
    ASSERT_TRUE(backup_config_save(data.path(), BackupConfig{(data.path() / "plug").string()}));
    testing::LogCapture log("app_lib::backup_config");
    // An unreachable folder gives the same empty result as one never set. Only the log line tells
    // the two apart.
    EXPECT_EQ(configured_external_backup_dir(data.path()), std::nullopt);
    EXPECT_NE(log.text().find("error Destination de sauvegarde inaccessible (" +
                              (data.path() / "plug").string() + ") : création impossible : "),
              std::string::npos)
        << log.text();
}

TEST(BackupWriteTest, failsWithTheStepThatFailed) {
    testing::TempDir tmp;
    write_file(tmp.path() / "file", "x");
    auto under_file = backup_dir_write_test(tmp.path() / "file" / "Tolvane");
    ASSERT_FALSE(under_file);
    EXPECT_TRUE(under_file.error().message.starts_with("création impossible : ")) << under_file.error().message;
    // On Linux /proc/self exists, so the creation step passes, but no file can be created there,
    // even by root. That reaches the second step without relying on permissions.
    auto unwritable = backup_dir_write_test("/proc/self");
    ASSERT_FALSE(unwritable);
    EXPECT_TRUE(unwritable.error().message.starts_with("écriture impossible : ")) << unwritable.error().message;
    EXPECT_TRUE(backup_dir_write_test(tmp.path() / "a" / "b"));
}

TEST(SameVolume, comparesTheDevicesOfTheNearestExistingFolders) {
    testing::TempDir tmp;
    fs::create_directories(tmp.path() / "sub");
    EXPECT_TRUE(same_volume(tmp.path(), tmp.path() / "sub"));
    // The second path does not exist yet, so the comparison climbs to its nearest existing parent,
    // here the temporary folder itself.
    EXPECT_TRUE(same_volume(tmp.path(), tmp.path() / "not" / "yet"));
    // /proc is a file system of its own with its own device number, so it differs from any folder
    // on a disk.
    EXPECT_FALSE(same_volume(tmp.path(), "/proc/self"));
}

}  // namespace
}  // namespace tolvane::safety

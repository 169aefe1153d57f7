// The default-application opener with a stand-in "xdg-open" first on PATH
// that writes the arguments it was given, one per line: the path arrives
// as one argument, made absolute, whatever characters a shell would have
// read in it; a path with a control character starts nothing; a program
// that cannot be found fails with the system's text. And the private
// temporary sub-folder that the viewer copies live in.

#include "platform/file_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/paths.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using tolvane::testing::read_file;
using tolvane::testing::ScopedEnv;
using tolvane::testing::TempDir;
using tolvane::testing::write_file;

namespace tolvane::platform {
namespace {

class FileOpenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(bin_.path());
        // Writes to a side file first, then renames it, so that a reader
        // never sees a half-written record.
        write_file(bin_ / "xdg-open",
                   "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                       (out_ / "args.tmp").string() + "\"\nmv \"" + (out_ / "args.tmp").string() +
                       "\" \"" + record().string() + "\"\n");
        fs::permissions(bin_ / "xdg-open", fs::perms::owner_all);
    }

    fs::path record() const { return out_ / "args"; }

    // What the stand-in wrote, once it has written it (a minute at most).
    std::string recorded() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!fs::exists(record())) {
            if (std::chrono::steady_clock::now() > deadline) return "<nothing recorded>";
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return read_file(record());
    }

    TempDir bin_;
    TempDir out_;
    ScopedEnv path_{{"PATH", bin_.path().string() + ":/usr/bin:/bin"}};
};

TEST_F(FileOpenerTest, givesThePathAsOneAbsoluteArgumentNeverToAShell) {
    const fs::path odd = out_ / "bon $(touch pwned) ; `id` 'x'.pdf";
    write_file(odd, "%PDF");
    ASSERT_TRUE(open_with_default_application(odd).ok());
    EXPECT_EQ(recorded(), odd.string() + "\n");
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
    EXPECT_FALSE(fs::exists(out_ / "pwned"));
}

TEST_F(FileOpenerTest, makesARelativePathAbsolute) {
    const fs::path before = fs::current_path();
    fs::current_path(out_.path());
    auto opened = open_with_default_application("scan.pdf");
    fs::current_path(before);
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(recorded(), (out_ / "scan.pdf").string() + "\n");
}

TEST_F(FileOpenerTest, refusesControlCharactersAndReportsAMissingProgram) {
    for (const std::string path : {std::string("/tmp/a\nb.pdf"), std::string("/tmp/a\tb.pdf"),
                                   std::string("/tmp/a\x7f.pdf"), std::string("/tmp/a\0b", 8)}) {
        auto opened = open_with_default_application(path);
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error().message, "the path holds a control character");
    }
    EXPECT_FALSE(fs::exists(record()));

    ScopedEnv nowhere{{"PATH", out_.path().string()}};
    auto missing = open_with_default_application(out_ / "a.pdf");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().message, "xdg-open: " + os_error_text(ENOENT));
}

TEST_F(FileOpenerTest, aScopedOpenerStandsInForTheDefaultOneWhileItLives) {
    fs::path seen;
    {
        ScopedFileOpener stand_in{[&](const fs::path& path) -> Status<> {
            seen = path;
            return Unit{};
        }};
        ASSERT_TRUE(open_file("/x/a.pdf").ok());
    }
    EXPECT_EQ(seen, "/x/a.pdf");
    EXPECT_FALSE(fs::exists(record()));
    ASSERT_TRUE(open_file(out_ / "b.pdf").ok());
    EXPECT_EQ(recorded(), (out_ / "b.pdf").string() + "\n");
}

TEST(PrivateTempSubFolder, isMadeOwnerOnlyInsideThePrivateFolderAndRefusesOtherNames) {
    TempDir runtime;
    ScopedEnv env{{"XDG_RUNTIME_DIR", runtime.path().string()}};
    auto folder = private_temp_sub_folder("tolvane-pdf");
    ASSERT_TRUE(folder.ok()) << folder.error().message;
    EXPECT_EQ(*folder, runtime / "tolvane" / "tolvane-pdf");
    struct stat st {};
    ASSERT_EQ(::lstat(folder->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    for (const std::string name : {std::string(""), std::string("."), std::string(".."),
                                   std::string("a/b"), std::string("a\\b"), std::string("a\nb")}) {
        EXPECT_FALSE(private_temp_sub_folder(name).ok()) << name;
    }
    // A link in its place is refused and left alone.
    fs::remove(*folder);
    fs::create_directory_symlink(runtime.path(), *folder);
    EXPECT_FALSE(private_temp_sub_folder("tolvane-pdf").ok());
    EXPECT_TRUE(fs::is_symlink(*folder));
}

}  // namespace
}  // namespace tolvane::platform

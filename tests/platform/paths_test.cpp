/*
 * Checks where the program looks for its data, documents, downloads and temporary files, and what
 * it refuses. Each test builds a small tree in a temporary folder, points environment variables
 * such as HOME and XDG_RUNTIME_DIR at it through a ScopedEnv, and then calls the function, which
 * has to read the environment at that moment. Tables describe paths with a leading "@" that is
 * replaced by the temporary folder, whose name is known only at run time. The private folder tests
 * compare whole error texts, so a change of wording in the code shows up here.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using tolvane::testing::ScopedEnv;
using tolvane::testing::TempDir;

namespace tolvane::platform {
namespace {

// lstat describes a link itself and not its target. The mask drops the file type but keeps the
// set-id and sticky bits, so 0700 means exactly that mode. The check is an EXPECT because a fatal
// ASSERT cannot be used in a function that returns a value; st starts zeroed, so a failed call
// gives 0.
mode_t mode_of(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Missing parent folders are made first, since an ofstream creates the file but not the folders
// above it.
void write_file_in_new_folders(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// ---------------------------------------------------------------------------
// app_data_dir

struct AppDataCase {
    const char* name;
    std::optional<std::string> xdg_data_home;  // "@" stands for the temp folder
    std::optional<std::string> home;
    std::optional<std::string> expected;  // std::nullopt: a failure
};

// A missing value stays missing, which stands for an unset variable or an expected failure, and an
// empty string stays empty, so the two can be tested apart.
std::optional<std::string> in_temp(const std::optional<std::string>& value, const fs::path& root) {
    if (!value) return std::nullopt;
    std::string v = *value;
    // Only the "@" is removed and the slash after it is kept: with a root of /tmp/t, "@/data"
    // becomes /tmp/t/data.
    if (v.starts_with("@")) v = root.string() + v.substr(1);
    return v;
}

TEST(AppDataDir, followsXdgDataHomeThenHome) {
    // An empty or relative XDG_DATA_HOME counts as unset and leads on to HOME. A relative HOME is
    // no better than none, as the last case shows.
    const AppDataCase cases[] = {
        {"xdg data home wins", "@/data", "@/home", "@/data/com.tolvane.app"},
        {"home when xdg unset", std::nullopt, "@/home", "@/home/.local/share/com.tolvane.app"},
        {"empty xdg ignored", "", "@/home", "@/home/.local/share/com.tolvane.app"},
        {"relative xdg ignored", "data", "@/home", "@/home/.local/share/com.tolvane.app"},
        {"xdg alone is enough", "@/data", std::nullopt, "@/data/com.tolvane.app"},
        {"nothing set", std::nullopt, std::nullopt, std::nullopt},
        {"relative home", std::nullopt, "home", std::nullopt},
    };
    // One folder can serve all cases because app_data_dir makes nothing on disk, which the loop
    // also checks.
    TempDir tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables are given in each case, so the values of the user running the tests
        // cannot leak in. They hold until the end of this round of the loop.
        ScopedEnv env({{"XDG_DATA_HOME", in_temp(c.xdg_data_home, tmp.path())},
                       {"HOME", in_temp(c.home, tmp.path())}});
        auto dir = app_data_dir();
        auto expected = in_temp(c.expected, tmp.path());
        if (expected) {
            ASSERT_TRUE(dir.ok()) << dir.error().message;
            EXPECT_EQ(dir->string(), *expected);
            EXPECT_FALSE(fs::exists(*dir)) << "app_data_dir must not create the folder";
        } else {
            ASSERT_FALSE(dir.ok()) << dir->string();
            EXPECT_EQ(dir.error().message,
                      "neither XDG_DATA_HOME nor HOME is set to an absolute path");
        }
    }
}

// ---------------------------------------------------------------------------
// documents_dir and downloads_dir

struct UserDirsCase {
    const char* name;
    std::optional<std::string> user_dirs;  // content of user-dirs.dirs, nullopt: no file
    std::string documents;                 // relative to home, or absolute ("/...")
    std::string downloads;
};

// "@/dl" names a place outside home, directly under the temporary folder; a plain "Documents" is
// taken relative to home.
fs::path resolve(const std::string& expected, const fs::path& home, const fs::path& root) {
    if (expected.starts_with("@")) return root.string() + expected.substr(1);
    return home / expected;
}

// The texts are the raw lines of user-dirs.dirs. An entry counts only if its value is quoted,
// closed, and either absolute or starting with $HOME; otherwise the default name under home is
// used. The two keys are judged separately, so one may be read while the other falls back. In the
// escape case the file holds \" and \\, which must be read as a plain quote and a single
// backslash.
const UserDirsCase kUserDirsCases[] = {
    {"no file", std::nullopt, "Documents", "Downloads"},
    {"home-relative entries",
     "# written by xdg-user-dirs-update\n"
     "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
     "XDG_DOCUMENTS_DIR=\"$HOME/Documents perso\"\n"
     "XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n",
     "Documents perso", "Téléchargements"},
    {"absolute entries", "XDG_DOCUMENTS_DIR=\"@/elsewhere/docs\"\nXDG_DOWNLOAD_DIR=\"@/dl\"\n",
     "@/elsewhere/docs", "@/dl"},
    {"escaped quote and backslash", "XDG_DOCUMENTS_DIR=\"$HOME/a \\\"b\\\" \\\\c\"\n",
     "a \"b\" \\c", "Downloads"},
    {"comments and other keys only",
     "# XDG_DOCUMENTS_DIR=\"$HOME/no\"\nXDG_MUSIC_DIR=\"$HOME/M\"\n", "Documents", "Downloads"},
    {"a longer key is another key", "XDG_DOCUMENTS_DIRS=\"$HOME/no\"\n", "Documents", "Downloads"},
    {"later line wins", "XDG_DOCUMENTS_DIR=\"$HOME/one\"\nXDG_DOCUMENTS_DIR=\"$HOME/two\"\n", "two",
     "Downloads"},
    {"home itself means switched off", "XDG_DOCUMENTS_DIR=\"$HOME/\"\nXDG_DOWNLOAD_DIR=\"$HOME\"\n",
     "Documents", "Downloads"},
    {"relative value ignored", "XDG_DOCUMENTS_DIR=\"Docs\"\n", "Documents", "Downloads"},
    {"unquoted value ignored", "XDG_DOCUMENTS_DIR=$HOME/Docs\n", "Documents", "Downloads"},
    {"unterminated quote ignored", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\n", "Documents", "Downloads"},
    {"other variable not expanded", "XDG_DOCUMENTS_DIR=\"$USER/Docs\"\n", "Documents", "Downloads"},
};

TEST(UserDirs, readsUserDirsFromXdgConfigHome) {
    for (const auto& c : kUserDirsCases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that "no file" cannot find the file written by another
        // case.
        TempDir tmp;
        fs::path home = tmp / "home";
        fs::path config = tmp / "config";
        fs::create_directories(home);
        if (c.user_dirs) {
            std::string content = *c.user_dirs;
            // Looks for a quote directly followed by "@" and replaces just the "@" one place
            // further on, so the quote survives. Each replacement removes one match, so searching
            // again from the start reaches the next entry and then ends.
            for (auto at = content.find("\"@"); at != std::string::npos; at = content.find("\"@")) {
                content.replace(at + 1, 1, tmp.path().string());
            }
            write_file_in_new_folders(config / "user-dirs.dirs", content);
        }
        // HOME and XDG_CONFIG_HOME are separate folders here, so reading the file from .config
        // under home by mistake would give the default names.
        ScopedEnv env({{"HOME", home.string()}, {"XDG_CONFIG_HOME", config.string()}});
        auto docs = documents_dir();
        auto downloads = downloads_dir();
        ASSERT_TRUE(docs.ok()) << docs.error().message;
        ASSERT_TRUE(downloads.ok()) << downloads.error().message;
        EXPECT_EQ(*docs, resolve(c.documents, home, tmp.path()));
        EXPECT_EQ(*downloads, resolve(c.downloads, home, tmp.path()));
    }
}

TEST(UserDirs, fallsBackToDotConfigUnderHome) {
    TempDir tmp;
    fs::path home = tmp / "home";
    write_file_in_new_folders(
        home / ".config" / "user-dirs.dirs",
        "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads2\"\n");
    // A relative XDG_CONFIG_HOME is ignored like an unset one.
    for (std::optional<std::string> config_home : {std::optional<std::string>(), {"relative"}}) {
        // The first round leaves XDG_CONFIG_HOME unset and the second gives it a relative path;
        // both must end at the file under home.
        ScopedEnv env({{"HOME", home.string()}, {"XDG_CONFIG_HOME", config_home}});
        EXPECT_EQ(documents_dir().value(), home / "Dokumente");
        EXPECT_EQ(downloads_dir().value(), home / "Downloads2");
    }
}

TEST(UserDirs, failsWithoutHome) {
    TempDir tmp;
    // A valid XDG_CONFIG_HOME does not help: without HOME there is nothing to place the default
    // folders under, so both calls fail.
    ScopedEnv env({{"HOME", std::nullopt}, {"XDG_CONFIG_HOME", tmp.path().string()}});
    auto docs = documents_dir();
    ASSERT_FALSE(docs.ok());
    EXPECT_EQ(docs.error().message, "HOME is not set to an absolute path");
    EXPECT_FALSE(downloads_dir().ok());
}

// ---------------------------------------------------------------------------
// private_temp_dir

TEST(PrivateTempDir, createsOwnerOnlyFolderUnderRuntimeDir) {
    TempDir tmp;
    fs::path runtime = tmp / "run";
    // The runtime folder has to exist beforehand, as private_temp_dir adds just the last level
    // below it.
    fs::create_directory(runtime);
    ScopedEnv env({{"XDG_RUNTIME_DIR", runtime.string()}});
    auto first = private_temp_dir();
    ASSERT_TRUE(first.ok()) << first.error().message;
    EXPECT_EQ(*first, runtime / "tolvane");
    EXPECT_TRUE(fs::is_directory(*first));
    EXPECT_EQ(mode_of(*first), 0700u);
    // Later calls find and accept the same folder.
    auto second = private_temp_dir();
    ASSERT_TRUE(second.ok()) << second.error().message;
    EXPECT_EQ(*second, *first);
}

TEST(PrivateTempDir, usesSystemTempWithUserIdWithoutRuntimeDir) {
    TempDir tmp;
    // Without a runtime folder the system's temporary folder is used, here led into the test's own
    // by TMPDIR. Several users may share that place, so the user id in the name keeps their
    // folders apart.
    ScopedEnv env({{"XDG_RUNTIME_DIR", std::nullopt}, {"TMPDIR", tmp.path().string()}});
    auto dir = private_temp_dir();
    ASSERT_TRUE(dir.ok()) << dir.error().message;
    EXPECT_EQ(*dir, tmp / ("tolvane-" + std::to_string(::getuid())));
    EXPECT_EQ(mode_of(*dir), 0700u);
}

TEST(PrivateTempDir, acceptsExistingOwnerOnlyFolder) {
    TempDir tmp;
    fs::create_directories(tmp / "tolvane");
    ::chmod((tmp / "tolvane").c_str(), 0700);
    // The file is there to show that an existing folder is taken over with its content and not
    // emptied or made anew.
    write_file_in_new_folders(tmp / "tolvane" / "left-over", "x");
    ScopedEnv env({{"XDG_RUNTIME_DIR", tmp.path().string()}});
    auto dir = private_temp_dir();
    ASSERT_TRUE(dir.ok()) << dir.error().message;
    EXPECT_TRUE(fs::exists(*dir / "left-over"));
}

struct PlantedCase {
    const char* name;
    // place is the path where private_temp_dir will look, and elsewhere is a path beside it that
    // does not exist until a case makes it.
    std::function<void(const fs::path& place, const fs::path& elsewhere)> plant;
    std::string reason;  // the end of the failure text
};

TEST(PrivateTempDir, refusesWhatIsNotPlainlyOurs) {
    const PlantedCase cases[] = {
        {"symbolic link to an owner-only folder",
         [](const fs::path& place, const fs::path& elsewhere) {
             // The target is a folder of our own with the right mode, so a check that followed the
             // link would accept it. Only the link itself can be the reason to refuse.
             fs::create_directory(elsewhere);
             ::chmod(elsewhere.c_str(), 0700);
             fs::create_directory_symlink(elsewhere, place);
         },
         ": it is a symbolic link"},
        {"dangling symbolic link",
         [](const fs::path& place, const fs::path& elsewhere) {
             // The target is not created, so the link leads nowhere. The path still counts as
             // occupied and must be reported as a link, not as a missing folder.
             fs::create_symlink(elsewhere, place);
         },
         ": it is a symbolic link"},
        {"regular file",
         [](const fs::path& place, const fs::path&) {
             write_file_in_new_folders(place, "not a folder");
         },
         ": not a directory"},
        {"folder readable by all",
         [](const fs::path& place, const fs::path&) {
             // The mode is set by a separate chmod because the one given at creation is filtered
             // through the umask of the test run.
             fs::create_directory(place);
             ::chmod(place.c_str(), 0755);
         },
         ": mode 0755 instead of 0700"},
        {"folder shared with the group",
         [](const fs::path& place, const fs::path&) {
             fs::create_directory(place);
             ::chmod(place.c_str(), 0770);
         },
         ": mode 0770 instead of 0700"},
        {"sticky world-writable folder",
         [](const fs::path& place, const fs::path&) {
             // The leading 1 is the sticky bit. It must show in the message, so the comparison
             // cannot stop at the nine permission bits.
             fs::create_directory(place);
             ::chmod(place.c_str(), 01777);
         },
         ": mode 1777 instead of 0700"},
        {"folder the owner cannot enter",
         [](const fs::path& place, const fs::path&) {
             // Fewer rights than 0700 are refused too: the mode has to match exactly, not just be
             // closed to others.
             fs::create_directory(place);
             ::chmod(place.c_str(), 0600);
         },
         ": mode 0600 instead of 0700"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The plants all sit at the same path, so each case needs a folder of its own.
        TempDir tmp;
        fs::path place = tmp / "tolvane";
        c.plant(place, tmp / "elsewhere");
        ScopedEnv env({{"XDG_RUNTIME_DIR", tmp.path().string()}});
        auto dir = private_temp_dir();
        ASSERT_FALSE(dir.ok()) << dir->string();
        EXPECT_EQ(dir.error().message, "refusing temporary folder " + place.string() + c.reason);
        // A refused folder is not given a temporary file either.
        auto file = create_private_temp_file("x-", ".tmp");
        // The same message is expected because creating a file goes through the same folder check
        // first.
        ASSERT_FALSE(file.ok()) << file->string();
        EXPECT_EQ(file.error().message, dir.error().message);
        // True just for the link to a real folder. It must still be empty, which shows that no
        // file was written through the link.
        if (fs::exists(tmp / "elsewhere")) {
            EXPECT_TRUE(fs::is_empty(tmp / "elsewhere"));
        }
    }
}

TEST(PrivateTempDir, refusesFolderOfAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "handing a folder to another user needs root";
    TempDir tmp;
    fs::path place = tmp / "tolvane";
    fs::create_directory(place);
    ::chmod(place.c_str(), 0700);
    // The mode is already 0700, so the owner is the one thing wrong with the folder and must be
    // the reason given. Changing the owner is what needs root.
    ASSERT_EQ(::chown(place.c_str(), 4242, 4242), 0) << std::strerror(errno);
    ScopedEnv env({{"XDG_RUNTIME_DIR", tmp.path().string()}});
    auto dir = private_temp_dir();
    ASSERT_FALSE(dir.ok());
    EXPECT_EQ(dir.error().message,
              "refusing temporary folder " + place.string() + ": owned by user 4242");
}

TEST(PrivateTempDir, failsWhenRuntimeDirIsMissing) {
    TempDir tmp;
    fs::path runtime = tmp / "gone";
    ScopedEnv env({{"XDG_RUNTIME_DIR", runtime.string()}});
    auto dir = private_temp_dir();
    ASSERT_FALSE(dir.ok());
    EXPECT_EQ(dir.error().message, "create " + (runtime / "tolvane").string() +
                                       ": No such file or directory (os error 2)");
    // The missing parent is an error and is not created along the way.
    EXPECT_FALSE(fs::exists(runtime));
}

// ---------------------------------------------------------------------------
// create_private_temp_file

TEST(PrivateTempFile, createsEmptyOwnerOnlyFileWithPrefixAndSuffix) {
    TempDir tmp;
    ScopedEnv env({{"XDG_RUNTIME_DIR", tmp.path().string()}});
    // Even a umask that takes the owner's write bit away leaves the file 0600.
    for (mode_t mask : {mode_t{022}, mode_t{0}, mode_t{0277}}) {
        SCOPED_TRACE(mask);
        // The umask belongs to the whole process. It is put back right after the call and before
        // any ASSERT, which could leave the test early with the mask still changed.
        mode_t before = ::umask(mask);
        auto file = create_private_temp_file("export-", ".pdf");
        ::umask(before);
        ASSERT_TRUE(file.ok()) << file.error().message;
        EXPECT_EQ(file->parent_path(), tmp / "tolvane");
        std::string name = file->filename().string();
        EXPECT_TRUE(name.starts_with("export-")) << name;
        EXPECT_TRUE(name.ends_with(".pdf")) << name;
        // The fixed parts are 11 characters long, so the name must have at least 20, which means 9
        // or more generated between prefix and suffix.
        EXPECT_GT(name.size(), std::string("export-.pdf").size() + 8) << name;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(*file)));
        EXPECT_EQ(fs::file_size(*file), 0u);
        EXPECT_EQ(mode_of(*file), 0600u);
    }
    EXPECT_EQ(mode_of(tmp / "tolvane"), 0700u);
}

TEST(PrivateTempFile, neverReusesAName) {
    TempDir tmp;
    ScopedEnv env({{"XDG_RUNTIME_DIR", tmp.path().string()}});
    std::set<fs::path> seen;
    constexpr int kFiles = 300;
    for (int i = 0; i < kFiles; ++i) {
        // With an empty prefix and suffix the names differ by their generated part alone.
        auto file = create_private_temp_file("", "");
        ASSERT_TRUE(file.ok()) << file.error().message;
        // insert reports false in second when the path was already in the set.
        EXPECT_TRUE(seen.insert(*file).second) << "name given twice: " << *file;
    }
    std::size_t on_disk = 0;
    for (const auto& entry : fs::directory_iterator(tmp / "tolvane")) {
        (void)entry;
        ++on_disk;
    }
    // As many files on disk as calls made: no file was replaced by a later one, and nothing else
    // was left in the folder.
    EXPECT_EQ(on_disk, static_cast<std::size_t>(kFiles));
}

TEST(PrivateTempFile, refusesSlashInNameParts) {
    TempDir tmp;
    ScopedEnv env({{"XDG_RUNTIME_DIR", tmp.path().string()}});
    // "../" would lead out of the private folder and "/b" into a folder below it; the pair tests
    // the prefix and the suffix in turn.
    for (auto [prefix, suffix] : {std::pair{"../", ""}, std::pair{"a", "/b"}}) {
        auto file = create_private_temp_file(prefix, suffix);
        ASSERT_FALSE(file.ok()) << file->string();
        EXPECT_EQ(file.error().message, "temporary file name parts must not contain '/'");
    }
}

// ---------------------------------------------------------------------------
// os_error_text

TEST(OsErrorText, systemTextThenCode) {
    // The program never switches the C library's locale, so these are the
    // library's own English texts.
    const std::pair<int, const char*> cases[] = {
        {ENOENT, "No such file or directory (os error 2)"},
        {EAGAIN, "Resource temporarily unavailable (os error 11)"},
        {EACCES, "Permission denied (os error 13)"},
        {EISDIR, "Is a directory (os error 21)"},
        {9999, "Unknown error 9999 (os error 9999)"},
    };
    // The code is repeated as a number after the system's text, and a code unknown to the system,
    // 9999, still gives a usable message.
    for (const auto& [code, text] : cases) EXPECT_EQ(os_error_text(code), text);
}

}  // namespace
}  // namespace tolvane::platform

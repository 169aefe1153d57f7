#include "platform/file_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_dir.h"

namespace fs = std::filesystem;
using tolvane::testing::TempDir;

namespace tolvane::platform {
namespace {

void write_file(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---------------------------------------------------------------------------
// split_extension

struct SplitCase {
    const char* name;
    const char* stem;
    const char* extension;
};

class SplitExtension : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitExtension, SplitsBeforeTheLastDot) {
    NameParts parts = split_extension(GetParam().name);
    EXPECT_EQ(parts.stem, GetParam().stem);
    EXPECT_EQ(parts.extension, GetParam().extension);
}

INSTANTIATE_TEST_SUITE_P(FileNames, SplitExtension,
                         ::testing::Values(SplitCase{"liste.xlsx", "liste", ".xlsx"},
                                           SplitCase{"archive.tar.gz", "archive.tar", ".gz"},
                                           SplitCase{"Devis.PDF", "Devis", ".PDF"},
                                           SplitCase{"notes", "notes", ""},
                                           SplitCase{".profile", ".profile", ""},
                                           SplitCase{"notes.", "notes.", ""},
                                           SplitCase{"", "", ""}));

// ---------------------------------------------------------------------------
// safe_file_name

struct SafeCase {
    std::string suggested;
    std::string expected;
};

class SafeFileName : public ::testing::TestWithParam<SafeCase> {};

TEST_P(SafeFileName, KeepsANameThatStaysInItsFolder) {
    EXPECT_EQ(safe_file_name(GetParam().suggested, "download"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    FileNames, SafeFileName,
    ::testing::Values(SafeCase{"tolvane-test-2026-12-15.xlsx", "tolvane-test-2026-12-15.xlsx"},
                      SafeCase{"Facture 12 (copie).pdf", "Facture 12 (copie).pdf"},
                      SafeCase{"../../.hidden/escape.xlsx", "escape.xlsx"},
                      SafeCase{"C:\\Users\\x\\liste.csv", "liste.csv"},
                      SafeCase{"dossier/", "download"}, SafeCase{"..", "download"},
                      SafeCase{".", "download"}, SafeCase{"", "download"},
                      SafeCase{"   ", "download"}, SafeCase{".bashrc", "bashrc"},
                      SafeCase{" . .config", "config"}, SafeCase{"  liste.xlsx \t", "liste.xlsx"},
                      SafeCase{std::string("li\nst\x01"
                                           "e\x7f.xlsx"),
                               "liste.xlsx"},
                      SafeCase{"\xd9\x82\xd8\xa7\xd8\xa6\xd9\x85\xd8\xa9.xlsx",
                               "\xd9\x82\xd8\xa7\xd8\xa6\xd9\x85\xd8\xa9.xlsx"}));

TEST(FileNames, longNamesAreCutKeepingTheExtension) {
    std::string name = safe_file_name(std::string(300, 'a') + ".xlsx", "download");
    EXPECT_EQ(name, std::string(195, 'a') + ".xlsx");

    // Two-byte letters: the cut never splits one.
    std::string arabic;
    for (int i = 0; i < 150; ++i) arabic += "\xd9\x82";
    name = safe_file_name(arabic + ".xlsx", "download");
    EXPECT_EQ(name.size(), 194u + 5u);
    EXPECT_EQ(name.substr(0, 194), arabic.substr(0, 194));
    EXPECT_TRUE(name.ends_with(".xlsx"));

    // An "extension" too long to be one is cut like the rest.
    name = safe_file_name("x." + std::string(300, 'b'), "download");
    EXPECT_EQ(name, "x." + std::string(198, 'b'));
}

// ---------------------------------------------------------------------------
// first_free_path and create_first_free_file

TEST(FileNames, firstFreePathNumbersAfterTheTakenNames) {
    TempDir dir;
    const fs::path folder = dir.path();
    EXPECT_EQ(first_free_path(folder, "x.xlsx", "x", ".xlsx"), folder / "x.xlsx");

    write_file(folder / "x.xlsx", "1");
    write_file(folder / "x (2).xlsx", "2");
    EXPECT_EQ(first_free_path(folder, "x.xlsx", "x", ".xlsx"), folder / "x (3).xlsx");

    // A gap is used before higher numbers; a dangling link is not free.
    write_file(folder / "x (4).xlsx", "4");
    ASSERT_EQ(::symlink("nowhere", (folder / "x (3).xlsx").c_str()), 0);
    EXPECT_EQ(first_free_path(folder, "x.xlsx", "x", ".xlsx"), folder / "x (5).xlsx");

    // A name without an extension.
    write_file(folder / "notes", "n");
    EXPECT_EQ(first_free_path(folder, "notes", "notes", ""), folder / "notes (2)");
}

TEST(FileNames, firstFreePathGivesNothingWhenEveryCandidateIsTaken) {
    TempDir dir;
    const fs::path folder = dir.path();
    write_file(folder / "bon.pdf", "");
    for (int i = 2; i <= 5; ++i) write_file(folder / ("bon (" + std::to_string(i) + ").pdf"), "");
    EXPECT_EQ(first_free_path(folder, "bon.pdf", "bon", ".pdf", 5), std::nullopt);
    EXPECT_EQ(first_free_path(folder, "bon.pdf", "bon", ".pdf", 6), folder / "bon (6).pdf");
    EXPECT_EQ(first_free_path(folder, "bon.pdf", "bon", ".pdf", 1), std::nullopt);
}

TEST(FileNames, createFirstFreeFileNeverTouchesAnEarlierFile) {
    TempDir dir;
    const fs::path folder = dir.path();
    write_file(folder / "x.xlsx", "earlier");

    Result<fs::path> first = create_first_free_file(folder, "x.xlsx", "x", ".xlsx");
    ASSERT_TRUE(first) << first.error().message;
    EXPECT_EQ(*first, folder / "x (2).xlsx");
    EXPECT_TRUE(fs::is_regular_file(*first));
    EXPECT_EQ(fs::file_size(*first), 0u);

    // The created file counts as taken at once: the next call moves on.
    Result<fs::path> second = create_first_free_file(folder, "x.xlsx", "x", ".xlsx");
    ASSERT_TRUE(second) << second.error().message;
    EXPECT_EQ(*second, folder / "x (3).xlsx");
    EXPECT_EQ(read_file(folder / "x.xlsx"), "earlier");

    // A link at a candidate's place is skipped, and its target left alone.
    write_file(folder / "target", "kept");
    ASSERT_EQ(::symlink((folder / "target").c_str(), (folder / "y.csv").c_str()), 0);
    ASSERT_EQ(::symlink("missing", (folder / "y (2).csv").c_str()), 0);
    Result<fs::path> linked = create_first_free_file(folder, "y.csv", "y", ".csv");
    ASSERT_TRUE(linked) << linked.error().message;
    EXPECT_EQ(*linked, folder / "y (3).csv");
    EXPECT_EQ(read_file(folder / "target"), "kept");
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

TEST(FileNames, createFirstFreeFileSkipsNamesHeldElsewhere) {
    TempDir dir;
    const fs::path folder = dir.path();
    // "r.xlsx" is still held by a writer although its file is gone from the folder.
    const auto held = [&folder](const fs::path& candidate) { return candidate == folder / "r.xlsx"; };
    Result<fs::path> next = create_first_free_file(folder, "r.xlsx", "r", ".xlsx", 999, held);
    ASSERT_TRUE(next) << next.error().message;
    EXPECT_EQ(*next, folder / "r (2).xlsx");
    EXPECT_FALSE(fs::exists(folder / "r.xlsx"));
}

TEST(FileNames, createFirstFreeFileSaysWhyItMadeNoFile) {
    TempDir dir;
    const fs::path folder = dir.path();
    write_file(folder / "a.txt", "");
    write_file(folder / "a (2).txt", "");
    Result<fs::path> full = create_first_free_file(folder, "a.txt", "a", ".txt", 2);
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error().message, "no free name for a.txt in " + folder.string());

    Result<fs::path> missing = create_first_free_file(folder / "absent", "a.txt", "a", ".txt");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().message.find("(os error 2)"), std::string::npos)
        << missing.error().message;
}

}  // namespace
}  // namespace tolvane::platform

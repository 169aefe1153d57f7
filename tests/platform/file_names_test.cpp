/*
 * Pins down how file names are split, cleaned, shortened and numbered, for general downloads and
 * for PDF files. The string functions run on tables of inputs and expected results, the path
 * functions on real files and links in a temporary folder. Numbering starts at the bare name and
 * goes on with "(2)", "(3)" and so on, and a link counts as taken even when its target is missing.
 * first_free_path only reports a path, whereas create_first_free_file also makes the file, so a
 * second call finds that name used.
 */
#include "platform/file_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace fs = std::filesystem;
using tolvane::testing::TempDir;

namespace tolvane::platform {
namespace {

void write_file_bytes(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// Stream buffer iterators hand over raw bytes, white space included, so the comparison is exact. A
// file that cannot be opened reads as an empty string.
std::string read_file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A case's name as CTest shows it: the file name between quotes, a byte
// outside printable ASCII as \xNN (GoogleTest's own printing of a struct is
// a dump of its bytes, pointers included, which names the case differently
// in every build).
void print_name(std::string_view name, std::ostream* os) {
    *os << '"';
    for (const char c : name) {
        // Where char is signed, a byte such as 0xd9 is negative and would be printed as ffffffd9;
        // the cast keeps it at two digits.
        const auto byte = static_cast<unsigned char>(c);
        // The quote and the backslash are escaped as well, as \x22 and \x5c, so a printed escape
        // cannot be mistaken for text of the name itself.
        if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\') {
            *os << c;
        } else {
            // Room for the backslash, the x, two hex digits and the closing null.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            *os << escaped;
        }
    }
    *os << '"';
}

// ---------------------------------------------------------------------------
// split_extension

struct SplitCase {
    const char* name;
    const char* stem;
    const char* extension;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of SplitCase.
void PrintTo(const SplitCase& c, std::ostream* os) { print_name(c.name, os); }

class SplitExtension : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitExtension, SplitsBeforeTheLastDot) {
    NameParts parts = split_extension(GetParam().name);
    EXPECT_EQ(parts.stem, GetParam().stem);
    EXPECT_EQ(parts.extension, GetParam().extension);
}

// In each case stem and extension joined give the name back. A dot at the very start or the very
// end does not begin an extension: ".profile" and "notes." stay whole.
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

void PrintTo(const SafeCase& c, std::ostream* os) { print_name(c.suggested, os); }

class SafeFileName : public ::testing::TestWithParam<SafeCase> {};

// The second argument is the fallback for a suggestion of which nothing usable is left, such as
// "..", blanks or a path ending in a slash.
TEST_P(SafeFileName, KeepsANameThatStaysInItsFolder) {
    EXPECT_EQ(safe_file_name(GetParam().suggested, "download"), GetParam().expected);
}

// Both slash and backslash end a folder part, so only the last piece of a path survives. Control
// characters are dropped from the middle of a name, while leading dots and blanks are stripped
// together. The literal with \x01 is split in two because the "e" after it is a hex digit and
// would be read as part of the escape.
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
    // The limit is 200 bytes with the extension included: 195 letters and the 5 bytes of ".xlsx".
    std::string name = safe_file_name(std::string(300, 'a') + ".xlsx", "download");
    EXPECT_EQ(name, std::string(195, 'a') + ".xlsx");

    // Two-byte letters: the cut never splits one.
    std::string arabic;
    for (int i = 0; i < 150; ++i) arabic += "\xd9\x82";
    name = safe_file_name(arabic + ".xlsx", "download");
    // The extension leaves 195 bytes, an odd number that would end inside the 98th letter, so the
    // cut falls back to 97 letters, which is 194 bytes.
    EXPECT_EQ(name.size(), 194u + 5u);
    EXPECT_EQ(name.substr(0, 194), arabic.substr(0, 194));
    EXPECT_TRUE(name.ends_with(".xlsx"));

    // An "extension" too long to be one is cut like the rest.
    name = safe_file_name("x." + std::string(300, 'b'), "download");
    // The 301 bytes from the dot on are not spared as an extension: the whole name is cut at 200
    // bytes, 2 for "x." and 198 letters.
    EXPECT_EQ(name, "x." + std::string(198, 'b'));
}

// ---------------------------------------------------------------------------
// first_free_path and create_first_free_file

TEST(FileNames, firstFreePathNumbersAfterTheTakenNames) {
    TempDir dir;
    const fs::path folder = dir.path();
    // With an empty folder the full name is returned as it is; the separate stem and extension
    // serve for the numbered names.
    EXPECT_EQ(first_free_path(folder, "x.xlsx", "x", ".xlsx"), folder / "x.xlsx");

    write_file_bytes(folder / "x.xlsx", "1");
    write_file_bytes(folder / "x (2).xlsx", "2");
    EXPECT_EQ(first_free_path(folder, "x.xlsx", "x", ".xlsx"), folder / "x (3).xlsx");

    // A gap is used before higher numbers; a dangling link is not free.
    write_file_bytes(folder / "x (4).xlsx", "4");
    // The link takes the gap at 3 and "x (4).xlsx" is already there, so the search has to reach 5.
    // A check that followed links would wrongly offer 3.
    ASSERT_EQ(::symlink("nowhere", (folder / "x (3).xlsx").c_str()), 0);
    EXPECT_EQ(first_free_path(folder, "x.xlsx", "x", ".xlsx"), folder / "x (5).xlsx");

    // A name without an extension.
    write_file_bytes(folder / "notes", "n");
    EXPECT_EQ(first_free_path(folder, "notes", "notes", ""), folder / "notes (2)");
}

TEST(FileNames, firstFreePathGivesNothingWhenEveryCandidateIsTaken) {
    TempDir dir;
    const fs::path folder = dir.path();
    write_file_bytes(folder / "bon.pdf", "");
    for (int i = 2; i <= 5; ++i)
        write_file_bytes(folder / ("bon (" + std::to_string(i) + ").pdf"), "");
    // The last argument is the highest number tried, with the bare name counting as 1. A limit of
    // 5 covers "bon.pdf" and (2) to (5), all taken; 6 adds one free candidate; 1 leaves the bare
    // name alone.
    EXPECT_EQ(first_free_path(folder, "bon.pdf", "bon", ".pdf", 5), std::nullopt);
    EXPECT_EQ(first_free_path(folder, "bon.pdf", "bon", ".pdf", 6), folder / "bon (6).pdf");
    EXPECT_EQ(first_free_path(folder, "bon.pdf", "bon", ".pdf", 1), std::nullopt);
}

TEST(FileNames, createFirstFreeFileNeverTouchesAnEarlierFile) {
    TempDir dir;
    const fs::path folder = dir.path();
    write_file_bytes(folder / "x.xlsx", "earlier");

    Result<fs::path> first = create_first_free_file(folder, "x.xlsx", "x", ".xlsx");
    ASSERT_TRUE(first) << first.error().message;
    EXPECT_EQ(*first, folder / "x (2).xlsx");
    EXPECT_TRUE(fs::is_regular_file(*first));
    // The file is made empty: the caller receives a reserved name and fills it afterwards.
    EXPECT_EQ(fs::file_size(*first), 0u);

    // The created file counts as taken at once: the next call moves on.
    Result<fs::path> second = create_first_free_file(folder, "x.xlsx", "x", ".xlsx");
    ASSERT_TRUE(second) << second.error().message;
    EXPECT_EQ(*second, folder / "x (3).xlsx");
    EXPECT_EQ(read_file_bytes(folder / "x.xlsx"), "earlier");

    // A link at a candidate's place is skipped, and its target left alone.
    write_file_bytes(folder / "target", "kept");
    // One link leads to a real file and the other to nothing. Opening through the first could
    // damage "target", and creating through the second would make "missing", so both names must be
    // passed over.
    ASSERT_EQ(::symlink((folder / "target").c_str(), (folder / "y.csv").c_str()), 0);
    ASSERT_EQ(::symlink("missing", (folder / "y (2).csv").c_str()), 0);
    Result<fs::path> linked = create_first_free_file(folder, "y.csv", "y", ".csv");
    ASSERT_TRUE(linked) << linked.error().message;
    EXPECT_EQ(*linked, folder / "y (3).csv");
    EXPECT_EQ(read_file_bytes(folder / "target"), "kept");
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

TEST(FileNames, createFirstFreeFileSkipsNamesHeldElsewhere) {
    TempDir dir;
    const fs::path folder = dir.path();
    // "r.xlsx" is still held by a writer although its file is gone from the folder.
    const auto held = [&folder](const fs::path& candidate) {
        // The candidate arrives as a full path, folder included, so it is compared with a full
        // path.
        return candidate == folder / "r.xlsx";
    };
    // The limit has to be written out here because the predicate comes after it. The folder is
    // empty, so the predicate alone makes the search skip the first name.
    Result<fs::path> next = create_first_free_file(folder, "r.xlsx", "r", ".xlsx", 999, held);
    ASSERT_TRUE(next) << next.error().message;
    EXPECT_EQ(*next, folder / "r (2).xlsx");
    EXPECT_FALSE(fs::exists(folder / "r.xlsx"));
}

TEST(FileNames, createFirstFreeFileSaysWhyItMadeNoFile) {
    TempDir dir;
    const fs::path folder = dir.path();
    write_file_bytes(folder / "a.txt", "");
    write_file_bytes(folder / "a (2).txt", "");
    // A limit of 2 allows "a.txt" and "a (2).txt", and both exist.
    Result<fs::path> full = create_first_free_file(folder, "a.txt", "a", ".txt", 2);
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error().message, "no free name for a.txt in " + folder.string());

    Result<fs::path> missing = create_first_free_file(folder / "absent", "a.txt", "a", ".txt");
    ASSERT_FALSE(missing);
    // Error 2 is ENOENT. A missing folder must be reported at once as a system error, not as a
    // folder with no free name.
    EXPECT_NE(missing.error().message.find("(os error 2)"), std::string::npos)
        << missing.error().message;
}

// ---------------------------------------------------------------------------
// PDF files in the Downloads folder

TEST(PdfFileName, SanitizeFollowsTheRuleForEveryEdge) {
    struct Case {
        std::string input;
        std::string expected;
    };
    // The order of the steps shows in the results: outer blanks go first, then each character
    // outside the safe set becomes "_", then a leading dot gets "document" in front, then the name
    // is cut to 128 bytes, and last ".pdf" is added unless an ending in either case is there. So
    // 125 letters and ".pdf" make 129 bytes, are cut to end in ".pd", and come out as ".pd.pdf".
    // With 124 letters the ending just fits.
    const Case cases[] = {
        {"", "document.pdf"},
        {" \t\n ", "document.pdf"},
        {"\xC2\xA0\xE3\x80\x80", "document.pdf"},  // no-break and ideographic spaces
        {"  Facture 12/2024\xC2\xA0\n", "Facture_12_2024.pdf"},
        {"\xD9\x81\xD8\xA7\xD8\xAA\xD9\x88\xD8\xB1\xD8\xA9", "______.pdf"},  // six Arabic letters
        {"Devis.PDF", "Devis.PDF"},
        {"rapport.Pdf", "rapport.Pdf"},
        {"bon.pdf", "bon.pdf"},
        {"été", "_t_.pdf"},
        {"a\xF0\x9F\x98\x80z", "a_z.pdf"},  // a four-byte character is one "_"
        {"x.pd", "x.pd.pdf"},
        {std::string(200, 'a'), std::string(128, 'a') + ".pdf"},
        {std::string(125, 'x') + ".pdf", std::string(125, 'x') + ".pd.pdf"},
        {std::string(124, 'y') + ".pdf", std::string(124, 'y') + ".pdf"},
        {std::string(124, 'y') + ".PDF", std::string(124, 'y') + ".PDF"},
        {std::string(125, 'y') + ".PDF", std::string(125, 'y') + ".PD.pdf"},
        {std::string(130, 'z') + ".pdf", std::string(128, 'z') + ".pdf"},
        // A name that would be hidden gets the visible stem in front.
        {".pdf", "document.pdf"},
        {".PDF", "document.PDF"},
        {"  .pdf ", "document.pdf"},
        {".bashrc", "document.bashrc.pdf"},
        {".bashrc.pdf", "document.bashrc.pdf"},
        {"..pdf", "document..pdf"},
        {"...", "document....pdf"},
        {"\xD9\x81.pdf", "_.pdf"},  // the letter is kept as "_": not hidden
        {"/.pdf", "_.pdf"},
        {"a.pdf", "a.pdf"},
        {"." + std::string(127, 'h'), "document." + std::string(119, 'h') + ".pdf"},
        {"." + std::string(200, 'h') + ".pdf", "document." + std::string(119, 'h') + ".pdf"},
    };
    for (const Case& c : cases) {
        const std::string out = pdf_file_name_sanitize(c.input);
        EXPECT_EQ(out, c.expected) << '"' << c.input << '"';
        // 128 bytes after the cut and at most 4 more for an added ".pdf".
        EXPECT_LE(out.size(), 132u);
        EXPECT_NE(out.front(), '.') << '"' << c.input << '"';
    }
}

TEST(PdfFileName, StemFilterKeepsOnlyTheSafeAsciiSet) {
    EXPECT_EQ(file_stem_underscores("Az09_-."), "Az09_-.");
    EXPECT_EQ(file_stem_underscores("a b/c\\d:e*f?g\"h<i>j|k"), "a_b_c_d_e_f_g_h_i_j_k");
    // One "_" stands for a whole character, not for a byte: the degree sign (2 bytes), the space
    // and the euro sign (3 bytes) give three.
    EXPECT_EQ(file_stem_underscores("n\xC2\xB0 \xE2\x82\xAC"), "n___");
    // The filter has no fallback for an empty name; "document" is put in by
    // pdf_file_name_sanitize.
    EXPECT_EQ(file_stem_underscores(""), "");
}

TEST(PdfFileName, UniquePathTakesTheFirstFreeCandidate) {
    TempDir dir;
    const fs::path folder = dir.path();
    EXPECT_EQ(pdf_unique_download_path(folder, "bon.pdf"), folder / "bon.pdf");

    write_file_bytes(folder / "bon.pdf", "1");
    write_file_bytes(folder / "bon (2).pdf", "2");
    EXPECT_EQ(pdf_unique_download_path(folder, "bon.pdf"), folder / "bon (3).pdf");

    write_file_bytes(folder / "Devis.PDF", "d");
    // Only a lower-case ".pdf" is split off before numbering, so ".PDF" stays in the stem and the
    // numbered name gets a new ending.
    EXPECT_EQ(pdf_unique_download_path(folder, "Devis.PDF"), folder / "Devis.PDF (2).pdf");

    // A link pointing nowhere is taken too: nothing is written through it.
    fs::create_symlink(folder / "missing-target", folder / "lien.pdf");
    EXPECT_EQ(pdf_unique_download_path(folder, "lien.pdf"), folder / "lien (2).pdf");

    // Together with the bare name and (2) from above, this takes each number up to 999. After that
    // the process id is used in place of a number.
    for (int i = 3; i <= 999; ++i)
        write_file_bytes(folder / ("bon (" + std::to_string(i) + ").pdf"), "");
    EXPECT_EQ(pdf_unique_download_path(folder, "bon.pdf"),
              folder / ("bon-" + std::to_string(::getpid()) + ".pdf"));
}

}  // namespace
}  // namespace tolvane::platform

// PDF export: saving bytes through the command glue, the print page set-up,
// and the export routine in a window of a fake shell whose print writes a
// file, fails or writes nothing. The file-name rule and the free name in the
// Downloads folder are tested with the platform's file names.

#include "app/pdf_export.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/fake_app_handle.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace tolvane::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using testing::FakeAppHandle;
using testing::FakeWindow;
using ::testing::MatchesRegex;
using testing::ScopedEnv;
using testing::TempDir;
using testing::TestCall;

// A missing file reads as an empty string, so tests that must tell the two apart ask for the size
// or the existence instead.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what is there. It neither creates the parent folder nor reports a failure, so the
// folder must exist beforehand.
void write_text(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Sorted because directory iteration has no fixed order. A missing folder gives an empty list, so
// an empty result does not prove that the folder exists.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    if (!fs::exists(folder)) return names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A home of its own: Downloads is <home>/Downloads (no user-dirs.dirs), the
// private temporary folder <runtime>/tolvane.
class PdfExportEnv : public ::testing::Test {
  protected:
    fs::path home() const { return tmp_ / "home"; }
    fs::path downloads() const { return home() / "Downloads"; }
    fs::path private_temp() const { return tmp_ / "run" / "tolvane"; }

    // Downloads, the private temporary folder and shared-tmp are left out on purpose: the tests
    // check whether the code creates them or leaves them alone.
    void SetUp() override {
        fs::create_directories(home());
        fs::create_directories(tmp_ / "config");
        fs::create_directories(tmp_ / "run");
    }

    // Must stay above env_, whose initialiser reads it; members are initialised in the order of
    // their declaration.
    TempDir tmp_;
    // TMPDIR names a folder that is never created, so a temporary file put in the shared place
    // instead of the private one would be noticed.
    ScopedEnv env_{{"HOME", (tmp_ / "home").string()},
                   {"XDG_CONFIG_HOME", (tmp_ / "config").string()},
                   {"XDG_RUNTIME_DIR", (tmp_ / "run").string()},
                   {"TMPDIR", (tmp_ / "shared-tmp").string()}};
};

TEST(PdfPrintSettings, PageIsTheViewAt96PerInchNeverBelowA4) {
    struct Case {
        double w, h;
        double width_in, height_in;
    };
    // A4 is 210 by 297 mm, or 8.2677 by 11.6929 inches. 794 / 96 = 8.2708 is just above that and
    // is kept, while 793 / 96 = 8.2604 is below and is raised to A4. Zero and negative sizes are
    // raised in the same way.
    const Case cases[] = {
        {794, 1123, 794 / 96.0, 1123 / 96.0},
        {0, 0, 8.267716535433072, 11.692913385826772},
        {0.5, -3, 8.267716535433072, 11.692913385826772},
        {1, 1, 8.267716535433072, 11.692913385826772},
        {793, 1122, 8.267716535433072, 11.692913385826772},
        {1920, 2400, 20.0, 25.0},
    };
    for (const Case& c : cases) {
        const shell::PdfPrintSettings s = shell::pdf_print_settings_build(c.w, c.h);
        EXPECT_DOUBLE_EQ(s.page_width_inches, c.width_in) << c.w;
        EXPECT_DOUBLE_EQ(s.page_height_inches, c.height_in) << c.h;
        EXPECT_TRUE(s.portrait);
        EXPECT_TRUE(s.print_backgrounds);
        EXPECT_EQ(s.scale_factor, 1.0);
        EXPECT_EQ(s.margin_top + s.margin_bottom + s.margin_left + s.margin_right, 0.0);
    }
}

// Returns a reference into the command slice, so the rows must outlive the call. An unknown name
// throws, which gtest reports as a failure of the running test.
const app::CommandRow& row_named(std::string_view name) {
    for (const app::CommandRow& row : pdf_export_commands()) {
        if (row.name == name) return row;
    }
    throw std::runtime_error("no row " + std::string(name));
}

// Calls the row's own function without going through the dispatcher. The reply is read straight
// after, so the command must have answered by the time run returns.
std::string save_through_glue(FakeAppHandle& app, std::string_view args) {
    const app::CommandRow& row = row_named("save_pdf_bytes_to_downloads");
    TestCall call("save_pdf_bytes_to_downloads", testing::json_of(args));
    row.run(row, app, call.call);
    return call.reply();
}

// Built with the JSON writer, so a path is escaped as JSON needs. This checks the values; the
// spelling of the keys is pinned by the literal replies in the command tests.
std::string expected_reply(const fs::path& path, std::string_view name) {
    return "ok " +
           json::write(encode::to_value(PdfExportResultDto{path.string(), std::string(name)}));
}

using SavePdfBytes = PdfExportEnv;

TEST_F(SavePdfBytes, WritesTheBytesUnderAFreeNameInACreatedDownloadsFolder) {
    FakeAppHandle app;
    // The name is trimmed and its inner space replaced, giving "Bon_7.pdf". The bytes end in 0 and
    // 255 to show that neither end of the byte range is altered on the way to the file.
    EXPECT_EQ(save_through_glue(app, R"({"bytes":[37,80,68,70,0,255],"fileName":" Bon 7 "})"),
              expected_reply(downloads() / "Bon_7.pdf", "Bon_7.pdf"));
    // The length is given explicitly because the literal holds a zero byte, at which a plain C
    // string would stop after four characters.
    EXPECT_EQ(read_file(downloads() / "Bon_7.pdf"), std::string("%PDF\0\xFF", 6));

    // An empty array is valid and makes an empty file. The name already ends in ".pdf", so no
    // second extension is added, and the taken name moves the file to " (2)".
    EXPECT_EQ(save_through_glue(app, R"({"bytes":[],"fileName":"Bon_7.pdf"})"),
              expected_reply(downloads() / "Bon_7 (2).pdf", "Bon_7.pdf"));
    // file_size throws for a missing file, so this also shows that the empty file was really
    // created.
    EXPECT_EQ(fs::file_size(downloads() / "Bon_7 (2).pdf"), 0u);
    EXPECT_EQ(read_file(downloads() / "Bon_7.pdf").size(), 6u);
}

TEST_F(SavePdfBytes, GlueRefusesWhatIsNotAnArrayOfBytes) {
    FakeAppHandle app;
    const std::string prefix =
        "err invalid args `bytes` for command `save_pdf_bytes_to_downloads`: ";
    // Many bytes, then an element of another kind.
    std::string late_turn = R"({"bytes":[)";
    // The bad element comes after 5000 good ones, by which time the array could already be held as
    // packed bytes; the error must be the same as for a short array.
    for (int i = 0; i < 5000; ++i) late_turn += std::to_string(i % 256) + ",";
    late_turn += R"("x"],"fileName":"a"})";
    struct Case {
        std::string args;
        std::string reply;
    };
    // Most kinds of bad element are tried after a good one too, since the first element and later
    // ones may be read differently. 256 is one above the largest byte, and 1.0 is refused although
    // its value is whole.
    const Case cases[] = {
        {R"({"bytes":[256],"fileName":"a"})", prefix + "invalid value: integer `256`, expected u8"},
        {R"({"bytes":[-1],"fileName":"a"})", prefix + "invalid value: integer `-1`, expected u8"},
        {R"({"bytes":[1.5],"fileName":"a"})",
         prefix + "invalid type: floating point `1.5`, expected u8"},
        {R"({"bytes":[1,"2"],"fileName":"a"})", prefix + "invalid type: string \"2\", expected u8"},
        {R"({"bytes":[255,256],"fileName":"a"})",
         prefix + "invalid value: integer `256`, expected u8"},
        {R"({"bytes":[37,-1],"fileName":"a"})",
         prefix + "invalid value: integer `-1`, expected u8"},
        {R"({"bytes":[37,1.0],"fileName":"a"})",
         prefix + "invalid type: floating point `1.0`, expected u8"},
        {R"({"bytes":[37,null],"fileName":"a"})", prefix + "invalid type: null, expected u8"},
        {R"({"bytes":[37,[80]],"fileName":"a"})", prefix + "invalid type: sequence, expected u8"},
        {R"({"bytes":[37,{}],"fileName":"a"})", prefix + "invalid type: map, expected u8"},
        {R"({"bytes":{"0":37},"fileName":"a"})", prefix + "invalid type: map, expected a sequence"},
        {R"({"bytes":[37,80],"fileName":[1,2]})",
         "err invalid args `fileName` for command `save_pdf_bytes_to_downloads`: invalid type: "
         "sequence, expected a string"},
        {late_turn, prefix + "invalid type: string \"x\", expected u8"},
        {R"({"bytes":"JVBERi0=","fileName":"a"})",
         prefix + "invalid type: string \"JVBERi0=\", expected a sequence"},
        {R"({"fileName":"a"})",
         prefix + "command save_pdf_bytes_to_downloads missing required key bytes"},
        {R"({"bytes":[1]})",
         "err invalid args `fileName` for command `save_pdf_bytes_to_downloads`: command "
         "save_pdf_bytes_to_downloads missing required key fileName"},
    };
    for (const Case& c : cases) EXPECT_EQ(save_through_glue(app, c.args), c.reply) << c.args;
    // The arguments are checked before the disk is touched, so a refused call does not even create
    // Downloads.
    EXPECT_FALSE(fs::exists(downloads()));
}

TEST_F(SavePdfBytes, AMegabyteSentAsNumbersIsWrittenByteForByte) {
    FakeAppHandle app;
    std::string expected;
    std::string args = R"({"fileName":"gros","bytes":[)";
    for (std::size_t i = 0; i < 1'000'000; ++i) {
        // 7919 is odd, so each run of 256 indexes covers all byte values, and i / 256 shifts each
        // run by one: index 0 gives 0 and index 256 gives 1. A lost or repeated block would
        // therefore change the content.
        const unsigned char b = static_cast<unsigned char>((i * 7919 + i / 256) % 256);
        expected.push_back(static_cast<char>(b));
        if (i > 0) args.push_back(',');
        args += std::to_string(b);
    }
    args += "]}";
    // The argument is held as bytes, not as a million values.
    const json::Value payload = testing::json_of(args);
    // Fatal, because the next line uses the pointer.
    ASSERT_NE(payload.find_last("bytes"), nullptr);
    EXPECT_NE(payload.find_last("bytes")->packed_bytes(), nullptr);

    EXPECT_EQ(save_through_glue(app, args), expected_reply(downloads() / "gros.pdf", "gros.pdf"));
    EXPECT_EQ(read_file(downloads() / "gros.pdf"), expected);
}

TEST_F(SavePdfBytes, ANameThatWouldBeHiddenGetsAVisibleStem) {
    FakeAppHandle app;
    EXPECT_EQ(save_through_glue(app, R"({"bytes":[1],"fileName":".pdf"})"),
              expected_reply(downloads() / "document.pdf", "document.pdf"));
    EXPECT_EQ(save_through_glue(app, R"({"bytes":[2],"fileName":" .bashrc"})"),
              expected_reply(downloads() / "document.bashrc.pdf", "document.bashrc.pdf"));
    // The extension is recognised whatever its case and kept as written, so ".PDF" becomes
    // "document.PDF" and not "document.PDF.pdf".
    EXPECT_EQ(save_through_glue(app, R"({"bytes":[3],"fileName":".PDF"})"),
              expected_reply(downloads() / "document.PDF", "document.PDF"));
    // Capitals sort before small letters, hence ".PDF" first. It also stands beside "document.pdf"
    // without a number, as the two names differ in case.
    EXPECT_THAT(names_in(downloads()),
                ElementsAre("document.PDF", "document.bashrc.pdf", "document.pdf"));
    EXPECT_FALSE(fs::exists(home() / ".bashrc.pdf"));
}

TEST_F(SavePdfBytes, ReportsTheFolderAndWriteFailures) {
    FakeAppHandle app;
    {
        // Limited to this block, because the steps after it need HOME to lead to the test's own
        // folder again.
        ScopedEnv no_home({{"HOME", std::nullopt}});
        EXPECT_EQ(save_through_glue(app, R"({"bytes":[1],"fileName":"a"})"),
                  "err dossier Téléchargements: HOME is not set to an absolute path");
    }
    // A regular file in the folder's place lets the lookup succeed and the creation fail, which is
    // the second stage.
    write_text(downloads(), "a file where the folder should be");
    EXPECT_EQ(save_through_glue(app, R"({"bytes":[1],"fileName":"a"})"),
              "err création Téléchargements: Not a directory (os error 20)");
    // The file has to go first, or the folder could not be created under the same name.
    fs::remove(downloads());
    fs::create_directories(downloads());
    // Every numbered name taken and a link at the last resort's name: the
    // write does not follow it.
    write_text(downloads() / "b.pdf", "");
    // With "b.pdf" and the numbers 2 to 999 in use, the search for a free name runs out and falls
    // back to a name with the process id.
    for (int i = 2; i <= 999; ++i)
        write_text(downloads() / ("b (" + std::to_string(i) + ").pdf"), "");
    // The command runs in this same process, so getpid gives the number that it will use.
    const fs::path last = downloads() / ("b-" + std::to_string(::getpid()) + ".pdf");
    fs::create_symlink(tmp_ / "outside.pdf", last);
    EXPECT_EQ(save_through_glue(app, R"({"bytes":[1],"fileName":"b"})"),
              "err écriture PDF: Too many levels of symbolic links (os error 40)");
    // The link's target does not exist, so a write that followed the link would have created it
    // here.
    EXPECT_FALSE(fs::exists(tmp_ / "outside.pdf"));
}

// ---------------------------------------------------------------------------
// The export routine in a fake shell.

class PdfExportRun : public PdfExportEnv {
  protected:
    // The print writes `content` at the path it is given.
    void print_writes(std::string content) {
        // Takes the content by value because the print runs later, after this function has
        // returned. The path is recorded so that a test can compare it with the one derived from
        // the window's label.
        app_.print_to_pdf_action = [this, content](const std::string& path) -> Status<> {
            printed_to_ = path;
            write_text(path, content);
            return ok_status();
        };
    }
    // Returns null after a non-fatal failure when no window was made, since ASSERT cannot be used
    // in a function that returns a value. It also works after the export, because the fake keeps
    // closed windows.
    std::shared_ptr<FakeWindow> only_window() {
        EXPECT_EQ(app_.created.size(), 1u);
        return app_.created.empty() ? nullptr : app_.fake_window(app_.created.front());
    }
    // The temporary file is named after the window's label, so a test can work out its path only
    // once the window exists.
    fs::path temp_pdf_of(const std::string& label) const {
        return private_temp() / (label + ".pdf");
    }

    FakeAppHandle app_;
    std::string printed_to_;
};

TEST_F(PdfExportRun, PrintsInAnOffScreenWindowAndCopiesIntoDownloads) {
    print_writes("%PDF-1.7 printed");
    const std::string html = "<html class=\"qx-pdf-export\"><main class=\"page\">é</main></html>";
    auto result = pdf_export_run(app_, html, "Facture 12/2024");
    ASSERT_TRUE(result) << result.error().message;

    auto window = only_window();
    ASSERT_TRUE(window);
    const std::string label = window->label();
    EXPECT_THAT(label, MatchesRegex("pdf-export-[0-9]{13}"));
    const shell::WindowOptions& o = window->options();
    EXPECT_EQ(o.url, "about:blank");
    EXPECT_EQ(o.title, "Export PDF");
    EXPECT_EQ(o.width, 794);
    EXPECT_EQ(o.height, 1123);
    ASSERT_TRUE(o.position);
    // With a size of 794 by 1123, the right edge lies at -1606 and the bottom edge at -77, so the
    // whole window is outside the area that starts at the origin.
    EXPECT_EQ(o.position->x, -2400);
    EXPECT_EQ(o.position->y, -1200);

    EXPECT_EQ(result->file_name, "Facture_12_2024.pdf");
    EXPECT_EQ(result->pdf_path, (downloads() / "Facture_12_2024.pdf").string());
    EXPECT_EQ(read_file(downloads() / "Facture_12_2024.pdf"), "%PDF-1.7 printed");
    // The print is pointed at the temporary file, never at Downloads, so a half-written PDF cannot
    // appear there.
    EXPECT_EQ(printed_to_, temp_pdf_of(label).string());
    // The temporary PDF was in the private folder and is gone.
    EXPECT_TRUE(names_in(private_temp()).empty());
    EXPECT_FALSE(fs::exists(tmp_ / "shared-tmp"));

    const std::vector<std::string> calls = window->calls();
    // Fatal, because the fixed indexes below would read past the end of a shorter list.
    ASSERT_EQ(calls.size(), 9u);
    EXPECT_EQ(calls[0], "show");
    EXPECT_EQ(calls[1], "eval:" + pdf_html_injection_script(html));
    // The layout script is checked by its opening and one selector, so the rest of its text may
    // change without breaking this test.
    EXPECT_THAT(calls[2], ::testing::StartsWith("eval:(function () {"));
    EXPECT_THAT(calls[2], ::testing::HasSubstr("main.page"));
    EXPECT_EQ(calls[3], "show");
    EXPECT_EQ(calls[4], "set_focus");
    // Reading offsetHeight makes the browser lay the page out at once, so the white background is
    // in effect before the print begins.
    EXPECT_EQ(calls[5],
              "eval:document.body.style.background='#fff'; void document.body.offsetHeight;");
    EXPECT_EQ(calls[6], "print_to_pdf:" + temp_pdf_of(label).string());
    EXPECT_EQ(calls[7], "hide");
    EXPECT_EQ(calls[8], "close");
    // The waits are recorded apart from the window's calls, so this pins their lengths and order
    // but not their place between the calls.
    EXPECT_THAT(app_.pumped, ElementsAre(350ms, 3200ms));
}

TEST_F(PdfExportRun, InjectionScriptCarriesTheHtmlAsOneJsonLiteral) {
    // Double quotes, line breaks, tabs and backslashes are escaped, or they would end or break the
    // literal. The apostrophe and the accented letters pass unchanged, as the literal is in double
    // quotes.
    EXPECT_EQ(pdf_html_injection_script("<p class=\"a\">l'été\n\t\\</p>"),
              "document.open('text/html','replace');document.write("
              "\"<p class=\\\"a\\\">l'été\\n\\t\\\\</p>\");document.close();");
    EXPECT_EQ(pdf_html_injection_script(""),
              "document.open('text/html','replace');document.write(\"\");document.close();");
}

TEST_F(PdfExportRun, TakesTheNextFreeNameButRepliesTheSanitisedOne) {
    print_writes("%PDF new");
    fs::create_directories(downloads());
    write_text(downloads() / "bon.pdf", "old");
    auto result = pdf_export_run(app_, "<p>x</p>", "bon.pdf");
    ASSERT_TRUE(result) << result.error().message;
    // The number appears in the path alone, so whoever wants to open the file must use pdf_path
    // and not file_name.
    EXPECT_EQ(result->pdf_path, (downloads() / "bon (2).pdf").string());
    EXPECT_EQ(result->file_name, "bon.pdf");
    EXPECT_EQ(read_file(downloads() / "bon.pdf"), "old");
    EXPECT_EQ(read_file(downloads() / "bon (2).pdf"), "%PDF new");
}

TEST_F(PdfExportRun, EveryFailureAfterTheWindowStillCleansUp) {
    struct Case {
        std::string what;
        std::function<Status<>(const std::string&)> print;
        // Runs before the export, for a case whose obstacle must already be on the disk.
        std::function<void()> prepare;
        std::string expected;  // "<temp>" stands for the temporary PDF's path
    };
    // The cases go from a print that fails, through prints that claim success without leaving a
    // PDF, to a failure after a good print.
    const Case cases[] = {
        {"print fails after writing part of a file",
         [](const std::string& path) -> Status<> {
             write_text(path, "%PDF-partial");
             return Failure{"PrintToPdf a échoué"};
         },
         nullptr, "PrintToPdf a échoué"},
        {"print succeeds without a file", [](const std::string&) { return ok_status(); }, nullptr,
         "PDF non créé après PrintToPdf (<temp>)"},
        {"print makes a folder, not a file",
         [](const std::string& path) -> Status<> {
             // Something now exists at the path, so a plain existence check would be satisfied;
             // the export has to ask for a regular file.
             fs::create_directories(path);
             return ok_status();
         },
         nullptr, "PDF non créé après PrintToPdf (<temp>)"},
        {"Downloads cannot be created",
         [](const std::string& path) -> Status<> {
             write_text(path, "%PDF");
             return ok_status();
         },
         [this] { write_text(downloads(), "file"); },
         "création Téléchargements: Not a directory (os error 20)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeAppHandle app;
        app.print_to_pdf_action = c.print;
        if (c.prepare) c.prepare();
        auto result = pdf_export_run(app, "<p>x</p>", "doc");
        ASSERT_FALSE(result);
        ASSERT_EQ(app.created.size(), 1u);
        const std::string label = app.created.front();
        std::string expected = c.expected;
        // The path holds the label, which is known only after the run, so the marker is replaced
        // here; 6 is the length of "<temp>".
        if (auto at = expected.find("<temp>"); at != std::string::npos) {
            expected.replace(at, 6, temp_pdf_of(label).string());
        }
        EXPECT_EQ(result.error().message, expected);
        auto window = app.fake_window(label);
        EXPECT_FALSE(window->visible());
        EXPECT_TRUE(window->close_requested());
        // Closing is the last thing done to the window, whichever step failed.
        EXPECT_EQ(window->calls().back(), "close");
        // A folder left by the print is not ours to remove; a file is.
        EXPECT_FALSE(fs::is_regular_file(temp_pdf_of(label)));
        fs::remove_all(temp_pdf_of(label));
        // The cases share one home, so the blocking file must not remain for a case added after
        // it.
        fs::remove_all(downloads());
    }
}

TEST_F(PdfExportRun, AFileLeftAtTheTemporaryPathIsNotTakenForThePrint) {
    // The hook runs once the label is known and before the print, so the stale file sits exactly
    // where the PDF is expected. write_text would fail silently without the private folder, so the
    // export must have created that before the window.
    app_.on_window_created = [this](FakeWindow& window) {
        write_text(temp_pdf_of(window.label()), "%PDF stale, from another run");
    };
    app_.print_to_pdf_action = [](const std::string&) { return ok_status(); };
    auto result = pdf_export_run(app_, "<p>x</p>", "doc");
    ASSERT_FALSE(result);
    // The print reported success and a file was there, yet the export fails, so the old file must
    // have been removed before the print.
    EXPECT_EQ(result.error().message,
              "PDF non créé après PrintToPdf (" + temp_pdf_of(app_.created.front()).string() + ")");
    EXPECT_FALSE(fs::exists(downloads() / "doc.pdf"));
}

TEST_F(PdfExportRun, WithoutScriptsTheHtmlIsLoadedFromAPrivateFile) {
    // Makes the scripts fail with this message; the fake still lists the attempts among the
    // window's calls.
    app_.on_window_created = [](FakeWindow& window) { window.fail_evals = "no page"; };
    app_.print_to_pdf_action = [](const std::string& path) -> Status<> {
        write_text(path, "%PDF");
        return ok_status();
    };
    auto result = pdf_export_run(app_, "<p>file road</p>", "doc");
    ASSERT_TRUE(result) << result.error().message;
    auto window = only_window();
    std::vector<std::string> calls = window->calls();
    auto navigation = std::find_if(calls.begin(), calls.end(),
                                   [](const std::string& c) { return c.starts_with("navigate:"); });
    // Must be fatal, as the end iterator may not be dereferenced below.
    ASSERT_NE(navigation, calls.end());
    EXPECT_THAT(*navigation, MatchesRegex("navigate:file://" + private_temp().string() +
                                          "/qx-pdf-[0-9]{13}\\.html"));
    // No layout script on this road, and the longer wait.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& c) { return c.starts_with("eval:"); }),
              2);
    // The second wait is 4000 ms here, against 3200 ms when the script injection works.
    EXPECT_THAT(app_.pumped, ElementsAre(350ms, 4000ms));
    // Covers both temporary files, the HTML page that was loaded and the PDF that was printed.
    EXPECT_TRUE(names_in(private_temp()).empty());
}

TEST_F(PdfExportRun, FailuresBeforeTheWindowOpenNothing) {
    {
        FakeAppHandle app;
        app.fail_window_creation = true;
        auto result = pdf_export_run(app, "<p>x</p>", "doc");
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, "fenêtre PDF: no display");
        // The failure returns before the first wait, so a caller is not held up.
        EXPECT_TRUE(app.pumped.empty());
    }
    {
        // A private folder that others may enter is refused, never used.
        fs::create_directories(private_temp());
        // These flags add up to 0755. fs::permissions replaces the mode by default, so the result
        // does not depend on the umask under which the folder was made.
        fs::permissions(private_temp(), fs::perms::owner_all | fs::perms::group_read |
                                            fs::perms::group_exec | fs::perms::others_read |
                                            fs::perms::others_exec);
        FakeAppHandle app;
        auto result = pdf_export_run(app, "<p>x</p>", "doc");
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, "temp PDF: refusing temporary folder " +
                                              private_temp().string() +
                                              ": mode 0755 instead of 0700");
        // The folder is checked before a window is created, so there is nothing to hide or close
        // on this road.
        EXPECT_TRUE(app.created.empty());
    }
}

TEST(PdfExportCommands, SliceNamesBothCommandsWithTheirKeys) {
    auto rows = pdf_export_commands();
    // Fatal, because both rows are indexed below.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "save_pdf_bytes_to_downloads");
    EXPECT_EQ(rows[0].keys, "app bytes fileName");
    EXPECT_EQ(rows[1].name, "export_print_html_to_pdf");
    EXPECT_EQ(rows[1].keys, "app html fileName");
    // The count includes app, which the handle supplies, besides the two keys html and fileName
    // from the payload.
    EXPECT_EQ(rows[1].arity, 3u);
}

}  // namespace
}  // namespace tolvane::app

/*
 * Puts PDF files in the Downloads folder, either from bytes the caller already holds or by
 * printing HTML in an off-screen window. Printing runs in two layers: pdf_export_run picks the
 * names, opens the window and cleans up, while fill_and_print loads the page, waits, prints to a
 * temporary file and copies the result out. Both routes sanitise the requested name, then create
 * the folder, then ask for a free path in it. Nothing signals that the page is ready, so the
 * export relies on fixed waits during which the event loop keeps running.
 */
#include "app/pdf_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "app/background_command.h"
#include "common/try.h"
#include "common/utf8.h"
#include "platform/file_names.h"
#include "platform/paths.h"

namespace tolvane::app {

namespace fs = std::filesystem;

namespace {

// The layout script repeats these sizes: 794 is its fallback view width and 1123 its fixed page
// height. Change them together.
constexpr int kWindowWidth = 794;
constexpr int kWindowHeight = 1123;
constexpr shell::WindowOptions::Point kWindowPosition{-2400, -1200};

// The page loads while these run; they are fixed, not tied to readiness.
constexpr std::chrono::milliseconds kAfterShow{350};
// Used when the HTML was injected, which makes the waits 350 + 3200 = 3550 ms in total.
constexpr std::chrono::milliseconds kAfterLayout{3200};
// Used instead of kAfterLayout when the HTML is loaded from a file: 350 + 4000 = 4350 ms in total.
constexpr std::chrono::milliseconds kAfterNavigation{4000};

// Fits the document's page element to the view: one page of 1123 px, the
// view's width, zoomed up when it is laid out narrower.
constexpr std::string_view kLayoutScript = R"JS((function () {
  var page = document.querySelector('main.page') || document.querySelector('.page');
  if (!page) return;
  var root = document.documentElement;
  root.classList.add('qx-pdf-export');
  var viewWidth = Math.round(root.clientWidth || window.innerWidth || 794);
  var frame = 'margin:0;padding:0;background:#fff;width:' + viewWidth + 'px;overflow:hidden;';
  root.style.cssText = frame;
  if (document.body) document.body.style.cssText = frame;
  page.style.cssText = 'margin:0;box-shadow:none;width:' + viewWidth + 'px;min-width:' +
    viewWidth + 'px;max-width:' + viewWidth + 'px;height:1123px;min-height:1123px;' +
    'max-height:1123px;display:flex;flex-direction:column;overflow:hidden;box-sizing:border-box;';
  var laidOut = page.getBoundingClientRect().width;
  if (laidOut > 0 && laidOut < viewWidth - 2) page.style.zoom = String(viewWidth / laidOut);
  void page.offsetHeight;
})();)JS";

// Run on both loading paths just before printing; reading offsetHeight forces the layout to be
// brought up to date.
constexpr std::string_view kBackgroundScript =
    "document.body.style.background='#fff'; void document.body.offsetHeight;";

// A path as text; byte sequences that are not UTF-8 become U+FFFD.
std::string path_text(const fs::path& path) {
    const std::string& raw = path.native();
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size();) {
        auto d = utf8::decode(raw, i);
        // A genuine U+FFFD in the path also lands here and comes out unchanged, since its UTF-8
        // form is these same three bytes.
        if (d.scalar == utf8::kReplacement) {
            out += "\xEF\xBF\xBD";
        } else {
            out.append(raw, i, d.length);
        }
        i += d.length;
    }
    return out;
}

// lstat does not follow links, so a dangling symbolic link counts as an entry, which fs::exists
// would report as absent.
bool entry_exists(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

Failure os_failure(const std::error_code& ec) {
    return Failure{platform::os_error_text(ec.value())};
}

std::int64_t unix_millis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Writes the whole buffer to a new or emptied file, never through a link.
Status<> write_file(const fs::path& path, const void* data, std::size_t size, int flags,
                    mode_t mode) {
    // The caller's flags decide what happens to an existing file: O_EXCL refuses it, O_TRUNC
    // empties it. O_NOFOLLOW guards only the last path component; links among the parent folders
    // are still followed. The umask narrows mode when the file is created.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | flags, mode);
    if (fd < 0) return Failure{platform::os_error_text(errno)};
    const auto* p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            // close may overwrite errno, so the cause of the failed write is kept first.
            const int saved = errno;
            ::close(fd);
            return Failure{platform::os_error_text(saved)};
        }
        // write may take fewer bytes than asked: if 4096 of 10000 go out, the next round sends the
        // remaining 5904 from p + 4096.
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close, so its result counts as part of the
    // write.
    if (::close(fd) != 0) return Failure{platform::os_error_text(errno)};
    return ok_status();
}

// "file:///a%20b/c.html" for an absolute path; nothing for another.
std::optional<std::string> file_url(const fs::path& path) {
    const std::string& raw = path.native();
    if (raw.empty() || raw.front() != '/') return std::nullopt;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    // The unsigned type keeps c >> 4 within 0 to 15 for bytes from 0x80 up. Escaping goes byte by
    // byte: a space (0x20) gives %20, and "é" in UTF-8 gives %C3%A9.
    for (unsigned char c : raw) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~' ||
                           c == '/';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 0x0F];
        }
    }
    return url;
}

using ExportResult = Result<PdfExportResultDto, CommandError>;

Result<fs::path, CommandError> ensure_downloads_dir() {
    TV_TRY(downloads, with_context("dossier Téléchargements: ", platform::downloads_dir()));
    std::error_code ec;
    // The return value is false when the folder already exists, so only ec tells a failure.
    fs::create_directories(downloads, ec);
    if (ec) return with_context("création Téléchargements: ", os_failure(ec));
    return downloads;
}

// Steps 6 to 14 of the export, in a window that exists; the caller cleans up.
ExportResult fill_and_print(shell::AppHandle& app, shell::Window& window, const std::string& html,
                            const fs::path& temp_folder, const fs::path& temp_pdf,
                            const std::string& name) {
    // If eval accepts the injection, the layout script follows at once and the wait comes after
    // both. That script zooms a page laid out more than 2 px too narrow: 397 px in a 794 px view
    // gives a zoom of 2.
    if (Status<> injected = window.eval(pdf_html_injection_script(html)); injected) {
        (void)window.eval(std::string(kLayoutScript));
        app.pump_events_for(kAfterLayout);
    } else {
        // The script could not reach the page: load the HTML from a file.
        const fs::path html_path =
            temp_folder / ("qx-pdf-" + std::to_string(unix_millis()) + ".html");
        // O_EXCL makes a name already taken an error instead of overwriting it, and 0600 keeps the
        // document readable by its owner alone.
        TV_CHECK(with_context("écriture HTML: ",
                              write_file(html_path, html.data(), html.size(), O_EXCL, 0600)));
        std::optional<std::string> url = file_url(fs::absolute(html_path));
        if (!url) {
            std::error_code ignored;
            fs::remove(html_path, ignored);
            return CommandError{"chemin HTML invalide"};
        }
        if (Status<> navigated = window.navigate(*url); !navigated) {
            std::error_code ignored;
            fs::remove(html_path, ignored);
            return with_context("navigation HTML: ", std::move(navigated).error());
        }
        // The file has to stay on disk while the page loads, so it is removed only after this
        // wait.
        app.pump_events_for(kAfterNavigation);
        std::error_code ignored;
        fs::remove(html_path, ignored);
    }

    // Whatever already stands at the output path is not this print's
    // output and must not be taken for it when the print writes nothing.
    const fs::path& output = temp_pdf;
    std::error_code ec;
    if (entry_exists(output)) fs::remove(output, ec);
    ec.clear();
    fs::create_directories(output.parent_path(), ec);
    if (ec) return with_context("dossier PDF: ", os_failure(ec));

    (void)window.show();
    (void)window.set_focus();
    (void)window.eval(std::string(kBackgroundScript));

    const std::string output_text = path_text(output);
    TV_CHECK(lift(window.print_to_pdf(output_text)));
    // A successful return from the print is not enough; the file must really be there before it is
    // copied.
    if (!fs::is_regular_file(output, ec)) {
        return CommandError{"PDF non créé après PrintToPdf (" + output_text + ")"};
    }
    TV_TRY(downloads, ensure_downloads_dir());
    const fs::path dest = platform::pdf_unique_download_path(downloads, name);
    // Copying leaves temp_pdf in place; pdf_export_run deletes it on success and failure alike.
    fs::copy_file(output, dest, fs::copy_options::overwrite_existing, ec);
    if (ec) return with_context("copie PDF: ", os_failure(ec));
    return PdfExportResultDto{path_text(dest), name};
}

// The export's own failures around its background task.
constexpr BackgroundTexts kPdfTaskTexts{
    .task_failure_prefix = "PDF task: ",
    .ui_thread_failure_prefix = "thread principal: ",
    .interrupted = "export PDF interrompu",
};

}  // namespace

Result<PdfExportResultDto, CommandError> save_pdf_bytes_to_downloads(
    shell::AppHandle&, std::vector<std::uint8_t> bytes, std::string file_name) {
    const std::string name = platform::pdf_file_name_sanitize(file_name);
    TV_TRY(downloads, ensure_downloads_dir());
    const fs::path dest = platform::pdf_unique_download_path(downloads, name);
    // An empty byte vector still creates a file, of zero length.
    TV_CHECK(with_context("écriture PDF: ",
                          write_file(dest, bytes.data(), bytes.size(), O_TRUNC, 0666)));
    return PdfExportResultDto{path_text(dest), name};
}

// Writing the HTML as a JSON string yields a quoted script literal, so quotes, backslashes and
// line breaks in it cannot end the argument early: a"b becomes "a\"b".
std::string pdf_html_injection_script(const std::string& html) {
    return "document.open('text/html','replace');document.write(" + json::write(json::Value(html)) +
           ");document.close();";
}

Result<PdfExportResultDto, CommandError> pdf_export_run(shell::AppHandle& app,
                                                        const std::string& html,
                                                        const std::string& file_name) {
    const std::string name = platform::pdf_file_name_sanitize(file_name);
    // One label names both the window and the temporary PDF, so the two can be matched.
    const std::string label = "pdf-export-" + std::to_string(unix_millis());

    // Never a shared temporary folder: the program's own, closed to others.
    TV_TRY(temp_folder, with_context("temp PDF: ", platform::private_temp_dir()));
    const fs::path temp_pdf = temp_folder / (label + ".pdf");

    shell::WindowOptions options;
    options.label = label;
    options.url = "about:blank";
    options.title = "Export PDF";
    options.width = kWindowWidth;
    options.height = kWindowHeight;
    options.position = kWindowPosition;
    options.center = false;
    options.visible = false;
    // A failure here returns directly, as there is no window or temporary file to clean up yet.
    TV_TRY(window, with_context("fenêtre PDF: ", app.create_window(options)));

    (void)window->show();
    app.pump_events_for(kAfterShow);
    // The result is held, not returned, so that every early return inside fill_and_print still
    // passes through the clean-up below.
    ExportResult result = fill_and_print(app, *window, html, temp_folder, temp_pdf, name);

    (void)window->hide();
    std::error_code ignored;
    fs::remove(temp_pdf, ignored);
    (void)window->close();
    return result;
}

std::span<const app::CommandRow> pdf_export_commands() {
    // Static storage keeps the rows alive after the return, as the span only points at them.
    static constexpr std::array rows{
        app::command<&save_pdf_bytes_to_downloads>(
            "save_pdf_bytes_to_downloads", "app bytes fileName", app::kStationBound, app::kAnyPage),
        // The body runs on the UI thread; the glue reads its arguments in a
        // background task and waits for its result on the blocking pool.
        app::background<&pdf_export_run, kPdfTaskTexts>(
            "export_print_html_to_pdf", "app html fileName", app::kStationBound, app::kAnyPage),
    };
    return rows;
}

}  // namespace tolvane::app

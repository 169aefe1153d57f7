#pragma once

// PDF export: the file-name rule and the placement in the Downloads folder
// that both PDF commands share, the saving of PDF bytes that a page made
// itself, and the printing of a document's HTML to PDF in an off-screen
// window of the shell.
//
//   save_pdf_bytes_to_downloads {bytes, fileName}   UI thread, like every
//                                                   synchronous command
//   export_print_html_to_pdf    {html, fileName}    a background task that
//                                                   runs pdf_export_run on
//                                                   the UI thread and waits
//                                                   for it on the blocking
//                                                   pool

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/glue.h"
#include "common/json.h"
#include "common/result.h"
#include "shell/app_handle.h"

namespace tolvane::app {

// The reply of both PDF commands: the written file's full path and the
// sanitised requested name (without the number or process id that the
// placement may have added).
struct PdfExportResultDto {
    std::string pdf_path;
    std::string file_name;
};
json::Value to_json(const PdfExportResultDto& dto);

// Every character outside A-Z, a-z, 0-9, "_", "-" and "." becomes one "_",
// whatever its length in bytes; the result is pure ASCII.
std::string file_stem_underscores(std::string_view text);

// Trimmed of Unicode white space, filtered by file_stem_underscores,
// "document.pdf" when nothing is left, "document" put in front of a name
// that starts with "." (which would be hidden: ".pdf" gives "document.pdf",
// ".bashrc" gives "document.bashrc.pdf"), ".pdf" appended unless it already
// ends so (in any case), then cut to 128 bytes with ".pdf" appended again
// unless the cut keeps a lower-case ".pdf" ending: at most 132 bytes, never
// starting with ".".
std::string pdf_file_name_sanitize(std::string_view name);

// The first free destination for `name` in `folder`: the name itself, else
// "<stem> (2).pdf" to "<stem> (999).pdf", else "<stem>-<process id>.pdf"
// untested. The stem drops a final lower-case ".pdf". An entry of any kind
// (a dangling link included) makes a candidate taken.
std::filesystem::path pdf_unique_download_path(const std::filesystem::path& folder,
                                               std::string_view name);

// Writes the bytes under the first free sanitised name in the Downloads
// folder (created when missing).
Result<PdfExportResultDto, CommandError> save_pdf_bytes_to_downloads(
    shell::AppHandle& app, std::vector<std::uint8_t> bytes, std::string file_name);

// The script that loads the HTML into the export window's blank page.
std::string pdf_html_injection_script(const std::string& html);

// UI thread only. Opens the off-screen window "pdf-export-<ms>", loads the
// HTML, fits the page to the view, prints it to "<label>.pdf" in the
// private temporary folder, copies that into the Downloads folder under the
// first free sanitised name, and always hides the window, deletes the
// temporary PDF and asks the window to close before it returns.
Result<PdfExportResultDto, CommandError> pdf_export_run(shell::AppHandle& app,
                                                        const std::string& html,
                                                        const std::string& file_name);

// save_pdf_bytes_to_downloads {bytes, fileName} and the background command
// export_print_html_to_pdf {html, fileName}.
std::span<const app::CommandRow> pdf_export_commands();

}  // namespace tolvane::app

#pragma once

// PDF export: the saving of PDF bytes that a page made itself, and the
// printing of a document's HTML to PDF in an off-screen window of the shell.
// Both place their file in the Downloads folder by the rule of
// platform/file_names.h.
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
#include <tuple>
#include <vector>

#include "app/glue.h"
#include "common/decode.h"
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

namespace tolvane::decode {

template <>
struct Record<app::PdfExportResultDto> {
    using R = app::PdfExportResultDto;
    static constexpr std::string_view name = "PdfExportResultDto";
    static constexpr auto fields =
        std::make_tuple(field("pdfPath", &R::pdf_path), field("fileName", &R::file_name));
};

}  // namespace tolvane::decode

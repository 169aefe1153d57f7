#pragma once

// The PDF attachments: one per goods receipt, and one supplier receipt per
// goods item and per spare part. Each is a file of the data folder under
// "attachments/<table>/<id>.pdf"; the record's text column keeps only the
// display name that the screens show, and the name of the file never
// depends on it.
//
// Two families of five commands behave alike step for step: the receipt's
// (`inventory_receipt_doc_pdf_*`) and the stock item's
// (`inventory_supplier_receipt_*`, with `kind`). The screens read a file on
// their own station (`read_file_base64`), store its content with
// `…_save_bytes` on the station that holds the database, fetch it back
// with `…_load_bytes` and show it on their own station (`open_pdf_bytes`);
// `…_import` and `…_open` work on a path and on the viewer of the station
// that runs them and are never run for another station.
//
// A stored file is never left half written, nor a column naming a file
// that is not there: the record is checked live first, the new content is
// written whole and flushed under a temporary name beside its final name,
// the column is updated, and only then does the earlier file go to the
// trash and the new one take its name. A removal blanks the column before
// the file goes to the trash. Paths and names that hold a NUL or another
// control character are refused before any file is touched.
//
// The viewer's copies live in the private temporary folder's sub-folder
// "tolvane-pdf" (mode 0700, this user's, never a link), named by their
// display name; the program never deletes them.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "common/decode.h"
#include "common/result.h"
#include "db/connection.h"

namespace tolvane::workspace {

// The largest attachment: 10 MiB.
inline constexpr std::uint64_t kAttachmentMaxBytes = 10'485'760;
inline constexpr std::string_view kAttachmentDefaultName = "reception.pdf";
inline constexpr std::string_view kAttachmentFolder = "attachments";
inline constexpr std::string_view kViewerFolderName = "tolvane-pdf";
inline constexpr std::string_view kAttachmentReplacedReason = "piece-jointe-remplacee";
inline constexpr std::string_view kAttachmentRemovedReason = "piece-jointe-retiree";

inline constexpr std::string_view kReceiptSaveFirst = "Enregistrez d'abord le bon de réception.";
inline constexpr std::string_view kStockItemSaveFirst = "Enregistrez d'abord l'article.";
inline constexpr std::string_view kStockItemNotFound = "Article introuvable.";
inline constexpr std::string_view kPdfUnavailable = "PDF indisponible.";
inline constexpr std::string_view kPdfSourceMissing = "Fichier introuvable.";
inline constexpr std::string_view kPdfOnlyPdf = "Seuls les fichiers PDF sont acceptés.";
inline constexpr std::string_view kPdfTooLarge = "PDF trop volumineux (max. 10 Mo).";
inline constexpr std::string_view kPdfUnreadableEncoding = "PDF illisible (encodage invalide).";
inline constexpr std::string_view kPdfEmpty = "PDF vide.";
inline constexpr std::string_view kPdfNoneAttached = "Aucun PDF joint.";
inline constexpr std::string_view kPdfFileMissing = "PDF introuvable.";
inline constexpr std::string_view kPdfPathControl =
    "Chemin de fichier invalide (caractère de contrôle).";
inline constexpr std::string_view kPdfNameControl =
    "Nom de fichier invalide (caractère de contrôle).";

// The `kind` argument: goods (table and folder "goods") or spare parts
// ("parts").
enum class InventoryEntityKind : std::uint8_t { good, part };

// A PDF as exchanged with the screens: its display name and its whole
// content in base64.
struct AttachmentBytes {
    std::string file_name;
    std::string data_base64;
};

// The display name just stored.
struct AttachmentFileName {
    std::string file_name;
};

// ---------------------------------------------------------------------------
// The file routines, shared with the local PDF commands.

// True when `text` holds a C0 control character (NUL included), DEL or a
// C1 control character.
bool holds_control_character(std::string_view text);

// Nothing when `path` names an existing regular file whose extension is
// "pdf" in any case and whose size is at most the limit; otherwise
// "Fichier introuvable.", "Seuls les fichiers PDF sont acceptés.",
// "Lecture fichier: {}" or "PDF trop volumineux (max. 10 Mo).".
Status<CommandError> pdf_source_check(const std::filesystem::path& path);

// The bytes of a trimmed base64 text: "PDF illisible (encodage invalide).",
// "PDF vide." for no bytes, "PDF trop volumineux (max. 10 Mo)." above the
// limit.
Result<std::string, CommandError> pdf_base64_decode_checked(std::string_view text);

// The file's whole content as padded base64; "Lecture PDF: {}".
Result<std::string, CommandError> pdf_read_base64(const std::filesystem::path& path);

// The last component of a name that may carry folders ("\" and "/" both
// separate, a drive prefix is dropped), trimmed; "reception.pdf" when
// there is none, when it is "." or "..", blank, or not valid UTF-8.
std::string attachment_display_name(std::string_view text);

// The file of a receipt, and of a goods item or spare part, in the data
// folder.
std::filesystem::path receipt_attachment_path(const std::filesystem::path& data_dir,
                                              std::int64_t id);
std::filesystem::path stock_item_attachment_path(const std::filesystem::path& data_dir,
                                                 InventoryEntityKind kind, std::int64_t id);

// ---------------------------------------------------------------------------
// The commands.

// `inventory_receipt_doc_pdf_import` {id, sourcePath} and
// `inventory_supplier_receipt_import` {kind, id, sourcePath}: copies a PDF
// of this station onto the record's file; its display name is the last
// component of the path.
Result<AttachmentFileName, CommandError> inventory_receipt_doc_pdf_import(std::int64_t id,
                                                                          std::string source_path);
Result<AttachmentFileName, CommandError> inventory_supplier_receipt_import(
    InventoryEntityKind kind, std::int64_t id, std::string source_path);

// `…_save_bytes` {[kind,] id, fileName, dataBase64}: stores decoded content
// as the record's file under the display name of `fileName`.
Result<AttachmentFileName, CommandError> inventory_receipt_doc_pdf_save_bytes(
    std::int64_t id, std::string file_name, std::string data_base64);
Result<AttachmentFileName, CommandError> inventory_supplier_receipt_save_bytes(
    InventoryEntityKind kind, std::int64_t id, std::string file_name, std::string data_base64);

// `…_load_bytes` {[kind,] id}: the stored name (as stored) and the file's
// content, for a soft-deleted record too.
Result<AttachmentBytes, CommandError> inventory_receipt_doc_pdf_load_bytes(std::int64_t id);
Result<AttachmentBytes, CommandError> inventory_supplier_receipt_load_bytes(
    InventoryEntityKind kind, std::int64_t id);

// `…_open` {[kind,] id}: opens the record's file with the default
// application of this station; the database is not consulted.
Status<CommandError> inventory_receipt_doc_pdf_open(std::int64_t id);
Status<CommandError> inventory_supplier_receipt_open(InventoryEntityKind kind, std::int64_t id);

// `…_remove` {[kind,] id}: blanks the name, then sends the file to the
// trash; an id below 1 does nothing.
Status<CommandError> inventory_receipt_doc_pdf_remove(std::int64_t id);
Status<CommandError> inventory_supplier_receipt_remove(InventoryEntityKind kind, std::int64_t id);

// `read_file_base64` {path}: a PDF of this station with its last path
// component as its name.
Result<AttachmentBytes, CommandError> read_file_base64(std::string path);

// `open_pdf_bytes` {fileName, dataBase64}: writes the content into the
// viewer folder under the display name (".pdf" added when it lacks it) and
// opens it with the default application.
Status<CommandError> open_pdf_bytes(std::string file_name, std::string data_base64);

// The viewer folder, created and checked.
Result<std::filesystem::path, CommandError> pdf_viewer_dir();

}  // namespace tolvane::workspace

namespace tolvane::decode {

template <>
struct Words<workspace::InventoryEntityKind> {
    static constexpr std::array<std::pair<std::string_view, workspace::InventoryEntityKind>, 2>
        all{{{"good", workspace::InventoryEntityKind::good},
             {"part", workspace::InventoryEntityKind::part}}};
};

template <>
struct Record<workspace::AttachmentBytes> {
    using R = workspace::AttachmentBytes;
    static constexpr std::string_view name = "AttachmentBytes";
    static constexpr Repeated repeated = Repeated::Refuse;
    static constexpr auto fields =
        std::make_tuple(field("fileName", &R::file_name), field("dataBase64", &R::data_base64));
};

template <>
struct Record<workspace::AttachmentFileName> {
    using R = workspace::AttachmentFileName;
    static constexpr std::string_view name = "AttachmentFileName";
    static constexpr Repeated repeated = Repeated::Refuse;
    static constexpr auto fields = std::make_tuple(field("fileName", &R::file_name));
};

}  // namespace tolvane::decode

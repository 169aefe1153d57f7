/*
 * Stores, serves, opens and removes the single PDF of a receipt or stock item, and handles loose
 * PDFs given by path or base64. The record commands only pick a family and pass it to a shared
 * body; the family decides the table, the folder and the refusals. The display name lives in the
 * database and the file on disk, with no transaction spanning both, so the order of steps keeps
 * them together: a store writes a temporary file, sets the name, then renames, while a removal
 * blanks the name first.
 */
#include "workspace/receipts/attachments.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "common/base64.h"
#include "common/log.h"
#include "common/text.h"
#include "common/try.h"
#include "common/utf8.h"
#include "db/data_dir.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "platform/file_moves.h"
#include "platform/file_opener.h"
#include "platform/paths.h"
#include "safety/vault.h"
#include "workspace/goods/goods.h"
#include "workspace/parts/parts_stock.h"
#include "workspace/receipts/receipt_save.h"

namespace tolvane::workspace {

namespace {

namespace fs = std::filesystem;
using db::Connection;
using db::SqlValue;

constexpr std::string_view kLogTarget = "app_lib::workspace::receipts::attachments";

// The live form guards a store, the plain one serves a load. COALESCE turns a NULL name into empty
// text, so a missing result means that there is no such row, not that nothing is attached.
constexpr std::string_view kReceiptNameLiveSql =
    "SELECT COALESCE(receipt_pdf, '') FROM inventory_receipts WHERE id = ?1 AND " TV_LIVE_ROW;
constexpr std::string_view kReceiptNameReadSql =
    "SELECT COALESCE(receipt_pdf, '') FROM inventory_receipts WHERE id = ?1";
// Limited to live rows, so a receipt deleted after the first check shows up here as zero changed
// rows.
constexpr std::string_view kReceiptNameSetSql =
    "UPDATE inventory_receipts SET receipt_pdf = :name WHERE id = :id AND " TV_LIVE_ROW;
// Has no live-row condition: the name of a soft-deleted receipt can be cleared too, and an unknown
// id changes nothing without an error.
constexpr std::string_view kReceiptNameClearSql =
    "UPDATE inventory_receipts SET receipt_pdf = '' WHERE id = :id";

// What tells the two families apart: the record's table (a stock table, or
// the receipts when null), its folder and its refusals.
struct Family {
    // Not owned. Each name helper branches on it: null runs the receipt statements above, anything
    // else goes to the stock functions with this table.
    const StockTable* stock = nullptr;
    std::string_view folder;
    std::string_view save_first;
    std::string_view not_found;
};

const Family kReceiptFamily{nullptr, "inventory_receipts", kReceiptSaveFirst, kReceiptNotFound};

// A stock item's folder is named as its owner names its table.
Family stock_family(InventoryEntityKind kind) {
    // The table name doubles as the folder name, so renaming a table would leave the files already
    // stored under the old folder out of reach.
    const StockTable& table = kind == InventoryEntityKind::part ? kPartsStock : kGoodsStock;
    return Family{&table, table.table, kStockItemSaveFirst, kStockItemNotFound};
}

// Goods item 42 gives attachments/goods/42.pdf under the data folder. A record's path stays the
// same from one attachment to the next, which is why a replacement first has to set the earlier
// file aside.
fs::path attachment_path(const fs::path& data_dir, const Family& family, std::int64_t id) {
    return data_dir / std::string(kAttachmentFolder) / std::string(family.folder) /
           (std::to_string(id) + ".pdf");
}

// Has three outcomes: an error when the read fails, no value when no row matches, and a text,
// possibly empty, when the row exists. Callers rely on the difference between the last two.
Result<std::optional<std::string>, CommandError> stored_name(Connection& connection,
                                                             const Family& family,
                                                             std::int64_t id, bool live_only) {
    if (family.stock != nullptr) {
        return stock_attachment_name_read(connection, *family.stock, id, live_only);
    }
    TV_TRY(read, lift(connection.prepare_cached(live_only ? kReceiptNameLiveSql
                                                          : kReceiptNameReadSql)));
    const SqlValue by_id[] = {id};
    return lift(db::query_optional<std::string>(
        read, by_id, [](const db::Statement& row) { return row.column_text(0); }));
}

// Gives the number of rows changed; store_attachment reads zero as a record that is no longer
// live.
Result<std::int64_t, CommandError> set_name(Connection& connection, const Family& family,
                                            std::int64_t id, std::string_view name) {
    if (family.stock != nullptr) {
        return stock_attachment_name_set(connection, *family.stock, id, name);
    }
    return lift(
        db::execute_named(connection, kReceiptNameSetSql, {{"name", std::string(name)}, {"id", id}}));
}

// Unlike set_name it reports no count, so for a receipt, clearing an id that has no row succeeds.
Status<CommandError> clear_name(Connection& connection, const Family& family, std::int64_t id) {
    if (family.stock != nullptr) return stock_attachment_name_clear(connection, *family.stock, id);
    TV_CHECK(lift(db::execute_named(connection, kReceiptNameClearSql, {{"id", id}})));
    return Unit{};
}

// A regular file itself, not a link to one.
bool is_plain_file(const fs::path& path) {
    std::error_code ec;
    // symlink_status examines the entry itself instead of what it points to, so a link at an
    // attachment's path counts as no file. A missing path has another type and gives false as
    // well.
    return fs::symlink_status(path, ec).type() == fs::file_type::regular && !ec;
}

std::string error_text(const std::error_code& ec) { return platform::os_error_text(ec.value()); }

bool is_valid_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const utf8::Decoded d = utf8::decode(text, i);
        // The decoder signals malformed input with the replacement scalar U+FFFD, which a valid
        // text may also contain. Its own encoding is EF BF BD, so a replacement scalar found over
        // other bytes, such as a lone C3, is what marks the text as invalid.
        if (d.scalar == utf8::kReplacement && text.substr(i, 3) != "\xEF\xBF\xBD") return false;
        i += d.length;
    }
    return true;
}

// The last component of a path as the system reads it, when it is valid
// text; "reception.pdf" otherwise.
std::string last_component_or_default(const fs::path& path) {
    // A path ending in a separator has an empty last component and gets the default name. Unlike
    // attachment_display_name, this leaves a backslash alone, since the path follows this system's
    // rules.
    const std::string name = path.filename().native();
    if (name.empty() || name == "." || name == ".." || !is_valid_utf8(name)) {
        return std::string(kAttachmentDefaultName);
    }
    return name;
}

// Compared in ASCII without regard to case.
bool equals_ascii_folded(std::string_view text, std::string_view lower) {
    // Only `text` is folded, so `lower` must already be in lower case; a capital in it would never
    // match.
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

bool ends_with_pdf(std::string_view name) {
    // The length test has to come first: on a shorter name the unsigned subtraction would wrap
    // around and substr would throw.
    return name.size() >= 4 && equals_ascii_folded(name.substr(name.size() - 4), ".pdf");
}

// Puts the file written at `written` in place as the record's file, once
// the column names it: the earlier file goes to the trash first. A rename
// that fails brings the earlier file back and gives the column its earlier
// name again, so that it never names a missing file.
Status<CommandError> move_into_place(Connection& connection, const Family& family,
                                     std::int64_t id, const fs::path& data_dir,
                                     const fs::path& written, const fs::path& target,
                                     const std::string& earlier_name,
                                     std::string_view failure_words) {
    // Holds the trash location of the earlier file for the way back. It stays empty when there was
    // no earlier file or when it could not be moved.
    std::optional<fs::path> set_aside;
    if (is_plain_file(target)) {
        auto moved = safety::vault_move(target, data_dir, kAttachmentReplacedReason);
        if (moved) {
            set_aside = std::move(moved).value();
        } else {
            // It stays, and the new file replaces it.
            log::get(kLogTarget).error("{}", moved.error().message);
        }
    }
    // The written file lies in the target's own folder, so this is a rename within one directory,
    // which on POSIX replaces an existing target in a single step. Readers see the old file or the
    // whole new one.
    if (std::rename(written.c_str(), target.c_str()) != 0) {
        // errno is copied at once, because the clean-up calls below may overwrite it.
        const std::string reason = platform::os_error_text(errno);
        std::error_code ec;
        fs::remove(written, ec);
        // The non-replacing rename keeps whatever may have appeared at the target in the meantime.
        // The results of these undo steps are dropped, so the caller is told about the rename that
        // failed first.
        if (set_aside) (void)platform::rename_no_replace(*set_aside, target);
        (void)set_name(connection, family, id, earlier_name);
        return CommandError{std::string(failure_words) + reason};
    }
    return Unit{};
}

// The steps that import and save bytes share once the content is known:
// the live record and its earlier name, the content written whole beside
// the record's file, the column, then the file put in place.
Result<AttachmentFileName, CommandError> store_attachment(const Family& family, std::int64_t id,
                                                          std::string display_name,
                                                          std::string_view bytes,
                                                          std::string_view failure_words) {
    TV_TRY(connection, lift(db::open_workspace_connection()));
    TV_TRY(earlier, stored_name(connection, family, id, true));
    // No value means no live record. An empty name is different: it is a live record without an
    // attachment, and it passes.
    if (!earlier) return refusal(family.not_found);

    TV_TRY(data_dir, lift(db::workspace_data_dir()));
    const fs::path target = attachment_path(data_dir, family, id);
    std::error_code ec;
    // An existing folder is not an error here, so the first attachment of a family and later ones
    // take the same path.
    fs::create_directories(target.parent_path(), ec);
    if (ec) return CommandError{"Création dossier: " + error_text(ec)};
    // A full disk or a refused write ends here, with the record's name and its present file both
    // untouched.
    auto written = platform::write_file_beside(target, bytes);
    if (!written) return CommandError{std::string(failure_words) + written.error().message};

    auto changed = set_name(connection, family, id, display_name);
    // Zero rows means the record was deleted after the first read. In this case and on an error
    // the temporary file is removed, as nothing would ever rename it.
    if (!changed || *changed == 0) {
        fs::remove(*written, ec);
        if (!changed) return std::move(changed).error();
        return refusal(family.not_found);
    }
    // The earlier name goes along so that a failed rename can put it back in the column.
    TV_CHECK(move_into_place(connection, family, id, data_dir, *written, target, *earlier,
                             failure_words));
    return AttachmentFileName{std::move(display_name)};
}

Result<AttachmentFileName, CommandError> import_body(const Family& family, std::int64_t id,
                                                     std::string_view source_text) {
    // An id below 1 belongs to a record that is not saved yet: it has no row to name the file in,
    // so the user is told to save first.
    if (id < 1) return refusal(family.save_first);
    const std::string_view trimmed = trim_white_space(source_text);
    // Checked before the path is built: system calls stop at a NUL, so a path holding one could
    // name a different file from the text that was checked.
    if (holds_control_character(trimmed)) return refusal(kPdfPathControl);
    const fs::path source{std::string(trimmed)};
    TV_CHECK(pdf_source_check(source));
    std::string display_name = last_component_or_default(source);
    // The source is only read, never moved. The size check just made keeps an oversized file from
    // being loaded whole.
    auto bytes = platform::read_file_bytes(source);
    if (!bytes) return CommandError{"Copie PDF: " + bytes.error().message};
    // The file may have grown since its size was read.
    if (bytes->size() > kAttachmentMaxBytes) return refusal(kPdfTooLarge);
    return store_attachment(family, id, std::move(display_name), *bytes, "Copie PDF: ");
}

Result<AttachmentFileName, CommandError> save_bytes_body(const Family& family, std::int64_t id,
                                                         std::string_view file_name,
                                                         std::string_view data_base64) {
    if (id < 1) return refusal(family.save_first);
    // Control characters are the only reason to refuse a name. An empty one, or one that is not
    // valid UTF-8, is replaced by the default in attachment_display_name.
    if (holds_control_character(trim_white_space(file_name))) return refusal(kPdfNameControl);
    TV_TRY(bytes, pdf_base64_decode_checked(data_base64));
    return store_attachment(family, id, attachment_display_name(file_name), bytes,
                            "Écriture PDF: ");
}

Result<AttachmentBytes, CommandError> load_bytes_body(const Family& family, std::int64_t id) {
    if (id < 1) return refusal(kPdfUnavailable);
    TV_TRY(connection, lift(db::open_workspace_connection()));
    // A soft-deleted record still serves its attachment. A failure of the
    // read is its own text: only a missing row is "not found".
    TV_TRY(name, stored_name(connection, family, id, false));
    if (!name) return refusal(family.not_found);
    // The name decides, not the file: remove_body blanks the name before it archives, so a file
    // still on disk after that is not served.
    if (trim_white_space(*name).empty()) return refusal(kPdfNoneAttached);
    TV_TRY(data_dir, lift(db::workspace_data_dir()));
    const fs::path path = attachment_path(data_dir, family, id);
    // Reached when the column names an attachment but no regular file is at its path, which gets a
    // refusal of its own.
    if (!is_plain_file(path)) return refusal(kPdfFileMissing);
    TV_TRY(content, pdf_read_base64(path));
    return AttachmentBytes{std::move(*name), std::move(content)};
}

Status<CommandError> open_body(const Family& family, std::int64_t id) {
    if (id < 1) return refusal(kPdfUnavailable);
    TV_TRY(data_dir, lift(db::workspace_data_dir()));
    const fs::path path = attachment_path(data_dir, family, id);
    // Tested before the viewer is called, so that a missing file gives its own refusal instead of
    // an opener error.
    if (!is_plain_file(path)) return refusal(kPdfFileMissing);
    auto opened = platform::open_file(path);
    if (!opened) return CommandError{"Ouverture PDF: " + opened.error().message};
    return Unit{};
}

Status<CommandError> remove_body(const Family& family, std::int64_t id) {
    // An unsaved record has nothing to remove, so this counts as success where the other bodies
    // refuse the id.
    if (id < 1) return Unit{};
    TV_TRY(data_dir, lift(db::workspace_data_dir()));
    TV_TRY(connection, lift(db::open_workspace_connection()));
    // The column is blanked first: a failure leaves name and file together.
    TV_CHECK(clear_name(connection, family, id));
    const fs::path path = attachment_path(data_dir, family, id);
    // No result of this step is checked. With the name already blank, load_bytes_body answers that
    // no PDF is attached even if the file stays behind.
    if (is_plain_file(path)) safety::vault_archive(path, data_dir, kAttachmentRemovedReason);
    return Unit{};
}

}  // namespace

// ---------------------------------------------------------------------------
// The file routines.

bool holds_control_character(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The unsigned type matters: where char is signed, bytes from 0x80 up would be negative
        // and would pass for values below 0x20.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7f) return true;
        // U+0080 to U+009F.
        if (byte == 0xC2 && i + 1 < text.size()) {
            // UTF-8 writes these controls as C2 followed by 80 to 9F, so both bytes are needed to
            // tell. C2 A0, the no-break space, is let through, and so is C3 A9, the letter é.
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) return true;
        }
    }
    return false;
}

Status<CommandError> pdf_source_check(const fs::path& path) {
    std::error_code ec;
    // This test follows links, unlike is_plain_file, so a link to a regular file is accepted as a
    // source. An error while looking also counts as missing.
    if (!fs::is_regular_file(path, ec)) return refusal(kPdfSourceMissing);
    const std::string extension = path.extension().native();
    // "BON.PDF" passes. A file named just ".pdf" is refused, because std::filesystem sees a
    // leading dot as part of the name and reports no extension.
    if (!is_valid_utf8(extension) || !equals_ascii_folded(extension, ".pdf")) {
        return refusal(kPdfOnlyPdf);
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return CommandError{"Lecture fichier: " + error_text(ec)};
    // The limit itself is allowed: 10,485,760 bytes pass and 10,485,761 are refused.
    if (size > kAttachmentMaxBytes) return refusal(kPdfTooLarge);
    return Unit{};
}

Result<std::string, CommandError> pdf_base64_decode_checked(std::string_view text) {
    auto bytes = base64::decode(trim_white_space(text));
    if (!bytes) return refusal(kPdfUnreadableEncoding);
    if (bytes->empty()) return refusal(kPdfEmpty);
    // The limit applies to the decoded bytes, not to the text, which is about a third longer: a
    // PDF of exactly 10,485,760 bytes arrives as 13,981,016 padded characters.
    if (bytes->size() > kAttachmentMaxBytes) return refusal(kPdfTooLarge);
    return std::move(bytes).value();
}

Result<std::string, CommandError> pdf_read_base64(const fs::path& path) {
    auto bytes = platform::read_file_bytes(path);
    if (!bytes) return CommandError{"Lecture PDF: " + bytes.error().message};
    return base64::encode(*bytes);
}

std::string attachment_display_name(std::string_view text) {
    std::string_view name = trim_white_space(text);
    // "C:\docs\bon.pdf" is cut after its last separator and gives "bon.pdf". "C:bon.pdf" has no
    // separator, so the branch below drops its two-character drive prefix.
    const std::size_t separator = name.find_last_of("/\\");
    if (separator != std::string_view::npos) {
        name.remove_prefix(separator + 1);
    } else if (name.size() >= 2 && name[1] == ':' &&
               ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
        name.remove_prefix(2);
    }
    // Trimmed again because the cut can expose blanks, as in "scans/ bon.pdf". A text ending in a
    // separator is empty by now and takes the default.
    name = trim_white_space(name);
    if (name.empty() || name == "." || name == ".." || !is_valid_utf8(name)) {
        return std::string(kAttachmentDefaultName);
    }
    return std::string(name);
}

// Only computes the path: nothing is looked up or created, and the receipt need not exist.
fs::path receipt_attachment_path(const fs::path& data_dir, std::int64_t id) {
    return attachment_path(data_dir, kReceiptFamily, id);
}

fs::path stock_item_attachment_path(const fs::path& data_dir, InventoryEntityKind kind,
                                    std::int64_t id) {
    return attachment_path(data_dir, stock_family(kind), id);
}

Result<fs::path, CommandError> pdf_viewer_dir() {
    auto dir = platform::private_temp_sub_folder(kViewerFolderName);
    if (!dir) return CommandError{"Dossier temporaire: " + dir.error().message};
    return std::move(dir).value();
}

// ---------------------------------------------------------------------------
// The commands.

Result<AttachmentFileName, CommandError> inventory_receipt_doc_pdf_import(std::int64_t id,
                                                                          std::string source_path) {
    return import_body(kReceiptFamily, id, source_path);
}

Result<AttachmentFileName, CommandError> inventory_supplier_receipt_import(
    InventoryEntityKind kind, std::int64_t id, std::string source_path) {
    // The family built here is a temporary that lives until the call returns, so the body may hold
    // it by reference but must not keep it.
    return import_body(stock_family(kind), id, source_path);
}

Result<AttachmentFileName, CommandError> inventory_receipt_doc_pdf_save_bytes(
    std::int64_t id, std::string file_name, std::string data_base64) {
    return save_bytes_body(kReceiptFamily, id, file_name, data_base64);
}

Result<AttachmentFileName, CommandError> inventory_supplier_receipt_save_bytes(
    InventoryEntityKind kind, std::int64_t id, std::string file_name, std::string data_base64) {
    return save_bytes_body(stock_family(kind), id, file_name, data_base64);
}

Result<AttachmentBytes, CommandError> inventory_receipt_doc_pdf_load_bytes(std::int64_t id) {
    return load_bytes_body(kReceiptFamily, id);
}

Result<AttachmentBytes, CommandError> inventory_supplier_receipt_load_bytes(
    InventoryEntityKind kind, std::int64_t id) {
    return load_bytes_body(stock_family(kind), id);
}

Status<CommandError> inventory_receipt_doc_pdf_open(std::int64_t id) {
    return open_body(kReceiptFamily, id);
}

Status<CommandError> inventory_supplier_receipt_open(InventoryEntityKind kind, std::int64_t id) {
    return open_body(stock_family(kind), id);
}

Status<CommandError> inventory_receipt_doc_pdf_remove(std::int64_t id) {
    return remove_body(kReceiptFamily, id);
}

Status<CommandError> inventory_supplier_receipt_remove(InventoryEntityKind kind, std::int64_t id) {
    return remove_body(stock_family(kind), id);
}

Result<AttachmentBytes, CommandError> read_file_base64(std::string path) {
    const std::string_view trimmed = trim_white_space(path);
    if (holds_control_character(trimmed)) return refusal(kPdfPathControl);
    const fs::path source{std::string(trimmed)};
    // Applies the same source checks as an import, but involves no record or database. They must
    // precede the read below, which has no size limit of its own.
    TV_CHECK(pdf_source_check(source));
    std::string file_name = last_component_or_default(source);
    TV_TRY(content, pdf_read_base64(source));
    return AttachmentBytes{std::move(file_name), std::move(content)};
}

Status<CommandError> open_pdf_bytes(std::string file_name, std::string data_base64) {
    if (holds_control_character(trim_white_space(file_name))) return refusal(kPdfNameControl);
    // Decoding comes before the folder is requested, so unreadable, empty or oversized content
    // writes nothing to disk.
    TV_TRY(bytes, pdf_base64_decode_checked(data_base64));
    TV_TRY(folder, pdf_viewer_dir());
    // The display name is the whole file name in the viewer folder, so opening a second PDF under
    // the same name replaces the first copy.
    std::string name = attachment_display_name(file_name);
    // "bon" becomes "bon.pdf", while "BON.PDF" is kept as it is.
    if (!ends_with_pdf(name)) name += ".pdf";
    // A display name is one component, never "." or "..": the file stays in
    // the viewer folder. It is written beside its name and renamed over it,
    // so that a link planted under that name is replaced, never followed.
    auto written = platform::write_file_replacing(folder / name, bytes);
    if (!written) return CommandError{"Écriture PDF: " + written.error().message};
    auto opened = platform::open_file(folder / name);
    if (!opened) return CommandError{"Ouverture PDF: " + opened.error().message};
    return Unit{};
}

}  // namespace tolvane::workspace

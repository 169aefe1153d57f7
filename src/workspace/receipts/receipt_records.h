#pragma once

// The goods receipt records: one row of `inventory_receipts` as the receipt
// screen and the client stations exchange it, the lines of its items text,
// and the payment a validation is given. This header holds the status
// words, `InventoryReceiptRowDto` with its wire description (which also
// writes it) and its row description (the SELECT list of every read of
// whole receipts), `ReceiptLine` with the reader and writer of the items
// text, `ReceiptValidatePayment`, the list's filter record and the read of
// one live receipt.
//
// Texts are taken as sent when a record is read; trimming and the checks
// belong to the save, the validation and the cancellation.

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/decode.h"
#include "common/result.h"
#include "db/list_page.h"
#include "db/rows.h"
#include "db/sqlite.h"

namespace tolvane::workspace {

// ---------------------------------------------------------------------------
// Stored words (French, lower case, no accents), compared after trimming.

inline constexpr std::string_view kReceiptDraft = "brouillon";
inline constexpr std::string_view kReceiptValidated = "valide";
inline constexpr std::string_view kReceiptCancelled = "annulee";

// The kind word of a spare-part line; every other kind is a goods line.
inline constexpr std::string_view kReceiptLinePart = "part";

// The marker a validation leaves in `validation_schema` when it recorded
// the stock ids of its lines and the links of its money.
inline constexpr std::int64_t kReceiptValidationSchema = 24;

// ---------------------------------------------------------------------------
// The records.

// One goods receipt. `id` of 0 or less in a save request is a new receipt;
// `row_version` is the version the editor read. The validation links, the
// creation and deletion moments stay in the table.
struct InventoryReceiptRowDto {
    std::int64_t id = 0;
    std::string numero;
    // The registered supplier, 0 for none.
    std::int64_t supplier_id = 0;
    std::string supplier;
    std::string phone;
    std::string address;
    std::string nif;
    std::string rc;
    std::string ai;
    std::string nis;
    std::string date;
    // Total with taxes in DZD as the screen computed it; never recomputed.
    double total = 0.0;
    double discount_percent = 0.0;
    double tva_percent = 19.0;
    std::string other_tax_name;
    double other_tax_percent = 0.0;
    double timbre_amount = 0.0;
    std::string status;
    // The lines as JSON text (`ReceiptLine` below); a save stores it unread.
    std::string items_json;
    std::string notes;
    // Display name of the attached PDF; written by the attachments only.
    std::string receipt_pdf;
    std::string validated_at;
    std::int64_t row_version = 0;
};

// One line of a receipt: a good or a spare part, the stock row it fills
// (1 or more) or 0 to have the validation create one, the units received
// and the texts of a new stock row. A line carries the fields of both
// kinds; those of the other kind travel with it unused.
struct ReceiptLine {
    std::string kind;
    std::int64_t stock_id = 0;
    std::int64_t quantity = 0;
    double buy_price = 0.0;
    double sell_price = 0.0;
    std::string product_name;
    std::string brand;
    std::string model;
    std::string category;
    std::string imei;
    std::string color;
    std::string ram;
    std::string storage;
    std::string cpu;
    std::string gpu;
    std::string battery_health;
    std::string name;
    std::string compatible_with;
    std::string part_type;
    std::string location;
    std::string barcode;

    friend bool operator==(const ReceiptLine&, const ReceiptLine&) = default;
};

// What was paid to the supplier at reception, and the terms of the rest.
struct ReceiptValidatePayment {
    double paid_now = 0.0;
    std::string payment_method;
    std::string payment_account;
    std::string due_date;
    std::string note;
};

// The list's filters: a search text and a status word, both empty when
// absent.
using InventoryReceiptsListFiltersDto = db::InventoryReceiptsListFiltersDto;

// ---------------------------------------------------------------------------
// Lines.

// True for a spare-part line: its kind, trimmed of Unicode white space, is
// exactly "part".
bool receipt_line_is_part(const ReceiptLine& line);

// The name of a line: a spare part's trimmed name; a good's trimmed product
// name, else its trimmed brand and model that are not empty joined with
// " - ". May be empty.
std::string receipt_line_designation(const ReceiptLine& line);

// The lines of an items text, in array order. The text must be one JSON
// array (white space around it allowed) of lines, each an object (the 21
// keys exactly, others skipped, one of them twice refused, absent ones at
// their defaults) or an array of at most 21 values in field order. The
// fault text is the reader's description followed by " at line {} column
// {}"; a fault found once the text was read (a value of the wrong kind, a
// repeated key) is placed at the end of the text.
Result<std::vector<ReceiptLine>, Failure> receipt_lines_from_json(std::string_view items_json);

// The items text of `lines`: every line with all 21 keys in field order,
// compact, texts as they are.
std::string receipt_lines_to_json(const std::vector<ReceiptLine>& lines);

// ---------------------------------------------------------------------------
// Reads of one live receipt, on the caller's connection and in whatever
// transaction it holds. No live row is the database layer's "Query
// returned no rows"; a column of the wrong storage class is its
// column-type error.

db::DbResult<InventoryReceiptRowDto> inventory_receipt_load_by_id(db::Connection& connection,
                                                                  std::int64_t id);

// "SELECT <columns> FROM inventory_receipts", to which every read of whole
// receipts appends its condition.
const std::string& inventory_receipt_select();

}  // namespace tolvane::workspace

namespace tolvane::decode {

// `id`, `numero`, `supplier`, `date`, `total` and `status` are required;
// every other key takes its default (`tvaPercent` 19) when absent; null is
// refused everywhere. A key given twice is refused with "duplicate field
// `{}`"; the array form takes 18 to 23 values. Written with all 23 keys in
// this order.
template <>
struct Record<workspace::InventoryReceiptRowDto> {
    using R = workspace::InventoryReceiptRowDto;
    static constexpr std::string_view name = "InventoryReceiptRowDto";
    static constexpr Repeated repeated = Repeated::Refuse;
    static constexpr auto fields = std::make_tuple(
        field("id", &R::id), field("numero", &R::numero),
        field("supplierId", &R::supplier_id, Default{}), field("supplier", &R::supplier),
        field("phone", &R::phone, Default{}), field("address", &R::address, Default{}),
        field("nif", &R::nif, Default{}), field("rc", &R::rc, Default{}),
        field("ai", &R::ai, Default{}), field("nis", &R::nis, Default{}),
        field("date", &R::date), field("total", &R::total),
        field("discountPercent", &R::discount_percent, Default{}),
        field("tvaPercent", &R::tva_percent, Default{19.0}),
        field("otherTaxName", &R::other_tax_name, Default{}),
        field("otherTaxPercent", &R::other_tax_percent, Default{}),
        field("timbreAmount", &R::timbre_amount, Default{}), field("status", &R::status),
        field("itemsJson", &R::items_json, Default{}), field("notes", &R::notes, Default{}),
        field("receiptPdf", &R::receipt_pdf, Default{}),
        field("validatedAt", &R::validated_at, Default{}),
        field("rowVersion", &R::row_version, Default{}));
};

// Every key may be absent; a key given twice is refused.
template <>
struct Record<workspace::ReceiptLine> {
    using R = workspace::ReceiptLine;
    static constexpr std::string_view name = "ReceiptLine";
    static constexpr Repeated repeated = Repeated::Refuse;
    static constexpr auto fields = std::make_tuple(
        field("kind", &R::kind, Default{}), field("stockId", &R::stock_id, Default{}),
        field("quantity", &R::quantity, Default{}), field("buyPrice", &R::buy_price, Default{}),
        field("sellPrice", &R::sell_price, Default{}),
        field("productName", &R::product_name, Default{}), field("brand", &R::brand, Default{}),
        field("model", &R::model, Default{}), field("category", &R::category, Default{}),
        field("imei", &R::imei, Default{}), field("color", &R::color, Default{}),
        field("ram", &R::ram, Default{}), field("storage", &R::storage, Default{}),
        field("cpu", &R::cpu, Default{}), field("gpu", &R::gpu, Default{}),
        field("batteryHealth", &R::battery_health, Default{}), field("name", &R::name, Default{}),
        field("compatibleWith", &R::compatible_with, Default{}),
        field("partType", &R::part_type, Default{}), field("location", &R::location, Default{}),
        field("barcode", &R::barcode, Default{}));
};

// Every key may be absent; a key given twice is refused; the array form
// takes at most 5 values. Read only.
template <>
struct Record<workspace::ReceiptValidatePayment> {
    using R = workspace::ReceiptValidatePayment;
    static constexpr std::string_view name = "ReceiptValidatePayment";
    static constexpr Repeated repeated = Repeated::Refuse;
    static constexpr auto fields = std::make_tuple(
        field("paidNow", &R::paid_now, Default{}),
        field("paymentMethod", &R::payment_method, Default{}),
        field("paymentAccount", &R::payment_account, Default{}),
        field("dueDate", &R::due_date, Default{}), field("note", &R::note, Default{}));
};

}  // namespace tolvane::decode

namespace tolvane::db {

// The columns every read of whole receipts selects, each expression named
// after its column: the columns a NULL may reach read their default, the
// five amounts are cast to real (a text becomes its numeric prefix);
// `id`, `numero`, `supplier`, `date` and `status` are read strictly, and so
// are `supplier_id` and `row_version` past their COALESCE.
template <>
struct Row<workspace::InventoryReceiptRowDto> {
    using R = workspace::InventoryReceiptRowDto;
    static constexpr std::string_view table = "inventory_receipts";
    static constexpr auto columns = std::make_tuple(
        column("id", &R::id), column("numero", &R::numero),
        column("supplier_id", &R::supplier_id).coalesced("0"), column("supplier", &R::supplier),
        column("phone", &R::phone).coalesced("''"), column("address", &R::address).coalesced("''"),
        column("nif", &R::nif).coalesced("''"), column("rc", &R::rc).coalesced("''"),
        column("ai", &R::ai).coalesced("''"), column("nis", &R::nis).coalesced("''"),
        column("date", &R::date),
        column("total", &R::total).read_as("CAST(total AS REAL) AS total"),
        column("discount_percent", &R::discount_percent)
            .read_as("CAST(COALESCE(discount_percent, 0) AS REAL) AS discount_percent"),
        column("tva_percent", &R::tva_percent)
            .read_as("CAST(COALESCE(tva_percent, 19) AS REAL) AS tva_percent"),
        column("other_tax_name", &R::other_tax_name).coalesced("''"),
        column("other_tax_percent", &R::other_tax_percent)
            .read_as("CAST(COALESCE(other_tax_percent, 0) AS REAL) AS other_tax_percent"),
        column("timbre_amount", &R::timbre_amount)
            .read_as("CAST(COALESCE(timbre_amount, 0) AS REAL) AS timbre_amount"),
        column("status", &R::status), column("items_json", &R::items_json).coalesced("'[]'"),
        column("notes", &R::notes).coalesced("''"),
        column("receipt_pdf", &R::receipt_pdf).coalesced("''"),
        column("validated_at", &R::validated_at).coalesced("''"),
        column("row_version", &R::row_version).coalesced("0"));
};

}  // namespace tolvane::db

#pragma once

// The delivery note records: one row of `delivery_notes` as the delivery
// note screen, the document conversions and the client stations exchange
// it. This header holds the stored words, `DeliveryNoteRowDto` with its
// wire description (which also writes it) and its row description (the
// SELECT list of every read of whole notes), the list's filter record, the
// stock lines a note's items text holds, and the read of one live note.
//
// Texts are taken as sent when a record is read; trimming and the word
// checks belong to the save.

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
// Stored words (French, lower case, no accents).

// Delivered: the note holds its stock lines out of stock.
inline constexpr std::string_view kDeliveryDelivered = "livre";
inline constexpr std::string_view kDeliveryPreparing = "en_preparation";
inline constexpr std::string_view kDeliveryCancelled = "annulee";

inline constexpr std::string_view kDeliveryClientPerson = "particulier";
inline constexpr std::string_view kDeliveryClientCompany = "entreprise";

// The two kinds of stock a line may be picked from.
inline constexpr std::string_view kDeliveryLineGood = "good";
inline constexpr std::string_view kDeliveryLinePart = "part";

// ---------------------------------------------------------------------------
// The records.

// One delivery note. `id` of 0 or less in a save request is a new note;
// `row_version` is the version the editor read. The stock flag and the
// deletion moment stay in the table.
struct DeliveryNoteRowDto {
    std::int64_t id = 0;
    std::string numero;
    std::string client;
    std::string client_type;
    std::string phone;
    std::string address;
    std::string nif;
    std::string rc;
    std::string ai;
    std::string nis;
    std::string date;
    // Total in DZD as the screen computed it from the lines.
    double total = 0.0;
    std::string status;
    // The lines as JSON text; the save reads their stock references.
    std::string items_json;
    std::string notes;
    std::string ref_document;
    std::string driver_name;
    std::string vehicle;
    std::int64_t row_version = 0;
};

// The list's filters: a search text and a status word, both empty when
// absent, decoded by db::list_filters_search_status.
using DeliveryNotesListFiltersDto = db::DeliveryNotesListFiltersDto;

// One line of a note that moves stock: a good or a part, its id (1 or
// more) and the units handed over (1 or more).
struct DeliveryNoteStockLine {
    std::string_view kind;
    std::int64_t source_id = 0;
    std::int64_t quantity = 0;

    friend bool operator==(const DeliveryNoteStockLine&, const DeliveryNoteStockLine&) = default;
};

// The stock lines of an items text, in array order. The trimmed text must
// be JSON ("Invalid items_json: <reader's message>") holding an array
// ("items_json must be an array"). An element gives a line when it is an
// object whose kind (`sourceKind`, or `source_kind` when that key is
// absent; a string, trimmed) is exactly "good" or "part", whose id
// (`sourceId`, or `source_id` when that key is absent) is a JSON integer of
// 1 or more, and whose `quantity` is a number that comes to 1 or more: an
// integer as it is (one beyond the signed 64-bit range counts as its
// largest value), a fraction rounded to the nearest integer, halves away
// from zero, and held to the signed 64-bit range. Every other element
// moves nothing.
Result<std::vector<DeliveryNoteStockLine>, CommandError> delivery_note_items_parse(
    std::string_view items_json);

// The quantity of a line's JSON number as the stock sees it: an integer as
// it is (above the signed range: its largest value), a fraction rounded
// half away from zero and held to the signed range.
std::int64_t delivery_line_quantity(double value);

// ---------------------------------------------------------------------------
// Reads of one live note, on the caller's connection. No live row is the
// database layer's "Query returned no rows"; a column of the wrong storage
// class is its column-type error.

db::DbResult<DeliveryNoteRowDto> delivery_note_load_by_id(db::Connection& connection,
                                                          std::int64_t id);

// The SELECT list with its table: "SELECT <columns> FROM delivery_notes",
// to which every read of whole notes appends its condition.
const std::string& delivery_note_select();

}  // namespace tolvane::workspace

namespace tolvane::decode {

// The first fifteen keys are required; `refDocument`, `driverName` and
// `vehicle` take the empty text and `rowVersion` 0 when absent; null is
// refused everywhere, a default included. An object's members are read in
// the byte order of their names and, as in every argument object, a name
// given twice keeps its last value; the array form takes 15 to 19 values.
// Written with all 19 keys in this order.
template <>
struct Record<workspace::DeliveryNoteRowDto> {
    using R = workspace::DeliveryNoteRowDto;
    static constexpr std::string_view name = "DeliveryNoteRowDto";
    static constexpr Repeated repeated = Repeated::LastWins;
    static constexpr MemberOrder member_order = MemberOrder::ByName;
    static constexpr auto fields = std::make_tuple(
        field("id", &R::id), field("numero", &R::numero), field("client", &R::client),
        field("clientType", &R::client_type), field("phone", &R::phone),
        field("address", &R::address), field("nif", &R::nif), field("rc", &R::rc),
        field("ai", &R::ai), field("nis", &R::nis), field("date", &R::date),
        field("total", &R::total), field("status", &R::status), field("itemsJson", &R::items_json),
        field("notes", &R::notes), field("refDocument", &R::ref_document, Default{}),
        field("driverName", &R::driver_name, Default{}), field("vehicle", &R::vehicle, Default{}),
        field("rowVersion", &R::row_version, Default{}));
};

}  // namespace tolvane::decode

namespace tolvane::db {

// The columns every read of whole notes selects, each expression named
// after its column: the texts added to the table after its creation read
// NULL as their default, the total is a real. `id`, `numero`, `client`,
// `date` and `status` are read strictly. The writes are the save's own
// statements.
template <>
struct Row<workspace::DeliveryNoteRowDto> {
    using R = workspace::DeliveryNoteRowDto;
    static constexpr std::string_view table = "delivery_notes";
    static constexpr auto columns = std::make_tuple(
        column("id", &R::id), column("numero", &R::numero), column("client", &R::client),
        column("client_type", &R::client_type).coalesced("'particulier'"),
        column("phone", &R::phone).coalesced("''"), column("address", &R::address).coalesced("''"),
        column("nif", &R::nif).coalesced("''"), column("rc", &R::rc).coalesced("''"),
        column("ai", &R::ai).coalesced("''"), column("nis", &R::nis).coalesced("''"),
        column("date", &R::date),
        column("total", &R::total).read_as("CAST(total AS REAL) AS total"),
        column("status", &R::status), column("items_json", &R::items_json).coalesced("'[]'"),
        column("notes", &R::notes).coalesced("''"),
        column("ref_document", &R::ref_document).coalesced("''"),
        column("driver_name", &R::driver_name).coalesced("''"),
        column("vehicle", &R::vehicle).coalesced("''"),
        column("row_version", &R::row_version).coalesced("0"));
};

}  // namespace tolvane::db

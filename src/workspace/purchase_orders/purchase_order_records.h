#pragma once

// The purchase order record: one row of `purchase_orders`, as the purchase
// order screen and the client stations exchange it. This header holds the
// status words, `PurchaseOrderRowDto` with its wire description (which also
// writes it) and its row description (the SELECT list of every read of
// whole rows), the filter record of the list and the read of one live
// order by id.
//
// A purchase order is a record only: no stock, cash or debt moves with it.
// Texts, words and amounts are taken as sent when a record is read;
// trimming and the checks belong to the save.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "common/decode.h"
#include "db/list_page.h"
#include "db/rows.h"
#include "db/sqlite.h"

namespace tolvane::workspace {

// The four stored status words; no move from one to another is enforced.
enum class PurchaseOrderStatus { Draft, Sent, Received, Cancelled };

// One purchase order. `id` 0 or less in a save request is a new order;
// `row_version` is the version the editor read.
struct PurchaseOrderRowDto {
    std::int64_t id = 0;
    std::string numero;
    // The registered supplier, 0 for none (never checked against the
    // register).
    std::int64_t supplier_id = 0;
    std::string supplier;
    std::string phone;
    std::string address;
    std::string nif;
    std::string rc;
    std::string ai;
    std::string nis;
    std::string date;
    std::string expected_date;
    double total = 0.0;
    std::string status;
    // The lines as JSON text, stored and returned without being read.
    std::string items_json;
    std::string notes;
    std::int64_t row_version = 0;
};

// The filters of the list: a search text and a status word, both empty
// when absent.
struct PurchaseOrdersFiltersName {
    static constexpr std::string_view name = "PurchaseOrdersListFiltersDto";
};
using PurchaseOrdersListFiltersDto = db::SearchStatusFilters<PurchaseOrdersFiltersName>;

}  // namespace tolvane::workspace

namespace tolvane::decode {

template <>
struct Words<workspace::PurchaseOrderStatus> {
    using E = workspace::PurchaseOrderStatus;
    static constexpr std::array<std::pair<std::string_view, E>, 4> all{{
        {"brouillon", E::Draft},
        {"envoye", E::Sent},
        {"recu", E::Received},
        {"annulee", E::Cancelled},
    }};
};

// `supplierId`, `expectedDate` and `rowVersion` may be left out (0, empty,
// 0); every other key is required; null is refused everywhere, a default
// included. An object's members are read in the byte order of their names
// and a name given twice keeps its last value; the array form takes 16 or
// 17 values (an array that stops at `supplierId` or `expectedDate` is
// reported at the required field after it). Written with the 17 keys in
// this order.
template <>
struct Record<workspace::PurchaseOrderRowDto> {
    using R = workspace::PurchaseOrderRowDto;
    static constexpr std::string_view name = "PurchaseOrderRowDto";
    static constexpr Repeated repeated = Repeated::LastWins;
    static constexpr MemberOrder member_order = MemberOrder::ByName;
    static constexpr auto fields = std::make_tuple(
        field("id", &R::id), field("numero", &R::numero),
        field("supplierId", &R::supplier_id, Default{}), field("supplier", &R::supplier),
        field("phone", &R::phone), field("address", &R::address), field("nif", &R::nif),
        field("rc", &R::rc), field("ai", &R::ai), field("nis", &R::nis), field("date", &R::date),
        field("expectedDate", &R::expected_date, Default{}), field("total", &R::total),
        field("status", &R::status), field("itemsJson", &R::items_json),
        field("notes", &R::notes), field("rowVersion", &R::row_version, Default{}));
};

}  // namespace tolvane::decode

namespace tolvane::db {

// The columns every read of whole rows selects: the columns added to the
// table after its creation read NULL as their default, the total is read
// as a real; `numero`, `supplier`, `date`, `status` and the id are read
// strictly.
template <>
struct Row<workspace::PurchaseOrderRowDto> {
    using R = workspace::PurchaseOrderRowDto;
    static constexpr std::string_view table = "purchase_orders";
    static constexpr auto columns = std::make_tuple(
        column("id", &R::id), column("numero", &R::numero),
        column("supplier_id", &R::supplier_id).coalesced("0"), column("supplier", &R::supplier),
        column("phone", &R::phone).coalesced("''"), column("address", &R::address).coalesced("''"),
        column("nif", &R::nif).coalesced("''"), column("rc", &R::rc).coalesced("''"),
        column("ai", &R::ai).coalesced("''"), column("nis", &R::nis).coalesced("''"),
        column("date", &R::date), column("expected_date", &R::expected_date).coalesced("''"),
        column("total", &R::total).read_as("CAST(total AS REAL) AS total"),
        column("status", &R::status), column("items_json", &R::items_json).coalesced("'[]'"),
        column("notes", &R::notes).coalesced("''"),
        column("row_version", &R::row_version).coalesced("0"));
};

}  // namespace tolvane::db

namespace tolvane::workspace {

// The status a stored or sent word names once trimmed of Unicode white
// space, compared exactly (case included); none for any other text.
std::optional<PurchaseOrderStatus> purchase_order_status_of(std::string_view text);

// The stored text of a status.
std::string_view purchase_order_status_text(PurchaseOrderStatus status);

// "SELECT <columns> FROM purchase_orders", to which every read of whole
// rows appends its condition.
const std::string& purchase_order_select();

// The live order with that id, on the caller's connection. No live row is
// the database layer's "Query returned no rows"; a column of the wrong
// storage class is its column-type error.
db::DbResult<PurchaseOrderRowDto> purchase_order_load_by_id(db::Connection& connection,
                                                            std::int64_t id);

}  // namespace tolvane::workspace

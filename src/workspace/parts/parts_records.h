#pragma once

// The records of the spare-parts stock: the part as every command exchanges
// it (`PartItemDto`) and the filters of the parts list
// (`PartsListFiltersDto`), each with its wire description, and the part's
// row description (`db::Row<PartItemDto>`, at the end of this file: how
// each column of `parts` is read and stored) with the second one of the
// joined list.
//
// Both records are read from a command argument with the object's keys
// visited in ascending byte order (`read_record_sorted`), so the glue and
// the LAN dispatcher report the same failure for the same argument.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "common/decode.h"
#include "common/json.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "db/sqlite.h"
#include "workspace/goods/goods_records.h"
#include "workspace/goods/stock_rules.h"

namespace tolvane::workspace {

// One spare part in stock. Texts and numbers pass exactly as received or
// stored; the writes trim and clamp them.
struct PartItemDto {
    // Below 1: a part not stored yet.
    std::int64_t id = 0;
    std::string name;
    // The devices the part fits; "-" for none in the table.
    std::string compatible_with;
    // Kept in `part_type`.
    std::string type;
    std::string location;
    std::int64_t quantity = 0;
    double buy_price = 0;
    double sell_price = 0;
    // "-" for none in the table.
    std::string barcode;
    std::int64_t supplier_id = 0;
    // Filled by the list reads only; no write stores it.
    std::string supplier_name;
    // Set only by the receipt attachment commands; no write stores it.
    std::string supplier_receipt_pdf;
    // Input only: the quantity the editing screen started from. Present, the
    // edit applies the difference; never read from a row nor written.
    std::optional<std::int64_t> expected_quantity;
    std::int64_t row_version = 0;
};

// The filters of `parts_list_page`.
struct PartsListFiltersDto {
    // Free words sought in the parts search text.
    std::string search;
    // 0 or less: any supplier.
    std::int64_t supplier_id = 0;
};

// A part is written by its wire description: the thirteen output keys, in
// declared order (never `expectedQuantity`, which is input only).

// The `part` argument of `part_upsert`, object or array form.
decode::Decoded<PartItemDto> part_item_from_value(const json::Value& value);

// The `filters` argument of `parts_list_page`, object or array form.
decode::Decoded<PartsListFiltersDto> parts_list_filters_from_value(const json::Value& value);

// ---------------------------------------------------------------------------
// Rows.

// A text column where NULL reads as "-" (the table's "none" for the
// compatibility and the barcode); any other value as a stock text.
db::DbResult<std::string> part_text_or_dash_column(const db::Statement& row, int index);
// The stored form of the compatibility and the barcode: trimmed, "-" when
// nothing is left.
db::StoredValue part_trimmed_or_dash(const PartItemDto& part, const std::string& text);

// The columns of a part as the one-part read and the list read share them:
// up to `supplier_id`, then after the list's supplier name.
namespace parts_columns {
using R = PartItemDto;
using db::column;
using db::Written;
inline constexpr auto kLead = std::make_tuple(
    column("id", &R::id),
    column("name", &R::name, stock_text_column).stored(Written::Always, db::trimmed),
    column("compatible_with", &R::compatible_with, part_text_or_dash_column)
        .stored(Written::Always, part_trimmed_or_dash),
    column("part_type", &R::type, stock_optional_text_column).stored(Written::Always, db::trimmed),
    column("location", &R::location, stock_optional_text_column)
        .stored(Written::Always, db::trimmed),
    // The stock is written by the stock writes (stock_writes.h) once stored.
    column("quantity", &R::quantity).stored(Written::OnInsert, db::at_least_zero),
    column("buy_price", &R::buy_price).stored(Written::Always, db::at_least_zero),
    column("sell_price", &R::sell_price).stored(Written::Always, db::at_least_zero),
    column("barcode", &R::barcode, part_text_or_dash_column)
        .stored(Written::Always, part_trimmed_or_dash),
    column("supplier_id", &R::supplier_id, stock_int_or_zero_column)
        .stored(Written::Always, db::at_least_zero));
inline constexpr auto kTrail = std::make_tuple(
    column("supplier_receipt_pdf", &R::supplier_receipt_pdf, stock_optional_text_column)
        .coalesced("''"),
    column("row_version", &R::row_version, stock_row_version_column).coalesced("0"));
}  // namespace parts_columns

// The parts list's columns over `kPartListFrom`: the supplier's name after
// `supplier_id`.
struct PartListColumns {
    static constexpr std::string_view qualifier = "p";
    static constexpr auto columns =
        std::tuple_cat(parts_columns::kLead,
                       std::make_tuple(db::column("supplier_name", &PartItemDto::supplier_name,
                                                  stock_optional_text_column)
                                           .read_as("COALESCE(s.name, '') AS supplier_name")),
                       parts_columns::kTrail);
};

// The select list of the list reads (12 columns), over `kPartListFrom`, as
// the list toolkit takes it (a text fixed at compile time); the parts
// records test holds it to `PartListColumns`.
inline constexpr std::string_view kPartListSelect =
    "p.id, p.name, p.compatible_with, p.part_type, p.location, p.quantity, p.buy_price, "
    "p.sell_price, p.barcode, p.supplier_id, COALESCE(s.name, '') AS supplier_name, "
    "COALESCE(p.supplier_receipt_pdf, '') AS supplier_receipt_pdf, "
    "COALESCE(p.row_version, 0) AS row_version";

// A part whose supplier is missing or soft-deleted is still listed, with an
// empty supplier name.
inline constexpr std::string_view kPartListFrom =
    "parts p LEFT JOIN suppliers s ON s.id = p.supplier_id AND " TV_LIVE_ROW_OF(s);

// The current row of a statement over `kPartListSelect`.
db::DbResult<PartItemDto> part_item_from_list_row(const db::Statement& row);

}  // namespace tolvane::workspace

namespace tolvane::decode {

template <>
struct Record<workspace::PartItemDto> {
    using R = workspace::PartItemDto;
    static constexpr std::string_view name = "PartItemDto";
    static constexpr auto fields = std::make_tuple(
        field("id", &R::id), field("name", &R::name),
        field("compatibleWith", &R::compatible_with, Default{}), field("type", &R::type),
        field("location", &R::location, Default{}), field("quantity", &R::quantity),
        field("buyPrice", &R::buy_price), field("sellPrice", &R::sell_price),
        field("barcode", &R::barcode, Default{}), field("supplierId", &R::supplier_id, Default{}),
        field("supplierName", &R::supplier_name, Default{}),
        field("supplierReceiptPdf", &R::supplier_receipt_pdf, Default{}),
        field("expectedQuantity", &R::expected_quantity, Default{}, InputOnly{}),
        field("rowVersion", &R::row_version, Default{}));
};

template <>
struct Record<workspace::PartsListFiltersDto> {
    using R = workspace::PartsListFiltersDto;
    static constexpr std::string_view name = "PartsListFiltersDto";
    static constexpr auto fields = std::make_tuple(field("search", &R::search, Default{}),
                                                   field("supplierId", &R::supplier_id, Default{}));
};

// The glue and the LAN dispatcher read both records through these.
template <>
struct Decoder<workspace::PartItemDto> {
    static Decoded<workspace::PartItemDto> read(const json::Value& v) {
        return workspace::part_item_from_value(v);
    }
};

template <>
struct Decoder<workspace::PartsListFiltersDto> {
    static Decoded<workspace::PartsListFiltersDto> read(const json::Value& v) {
        return workspace::parts_list_filters_from_value(v);
    }
};

}  // namespace tolvane::decode

template <>
struct tolvane::db::Row<tolvane::workspace::PartItemDto> {
    static constexpr std::string_view table = "parts";
    static constexpr auto columns =
        std::tuple_cat(workspace::parts_columns::kLead, workspace::parts_columns::kTrail);
};

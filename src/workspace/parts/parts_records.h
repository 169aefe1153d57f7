#pragma once

// The records of the spare-parts stock: the part as every command exchanges
// it (`PartItemDto`) and the filters of the parts list
// (`PartsListFiltersDto`), each with its wire description and the reading
// of a part from the rows of `parts`.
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
#include "db/sqlite.h"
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
    // Stored in `part_type`.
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

// The thirteen output keys, in declared order (never `expectedQuantity`).
json::Value to_json(const PartItemDto& part);

// The `part` argument of `part_upsert`, object or array form.
decode::Decoded<PartItemDto> part_item_from_value(const json::Value& value);

// The `filters` argument of `parts_list_page`, object or array form.
decode::Decoded<PartsListFiltersDto> parts_list_filters_from_value(const json::Value& value);

// The select list of the one-part read, from `parts` alone (11 columns).
inline constexpr std::string_view kPartSingleSelect =
    "id, name, compatible_with, part_type, location, quantity, buy_price, sell_price, barcode, "
    "supplier_id, COALESCE(supplier_receipt_pdf, '') AS supplier_receipt_pdf, "
    "COALESCE(row_version, 0) AS row_version";

// The select list of the list reads (12 columns), over `kPartListFrom`.
inline constexpr std::string_view kPartListSelect =
    "p.id, p.name, p.compatible_with, p.part_type, p.location, p.quantity, p.buy_price, "
    "p.sell_price, p.barcode, p.supplier_id, COALESCE(s.name, '') AS supplier_name, "
    "COALESCE(p.supplier_receipt_pdf, '') AS supplier_receipt_pdf, "
    "COALESCE(p.row_version, 0) AS row_version";

// A part whose supplier is missing or soft-deleted is still listed, with an
// empty supplier name.
inline constexpr std::string_view kPartListFrom =
    "parts p LEFT JOIN suppliers s ON s.id = p.supplier_id AND COALESCE(s.deleted_at, '') = ''";

// The current row of a statement over `kPartSingleSelect`; the supplier
// name stays empty.
db::DbResult<PartItemDto> part_item_from_row(const db::Statement& row);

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
        field("expectedQuantity", &R::expected_quantity, Default{}),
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

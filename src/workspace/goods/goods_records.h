#pragma once

// The records of the goods stock: the stock item as the commands exchange
// it, the filters of the goods list and figures, and the figures
// themselves; each with its wire description and, for the item, its row
// description (`db::Row<GoodsItemDto>`: how each column is read and
// stored, at the end of this file) and the second one of the joined list
// with the live supplier's name.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/decode.h"
#include "common/json.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "db/sqlite.h"
#include "workspace/goods/stock_rules.h"

namespace tolvane::workspace {

// One item of sellable goods. Read from an argument it is kept exactly as
// received (nothing trimmed or checked); read from a row only its category
// goes through `goods_category_normalize`.
struct GoodsItemDto {
    std::int64_t id = 0;
    std::string product_name;
    std::string brand;
    std::string model;
    std::string category;
    std::int64_t quantity = 0;
    double buy_price = 0;
    double sell_price = 0;
    std::string barcode;
    std::string imei;
    std::string status;
    std::string color;
    std::string ram;
    std::string storage;
    std::string cpu;
    std::string gpu;
    std::string battery_health;
    std::string date;
    std::int64_t supplier_id = 0;
    // Output only: the live supplier's name, filled by the list reads.
    std::string supplier_name;
    std::string supplier_receipt_pdf;
    // Input only: the stock the editing screen started from; an edit then
    // applies the difference. Never read from a row, never written.
    std::optional<std::int64_t> expected_quantity;
    std::int64_t row_version = 0;
};

// The filters of the goods list and figures. Every field may be left out;
// the price bounds stay as typed.
struct GoodsListFiltersDto {
    std::string search;
    std::string category;
    std::string status;
    std::string brand;
    std::string min_buy_price;
    std::string max_buy_price;
    std::string min_sell_price;
    std::string max_sell_price;
    std::int64_t supplier_id = 0;
};

// The stock figures of `goods_stats` and their trends in percent.
struct GoodsStats {
    std::int64_t total_products = 0;
    std::int64_t total_quantity = 0;
    double stock_value_buy = 0;
    std::int64_t low_or_out = 0;
    double total_trend_pct = 0;
    double qty_trend_pct = 0;
    double value_trend_pct = 0;
    double risk_trend_pct = 0;
};

// Reading from a command argument (object, keys in ascending byte order,
// or array by position), with the JSON reader's messages.
decode::Decoded<GoodsItemDto> goods_item_from_value(const json::Value& value);
decode::Decoded<GoodsListFiltersDto> goods_list_filters_from_value(const json::Value& value);

// A good is written by its wire description: the twenty-two output keys in
// declared order, `expectedQuantity` never (it is input only).

// The eight figures, integers as JSON integers, the rest as numbers.
json::Value goods_stats_to_value(const GoodsStats& stats);
inline json::Value to_json(const GoodsStats& stats) { return goods_stats_to_value(stats); }

// ---------------------------------------------------------------------------
// Rows.

// Text column readers of the stock rows: a stored TEXT that is valid UTF-8
// (anything else fails with the layer's message); the optional one reads
// NULL as the empty text.
db::DbResult<std::string> stock_text_column(const db::Statement& row, int index);
db::DbResult<std::string> stock_optional_text_column(const db::Statement& row, int index);
// The integer of the column named `name` (ASCII letters in any case),
// wherever it stands; 0 when there is none or it holds no integer.
std::int64_t stock_int_column_by_name(const db::Statement& row, std::string_view name);
// Integer readers that never fail: the integer stored, 0 for NULL or
// anything else; the row version is found by its name wherever it stands
// (`stock_int_column_by_name`), so a select list without it reads 0.
db::DbResult<std::int64_t> stock_int_or_zero_column(const db::Statement& row, int index);
db::DbResult<std::int64_t> stock_row_version_column(const db::Statement& row, int index);

// A category read from a row: a stock text, through
// `goods_category_normalize`.
db::DbResult<std::string> goods_category_column(const db::Statement& row, int index);

// The stored forms the description needs beyond trimming and raising to 0.
db::StoredValue goods_category_stored(const GoodsItemDto& good, const std::string& category);
// The status word of the quantity as stored (raised to 0).
db::StoredValue goods_status_stored(const GoodsItemDto& good, const std::string& status);

// The columns of a good as the single-good read and the list read share
// them: up to `supplier_id`, then after the list's supplier name.
namespace goods_columns {
using R = GoodsItemDto;
using db::column;
using db::Written;
inline constexpr auto kLead = std::make_tuple(
    column("id", &R::id),
    column("product_name", &R::product_name, stock_text_column)
        .stored(Written::Always, db::trimmed),
    column("brand", &R::brand, stock_text_column).stored(Written::Always, db::trimmed),
    column("model", &R::model, stock_text_column).stored(Written::Always, db::trimmed),
    column("category", &R::category, goods_category_column)
        .stored(Written::Always, goods_category_stored),
    // The stock is written by the stock writes (stock_writes.h) once stored.
    column("quantity", &R::quantity).stored(Written::OnInsert, db::at_least_zero),
    column("buy_price", &R::buy_price).stored(Written::Always, db::at_least_zero),
    column("sell_price", &R::sell_price).stored(Written::Always, db::at_least_zero),
    column("barcode", &R::barcode, stock_optional_text_column).stored(Written::Always, db::trimmed),
    column("imei", &R::imei, stock_optional_text_column).stored(Written::Always, db::trimmed),
    column("status", &R::status, stock_text_column).stored(Written::OnInsert, goods_status_stored),
    column("color", &R::color, stock_optional_text_column).stored(Written::Always, db::trimmed),
    column("ram", &R::ram, stock_optional_text_column).stored(Written::Always, db::trimmed),
    column("storage", &R::storage, stock_optional_text_column).stored(Written::Always, db::trimmed),
    column("cpu", &R::cpu, stock_optional_text_column).stored(Written::Always, db::trimmed),
    column("gpu", &R::gpu, stock_optional_text_column).stored(Written::Always, db::trimmed),
    column("battery_health", &R::battery_health, stock_optional_text_column)
        .stored(Written::Always, db::trimmed),
    column("date", &R::date, stock_text_column).stored(Written::Always, db::trimmed),
    column("supplier_id", &R::supplier_id, stock_int_or_zero_column)
        .stored(Written::Always, db::at_least_zero));
// Set by the receipt attachment commands only.
inline constexpr auto kTrail = std::make_tuple(
    column("supplier_receipt_pdf", &R::supplier_receipt_pdf, stock_optional_text_column)
        .coalesced("''"),
    column("row_version", &R::row_version, stock_row_version_column).coalesced("0"));
}  // namespace goods_columns

// The goods list's columns over `kGoodsListFrom`: the supplier's name after
// `supplier_id`.
struct GoodsListColumns {
    static constexpr std::string_view qualifier = "g";
    static constexpr auto columns =
        std::tuple_cat(goods_columns::kLead,
                       std::make_tuple(db::column("supplier_name", &GoodsItemDto::supplier_name,
                                                  stock_optional_text_column)
                                           .read_as("COALESCE(s.name, '') AS supplier_name")),
                       goods_columns::kTrail);
};

// The select list of the list reads (22 columns), over `kGoodsListFrom`,
// as the list toolkit takes it (a text fixed at compile time); the goods
// records test holds it to `GoodsListColumns`.
inline constexpr std::string_view kGoodsListSelect =
    "g.id, g.product_name, g.brand, g.model, g.category, g.quantity, g.buy_price, "
    "g.sell_price, g.barcode, g.imei, g.status, g.color, g.ram, g.storage, g.cpu, g.gpu, "
    "g.battery_health, g.date, g.supplier_id, COALESCE(s.name, '') AS supplier_name, "
    "COALESCE(g.supplier_receipt_pdf, '') AS supplier_receipt_pdf, "
    "COALESCE(g.row_version, 0) AS row_version";

// A good whose supplier is missing or soft-deleted is still listed, with an
// empty supplier name.
inline constexpr std::string_view kGoodsListFrom =
    "goods g LEFT JOIN suppliers s ON s.id = g.supplier_id AND " TV_LIVE_ROW_OF(s);

// The current row of a statement over `kGoodsListSelect`.
db::DbResult<GoodsItemDto> goods_item_from_list_row(const db::Statement& row);

}  // namespace tolvane::workspace

namespace tolvane::decode {

template <>
struct Record<workspace::GoodsItemDto> {
    using R = workspace::GoodsItemDto;
    static constexpr std::string_view name = "GoodsItemDto";
    static constexpr auto fields = std::make_tuple(
        field("id", &R::id), field("productName", &R::product_name), field("brand", &R::brand),
        field("model", &R::model), field("category", &R::category), field("quantity", &R::quantity),
        field("buyPrice", &R::buy_price), field("sellPrice", &R::sell_price),
        field("barcode", &R::barcode, Default{}), field("imei", &R::imei, Default{}),
        field("status", &R::status), field("color", &R::color, Default{}),
        field("ram", &R::ram, Default{}), field("storage", &R::storage, Default{}),
        field("cpu", &R::cpu, Default{}), field("gpu", &R::gpu, Default{}),
        field("batteryHealth", &R::battery_health, Default{}), field("date", &R::date),
        field("supplierId", &R::supplier_id, Default{}),
        field("supplierName", &R::supplier_name, Default{}),
        field("supplierReceiptPdf", &R::supplier_receipt_pdf, Default{}),
        field("expectedQuantity", &R::expected_quantity, Default{}, InputOnly{}),
        field("rowVersion", &R::row_version, Default{}));
};

template <>
struct Record<workspace::GoodsListFiltersDto> {
    using R = workspace::GoodsListFiltersDto;
    static constexpr std::string_view name = "GoodsListFiltersDto";
    static constexpr auto fields = std::make_tuple(
        field("search", &R::search, Default{}), field("category", &R::category, Default{}),
        field("status", &R::status, Default{}), field("brand", &R::brand, Default{}),
        field("minBuyPrice", &R::min_buy_price, Default{}),
        field("maxBuyPrice", &R::max_buy_price, Default{}),
        field("minSellPrice", &R::min_sell_price, Default{}),
        field("maxSellPrice", &R::max_sell_price, Default{}),
        field("supplierId", &R::supplier_id, Default{}));
};

template <>
struct Record<workspace::GoodsStats> {
    using R = workspace::GoodsStats;
    static constexpr std::string_view name = "GoodsStats";
    static constexpr auto fields = std::make_tuple(
        field("totalProducts", &R::total_products), field("totalQuantity", &R::total_quantity),
        field("stockValueBuy", &R::stock_value_buy), field("lowOrOut", &R::low_or_out),
        field("totalTrendPct", &R::total_trend_pct), field("qtyTrendPct", &R::qty_trend_pct),
        field("valueTrendPct", &R::value_trend_pct), field("riskTrendPct", &R::risk_trend_pct));
};

// The glue and the LAN dispatcher read the arguments through these.
template <>
struct Decoder<workspace::GoodsItemDto> {
    static Decoded<workspace::GoodsItemDto> read(const json::Value& v) {
        return workspace::goods_item_from_value(v);
    }
};

template <>
struct Decoder<workspace::GoodsListFiltersDto> {
    static Decoded<workspace::GoodsListFiltersDto> read(const json::Value& v) {
        return workspace::goods_list_filters_from_value(v);
    }
};

}  // namespace tolvane::decode

template <>
struct tolvane::db::Row<tolvane::workspace::GoodsItemDto> {
    static constexpr std::string_view table = "goods";
    static constexpr auto columns =
        std::tuple_cat(workspace::goods_columns::kLead, workspace::goods_columns::kTrail);
};

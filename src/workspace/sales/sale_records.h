#pragma once

// The records of the sales register: `SaleRowDto`, one line of a counter
// ticket (one row of `sales_register`), with its wire description (which
// also writes it) and its row description, and `SalesRegisterListFiltersDto`,
// the filters of the register's list page.
//
// A line names the stock it was sold from by `sourceKind` ("good" or
// "part") and `sourceId`. The four credit fields travel only in a request:
// the ticket commit turns them into the ticket's debt and down payment,
// whose ids the row keeps in `pos_debt_id` and `pos_acompte_cash_id`; every
// record the back end sends was read from a row, so they are false, 0, 0
// and the empty text there. `recorded_at`, `cogs_dzd`, the two links and
// `deleted_at` have no field.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "common/decode.h"
#include "db/rows.h"
#include "db/sqlite.h"

namespace tolvane::workspace {

// The two stock sources a line may name, compared byte for byte.
inline constexpr std::string_view kSaleSourceGood = "good";
inline constexpr std::string_view kSaleSourcePart = "part";

struct SaleRowDto {
    // 0 or less in a request that creates a line.
    std::int64_t id = 0;
    std::string item;
    std::int64_t quantity = 0;
    double unit_price = 0.0;
    double total = 0.0;
    // "YYYY-MM-DD" as the point-of-sale screen sends it.
    std::string date;
    std::optional<std::string> source_kind;
    std::optional<std::int64_t> source_id;
    std::string customer_name;
    std::string customer_phone;
    // Credit lines stay out of the cash totals.
    bool is_credit = false;
    // Request only: the line that closes a credit ticket, the debt it
    // leaves, the down payment taken at the till and the debt's
    // description.
    bool finalize_pos_debt = false;
    double pos_debt_amount = 0.0;
    double pos_debt_paid_amount = 0.0;
    std::string pos_debt_description;

    friend bool operator==(const SaleRowDto&, const SaleRowDto&) = default;
};

struct SalesRegisterListFiltersDto {
    std::string search;
    std::string date_from;
    std::string date_to;
    // The "Total min." field as typed: read as a number by the list.
    std::string min_total;
};

// The stored source kind: absent when the text is empty after trimming
// Unicode white space, else the stored text unchanged; NULL reads as
// absent.
db::DbResult<std::optional<std::string>> sale_source_kind_read(const db::Statement& row, int index);

}  // namespace tolvane::workspace

namespace tolvane::decode {

// `id`, `item`, `quantity`, `unitPrice`, `total` and `date` are required (the
// array form needs 6 to 15 values); null is taken only by `sourceKind` and
// `sourceId`; unknown keys are skipped. Written with all fifteen keys in
// this order.
template <>
struct Record<workspace::SaleRowDto> {
    using R = workspace::SaleRowDto;
    static constexpr std::string_view name = "SaleRowDto";
    static constexpr auto fields = std::make_tuple(
        field("id", &R::id), field("item", &R::item), field("quantity", &R::quantity),
        field("unitPrice", &R::unit_price), field("total", &R::total), field("date", &R::date),
        field("sourceKind", &R::source_kind, Default{}),
        field("sourceId", &R::source_id, Default{}),
        field("customerName", &R::customer_name, Default{}),
        field("customerPhone", &R::customer_phone, Default{}),
        field("isCredit", &R::is_credit, Default{}),
        field("finalizePosDebt", &R::finalize_pos_debt, Default{}),
        field("posDebtAmount", &R::pos_debt_amount, Default{}),
        field("posDebtPaidAmount", &R::pos_debt_paid_amount, Default{}),
        field("posDebtDescription", &R::pos_debt_description, Default{}));
};

// Four texts, each empty when absent; null refused.
template <>
struct Record<workspace::SalesRegisterListFiltersDto> {
    using R = workspace::SalesRegisterListFiltersDto;
    static constexpr std::string_view name = "SalesRegisterListFiltersDto";
    static constexpr auto fields = std::make_tuple(
        field("search", &R::search, Default{}), field("dateFrom", &R::date_from, Default{}),
        field("dateTo", &R::date_to, Default{}), field("minTotal", &R::min_total, Default{}));
};

}  // namespace tolvane::decode

namespace tolvane::db {

// Every read of sale rows: the eleven stored fields by position (the
// customer's texts read NULL as empty, `is_credit` NULL as 0 and any other
// integer than 0 as true). The writes name their columns themselves
// (sale_lines.cpp): a line stores more than its record holds.
template <>
struct Row<workspace::SaleRowDto> {
    using R = workspace::SaleRowDto;
    static constexpr std::string_view table = "sales_register";
    static constexpr auto columns = std::make_tuple(
        column("id", &R::id), column("item", &R::item), column("quantity", &R::quantity),
        column("unit_price", &R::unit_price), column("total", &R::total), column("date", &R::date),
        column("source_kind", &R::source_kind, &workspace::sale_source_kind_read),
        column("source_id", &R::source_id),
        column("customer_name", &R::customer_name, &text_or_empty),
        column("customer_phone", &R::customer_phone, &text_or_empty),
        column("is_credit", &R::is_credit, &flag_non_zero).coalesced("0"));
};

}  // namespace tolvane::db

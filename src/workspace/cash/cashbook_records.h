#pragma once

// The cashbook's records: the filters of one request, one line, the totals
// of one payment method and the page that comes back. The cashbook has no
// table: its lines are derived on each call (cashbook.h), and a line's row
// description reads the columns of that derived set.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/decode.h"
#include "db/rows.h"

namespace tolvane::workspace {

// The sources of a line, as stored in the line and as a filter names them.
inline constexpr std::string_view kCashbookPayment = "payment";
inline constexpr std::string_view kCashbookSale = "sale";
inline constexpr std::string_view kCashbookManual = "manual";
inline constexpr std::string_view kCashbookPayroll = "payroll";
// The method shown and totalled for a line that records none.
inline constexpr std::string_view kCashbookCashMethod = "نقدي";

// The filters of one cashbook request; every field is a text (a list of
// texts for the category) that is empty when absent. Each is trimmed of
// Unicode white space before use; a value outside its words filters
// nothing (cashbook.h).
struct CashbookListFiltersDto {
    std::string search = {};
    std::string entry_type = {};
    std::string source = {};
    std::string sort_by = {};
    std::string since_recorded_at = {};
    std::vector<std::string> category_variants = {};
};

// One line of the cashbook. The optional fields are null outside their
// source: `repair_id` for all but repair payments, `sale_item` and
// `sale_qty` for all but sales, `manual_label` and `manual_category` for
// repair payments and sales. `repair_client` is an empty text, not null,
// outside repair payments.
struct CashbookEntryDto {
    std::string row_id;
    std::string source;
    std::string entry_type;
    double amount = 0.0;
    std::string date;
    std::string payment_method;
    std::string note;
    std::optional<std::int64_t> repair_id;
    std::optional<std::string> repair_client;
    std::optional<std::string> sale_item;
    std::optional<std::int64_t> sale_qty;
    std::optional<std::string> manual_label;
    std::optional<std::string> manual_category;
    std::string recorded_at;
};

// The totals of one payment method (its text before " — ", trimmed, or
// "نقدي" when empty) over the lines that pass the filters.
struct CashbookMethodTotalsDto {
    std::string method;
    bool is_cash = false;
    double total_in = 0.0;
    double total_out = 0.0;
    std::int64_t count_in = 0;
    std::int64_t count_out = 0;
};

// One page and the totals of every line that passes the filters.
struct CashbookPageDto {
    std::vector<CashbookEntryDto> items;
    std::int64_t total_count = 0;
    double total_in = 0.0;
    double total_out = 0.0;
    double sales_in = 0.0;
    double repairs_in = 0.0;
    // Lines of source "manual" only: payroll lines are not counted.
    std::int64_t manual_count = 0;
    std::vector<CashbookMethodTotalsDto> method_breakdown;
};

}  // namespace tolvane::workspace

namespace tolvane::decode {

// Every key may be absent (its default); a present key holds a string (the
// category a list of strings), null refused; other keys are ignored. Also
// read from an array of at most six values in this order.
template <>
struct Record<workspace::CashbookListFiltersDto> {
    using R = workspace::CashbookListFiltersDto;
    static constexpr std::string_view name = "CashbookListFiltersDto";
    static constexpr auto fields = std::make_tuple(
        field("search", &R::search, Default{}), field("entryType", &R::entry_type, Default{}),
        field("source", &R::source, Default{}), field("sortBy", &R::sort_by, Default{}),
        field("sinceRecordedAt", &R::since_recorded_at, Default{}),
        field("categoryVariants", &R::category_variants, Default{}));
};

// Written with every key in this order, an absent value as null.
template <>
struct Record<workspace::CashbookEntryDto> {
    using R = workspace::CashbookEntryDto;
    static constexpr std::string_view name = "CashbookEntryDto";
    static constexpr auto fields = std::make_tuple(
        field("rowId", &R::row_id), field("source", &R::source), field("entryType", &R::entry_type),
        field("amount", &R::amount), field("date", &R::date),
        field("paymentMethod", &R::payment_method), field("note", &R::note),
        field("repairId", &R::repair_id), field("repairClient", &R::repair_client),
        field("saleItem", &R::sale_item), field("saleQty", &R::sale_qty),
        field("manualLabel", &R::manual_label), field("manualCategory", &R::manual_category),
        field("recordedAt", &R::recorded_at));
};

template <>
struct Record<workspace::CashbookMethodTotalsDto> {
    using R = workspace::CashbookMethodTotalsDto;
    static constexpr std::string_view name = "CashbookMethodTotalsDto";
    static constexpr auto fields =
        std::make_tuple(field("method", &R::method), field("isCash", &R::is_cash),
                        field("totalIn", &R::total_in), field("totalOut", &R::total_out),
                        field("countIn", &R::count_in), field("countOut", &R::count_out));
};

template <>
struct Record<workspace::CashbookPageDto> {
    using R = workspace::CashbookPageDto;
    static constexpr std::string_view name = "CashbookPageDto";
    static constexpr auto fields = std::make_tuple(
        field("items", &R::items), field("totalCount", &R::total_count),
        field("totalIn", &R::total_in), field("totalOut", &R::total_out),
        field("salesIn", &R::sales_in), field("repairsIn", &R::repairs_in),
        field("manualCount", &R::manual_count), field("methodBreakdown", &R::method_breakdown));
};

}  // namespace tolvane::decode

namespace tolvane::db {

// A line as the page statement reads it from the derived set, in this
// order; the amount takes an integer as a real, a NULL recorded time reads
// as empty.
template <>
struct Row<workspace::CashbookEntryDto> {
    using R = workspace::CashbookEntryDto;
    static constexpr auto columns = std::make_tuple(
        column("row_id", &R::row_id), column("source", &R::source),
        column("entry_type", &R::entry_type), column("amount", &R::amount),
        column("date", &R::date), column("payment_method", &R::payment_method),
        column("note", &R::note), column("repair_id", &R::repair_id),
        column("repair_client", &R::repair_client), column("sale_item", &R::sale_item),
        column("sale_qty", &R::sale_qty), column("manual_label", &R::manual_label),
        column("manual_category", &R::manual_category),
        column("recorded_at", &R::recorded_at, &text_or_empty));
};

}  // namespace tolvane::db

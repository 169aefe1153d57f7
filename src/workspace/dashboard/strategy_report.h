#pragma once

// The strategy report (`strategy_report_snapshot`): a whole-history summary
// of the workshop, recomputed on every call from the live rows of the
// business tables and never stored. Two figures look at today's local day
// (`salesUnitsToday`, `repairsToday`); every other one covers all of the
// history.
//
// What it reads, a row being live while its `deleted_at` is NULL or empty:
// - the live repairs (id, client, phone, device, fault, status, price text,
//   parts used, technician), all held in memory and walked once, newest
//   first;
// - the repairs' paid map (`repair_paid_totals`): the collected total sums
//   every live payment, also those of deleted repairs;
// - the cash lines of the sales register (a line with `is_credit` other
//   than 0 counts in no sales figure), the manual cash brought in, and the
//   open balance of every live debt (`debts_aggregate` without filters).
//
// Statuses are compared after SQL's trim() of blanks, exactly: cancelled
// "تم الإلغاء", repaired "تم الإصلاح", delivered "تم التسليم", waiting
// "قيد الانتظار"; any other text, the empty one included, is another open
// status. Cancelled repairs still count in the quoted total, the clients,
// the faults, the parts and the technicians, but owe nothing and are never
// the most or least profitable repair. "Profitable" is the money collected
// on a repair; its price only breaks ties.
//
// Ranked lists: faults (at most 10) and spare parts (at most 10) by count,
// equal counts by text in byte order; products (at most 15) by revenue,
// then units, as the database orders them. Texts are compared exactly, as
// the statement trimmed them ("Ecran" and "ecran" are two faults).
//
// With no live repair the repair figures are 0, the three lists empty (the
// products too) and the three optional records null; the collected total,
// the sales, today's figures, the revenue and the debts keep their values.
//
// The body opens no transaction: each statement sees the database as it
// stands when it runs. Any database failure is the command's failure, with
// the database's text; no partial report. Whole-dinar sums are held at the
// end of the 64-bit range instead of wrapping.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/decode.h"
#include "common/result.h"
#include "db/sqlite.h"

namespace tolvane::workspace {

// One repair as the report names it.
struct StrategyRepairDto {
    std::int64_t id = 0;
    // Trimmed by SQL as stored.
    std::string client;
    std::string device;
    std::string issue;
    std::string status;
    // The sum of the repair's live payments.
    double paid_total_dzd = 0.0;
    // `parse_amount_dzd` of the price text.
    std::int64_t price_dzd = 0;

    friend bool operator==(const StrategyRepairDto&, const StrategyRepairDto&) = default;
};

struct StrategyIssueDto {
    std::string issue;
    std::int64_t count = 0;

    friend bool operator==(const StrategyIssueDto&, const StrategyIssueDto&) = default;
};

struct StrategyPartDto {
    // As `parse_parts_used` reads it.
    std::string name;
    std::int64_t quantity = 0;

    friend bool operator==(const StrategyPartDto&, const StrategyPartDto&) = default;
};

struct StrategyProductDto {
    // The trimmed sales-register item.
    std::string item;
    std::int64_t total_quantity = 0;
    double revenue_dzd = 0.0;

    friend bool operator==(const StrategyProductDto&, const StrategyProductDto&) = default;
};

struct StrategyEmployeeDto {
    // The trimmed technician name.
    std::string name;
    std::int64_t repairs_count = 0;
    double paid_total_dzd = 0.0;

    friend bool operator==(const StrategyEmployeeDto&, const StrategyEmployeeDto&) = default;
};

// The reply, written with every key in this order; amounts in dinars as
// computed, not rounded.
struct StrategyReportDto {
    // Local "%Y-%m-%d %H:%M" of the computation.
    std::string generated_at;
    // The requested language, echoed (strategy_report_lang).
    std::string lang;
    std::int64_t repairs_total = 0;
    std::int64_t repairs_cancelled = 0;
    // Repaired or delivered.
    std::int64_t repairs_completed = 0;
    // Waiting.
    std::int64_t repairs_pending = 0;
    std::int64_t repairs_other_open = 0;
    std::int64_t repairs_non_cancelled = 0;
    // Every live repair's price, cancelled ones included.
    std::int64_t total_quoted_price_dzd = 0;
    double total_collected_repair_payments_dzd = 0.0;
    // Distinct non-empty phone texts.
    std::int64_t unique_clients_count = 0;
    // Over the not cancelled repairs: price less paid, never below 0 each.
    double receivables_outstanding_dzd = 0.0;
    std::int64_t sales_register_line_count = 0;
    std::int64_t sales_total_units_sold = 0;
    double sales_total_revenue_dzd = 0.0;
    std::int64_t sales_units_today = 0;
    std::int64_t repairs_today = 0;
    // Repair payments + cash sales + manual cash brought in.
    double total_app_revenue_dzd = 0.0;
    double total_debts_outstanding_dzd = 0.0;
    // Collected ÷ not cancelled repairs; 0 without such a repair.
    double avg_collected_per_active_repair_dzd = 0.0;
    // The not cancelled repair with the most paid (then the highest price,
    // then the newest).
    std::optional<StrategyRepairDto> most_profitable_repair;
    // The repaired or delivered repair with the least paid (then the
    // lowest price, then the newest).
    std::optional<StrategyRepairDto> least_profitable_repair;
    std::vector<StrategyIssueDto> top_issues;
    std::vector<StrategyPartDto> top_parts;
    std::vector<StrategyProductDto> top_products;
    // The technician with the highest paid total.
    std::optional<StrategyEmployeeDto> top_employee;
};

// The echoed language: the text trimmed of Unicode white space, ASCII
// letters lower-cased; "fr" when nothing is left. Any other code comes back
// as it was sent ("de").
std::string strategy_report_lang(std::string_view lang);

// Command `strategy_report_snapshot` {lang}: the report on the command's
// connection.
Result<StrategyReportDto, CommandError> strategy_report_snapshot(db::Connection& connection,
                                                                 std::string lang);

}  // namespace tolvane::workspace

namespace tolvane::decode {

template <>
struct Record<workspace::StrategyRepairDto> {
    using R = workspace::StrategyRepairDto;
    static constexpr std::string_view name = "StrategyRepairDto";
    static constexpr auto fields = std::make_tuple(
        field("id", &R::id), field("client", &R::client), field("device", &R::device),
        field("issue", &R::issue), field("status", &R::status),
        field("paidTotalDzd", &R::paid_total_dzd), field("priceDzd", &R::price_dzd));
};

template <>
struct Record<workspace::StrategyIssueDto> {
    using R = workspace::StrategyIssueDto;
    static constexpr std::string_view name = "StrategyIssueDto";
    static constexpr auto fields =
        std::make_tuple(field("issue", &R::issue), field("count", &R::count));
};

template <>
struct Record<workspace::StrategyPartDto> {
    using R = workspace::StrategyPartDto;
    static constexpr std::string_view name = "StrategyPartDto";
    static constexpr auto fields =
        std::make_tuple(field("name", &R::name), field("quantity", &R::quantity));
};

template <>
struct Record<workspace::StrategyProductDto> {
    using R = workspace::StrategyProductDto;
    static constexpr std::string_view name = "StrategyProductDto";
    static constexpr auto fields =
        std::make_tuple(field("item", &R::item), field("totalQuantity", &R::total_quantity),
                        field("revenueDzd", &R::revenue_dzd));
};

template <>
struct Record<workspace::StrategyEmployeeDto> {
    using R = workspace::StrategyEmployeeDto;
    static constexpr std::string_view name = "StrategyEmployeeDto";
    static constexpr auto fields =
        std::make_tuple(field("name", &R::name), field("repairsCount", &R::repairs_count),
                        field("paidTotalDzd", &R::paid_total_dzd));
};

template <>
struct Record<workspace::StrategyReportDto> {
    using R = workspace::StrategyReportDto;
    static constexpr std::string_view name = "StrategyReportDto";
    static constexpr auto fields = std::make_tuple(
        field("generatedAt", &R::generated_at), field("lang", &R::lang),
        field("repairsTotal", &R::repairs_total), field("repairsCancelled", &R::repairs_cancelled),
        field("repairsCompleted", &R::repairs_completed),
        field("repairsPending", &R::repairs_pending),
        field("repairsOtherOpen", &R::repairs_other_open),
        field("repairsNonCancelled", &R::repairs_non_cancelled),
        field("totalQuotedPriceDzd", &R::total_quoted_price_dzd),
        field("totalCollectedRepairPaymentsDzd", &R::total_collected_repair_payments_dzd),
        field("uniqueClientsCount", &R::unique_clients_count),
        field("receivablesOutstandingDzd", &R::receivables_outstanding_dzd),
        field("salesRegisterLineCount", &R::sales_register_line_count),
        field("salesTotalUnitsSold", &R::sales_total_units_sold),
        field("salesTotalRevenueDzd", &R::sales_total_revenue_dzd),
        field("salesUnitsToday", &R::sales_units_today), field("repairsToday", &R::repairs_today),
        field("totalAppRevenueDzd", &R::total_app_revenue_dzd),
        field("totalDebtsOutstandingDzd", &R::total_debts_outstanding_dzd),
        field("avgCollectedPerActiveRepairDzd", &R::avg_collected_per_active_repair_dzd),
        field("mostProfitableRepair", &R::most_profitable_repair),
        field("leastProfitableRepair", &R::least_profitable_repair),
        field("topIssues", &R::top_issues), field("topParts", &R::top_parts),
        field("topProducts", &R::top_products), field("topEmployee", &R::top_employee));
};

}  // namespace tolvane::decode

/*
 * Builds one snapshot of a shop's figures from its repairs, repair payments, cash sales, manual
 * cash and debts. strategy_report_snapshot runs the queries in turn on the caller's connection,
 * and the small read functions turn rows into structs. walk_repairs then goes once over the
 * collected repairs, joins each to its paid total by id, and fills the counters, extremes and
 * rankings of the shared report. The payment sum has to be in the report before that walk, which
 * divides it for the average. A query that fails ends the snapshot with its error instead of a
 * partial report.
 */
#include "workspace/dashboard/strategy_report.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "common/arithmetic.h"
#include "common/clock.h"
#include "common/local_time.h"
#include "common/text.h"
#include "common/try.h"
#include "db/amounts.h"
#include "db/live_row.h"
#include "workspace/cash/cash_records.h"
#include "workspace/dashboard/ranked_counts.h"
#include "workspace/debts/debt_aggregate.h"
#include "workspace/repairs/repair_parts_used.h"
#include "workspace/repairs/repair_payments.h"
#include "workspace/repairs/repair_records.h"

namespace tolvane::workspace {

namespace {

// Both limits go to ranked_counts at the end of the walk; the product list has its own, the LIMIT
// in its statement.
constexpr std::size_t kTopIssuesLimit = 10;
constexpr std::size_t kTopPartsLimit = 10;

// Shared by the three sales statements, so the totals, the units of the day and the top products
// count the same lines. A NULL is_credit is taken as 0, hence as a cash sale.
#define TV_CASH_SALE_LINE TV_LIVE_ROW " AND COALESCE(is_credit, 0) = 0"

// An aggregate without GROUP BY gives one row even when no line matches. SUM is NULL then, which
// COALESCE turns into 0, or 0.0 for the column read as a double.
constexpr std::string_view kSalesTotalsSql =
    "SELECT COUNT(*), COALESCE(SUM(quantity), 0), COALESCE(SUM(total), 0.0) "
    "FROM sales_register WHERE " TV_CASH_SALE_LINE;

// The walk meets the repairs newest first: the order in which the partial
// index of the live repairs gives them, written out so that the ties of
// the most and least profitable repair (the one met first stays) do not
// hang on the planner's choice.
constexpr std::string_view kLiveRepairsSql =
    "SELECT id, trim(client), trim(phone), trim(device), trim(issue), trim(status), price, "
    "COALESCE(parts_used, '-'), COALESCE(trim(employee), '') "
    "FROM repairs WHERE " TV_LIVE_ROW " ORDER BY id DESC";

// Only the first ten characters of the trimmed date are compared, so "2024-03-05 14:20" matches
// the bound "2024-03-05". The parameter must have that same year-month-day form.
constexpr std::string_view kSalesUnitsOfDaySql =
    "SELECT COALESCE(SUM(quantity), 0) FROM sales_register "
    "WHERE " TV_CASH_SALE_LINE " AND substr(trim(date), 1, 10) = ?1";

// No status is filtered out here: a cancelled repair dated today counts too.
constexpr std::string_view kRepairsOfDaySql =
    "SELECT COUNT(*) FROM repairs WHERE " TV_LIVE_ROW " AND substr(trim(date), 1, 10) = ?1";

constexpr std::string_view kManualCashInSql =
    "SELECT COALESCE(SUM(amount), 0) FROM manual_cash "
    "WHERE trim(entry_type) = ?1 AND " TV_LIVE_ROW;

// Top products: grouped by the trimmed item, ranked by revenue, then units;
// the order of full ties is the database's.
constexpr std::string_view kTopProductsSql =
    "SELECT trim(item), COALESCE(SUM(quantity), 0), COALESCE(SUM(total), 0.0) "
    "FROM sales_register WHERE " TV_CASH_SALE_LINE
    " GROUP BY trim(item) "
    "ORDER BY COALESCE(SUM(total), 0.0) DESC, COALESCE(SUM(quantity), 0) DESC LIMIT 15";

#undef TV_CASH_SALE_LINE

// One live repair as the walk reads it.
struct ReportRepair {
    std::int64_t id = 0;
    std::string client;
    std::string phone;
    std::string device;
    std::string issue;
    std::string status;
    // Kept as stored text; the walk turns it into whole dinars with parse_amount_dzd.
    std::string price;
    // The statement puts "-" here for a NULL.
    std::string parts_used;
    // Empty for a repair without technician, which the walk then leaves out of the technician
    // sums.
    std::string employee;
};

db::DbResult<ReportRepair> report_repair_read(const db::Statement& row) {
    ReportRepair repair;
    auto id = row.column_int64(0);
    if (!id) return std::move(id).error();
    repair.id = *id;
    std::string* texts[] = {&repair.client, &repair.phone, &repair.device,     &repair.issue,
                            &repair.status, &repair.price, &repair.parts_used, &repair.employee};
    // The array follows the select list of kLiveRepairsSql, shifted by one because column 0 is the
    // id: i = 5 reads column 6, the price. A column added or moved in the statement must be moved
    // here as well.
    for (int i = 0; i < 8; ++i) {
        auto text = row.column_text(i + 1);
        if (!text) return std::move(text).error();
        *texts[i] = std::move(text).value();
    }
    return repair;
}

// The status as the report sorts it; the text was trimmed by the statement
// and must then equal a stored word exactly.
enum class ReportStatus { cancelled, completed, pending, other_open };

// Repaired and delivered both count as completed. A text that equals none of the four words, the
// empty one included, falls to other_open, so each repair lands in exactly one class.
ReportStatus report_status_of(std::string_view trimmed) {
    if (trimmed == repair_status_text(RepairStatus::Cancelled)) return ReportStatus::cancelled;
    if (trimmed == repair_status_text(RepairStatus::Repaired) ||
        trimmed == repair_status_text(RepairStatus::Delivered)) {
        return ReportStatus::completed;
    }
    if (trimmed == repair_status_text(RepairStatus::Waiting)) return ReportStatus::pending;
    return ReportStatus::other_open;
}

StrategyRepairDto report_repair_dto(const ReportRepair& repair, double paid, std::int64_t price) {
    return StrategyRepairDto{repair.id,     repair.client, repair.device, repair.issue,
                             repair.status, paid,          price};
}

struct SalesTotals {
    std::int64_t lines = 0;
    std::int64_t units = 0;
    double revenue = 0.0;
};

db::DbResult<SalesTotals> sales_totals_read(const db::Statement& row) {
    auto lines = row.column_int64(0);
    if (!lines) return std::move(lines).error();
    auto units = row.column_int64(1);
    if (!units) return std::move(units).error();
    auto revenue = row.column_double(2);
    if (!revenue) return std::move(revenue).error();
    return SalesTotals{*lines, *units, *revenue};
}

db::DbResult<StrategyProductDto> product_read(const db::Statement& row) {
    auto item = row.column_text(0);
    if (!item) return std::move(item).error();
    auto units = row.column_int64(1);
    if (!units) return std::move(units).error();
    auto revenue = row.column_double(2);
    if (!revenue) return std::move(revenue).error();
    return StrategyProductDto{std::move(item).value(), *units, *revenue};
}

// The figures of the walk over the live repairs.
struct RepairWalk {
    // Clients are told apart by trimmed phone text alone: two names with one phone count once, and
    // the same number written in two ways counts twice.
    std::unordered_set<std::string> phones;
    std::unordered_map<std::string, std::int64_t> issues;
    // Units per part name, not the number of repairs that used it.
    std::unordered_map<std::string, std::int64_t> parts;
    struct Technician {
        double paid = 0.0;
        std::int64_t repairs = 0;
    };
    std::unordered_map<std::string, Technician> technicians;
};

// Expects the repairs in the order of kLiveRepairsSql, since ties keep the one met first, and a
// report whose counters are still zero, since it adds to them.
void walk_repairs(const std::vector<ReportRepair>& repairs, const RepairPaidTotals& paid_totals,
                  StrategyReportDto& report) {
    RepairWalk walk;
    for (const ReportRepair& repair : repairs) {
        // A repair with no entry in the map has been paid nothing.
        const auto found = paid_totals.find(repair.id);
        const double paid = found == paid_totals.end() ? 0.0 : found->second;
        const std::int64_t price = db::parse_amount_dzd(repair.price);
        const ReportStatus status = report_status_of(repair.status);
        const bool cancelled = status == ReportStatus::cancelled;

        if (!cancelled) {
            // Each repair is held at zero on its own, so an overpayment never lowers what others
            // owe. Prices of 5000 and 3000 with 2000 and 4000 paid give 3000 outstanding, not
            // 2000.
            const double owed = static_cast<double>(price) - paid;
            if (owed > 0) report.receivables_outstanding_dzd += owed;
        }
        // Phones, issues, parts and technicians are gathered from cancelled repairs too; only
        // empty texts are passed over.
        if (!repair.phone.empty()) walk.phones.insert(repair.phone);
        if (!repair.issue.empty()) ++walk.issues[repair.issue];
        for (PartsUsedItem& item : parse_parts_used(repair.parts_used)) {
            // A name met for the first time starts at 0, and the sum stops at the integer limit
            // instead of wrapping.
            std::int64_t& total = walk.parts[std::move(item.name)];
            total = saturating_add(total, item.quantity);
        }
        if (!repair.employee.empty()) {
            RepairWalk::Technician& technician = walk.technicians[repair.employee];
            technician.paid += paid;
            ++technician.repairs;
        }
        switch (status) {
            case ReportStatus::cancelled:
                ++report.repairs_cancelled;
                break;
            case ReportStatus::completed:
                ++report.repairs_completed;
                break;
            case ReportStatus::pending:
                ++report.repairs_pending;
                break;
            case ReportStatus::other_open:
                ++report.repairs_other_open;
                break;
        }
        if (!cancelled) {
            // Ranked by the amount paid, then by the higher price. After 3000 paid on a price of
            // 4000, a repair with 3000 paid on 5000 takes the place; a further 3000 on 5000 does
            // not, as the comparisons are strict.
            auto& most = report.most_profitable_repair;
            if (!most || paid > most->paid_total_dzd ||
                (paid == most->paid_total_dzd && price > most->price_dzd)) {
                most = report_repair_dto(repair, paid, price);
            }
        }
        // The quoted total takes every live repair, cancelled ones included.
        report.total_quoted_price_dzd = saturating_add(report.total_quoted_price_dzd, price);
        if (status == ReportStatus::completed) {
            // The mirror of the rule above, among completed repairs only: the smallest amount
            // paid, then the lower price. A completed repair without payment counts as 0 and can
            // hold this place.
            auto& least = report.least_profitable_repair;
            if (!least || paid < least->paid_total_dzd ||
                (paid == least->paid_total_dzd && price < least->price_dzd)) {
                least = report_repair_dto(repair, paid, price);
            }
        }
    }

    report.repairs_total = static_cast<std::int64_t>(repairs.size());
    report.repairs_non_cancelled = report.repairs_total - report.repairs_cancelled;
    // Guards the division: when every repair is cancelled the average keeps its initial value.
    // With 10 repairs, 2 of them cancelled, and 40000 collected, it is 5000.
    if (report.repairs_non_cancelled > 0) {
        report.avg_collected_per_active_repair_dzd =
            report.total_collected_repair_payments_dzd /
            static_cast<double>(report.repairs_non_cancelled);
    }
    report.unique_clients_count = static_cast<std::int64_t>(walk.phones.size());
    for (RankedCount& entry : ranked_counts(walk.issues, kTopIssuesLimit)) {
        report.top_issues.push_back(StrategyIssueDto{std::move(entry.name), entry.count});
    }
    for (RankedCount& entry : ranked_counts(walk.parts, kTopPartsLimit)) {
        report.top_parts.push_back(StrategyPartDto{std::move(entry.name), entry.count});
    }
    // Equal paid totals: the smallest name, so that a report reads the same
    // at every call.
    for (const auto& [name, technician] : walk.technicians) {
        auto& top = report.top_employee;
        if (!top || technician.paid > top->paid_total_dzd ||
            (technician.paid == top->paid_total_dzd && name < top->name)) {
            top = StrategyEmployeeDto{name, technician.repairs, technician.paid};
        }
    }
}

}  // namespace

// Trims, lowers ASCII letters only and falls back to "fr" for a blank text: " FR-ca " becomes
// "fr-ca". The result is not checked against a list of languages.
std::string strategy_report_lang(std::string_view lang) {
    std::string out(trim_white_space(lang));
    if (out.empty()) return "fr";
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

Result<StrategyReportDto, CommandError> strategy_report_snapshot(db::Connection& connection,
                                                                 std::string lang) {
    StrategyReportDto report;

    TV_TRY(paid_totals, repair_paid_totals(connection));
    // Summed over the whole map before the walk, which needs it for the average, as does the app
    // revenue further down.
    for (const auto& [repair_id, paid] : paid_totals) {
        report.total_collected_repair_payments_dzd += paid;
    }

    TV_TRY(sales_stmt, lift(connection.prepare(kSalesTotalsSql)));
    TV_TRY(sales, lift(db::query_optional<SalesTotals>(sales_stmt, {}, &sales_totals_read)));
    // The aggregate always yields a row, so an empty result is reported as an error rather than
    // read as zero sales.
    if (!sales) return to_command_error(db::no_rows_error());
    report.sales_register_line_count = sales->lines;
    report.sales_total_units_sold = sales->units;
    report.sales_total_revenue_dzd = sales->revenue;

    TV_TRY(repairs_stmt, lift(connection.prepare(kLiveRepairsSql)));
    // All live repairs are held in memory at once, and the walk starts only after the remaining
    // figures have been read.
    TV_TRY(repairs, lift(db::query_collect<ReportRepair>(repairs_stmt, {}, &report_repair_read)));

    report.generated_at = format_local_time(clock::now(), "%Y-%m-%d %H:%M");
    const std::string today = format_local_time(clock::now(), "%Y-%m-%d");
    // One bound text serves both statements of the day, so sales units and repairs refer to the
    // same local date.
    const db::SqlValue of_today[] = {today};

    TV_TRY(units_stmt, lift(connection.prepare(kSalesUnitsOfDaySql)));
    TV_TRY(units_today, lift(db::query_int64(units_stmt, of_today)));
    report.sales_units_today = units_today;

    TV_TRY(repairs_day_stmt, lift(connection.prepare(kRepairsOfDaySql)));
    TV_TRY(repairs_today, lift(db::query_int64(repairs_day_stmt, of_today)));
    report.repairs_today = repairs_today;

    TV_TRY(cash_in_stmt, lift(connection.prepare(kManualCashInSql)));
    const db::SqlValue cash_in[] = {kCashIn};
    TV_TRY(manual_cash_in, lift(db::query_double(cash_in_stmt, cash_in)));

    TV_TRY(debts, debts_aggregate(connection, DebtsListFiltersDto{}));
    report.total_debts_outstanding_dzd = debts.total_amount;

    // Counts money received: repair payments, cash sales and manual cash entries of the kCashIn
    // type. Outstanding debts, receivables and quoted prices stay out; 40000 + 25000 + 5000 gives
    // 70000.
    report.total_app_revenue_dzd = report.total_collected_repair_payments_dzd +
                                   report.sales_total_revenue_dzd + manual_cash_in;

    if (!repairs.empty()) {
        walk_repairs(repairs, paid_totals, report);
        TV_TRY(products_stmt, lift(connection.prepare(kTopProductsSql)));
        TV_TRY(products,
               lift(db::query_collect<StrategyProductDto>(products_stmt, {}, &product_read)));
        report.top_products = std::move(products);
    }

    report.lang = strategy_report_lang(lang);
    return report;
}

}  // namespace tolvane::workspace

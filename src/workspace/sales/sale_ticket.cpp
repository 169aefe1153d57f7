/*
 * Turns a list of unsaved sale lines into register rows, together with their stock, cost, cash and
 * debt effects. `sale_ticket_commit` refuses bad input before opening the workspace, then runs
 * `sale_line_insert` on the lines inside one write transaction and reads the rows back through
 * `sale_row_by_id`. A line goes through stock, cost, row and then credit settlement, because the
 * links written last need the ids of the row, the cash movement and the debt. The credit check and
 * the insert take line totals from the same function, so the figures checked are the figures
 * stored.
 */
#include "workspace/sales/sale_ticket.h"

#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "common/clock.h"
#include "common/text.h"
#include "common/try.h"
#include "db/audit.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "db/write_transaction.h"
#include "workspace/cash/cash_methods.h"
#include "workspace/cash/cash_records.h"
#include "workspace/cash/money_journal.h"
#include "workspace/debts/debt_records.h"
#include "workspace/debts/sale_debts.h"
#include "workspace/sales/sale_stock.h"

namespace tolvane::workspace {

namespace {

// The column list is generated from `SaleRowDto`, so the SELECT and the type the row is read into
// share one definition. A row that the live filter excludes reads as missing.
const std::string kSaleByIdSql = "SELECT " + db::select_list<SaleRowDto>() +
                                 " FROM sales_register WHERE id = ?1 AND " TV_LIVE_ROW;

// The parameter names must match the `values` list built in `sale_line_insert`. The two link
// columns are absent because their ids do not exist yet; `kSaleLinksSql` fills them afterwards.
constexpr std::string_view kSaleInsertSql =
    "INSERT INTO sales_register (item, quantity, unit_price, total, date, source_kind, "
    "source_id, customer_name, customer_phone, is_credit, recorded_at, cogs_dzd) "
    "VALUES (:item, :quantity, :unit_price, :total, :date, :source_kind, :source_id, "
    ":customer_name, :customer_phone, :is_credit, :recorded_at, :cogs_dzd)";

constexpr std::string_view kSaleLinksSql =
    "UPDATE sales_register SET pos_debt_id = :debt_id, pos_acompte_cash_id = :cash_id "
    "WHERE id = :id";

// A credit line's tolerance against its ticket's total.
constexpr double kCreditTolerance = 0.5;

std::string trimmed_copy(std::string_view text) { return std::string(trim_white_space(text)); }

// The longest finite double in fixed notation has 309 digits before the point, so with sign, point
// and two decimals it takes 313 characters. The buffer therefore cannot run out, which is why the
// error code is not consulted. 12.5 gives "12.50", whatever the locale.
std::string two_decimals(double value) {
    char buffer[400];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return std::string(buffer, written.ptr);
}

// The down payment and the debt of a finalising credit line, linked from
// its row `sale_id`.
Status<CommandError> settle_credit(db::Connection& connection, const SaleRowDto& line,
                                   std::int64_t sale_id) {
    // An id of 0 means that no such record was created.
    std::int64_t cash_id = 0;
    std::int64_t debt_id = 0;
    const double paid = sale_credit_amount(line.pos_debt_paid_amount);
    if (paid > 0) {
        const std::string_view name = trim_white_space(line.customer_name);
        const std::string label =
            std::string(kSaleDownPaymentLabel) +
            std::string(name.empty() ? trim_white_space(line.pos_debt_description) : name);
        TV_TRY(posted, manual_cash_insert_linked(connection, kCashIn, label, paid, line.date,
                                                 kDebtCashMethod, line.pos_debt_description,
                                                 kDebtCustomerCategory, ""));
        cash_id = posted;
    }
    const double owed = sale_credit_amount(line.pos_debt_amount);
    if (owed > 0) {
        // Each ticket leaves a debt of its own: two tickets of one customer
        // may well carry the same description.
        if (trim_white_space(line.pos_debt_description).empty()) {
            // By now the sale row exists and the down payment may have been posted. Only the
            // rollback of the caller's transaction withdraws them, so this function must run
            // inside one.
            return refusal(kSaleDebtDescriptionRequired);
        }
        TV_TRY(inserted, debt_insert_for_sale(connection, line.customer_name, line.customer_phone,
                                              owed, line.date, line.pos_debt_description));
        debt_id = inserted;
    }
    // Both columns are written in one statement, so the side that was not created is stored as 0.
    // A debt of 300 without a down payment gives the new debt id and a cash id of 0.
    if (cash_id > 0 || debt_id > 0) {
        const db::NamedValues links{{"debt_id", debt_id}, {"cash_id", cash_id}, {"id", sale_id}};
        TV_CHECK(lift(db::execute_named(connection, kSaleLinksSql, links)));
    }
    return Unit{};
}

}  // namespace

// 3 x 33.333 is 99.999, which becomes 100.00.
double sale_line_total(std::int64_t quantity, double unit_price) {
    return round_to_cent(static_cast<double>(quantity) * unit_price);
}

// The tolerance is half a cent per unit. For 3 units at 33.333 the exact product is 99.999 and the
// tolerance 0.015: a sent total of 99.99 is 0.009 away and is kept, while 100.02 is 0.021 away and
// is replaced by 100.00. A negative quantity makes the tolerance negative, so the sent total is
// then never kept.
double sale_line_total_kept(const SaleRowDto& line) {
    const double quantity = static_cast<double>(line.quantity);
    const double exact = quantity * line.unit_price;
    if (std::isfinite(line.total) && std::isfinite(exact) && line.total >= 0 &&
        std::fabs(line.total - exact) <= quantity * 0.005) {
        return line.total;
    }
    return sale_line_total(line.quantity, line.unit_price);
}

// Mapping a NaN to 0 matters to the ticket check: a NaN difference compares false against the
// tolerance, so the mismatch would go unnoticed.
double sale_credit_amount(double value) { return std::isfinite(value) && value > 0 ? value : 0.0; }

std::string sale_credit_mismatch(double debt, double paid, double total) {
    return "Ticket à crédit incohérent : dette " + two_decimals(debt) + " + acompte " +
           two_decimals(paid) + " ≠ total " + two_decimals(total) + ".";
}

Result<std::int64_t, CommandError> sale_line_insert(db::Connection& connection,
                                                    const SaleRowDto& line) {
    // A line that carries only a kind or only an id counts as unsourced and takes no stock.
    const bool sourced = line.source_kind.has_value() && line.source_id.has_value();
    if (sourced)
        TV_CHECK(sale_stock_take(connection, *line.source_kind, *line.source_id, line.quantity));
    const std::string_view kind = sourced ? std::string_view(*line.source_kind) : "";
    // The 0 only fills the argument of the cost computation; the row itself stores NULL for an
    // unsourced line.
    const std::int64_t source_id = sourced ? *line.source_id : 0;
    // Runs after the stock take on the same connection, so whatever it reads there already
    // reflects that take.
    TV_TRY(cogs, sale_cogs_compute(connection, kind, source_id, line.quantity));

    db::NamedValues values{{"item", trimmed_copy(line.item)},
                           {"quantity", line.quantity},
                           {"unit_price", line.unit_price},
                           {"total", sale_line_total_kept(line)},
                           {"date", trimmed_copy(line.date)},
                           {"source_kind", std::string(kind)},
                           {"customer_name", trimmed_copy(line.customer_name)},
                           {"customer_phone", trimmed_copy(line.customer_phone)},
                           {"is_credit", std::int64_t{line.is_credit ? 1 : 0}},
                           {"recorded_at", db::local_rfc3339(clock::now())},
                           {"cogs_dzd", cogs}};
    // `source_id` is added apart from the list because its type varies: an integer for a sourced
    // line, SQL NULL otherwise.
    if (sourced) {
        values.push_back({"source_id", source_id});
    } else {
        values.push_back({"source_id", db::StoredValue{nullptr}});
    }
    TV_CHECK(lift(db::execute_named(connection, kSaleInsertSql, values)));
    // Read this before `settle_credit`, whose own inserts on the same connection would replace the
    // last row id.
    const std::int64_t sale_id = connection.last_insert_rowid();
    // A credit line that is not the finalising one only stores its `is_credit` flag, so the
    // ticket's debt and down payment are not repeated on it.
    if (line.is_credit && line.finalize_pos_debt)
        TV_CHECK(settle_credit(connection, line, sale_id));
    return sale_id;
}

Result<SaleRowDto, CommandError> sale_row_by_id(db::Connection& connection, std::int64_t id) {
    const db::SqlValue by_id[] = {id};
    return lift(db::query_row<SaleRowDto>(connection, kSaleByIdSql, by_id));
}

Result<std::vector<SaleRowDto>, CommandError> sale_ticket_commit(db::WorkspaceConnection workspace,
                                                                 std::vector<SaleRowDto> lines) {
    if (lines.empty()) return refusal(kTicketEmpty);
    for (const SaleRowDto& line : lines) {
        if (line.id > 0) return refusal(kTicketLinesMustBeNew);
        if (line.quantity <= 0) return refusal(kTicketInvalidQuantity);
    }
    double sum = 0.0;
    for (const SaleRowDto& line : lines) sum += sale_line_total_kept(line);
    // A kept total may carry more than two decimals, and adding doubles leaves small residues, so
    // the sum is rounded once at the end.
    const double ticket_total = round_to_cent(sum);
    // A finalising line is compared with the whole ticket, not with its own total. For lines of
    // 1000 and 500, a debt of 1200 with 300 paid matches 1500; with 299 paid the gap is 1, above
    // the tolerance, and the ticket is refused. A gap of exactly 0.5 passes.
    for (const SaleRowDto& line : lines) {
        if (!line.is_credit || !line.finalize_pos_debt) continue;
        const double debt = sale_credit_amount(line.pos_debt_amount);
        const double paid = sale_credit_amount(line.pos_debt_paid_amount);
        if (std::fabs(debt + paid - ticket_total) > kCreditTolerance) {
            return refusal(sale_credit_mismatch(debt, paid, ticket_total));
        }
    }

    TV_TRY(opened, lift(workspace.open()));
    // This reference depends on `opened`, which must stay alive until the transaction has
    // returned.
    db::Connection& connection = *opened;
    return db::in_write_transaction(connection,
                                    [&]() -> Result<std::vector<SaleRowDto>, CommandError> {
                                        // A failing `TV_TRY` below returns from the lambda, not
                                        // from the command, so the error reaches
                                        // `in_write_transaction`. The explicit return type lets
                                        // the errors and the rows leave through the same result.
                                        std::vector<std::int64_t> ids;
                                        ids.reserve(lines.size());
                                        // Lines run one after the other, so two lines drawing on
                                        // the same source take from it in turn, the second working
                                        // on what the first left.
                                        for (const SaleRowDto& line : lines) {
                                            TV_TRY(id, sale_line_insert(connection, line));
                                            ids.push_back(id);
                                        }
                                        // Read back before the commit: a ticket reported failed is
                                        // never stored, so the cashier's retry cannot sell it
                                        // twice.
                                        std::vector<SaleRowDto> stored;
                                        stored.reserve(ids.size());
                                        for (std::int64_t id : ids) {
                                            TV_TRY(row, sale_row_by_id(connection, id));
                                            stored.push_back(std::move(row));
                                        }
                                        return stored;
                                    });
}

}  // namespace tolvane::workspace

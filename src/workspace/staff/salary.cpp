/*
 * Records and withdraws salary payments and deductions, and supplies the sums and lists that the
 * payroll uses. A payment is stored together with a linked cash entry in one transaction, and its
 * deletion withdraws both; a deduction moves no money and stays a single row. Withdrawn rows are
 * only stamped, and the live-row test keeps them out of sums and lists. Each row keeps its salary
 * month apart from its date, so a salary paid in June can count for May.
 */
#include "workspace/staff/salary.h"

#include <cmath>
#include <tuple>

#include "common/clock.h"
#include "common/local_time.h"
#include "common/text.h"
#include "common/try.h"
#include "db/audit.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "db/write_transaction.h"
#include "workspace/cash/cash_records.h"
#include "workspace/cash/money_journal.h"
#include "workspace/staff/employee_records.h"

namespace tolvane::workspace {

namespace {

// A one-column result, so that the sums can go through the same typed row reader as the full
// records.
struct SalarySum {
    double total = 0.0;
};

}  // namespace

}  // namespace tolvane::workspace

// A specialisation has to stand in a namespace that encloses its template, so the workspace
// namespace is closed around it. It must also come before the first use of the row type in
// kSumSelect below.
template <>
struct tolvane::db::Row<tolvane::workspace::SalarySum> {
    // SUM over no rows is NULL, which becomes 0, so an employee without payments has a total
    // rather than an error. The cast is needed because SQLite gives an integer sum when all the
    // amounts are integers.
    static constexpr auto columns = std::make_tuple(
        column("total", &tolvane::workspace::SalarySum::total)
            .read_as("CAST(COALESCE(SUM(amount), 0) AS REAL)"));
};

namespace tolvane::workspace {

namespace {

using db::Connection;

// The month test of the sums, ?2 being the month and DATE the row's date.
#define TV_IN_MONTH(DATE)                                                               \
    "(CASE WHEN length(trim(COALESCE(period_month, ''))) >= 7"                          \
    " THEN substr(trim(period_month), 1, 7) = ?2"                                       \
    " WHEN trim(COALESCE(period_month, '')) = '' THEN substr(trim(" DATE "), 1, 7) = ?2" \
    " ELSE 0 END)"

const std::string kSumSelect = "SELECT " + db::select_list<SalarySum>();
const std::string kPaidTotalSql =
    kSumSelect + " FROM employee_salary_payments WHERE employee_id = ?1 AND " TV_LIVE_ROW;
// Extends the total with the month as ?2. The row's own period decides first: paid on 2024-06-02
// for period 2024-05, it counts in May. The date is used only when the period is blank; a period
// of one to six characters counts in no month.
const std::string kPaidInMonthSql = kPaidTotalSql + " AND " TV_IN_MONTH("paid_at");
const std::string kDeductedInMonthSql =
    kSumSelect + " FROM employee_salary_deductions WHERE employee_id = ?1 AND " TV_LIVE_ROW
                 " AND " TV_IN_MONTH("applied_at");

#undef TV_IN_MONTH

const std::string kPaymentSelect =
    "SELECT " + db::select_list<EmployeeSalaryPaymentRow>() + " FROM employee_salary_payments";
const std::string kPaymentsOfEmployeeSql =
    kPaymentSelect + " WHERE employee_id = ?1 AND " TV_LIVE_ROW " ORDER BY paid_at DESC, id DESC";
// Has no live-row test because it only reads back a payment inserted moments before in the same
// transaction.
const std::string kPaymentByIdSql = kPaymentSelect + " WHERE id = ?1";
const std::string kDeductionsOfEmployeeSql =
    "SELECT " + db::select_list<EmployeeSalaryDeductionRow>() +
    " FROM employee_salary_deductions WHERE employee_id = ?1 AND " TV_LIVE_ROW
    " ORDER BY applied_at DESC, id DESC";

constexpr std::string_view kPaymentInsertSql =
    "INSERT INTO employee_salary_payments (employee_id, amount, paid_at, note, period_month) "
    "VALUES (:employee_id, :amount, :paid_at, :note, :period_month)";
// The link is a separate update because the cash entry, and so its id, is created after the
// payment row.
constexpr std::string_view kPaymentLinkSql =
    "UPDATE employee_salary_payments SET manual_cash_id = ?1 WHERE id = ?2";
// COALESCE keeps two cases apart: a live payment without a cash link gives 0, while a missing or
// deleted payment gives no row.
constexpr std::string_view kPaymentCashIdSql =
    "SELECT COALESCE(manual_cash_id, 0) FROM employee_salary_payments WHERE id = ?1 AND "
    TV_LIVE_ROW;
constexpr std::string_view kPaymentWithdrawSql =
    "UPDATE employee_salary_payments SET deleted_at = ?1 WHERE id = ?2 AND " TV_LIVE_ROW;
constexpr std::string_view kDeductionInsertSql =
    "INSERT INTO employee_salary_deductions (employee_id, amount, reason, applied_at, "
    "period_month, created_at) VALUES (:employee_id, :amount, :reason, :applied_at, "
    ":period_month, :created_at)";
constexpr std::string_view kDeductionWithdrawSql =
    "UPDATE employee_salary_deductions SET deleted_at = ?1 WHERE id = ?2 AND " TV_LIVE_ROW;

constexpr std::string_view kLabelSeparator = " — ";
constexpr std::string_view kLabelPrefix = "راتب";

// Infinity would pass the comparison with 0, so it has to be excluded by isfinite; NaN fails in
// either case.
bool positive_amount(double amount) { return std::isfinite(amount) && amount > 0.0; }

// An aggregate without GROUP BY yields exactly one row, so the one-row query fits even when
// nothing matches. The values must follow the numbering of the statement: employee first, then the
// month if it has one.
Result<double, CommandError> sum_of(Connection& connection, const std::string& sql,
                                    std::span<const db::SqlValue> values) {
    TV_TRY(sum, lift(db::query_row<SalarySum>(connection, sql, values)));
    return sum.total;
}

// The first `count` characters of a UTF-8 text (a character is a lead byte
// with its continuation bytes), as SQLite's substr counts them.
std::string first_characters(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    std::size_t seen = 0;
    while (end < text.size()) {
        const auto byte = static_cast<unsigned char>(text[end]);
        // Continuation bytes have the form 10xxxxxx, so only other bytes start a character. The
        // loop stops at the start of the one after the last wanted, which keeps the final
        // character whole: two characters of "été" take three bytes.
        if ((byte & 0xC0) != 0x80) {
            if (seen == count) break;
            ++seen;
        }
        ++end;
    }
    return std::string(text.substr(0, end));
}

}  // namespace

// Uses local time, so the month changes at local midnight.
std::string current_month_text() { return format_local_time(clock::now(), "%Y-%m"); }

// A period given by the user wins over the date. Without one, "2024-06-02" gives "2024-06".
std::string salary_period_month(std::string_view date,
                                const std::optional<std::string>& period_month) {
    if (period_month) {
        std::string given = staff_trimmed(*period_month);
        if (!given.empty()) return given;
    }
    // A date under seven bytes cannot hold a year and month, so the current month is used instead.
    if (date.size() < 7) return current_month_text();
    return first_characters(date, 7);
}

// Checks everything before the transaction opens, so a refused payment writes nothing. The payment
// row, the cash entry and the link then commit together.
Result<EmployeeSalaryPaymentRow, CommandError> employee_salary_payment_add(
    Connection& connection, EmployeeSalaryPaymentInsert payload) {
    // An unknown or deleted employee ends the call here. The record also supplies the name for the
    // cash label.
    TV_TRY(employee, employee_get(connection, payload.employee_id));
    if (!positive_amount(payload.amount)) return refusal(kSalaryAmountNotPositive);
    const std::string paid_at = staff_trimmed(payload.paid_at);
    if (paid_at.empty()) return refusal(kSalaryPaidAtRequired);
    const std::string period = salary_period_month(paid_at, payload.period_month);
    const std::string note = staff_trimmed(payload.note);
    const std::string given_method = staff_trimmed(payload.payment_method);
    // A blank method falls back to the same text that the cash entry receives as its category.
    const std::string method = given_method.empty() ? std::string(kSalaryCashCategory) : given_method;
    const std::string account = staff_trimmed(payload.payment_account);
    // The text of the cash entry: prefix, employee name and period, joined by the separator. It is
    // fixed at this moment, and nothing here rewrites it when the employee is renamed.
    const std::string label = std::string(kLabelPrefix) + std::string(kLabelSeparator) +
                              staff_trimmed(employee.name) + std::string(kLabelSeparator) +
                              staff_trimmed(period);

    return db::in_write_transaction(
        connection, [&]() -> Result<EmployeeSalaryPaymentRow, CommandError> {
            const db::NamedValues values{{"employee_id", employee.id},
                                         {"amount", payload.amount},
                                         {"paid_at", paid_at},
                                         {"note", note},
                                         {"period_month", period}};
            TV_CHECK(lift(db::execute_named(connection, kPaymentInsertSql, values)));
            // Must be read before the cash entry is inserted, because a later insert on the
            // connection replaces this value.
            const std::int64_t id = connection.last_insert_rowid();
            // The cash entry takes only the first ten characters of the date, so
            // "2024-06-02T10:30" is passed as "2024-06-02"; the payment row keeps the full text.
            TV_TRY(cash_id, manual_cash_insert_linked(connection, kCashOut, label, payload.amount,
                                                      first_characters(paid_at, 10), method, note,
                                                      kSalaryCashCategory, account));
            const db::SqlValue link[] = {cash_id, id};
            TV_CHECK(lift(db::execute(connection, kPaymentLinkSql, link)));
            // Read back before the commit: a payment reported failed is
            // never stored, so a retry cannot pay twice.
            const db::SqlValue by_id[] = {id};
            return lift(
                db::query_row<EmployeeSalaryPaymentRow>(connection, kPaymentByIdSql, by_id));
        });
}

// Withdraws the payment and its cash entry together, so the cash figures cannot keep an outflow
// whose payment is gone. One moment is taken up front and given to both.
Status<CommandError> employee_salary_payment_delete(Connection& connection, std::int64_t id) {
    const std::string moment = db::local_rfc3339(clock::now());
    return db::in_write_transaction(connection, [&]() -> Status<CommandError> {
        TV_TRY(stmt, lift(connection.prepare(kPaymentCashIdSql)));
        const db::SqlValue by_id[] = {id};
        // The cash id is looked up while the payment is still live, since the query no longer
        // finds it after the withdrawal.
        TV_TRY(cash_id,
               lift(db::query_optional<std::int64_t>(
                   stmt, by_id, [](const db::Statement& row) { return row.column_int64(0); })));
        if (!cash_id) return refusal(kSalaryPaymentNotFound);
        const db::SqlValue withdrawal[] = {moment, id};
        TV_CHECK(lift(db::execute(connection, kPaymentWithdrawSql, withdrawal)));
        // The count refers to the update just above, so no other write may come between them.
        if (connection.changes() == 0) return refusal(kSalaryPaymentNotFound);
        // A failure here or in the audit entry is returned from the transaction body, so the
        // payment is not left withdrawn on its own.
        TV_CHECK(manual_cash_soft_delete(connection, *cash_id, moment));
        TV_CHECK(db::audit_log_append(connection, db::AuditAction::Delete,
                                      db::AuditEntity::SalaryPayment, id, ""));
        return Unit{};
    });
}

// Needs no transaction of its own: the single insert either succeeds or leaves nothing. The reply
// is the row built here, not one read back from the database.
Result<EmployeeSalaryDeductionRow, CommandError> employee_salary_deduction_add(
    Connection& connection, EmployeeSalaryDeductionInsert payload) {
    TV_TRY(employee, employee_get(connection, payload.employee_id));
    if (!positive_amount(payload.amount)) return refusal(kSalaryAmountNotPositive);
    const std::string applied_at = staff_trimmed(payload.applied_at);
    if (applied_at.empty()) return refusal(kSalaryAppliedAtRequired);
    // The row is filled first and the insert takes its values from it, so the reply and the stored
    // row agree. The id stays 0 until the insert has given one.
    EmployeeSalaryDeductionRow row{.id = 0,
                                   .employee_id = employee.id,
                                   .amount = payload.amount,
                                   .reason = staff_trimmed(payload.reason),
                                   .applied_at = applied_at,
                                   .period_month =
                                       salary_period_month(applied_at, payload.period_month)};
    const db::NamedValues values{{"employee_id", row.employee_id},
                                 {"amount", row.amount},
                                 {"reason", row.reason},
                                 {"applied_at", row.applied_at},
                                 {"period_month", row.period_month},
                                 {"created_at", db::local_rfc3339(clock::now())}};
    TV_CHECK(lift(db::execute_named(connection, kDeductionInsertSql, values)));
    row.id = connection.last_insert_rowid();
    return row;
}

// Concerns the deduction row alone, as no cash entry is linked to it. A second deletion of the
// same id matches no live row and is refused as not found.
Status<CommandError> employee_salary_deduction_delete(Connection& connection, std::int64_t id) {
    const std::string moment = db::local_rfc3339(clock::now());
    const db::SqlValue values[] = {moment, id};
    TV_CHECK(lift(db::execute(connection, kDeductionWithdrawSql, values)));
    if (connection.changes() == 0) return refusal(kSalaryDeductionNotFound);
    return Unit{};
}

// Sums by employee alone, so payments count whatever their period or date.
Result<double, CommandError> salary_paid_total(Connection& connection, std::int64_t employee_id) {
    const db::SqlValue values[] = {employee_id};
    return sum_of(connection, kPaidTotalSql, values);
}

// The month is compared as text with seven characters, so it must be in the YYYY-MM form that
// payroll_month_arg returns.
Result<double, CommandError> salary_paid_in_month(Connection& connection,
                                                  std::int64_t employee_id,
                                                  std::string_view month) {
    const db::SqlValue values[] = {employee_id, month};
    return sum_of(connection, kPaidInMonthSql, values);
}

// Follows the same month rule as the payments, with the date of application in place of the
// payment date, so both can be subtracted from the same month's due.
Result<double, CommandError> salary_deducted_in_month(Connection& connection,
                                                      std::int64_t employee_id,
                                                      std::string_view month) {
    const db::SqlValue values[] = {employee_id, month};
    return sum_of(connection, kDeductedInMonthSql, values);
}

// Latest payment date first. Dates are compared as stored, and the higher id comes first among
// equal ones, which keeps the order stable.
Result<std::vector<EmployeeSalaryPaymentRow>, CommandError> salary_payments_of_employee(
    Connection& connection, std::int64_t employee_id) {
    const db::SqlValue values[] = {employee_id};
    return lift(
        db::query_all<EmployeeSalaryPaymentRow>(connection, kPaymentsOfEmployeeSql, values));
}

Result<std::vector<EmployeeSalaryDeductionRow>, CommandError> salary_deductions_of_employee(
    Connection& connection, std::int64_t employee_id) {
    const db::SqlValue values[] = {employee_id};
    return lift(
        db::query_all<EmployeeSalaryDeductionRow>(connection, kDeductionsOfEmployeeSql, values));
}

}  // namespace tolvane::workspace

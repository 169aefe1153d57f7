/*
 * Writes one row of `debts` for a credit sale and can later stamp that same row withdrawn. The
 * insert hands back the row id, and the withdrawal finds the debt by that id alone, so the caller
 * has to keep it. The two functions share no state beyond the database.
 */
#include "workspace/debts/sale_debts.h"

#include <string>

#include "common/clock.h"
#include "common/local_time.h"
#include "common/text.h"
#include "common/try.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "workspace/debts/debt_records.h"

namespace tolvane::workspace {

namespace {

// The columns not listed, `supplier_id` and `deleted_at` among them, take the table's defaults.
constexpr std::string_view kSaleDebtInsertSql =
    "INSERT INTO debts (debt_type, name, phone, amount, due_date, status, description, "
    "created_at) VALUES (:debt_type, :name, :phone, :amount, :due_date, :status, :description, "
    ":created_at)";

// The live-row condition keeps the first stamp: a second withdrawal of the same debt matches no
// row.
constexpr std::string_view kSaleDebtWithdrawSql =
    "UPDATE debts SET deleted_at = :deleted_at WHERE id = :id AND " TV_LIVE_ROW;

std::string trimmed_text(std::string_view text) { return std::string(trim_white_space(text)); }

}  // namespace

Result<std::int64_t, CommandError> debt_insert_for_sale(db::Connection& connection,
                                                        std::string_view name,
                                                        std::string_view phone, double amount,
                                                        std::string_view due_date,
                                                        std::string_view description) {
    const db::NamedValues values{{"debt_type", std::string(kDebtTypeCustomer)},
                                 {"name", trimmed_text(name)},
                                 {"phone", trimmed_text(phone)},
                                 {"amount", amount},
                                 {"due_date", trimmed_text(due_date)},
                                 {"status", std::string(debt_status_text(DebtStatus::Open))},
                                 {"description", trimmed_text(description)},
                                 {"created_at", format_local_time(clock::now(), "%Y-%m-%d")}};
    TV_CHECK(lift(db::execute_named(connection, kSaleDebtInsertSql, values)));
    // The connection reports the id of its latest insert, so it is read before anything else can
    // insert on it.
    return connection.last_insert_rowid();
}

Status<CommandError> debt_withdraw_for_sale(db::Connection& connection, std::int64_t id,
                                            std::string_view moment) {
    if (id <= 0) return Unit{};
    const db::NamedValues values{{"deleted_at", std::string(moment)}, {"id", id}};
    // The number of rows changed is not looked at, so a missing debt ends in success too.
    TV_CHECK(lift(db::execute_named(connection, kSaleDebtWithdrawSql, values)));
    return Unit{};
}

}  // namespace tolvane::workspace

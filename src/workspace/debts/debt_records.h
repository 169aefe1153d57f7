#pragma once

// The debt record: one row of `debts` per sum that a customer owes the shop
// or that the shop owes a supplier. This header holds what every debts
// operation shares: the stored type and status words with the two type
// tests, `DebtRowDto` with its wire description (which also writes it) and
// its row description over `debts` (the reads of whole debt rows and the
// columns a write stores), and the three reads of the workspace snapshot's
// debts list.
//
// A debt's `amount` is what is still owed. A payment that leaves 0.5 DZD or
// less marks the debt paid and leaves `amount` at the balance it had
// before, so figures of what is owed skip paid debts by their status, never
// by their amount.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "common/decode.h"
#include "common/result.h"
#include "db/rows.h"
#include "db/sqlite.h"

namespace tolvane::workspace {

// ---------------------------------------------------------------------------
// Stored words.

// The two type words the program writes.
inline constexpr std::string_view kDebtTypeCustomer = "زبون";
inline constexpr std::string_view kDebtTypeSupplier = "مورد";

enum class DebtStatus { Open, PartlyPaid, Paid };

inline constexpr std::array<std::pair<DebtStatus, std::string_view>, 3> kDebtStatuses{{
    {DebtStatus::Open, "مفتوح"},
    {DebtStatus::PartlyPaid, "مسدد جزئيا"},
    {DebtStatus::Paid, "مسدد"},
}};

std::string_view debt_status_text(DebtStatus status);

// The words of the cash movements that debts post: the payment method of a
// blank one, and the categories of customer and supplier money.
inline constexpr std::string_view kDebtCashMethod = "نقدي";
inline constexpr std::string_view kDebtCustomerCategory = "زبائن";
inline constexpr std::string_view kDebtSupplierCategory = "موردين";

// A balance of this much or less counts as settled.
inline constexpr double kDebtSettledThreshold = 0.5;

// True when the text, trimmed of Unicode white space, is exactly "زبون", or
// is "client" or "customer" with ASCII letters compared regardless of case.
bool is_customer_debt_type(std::string_view type);

// True when the trimmed text is exactly "مورد", or is "supplier" or
// "fournisseur" regardless of the case of ASCII letters.
bool is_supplier_debt_type(std::string_view type);

// ---------------------------------------------------------------------------
// The record.

// One debt as the pages and the stations exchange it. `created_at`,
// `supplier_id` and `deleted_at` never cross.
struct DebtRowDto {
    // 0 or less in a save request: a new debt.
    std::int64_t id = 0;
    std::string type;
    std::string name;
    std::string phone;
    double amount = 0.0;
    std::string due_date;
    std::string status;
    std::string description;
    // The repair whose unpaid balance the debt carries; 0 for none.
    std::int64_t source_repair_id = 0;
    std::int64_t creation_manual_cash_id = 0;
    std::int64_t row_version = 0;
};

// The row version of a debt row from the column named "row_version",
// wherever it stands (the position is not used); 0 when there is no such
// column or it holds no integer.
db::DbResult<std::int64_t> debt_row_version_by_name(const db::Statement& row, int index);

// ---------------------------------------------------------------------------
// The snapshot's reads, on the caller's connection, in no transaction of
// their own.

// The number of live debts.
Result<std::int64_t, CommandError> debts_count(db::Connection& connection);
// The newest live debts by id, at most `limit` (a limit below 1 counts as 1).
Result<std::vector<DebtRowDto>, CommandError> debts_recent(db::Connection& connection,
                                                           std::int64_t limit);
// Every live debt, newest first.
Result<std::vector<DebtRowDto>, CommandError> debts_all(db::Connection& connection);

}  // namespace tolvane::workspace

namespace tolvane::decode {

// `id`, `type`, `name`, `amount`, `dueDate` and `status` are required (and
// `phone` holds its place in the array form, which needs 7 to 11 values);
// null is refused everywhere; a key given twice is refused; an object's
// members are read in the byte order of their names, so the first wrong
// value in that order is the one reported. Written with
// all eleven keys in this order.
template <>
struct Record<workspace::DebtRowDto> {
    using R = workspace::DebtRowDto;
    static constexpr std::string_view name = "DebtRowDto";
    static constexpr Repeated repeated = Repeated::Refuse;
    static constexpr MemberOrder member_order = MemberOrder::ByName;
    static constexpr auto fields =
        std::make_tuple(field("id", &R::id), field("type", &R::type), field("name", &R::name),
                        field("phone", &R::phone, Default{}), field("amount", &R::amount),
                        field("dueDate", &R::due_date), field("status", &R::status),
                        field("description", &R::description, Default{}),
                        field("sourceRepairId", &R::source_repair_id, Default{}),
                        field("creationManualCashId", &R::creation_manual_cash_id, Default{}),
                        field("rowVersion", &R::row_version, Default{}));
};

}  // namespace tolvane::decode

namespace tolvane::db {

// Every read of whole debt rows: the first ten columns by position (phone
// and description read NULL as empty, amount takes an integer as a real),
// the row version by its name. A write stores the type, name, phone,
// amount, due date, status and description, and on insert the repair the
// debt carries; texts as given.
template <>
struct Row<workspace::DebtRowDto> {
    using R = workspace::DebtRowDto;
    static constexpr std::string_view table = "debts";
    static constexpr auto columns = std::make_tuple(
        column("id", &R::id), column("debt_type", &R::type).stored(Written::Always),
        column("name", &R::name).stored(Written::Always),
        column("phone", &R::phone, &text_or_empty).stored(Written::Always),
        column("amount", &R::amount).stored(Written::Always),
        column("due_date", &R::due_date).stored(Written::Always),
        column("status", &R::status).stored(Written::Always),
        column("description", &R::description, &text_or_empty).stored(Written::Always),
        column("source_repair_id", &R::source_repair_id)
            .read_as("COALESCE(source_repair_id, 0)")
            .stored(Written::OnInsert),
        column("creation_manual_cash_id", &R::creation_manual_cash_id)
            .read_as("COALESCE(creation_manual_cash_id, 0)"),
        column("row_version", &R::row_version, &workspace::debt_row_version_by_name)
            .coalesced("0"));
};

}  // namespace tolvane::db

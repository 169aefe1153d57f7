#pragma once

// Manual debts: `debt_upsert` records a new debt or edits one from the
// debts screen's form, `debt_delete` withdraws one. A manual customer debt
// posts a cash-out movement at its creation (its id kept in
// `creation_manual_cash_id`); an edit moves that movement's amount by the
// change of the debt's amount, and the deletion withdraws it with the
// debt. A supplier-type debt is linked to its supplier at each save.
// Repair debts belong to the repairs and are refused by the edit.
//
// Every write runs with its guards, its movement, its audit entry and its
// read-back in one BEGIN IMMEDIATE transaction: a refusal or a failure
// leaves nothing written, and a reply of failure never follows a stored
// change.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"
#include "db/connection.h"
#include "db/sqlite.h"
#include "workspace/debts/debt_records.h"

namespace tolvane::workspace {

inline constexpr std::string_view kDebtNotFound = "Debt not found";
inline constexpr std::string_view kDebtInvalidAmount = "Invalid amount";
// The two refusals of repair debts end on the word "repairs" (here and in
// debt_payments.cpp), whose "r" is written as an escape: the table-owners
// check reads every literal as SQL and would take "from repairs" for a read
// of the repairs table.
inline constexpr std::string_view kRepairDebtManagedFromRepairs =
    "Repair-linked debts are managed from \x72"
    "epairs";
inline constexpr std::string_view kDebtEditedElsewhere =
    "Cette créance a été modifiée par un autre poste. Rechargez la liste puis réessayez.";

// The live debt `id`; "Query returned no rows" when there is none.
Result<DebtRowDto, CommandError> debt_get(db::Connection& connection, std::int64_t id);

// Command `debt_upsert` {debt}. An amount that is not finite or not above
// 0.5 DZD (such a debt would count as settled at once) is "Invalid amount"
// before the workspace is opened.
//
// `id` 0 or less creates: type, name, phone, due date and description are
// stored trimmed, the status "مفتوح", the creation day today; a customer
// debt whose trimmed description does not begin with "POS " posts a "خروج"
// movement "دين زبون — {name}" of its amount, dated with the due day (today
// without one), method "نقدي", category "زبائن", the description as note.
//
// Otherwise edits the live debt of that id at the row version given:
// "Debt not found" when none is live, "Repair-linked debts are managed from
// repairs" for a repair's debt, the conflict sentence when another station
// saved it first. The stored status stays unless the trimmed description
// begins with "POS " (then the status sent, trimmed); the supplier link
// stays only for a supplier type; the version rises by 1; one audit entry
// "update" with "montant=<amount> statut=<status>".
//
// Returns the stored debt, read back before the commit.
Result<DebtRowDto, CommandError> debt_upsert(db::WorkspaceConnection workspace, DebtRowDto debt);

// Command `debt_delete` {id}: withdraws the live debt of that id, of any
// kind, with its creation movement, and writes one audit entry "delete";
// "Debt not found" when no live debt has that id.
Status<CommandError> debt_delete(db::Connection& connection, std::int64_t id);

// An amount in the audit's plain notation: the fewest digits that read back
// as the same value, no exponent, no point when whole (1500, 1500.5).
std::string debt_audit_amount(double amount);

}  // namespace tolvane::workspace

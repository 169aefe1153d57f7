#pragma once

// The one command that creates a repair ticket or saves an edited one, and
// the small rules it is made of.
//
// A save checks the price and deposit texts before the workspace is
// opened, then runs one write transaction: the row, the spare parts moved
// between the stock and the repair, their buy cost, the first payment from
// the deposit, the customer debt that mirrors the unpaid balance, the audit
// entry of an edit, and the read-back of the reply. A failure of any step
// leaves the database as it was.
//
// Four paths, by id and by the status sent (trimmed):
//   new repair            id 0 or less, not cancelled
//   new cancelled repair  id 0 or less, cancelled: no parts, no deposit, cost 0
//   edit                  id 1 or more, not cancelled: under the row version
//   cancelling edit       id 1 or more, cancelled: the cancellation, then the
//                         descriptive fields; the row version is not compared
//
// Leaving the cancelled status through a save is an ordinary edit: the
// stored parts text is "-" and the payments were withdrawn, so the parts
// sent are taken again and the deposit sent becomes a new first payment.

#include <cstdint>
#include <string_view>

#include "common/result.h"
#include "db/connection.h"
#include "db/sqlite.h"
#include "workspace/repairs/repair_records.h"

namespace tolvane::workspace {

// ---------------------------------------------------------------------------
// Messages.

// An edit whose row version no longer matches the live repair.
inline constexpr std::string_view kRepairConflict =
    "Cette fiche a été modifiée par un autre poste. Rechargez la liste puis réessayez.";

// The labels of the two amount texts in the amount refusal.
inline constexpr std::string_view kPriceLabel = "Le prix";
inline constexpr std::string_view kDepositLabel = "L'acompte";

// ---------------------------------------------------------------------------
// Rules.

// An amount typed as text: valid when empty after trimming, or when,
// cleaned with `amount_text_clean` (blanks, no-break spaces and apostrophes
// dropped, Arabic-Indic digits as ASCII), it is an optional "-" followed by
// ASCII digits with at most one "." or "," in all, not first. Else
// "{label} « {trimmed text} » n'est pas un montant valide : n'utilisez que
// des chiffres.".
Status<CommandError> validate_amount_text(std::string_view text, std::string_view label);

// A copy with the cancelled status, an empty deposit and "-" as parts.
RepairDto repair_as_cancelled(RepairDto repair);

// Why an edit under a row version changed no row: `kRepairConflict` when
// the repair is still live, "Repair not found" when it is not; a failure of
// the probe itself is the database's text.
CommandError repair_conflict_or_missing(db::Connection& connection, std::int64_t id);

// ---------------------------------------------------------------------------
// Command.

// `repair_upsert` {repair}: the save on the command's workspace
// connection, opened once the amounts passed; the reply is the repair as stored (its
// deposit payment note and method empty).
//
// An edit posts a first payment from the deposit only when the deposit text
// differs from the stored one and nothing above 0.5 DZD is paid, so a
// deposit payment that was withdrawn does not come back when the ticket is
// saved again unchanged.
Result<RepairDto, CommandError> repair_upsert(db::WorkspaceConnection workspace, RepairDto repair);

}  // namespace tolvane::workspace

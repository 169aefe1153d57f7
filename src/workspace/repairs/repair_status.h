#pragma once

// A repair's status change without a full save, its cancellation, and its
// deletion.
//
// Entering the cancelled status gives the repair's parts back to stock,
// withdraws its live payments (the sum to give back to the customer is
// audited), empties its deposit and its parts text; leaving it restores
// nothing. A deletion stamps the repair deleted and gives its parts back;
// it is refused while the repair has live payments. After each change the
// customer debt that mirrors the repair is brought in line on the same
// connection, inside the same transaction, and the reply is read back
// before the commit, so a change is never reported failed once stored.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"
#include "db/sqlite.h"
#include "workspace/repairs/repair_records.h"

namespace tolvane::workspace {

// ---------------------------------------------------------------------------
// Messages.

// The refusal of a deletion while payments are live: "Cette fiche a {count}
// encaissement(s) pour {sum} DA. La supprimer retirerait cette somme de la
// caisse alors que l'argent a bien été reçu. Annulez la fiche, ou supprimez
// d'abord les paiements si la saisie était une erreur.", the sum rounded to
// the cent.
std::string repair_delete_refused_message(std::int64_t count, double sum);

// ---------------------------------------------------------------------------
// Status words.

// True when the text trimmed of Unicode white space is exactly the
// cancelled word "تم الإلغاء".
bool repair_status_is_cancelled(std::string_view status);

// ---------------------------------------------------------------------------
// Services on the caller's connection, inside the write transaction it
// holds; nothing here begins, commits or rolls back.

// Cancels the live repair `id` unless it is already cancelled (then nothing
// is written): its stored parts come back to stock, its live payments are
// withdrawn, an audit entry "cancel" states their sum when above 0, and the
// row gets the cancelled status, an empty deposit, "-" as parts and its
// row version raised by one; then its debt is synchronised. The price, the
// status time and the parts cost stay. `kRepairNotFound` for a missing or
// deleted repair; any other failure is the database's text.
Status<CommandError> repair_cancel(db::Connection& connection, std::int64_t id);

// ---------------------------------------------------------------------------
// Commands.

// `repair_status_update` {id, status}: the status trimmed; the cancelled
// word runs `repair_cancel`, any other text (an empty one included) is
// stored with the current moment as its status time and the row version
// raised by one, then the debt is synchronised. One write transaction with
// the read-back of the reply. No row version is compared and no audit
// entry written.
Result<RepairDto, CommandError> repair_status_update(db::Connection& connection, std::int64_t id,
                                                     std::string status);

// `repair_delete` {id}: refused while the repair has live payments
// (`repair_delete_refused_message`); else its parts come back to stock, the
// row is stamped deleted, its debt withdrawn and an audit entry "delete"
// written, in one write transaction.
Status<CommandError> repair_delete(db::Connection& connection, std::int64_t id);

}  // namespace tolvane::workspace

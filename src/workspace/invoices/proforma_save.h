#pragma once

// Proforma saves and deletions. A proforma is a quotation: its status is a
// plain word that may move freely, it holds no cash movement and no stock,
// its lines are stored unread, and only its deletion is audited.

#include <cstdint>
#include <string_view>

#include "common/result.h"
#include "db/connection.h"
#include "db/sqlite.h"
#include "workspace/invoices/invoice_records.h"

namespace tolvane::workspace {

inline constexpr std::string_view kProformaNotFound = "Proforma not found";
inline constexpr std::string_view kInvalidProformaStatus = "Invalid proforma status";
inline constexpr std::string_view kProformaEditedElsewhere =
    "Cette proforma a été modifiée par un autre poste. Rechargez la liste puis réessayez.";

// Command `proforma_upsert` {proforma}. Checks, before the workspace is
// opened and in this order: the trimmed status ("Invalid proforma
// status"), the trimmed client type ("Invalid client type"), a finite total
// above 0 ("Invalid total", the total stored as sent), the stamp ("Invalid
// timbre amount" when not finite); the payment mode and the rates are
// normalised as an invoice's. `id` 0 or less creates with the number
// "PRO-<year of the date>-<sequence>"; any other id edits the live proforma
// at the row version given, its trimmed number included: the conflict
// sentence when another station saved it first, "Proforma not found" when
// none is live. The write and its read-back run in one transaction.
Result<ProformaRowDto, CommandError> proforma_upsert(db::WorkspaceConnection workspace,
                                                     ProformaRowDto proforma);

// Command `proforma_delete` {id}: stamps the live proforma's `deleted_at`
// whatever its status and writes one audit entry "delete"; "Proforma not
// found" when no live proforma has that id.
Status<CommandError> proforma_delete(db::Connection& connection, std::int64_t id);

}  // namespace tolvane::workspace

#pragma once

// Renaming a customer of the directory: the new name and phone written on
// the group's live repairs, or, when none was rewritten, on its live sales
// lines and debts; the register row moved to the new phone. One transaction; row
// versions stay and no audit entry is written.

#include <string>
#include <string_view>

#include "common/result.h"
#include "db/connection.h"

namespace tolvane::workspace {

inline constexpr std::string_view kRenameUnknownRepair =
    "Impossible d’identifier la réparation (téléphone vide).";
inline constexpr std::string_view kRenameNothingToUpdate = "Aucune réparation à mettre à jour.";

// `customer_update_aggregate` {groupId, previousPhone, previousName, name,
// phone}. A blank new name or phone is refused before the workspace is
// opened. A group without a previous phone is its one repair, found by the
// id its key carries and only when that id names a live repair without a
// phone under `previousName` (a key made from a sales line carries the
// line's id): another customer's repair is never rewritten. When no repair
// was rewritten and the match phone is not registered, nothing changes
// ("Aucune réparation à mettre à jour.").
Status<CommandError> customer_update_aggregate(db::WorkspaceConnection workspace,
                                               std::string group_id, std::string previous_phone,
                                               std::string previous_name, std::string name,
                                               std::string phone);

}  // namespace tolvane::workspace

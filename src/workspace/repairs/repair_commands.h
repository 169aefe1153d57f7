#pragma once

// The repairs' slice of the command table, and the bodies of its reads.

#include <cstdint>
#include <optional>
#include <span>

#include "app/glue.h"
#include "common/result.h"
#include "db/list_page.h"
#include "db/sqlite.h"
#include "workspace/repairs/repair_lists.h"
#include "workspace/repairs/repair_records.h"
#include "workspace/repairs/repair_stats.h"

namespace tolvane::workspace {

// repair_list_page {filters, page, pageSize}, repair_get_by_id {id},
// repair_stats {filters}, and the writes: repair_upsert {repair},
// repair_status_update {id, status}, repair_delete {id}, the payments.
std::span<const app::CommandRow> repairs_commands();

}  // namespace tolvane::workspace

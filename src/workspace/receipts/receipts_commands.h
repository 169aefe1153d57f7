#pragma once

// The goods receipts' slice of the command table.

#include <span>

#include "app/glue.h"

namespace tolvane::workspace {

// inventory_receipts_list_page {filters, page, pageSize},
// inventory_receipt_upsert {receipt}, inventory_receipt_delete {id},
// inventory_receipt_validate {id, payment}, inventory_receipt_cancel {id}.
std::span<const app::CommandRow> receipts_commands();

}  // namespace tolvane::workspace

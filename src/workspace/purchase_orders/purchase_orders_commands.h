#pragma once

// The purchase orders' slice of the command table.

#include <span>

#include "app/glue.h"

namespace tolvane::workspace {

// purchase_orders_list_page {filters, page, pageSize},
// purchase_order_upsert {purchaseOrder}, purchase_order_delete {id}.
std::span<const app::CommandRow> purchase_orders_commands();

}  // namespace tolvane::workspace

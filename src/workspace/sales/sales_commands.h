#pragma once

// The sales register's slice of the command table.

#include <span>

#include "app/glue.h"

namespace tolvane::workspace {

// sale_ticket_commit {lines}, sale_upsert {sale}, sale_ticket_set_customer
// {saleIds, customerName, customerPhone}, sale_delete {id} and
// sales_register_list_page {filters, page, pageSize}.
std::span<const app::CommandRow> sales_commands();

}  // namespace tolvane::workspace

#pragma once

// The debts' slice of the command table.

#include <span>

#include "app/glue.h"

namespace tolvane::workspace {

// debts_list_page {filters, page, pageSize}, debts_aggregate_for_filters
// {filters}, debt_upsert {debt}, debt_delete {id}, customer_debt_pay and
// supplier_debt_pay {payload}, suppliers_payable_total and
// suppliers_outstanding_debts.
std::span<const app::CommandRow> debts_commands();

}  // namespace tolvane::workspace

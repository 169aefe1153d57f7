#pragma once

// The cash area's slice of the command table.

#include <span>

#include "app/glue.h"

namespace tolvane::workspace {

// manual_cash_insert {entry}, manual_cash_delete {id}, cashbook_list_page
// {filters, page, pageSize}, cash_register_get, cash_register_open_session
// and cash_register_reconcile {physicalCountedDzd}, cash_register_close_session
// {physicalCountedDzd, syncBooks}.
std::span<const app::CommandRow> cash_commands();

}  // namespace tolvane::workspace

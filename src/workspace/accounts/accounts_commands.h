#pragma once

// The operator accounts' slice of the command table.

#include <span>

#include "app/glue.h"

namespace tolvane::workspace {

// dashboard_accounts_pick_list {}, dashboard_account_login {loginCode, pin},
// dashboard_account_logout {sessionToken}, dashboard_account_change_own_pin
// {accountId, currentPin, newPin}, dashboard_accounts_admin_list
// {operatorAccountId, operatorPin}, dashboard_account_save
// {operatorAccountId, operatorPin, payload}, dashboard_account_delete
// {operatorAccountId, operatorPin, targetAccountId}.
std::span<const app::CommandRow> accounts_commands();

}  // namespace tolvane::workspace

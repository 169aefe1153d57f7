/*
 * Lists the account commands in one constant table, tying each command name to the function that
 * serves it, the names of its arguments, how it is treated when forwarded from another station,
 * and which pages may call it. The functions themselves hold the rules.
 */
#include "workspace/accounts/accounts_commands.h"

#include <array>

#include "workspace/accounts/accounts.h"

namespace tolvane::workspace {

// The argument names stand in the order of the function's parameters, so a change to a signature
// must be made here too; "db" fills the connection or workspace parameter. The rows marked
// `kAdministrator` are those whose functions also run `require_admin_operator`.
std::span<const app::CommandRow> accounts_commands() {
    // Static, because the returned span only points at the rows.
    static constexpr std::array rows{
        app::command<&dashboard_accounts_pick_list>("dashboard_accounts_pick_list", "db",
                                                    app::kForwardedRead, app::kAnyPage),
        app::command<&dashboard_account_login>("dashboard_account_login", "db loginCode pin",
                                               app::kForwardedRead, app::kAnyPage),
        // No application handle and no body of its own: ends the session
        // and clears the local operator, null once the token was read.
        app::command<&dashboard_account_logout>("dashboard_account_logout", "sessionToken",
                                                app::kForwardedUnserved, app::kAnyPage),
        app::command<&dashboard_account_change_own_pin>("dashboard_account_change_own_pin",
                                                        "db accountId currentPin newPin",
                                                        app::kForwardedWrite, app::kAnyPage),
        app::command<&dashboard_accounts_admin_list>("dashboard_accounts_admin_list",
                                                     "db operatorAccountId operatorPin",
                                                     app::kForwardedRead, app::kAdministrator),
        app::command<&dashboard_account_save>("dashboard_account_save",
                                              "db operatorAccountId operatorPin payload",
                                              app::kForwardedWrite, app::kAdministrator),
        app::command<&dashboard_account_delete>("dashboard_account_delete",
                                                "db operatorAccountId operatorPin targetAccountId",
                                                app::kForwardedWrite, app::kAdministrator),
    };
    return rows;
}

}  // namespace tolvane::workspace

/*
 * Keeps the cash drawer's state in the settings row with id 1 and compares it with the net
 * movement computed from the books. The opening balance is a derived figure, the counted cash
 * minus the all-time net, so that opening plus net gives the cash expected now. Opening,
 * reconciling and closing each compute the net, update the row and reload the state inside one
 * write transaction, so no other write can slip between the figures. Closing from the command also
 * takes a backup once its connection is gone.
 */
#include "workspace/cash/cash_register.h"

#include <string>
#include <utility>

#include "common/clock.h"
#include "common/text.h"
#include "common/try.h"
#include "db/audit.h"
#include "db/connection.h"
#include "db/rows.h"
#include "db/write_transaction.h"
#include "safety/backup_writer.h"
#include "safety/external_copy.h"
#include "workspace/cash/cash_methods.h"
#include "workspace/cash/cashbook.h"

namespace tolvane::workspace {

namespace {

const std::string kRowSql =
    "SELECT " + db::select_list<CashRegisterRow>() + " FROM cash_register_settings WHERE id = 1";

// The guard on is_session_open makes a second opening match no row, so the running session keeps
// its start time and figures.
constexpr std::string_view kOpenSql =
    "UPDATE cash_register_settings SET opening_balance_dzd = :opening, is_session_open = 1, "
    "session_opened_at = :at, session_opening_physical_dzd = :counted, "
    "session_opening_net_dzd = :net WHERE id = 1 AND is_session_open = 0";

constexpr std::string_view kReconcileOpenSql =
    "UPDATE cash_register_settings SET opening_balance_dzd = :opening, "
    "session_opening_physical_dzd = :session_counted WHERE id = 1";
constexpr std::string_view kReconcileClosedSql =
    "UPDATE cash_register_settings SET opening_balance_dzd = :opening WHERE id = 1";

// Guarded the other way round: with no session open nothing matches, and the figures of the last
// close are kept.
constexpr std::string_view kCloseSql =
    "UPDATE cash_register_settings SET is_session_open = 0, last_closed_at = :at, "
    "last_counted_physical_dzd = :counted, last_expected_dzd = :expected, "
    "last_difference_dzd = :difference, opening_balance_dzd = :opening, "
    "session_opening_physical_dzd = 0, session_opening_net_dzd = 0 "
    "WHERE id = 1 AND is_session_open = 1";

Result<CashRegisterRow, CommandError> read_drawer(db::Connection& connection) {
    return lift(db::query_row<CashRegisterRow>(connection, kRowSql));
}

// The opening time stored from this text later goes to cashbook_totals as the `since_recorded_at`
// filter, so a change of format has to suit that filter too.
std::string now_text() { return db::local_rfc3339(clock::now()); }

}  // namespace

// Starts no transaction of its own; called after an update in the caller's transaction, it reads
// the values just written.
Result<CashRegisterStateDto, CommandError> cash_register_state_load(db::Connection& connection) {
    TV_TRY(net, cash_register_net_movement(connection));
    TV_TRY(row, read_drawer(connection));
    CashRegisterStateDto state{
        .opening_balance_dzd = row.opening_balance,
        .is_session_open = row.is_session_open != 0,
        .session_opened_at = row.session_opened_at,
        .last_closed_at = row.last_closed_at,
        .last_counted_physical_dzd = row.last_counted_physical,
        .last_expected_dzd = row.last_expected,
        .last_difference_dzd = row.last_difference,
        .computed_net_movement_dzd = net,
    };
    // With the drawer closed the session figures keep their defaults, and the expected cash is
    // opening plus net: 300 + 500 = 800.
    if (!state.is_session_open) {
        state.computed_expected_balance_dzd = row.opening_balance + net;
        return state;
    }
    // Counts from the cash found at the opening. Opened with 1000 at a net of 400, the drawer is
    // expected to hold 450 - 400 + 1000 = 1050 once the net reaches 450. This equals opening
    // balance plus net (600 + 450), because the writes keep session_opening_physical equal to
    // opening_balance plus session_opening_net.
    state.session_net_since_open_dzd = net - row.session_opening_net;
    state.computed_expected_balance_dzd =
        state.session_net_since_open_dzd + row.session_opening_physical;
    state.session_opening_physical_dzd = row.session_opening_physical;
    // With a blank opening time the session's totals and counts stay at their defaults; the net
    // since opening and the expected balance do not depend on it.
    if (!trim_white_space(row.session_opened_at).empty()) {
        const CashbookListFiltersDto since{.since_recorded_at = row.session_opened_at};
        TV_TRY(session, cashbook_totals(connection, since));
        state.session_total_in_dzd = session.total_in;
        state.session_total_out_dzd = session.total_out;
        state.session_operation_count = session.total_count;
        state.session_manual_count = session.manual_count;
    }
    return state;
}

Result<CashRegisterStateDto, CommandError> cash_register_get(db::Connection& connection) {
    return cash_register_state_load(connection);
}

Result<CashRegisterStateDto, CommandError> cash_register_open_session(db::Connection& connection,
                                                                      double physical_counted) {
    return db::in_write_transaction(
        connection, [&]() -> Result<CashRegisterStateDto, CommandError> {
            TV_TRY(net, cash_register_net_movement(connection));
            // The opening balance may be negative: 100 counted at a net of 400 gives -300, and
            // adding the net returns 100.
            const db::NamedValues values{{"opening", physical_counted - net},
                                         {"at", now_text()},
                                         {"counted", physical_counted},
                                         {"net", net}};
            TV_CHECK(lift(db::execute_named(connection, kOpenSql, values)));
            return cash_register_state_load(connection);
        });
}

Result<CashRegisterStateDto, CommandError> cash_register_reconcile(db::Connection& connection,
                                                                   double physical_counted) {
    return db::in_write_transaction(
        connection, [&]() -> Result<CashRegisterStateDto, CommandError> {
            TV_TRY(net, cash_register_net_movement(connection));
            const double opening = physical_counted - net;
            TV_TRY(row, read_drawer(connection));
            if (row.is_session_open != 0) {
                // Moves the session's starting cash along with the opening balance, so that the
                // expected balance equals the count. With 800 counted, a net of 500 and a net at
                // opening of 400, the opening becomes 300 and the starting cash 700; the state
                // then expects 500 - 400 + 700 = 800. The session's start time and net at opening
                // are left alone.
                const db::NamedValues values{
                    {"opening", opening}, {"session_counted", row.session_opening_net + opening}};
                TV_CHECK(lift(db::execute_named(connection, kReconcileOpenSql, values)));
            } else {
                const db::NamedValues values{{"opening", opening}};
                TV_CHECK(lift(db::execute_named(connection, kReconcileClosedSql, values)));
            }
            return cash_register_state_load(connection);
        });
}

Result<CashRegisterStateDto, CommandError> cash_register_close(db::Connection& connection,
                                                               double physical_counted,
                                                               bool sync_books) {
    return db::in_write_transaction(
        connection, [&]() -> Result<CashRegisterStateDto, CommandError> {
            TV_TRY(row, read_drawer(connection));
            TV_TRY(net, cash_register_net_movement(connection));
            // Uses the opening balance as it stood before this close, so the difference measures
            // the count against the old books. With opening 300, net 500 and 790 counted, 800 is
            // expected and the difference is -10. Syncing then sets the opening to 290, so the
            // closed drawer expects 790; without it the opening stays 300 and the drawer still
            // expects 800.
            const double expected = row.opening_balance + net;
            const db::NamedValues values{
                {"at", now_text()},
                {"counted", physical_counted},
                {"expected", expected},
                {"difference", physical_counted - expected},
                {"opening", sync_books ? physical_counted - net : row.opening_balance}};
            TV_CHECK(lift(db::execute_named(connection, kCloseSql, values)));
            return cash_register_state_load(connection);
        });
}

Result<CashRegisterStateDto, CommandError> cash_register_close_session(double physical_counted,
                                                                       bool sync_books) {
    Result<CashRegisterStateDto, CommandError> closed =
        [&]() -> Result<CashRegisterStateDto, CommandError> {
        TV_TRY(connection, lift(db::open_workspace_connection()));
        return cash_register_close(connection, physical_counted, sync_books);
    }();  // the connection is closed here, before the backup reads the file
    // A failed close takes no backup.
    if (closed) take_cash_close_backup();
    return closed;
}

// Both results are dropped on purpose: the close is already committed, so a failed backup or copy
// must not turn it into an error. The copy is attempted even when the backup fails.
void take_cash_close_backup() {
    (void)safety::backup_create_internal(kCashCloseBackupKind);
    (void)safety::backup_copy_external(kCashCloseBackupKind);
}

}  // namespace tolvane::workspace

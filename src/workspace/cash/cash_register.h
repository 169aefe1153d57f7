#pragma once

// The shop's one cash drawer. Its book balance is never stored: it is the
// stored opening balance plus the all-time net cash movement N
// (`cash_register_net_movement`), so every cash movement reaches the
// drawer the moment it is written or withdrawn.
//
// Counts are taken exactly as received (zero, negative and fractional
// counts included) and nothing is rounded here. Each change runs in one
// BEGIN IMMEDIATE transaction with N computed inside it, and reads the
// state it answers with inside it too, before COMMIT: a state that cannot
// be read rolls the change back, so a change is never reported failed
// after it was stored. The guards of the open and the close are in their
// updates: opening an open drawer or closing a closed one changes nothing
// and answers the current state.

#include <string_view>

#include "common/result.h"
#include "db/sqlite.h"
#include "workspace/cash/cash_register_records.h"

namespace tolvane::workspace {

// The state, on the caller's connection in whatever transaction it holds:
// N, then row 1 ("Query returned no rows" without it). Closed: the
// expected balance is opening + N, the session figures 0. Open: the net
// since the open is N - the session's opening N, the expected balance that
// plus the session's opening count, and the cashbook's totals since the
// session's start (money in, money out, lines, manual lines) when that
// start is not blank.
Result<CashRegisterStateDto, CommandError> cash_register_state_load(db::Connection& connection);

// Command `cash_register_get`: the state, no transaction.
Result<CashRegisterStateDto, CommandError> cash_register_get(db::Connection& connection);

// Command `cash_register_open_session` {physicalCountedDzd}: on a closed
// drawer, opening = x - N and the session starts now from the count x and
// N (the expected balance is then x).
Result<CashRegisterStateDto, CommandError> cash_register_open_session(db::Connection& connection,
                                                                      double physical_counted);

// Command `cash_register_reconcile` {physicalCountedDzd}: opening = x - N,
// and while open the session's count is moved so that the expected balance
// is x; the session's start, its N and the last close stay.
Result<CashRegisterStateDto, CommandError> cash_register_reconcile(db::Connection& connection,
                                                                   double physical_counted);

// The close on the caller's connection: on an open drawer, the last close
// records now, the count x, expected = opening + N and x - expected; the
// opening becomes x - N with `sync_books`, else stays; the session's
// snapshot goes to 0 and its start is kept.
Result<CashRegisterStateDto, CommandError> cash_register_close(db::Connection& connection,
                                                               double physical_counted,
                                                               bool sync_books);

// Command `cash_register_close_session` {physicalCountedDzd, syncBooks}:
// opens its own workspace connection, closes the drawer, drops the
// connection, and then asks for the cash-close backup. The reply is the
// state read inside the close, whatever the backup does; a close that
// failed takes no backup.
Result<CashRegisterStateDto, CommandError> cash_register_close_session(double physical_counted,
                                                                       bool sync_books);

// The kind of the backup a close asks for.
inline constexpr std::string_view kCashCloseBackupKind = "cash-close";

// Asks the data-safety area for a verified internal backup of the workspace
// of kind "cash-close" and then for its external copy, once the close has
// committed and its connection is closed; neither outcome is looked at.
void take_cash_close_backup();

}  // namespace tolvane::workspace

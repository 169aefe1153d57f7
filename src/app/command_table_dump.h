#pragma once

// The joined command table as JSON, for the front end's check of its own
// command map: one object per row, in the table's order, with the row's
// name, the keys that the pages send (the argument object's keys, in the
// body's order; not what the glue hands the body itself), where the pages
// run it, what the LAN server station does with it and where its body runs.
//
//   {"name":"dashboard_account_save","keys":["operatorAccountId",...],
//    "route":"forwarded","lan":"stateChanging","runsOn":"uiThread"}

#include <string>

#include "app/dispatcher.h"

namespace tolvane::app {

// One row per line, so that a change shows as the lines of its rows.
std::string command_table_json(const CommandTable& table);

}  // namespace tolvane::app

#pragma once

// The strict readers' type rules as an SQL function, so that a statement can
// tell, without handing the rows out, whether a reader would refuse any of
// them: `tv_types_refused(kinds, v1, v2, ...)` is 1 when a value does not
// have the type that its letter in `kinds` names, else 0.
//
//   't'  a text (what `Statement::column_text` takes);
//   'n'  a text or NULL (`column_optional_text`, or a NULL read as empty);
//   'i'  an integer (`column_int64`).
//
// Any other letter, a value without a letter, or a letter without a value
// fails the statement with a message naming the function.
//
//   "SELECT COUNT(*) FROM repairs WHERE tv_types_refused('tn', client, barcode)"

#include "common/result.h"
#include "db/sqlite.h"

namespace tolvane::db {

// Creates `tv_types_refused` on the connection. Failure: the function's
// name, ": " and the engine's message.
Status<Failure> register_types_refused(Connection& connection);

}  // namespace tolvane::db

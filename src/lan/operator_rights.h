#pragma once

// Whether the operator of a session holds the right that a command's row
// states (app::Right): the LAN server runs a state-changing command for a
// client station only when it does. The rights text of the session is read
// exactly as the dashboard page reads it (frontend/src/session/
// sectionRights.ts), so that no call a screen lets an operator make is
// refused here:
// - a blank text is "{}"; a text that is not JSON, or JSON that is not an
//   object, grants nothing;
// - a section is the object's own member named by the section's id
//   ("repairs", "purchaseOrders", ...), the last one when the name is
//   repeated; anything but an object grants nothing;
// - a flag ("view", "edit", the last one when repeated) is granted by true,
//   a number other than zero, or a non-empty text;
// - edit counts only where view is granted.

#include "app/glue.h"
#include "workspace/session/session.h"

namespace tolvane::lan {

// Administrators hold every right. Mirrors frontend/src/session/sectionRights.ts exactly.
bool session_holds_right(const workspace::OperatorSession& session, const app::Right& right);

}  // namespace tolvane::lan

#pragma once

// Settings of the installation that have no store of their own.

#include <string>

namespace tolvane::settings {

// The PIN of the administrator seeded into an empty accounts table, the PIN
// whose use makes the login ask for a new one, and a PIN no operator may
// choose: four characters, "0000" unless the installation sets
// TOLVANE_DEFAULT_OPERATOR_PIN to another four-character text.
std::string default_operator_pin();

}  // namespace tolvane::settings

/*
 * Reads the default operator PIN from the environment on each call.
 */
#include "common/settings.h"

#include <cstdlib>
#include <cstring>

namespace tolvane::settings {

std::string default_operator_pin() {
    const char* configured = std::getenv("TOLVANE_DEFAULT_OPERATOR_PIN");
    // strlen counts bytes, and an unset variable gives "0000".
    if (configured != nullptr && std::strlen(configured) == 4) return configured;
    return "0000";
}

}  // namespace tolvane::settings

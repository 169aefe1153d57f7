/*
 * Both entry points refuse at once with the same text and do no other work.
 */
#include "app/demo_data.h"

#include <string>

namespace tolvane::app {

Status<CommandError> samplefill_arabic_locale(shell::AppHandle&) {
    return CommandError{std::string(kDemoDataDisabled)};
}

CommandError demo_data_command_stub_lan() { return CommandError{std::string(kDemoDataDisabled)}; }

}  // namespace tolvane::app

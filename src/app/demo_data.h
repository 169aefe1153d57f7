#pragma once

#include "common/result.h"
#include "shell/app_handle.h"

namespace tolvane::app {

// Loading demonstration data is switched off in this build: both the local
// command and the LAN path refuse with the same text.
inline constexpr std::string_view kDemoDataDisabled =
    "Commande de démonstration désactivée en production.";

Status<CommandError> samplefill_arabic_locale(shell::AppHandle& app);

CommandError demo_data_command_stub_lan();

}  // namespace tolvane::app

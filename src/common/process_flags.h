#pragma once

#include <atomic>

namespace tolvane {

// The process-wide flags, false at start.
struct ProcessFlags {
    // Set once by the orderly shutdown, never cleared. Once set, no
    // database file may be created and the automatic backup ends.
    std::atomic<bool> shutdown_started{false};
    // The dashboard page reported "dashboard-ready" since the last reset.
    std::atomic<bool> dashboard_ready{false};
    // The LAN server loop runs while this is set.
    std::atomic<bool> lan_server_running{false};
};

ProcessFlags& process_flags();

}  // namespace tolvane

#pragma once

// The update helper's work, once the program has handed over: wait until
// the program's process has ended (its pid file descriptor polled, or its
// pid probed, within a bound), read the release archive once, check its
// SHA-256 again, unpack exactly the bytes it checked (given to tar on its
// standard input) into a staging folder inside the program's folder, refuse
// an archive holding anything but plain files and folders, then move each
// file into place by rename. Every step is a line of the log:
// "[<local ISO 8601 time>] <text>".

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"

namespace tolvane::updater {

struct ApplyRequest {
    pid_t pid = 0;
    std::filesystem::path archive;
    std::string sha256;
    std::filesystem::path target;
    std::filesystem::path log;
    // How long the program may take to end before the helper gives up.
    std::chrono::seconds wait_bound{900};
};

// Reads "--pid N --archive P --sha256 H --target D --log L" (and an
// optional "--wait-seconds S"); each is required but the last.
Result<ApplyRequest> parse_apply_arguments(const std::vector<std::string>& arguments);

// The whole work; returns the helper's exit status (0 once installed).
int apply_update(const ApplyRequest& request);

// Waits until the process `pid` has ended, at most `bound`; false when it
// still runs.
bool wait_for_process_end(pid_t pid, std::chrono::milliseconds bound);

}  // namespace tolvane::updater

/*
 * Places the data folder beside the platform's own application folder, creates it on demand and
 * prefixes each failure with its step.
 */
#include "db/data_dir.h"

#include <system_error>

#include "platform/paths.h"

namespace tolvane::db {

Result<std::filesystem::path> workspace_data_dir() {
    auto app_data = platform::app_data_dir();
    if (!app_data) return Failure{"app_data_dir: " + app_data.error().message};

    std::filesystem::path parent = app_data->parent_path();
    if (parent.empty()) return Failure{"app data parent directory missing"};

    // With an application folder of "/u/data/app", this gives "/u/data/com.tolvane.app".
    std::filesystem::path dir = parent / "com.tolvane.app";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return Failure{"create_dir_all: " + platform::os_error_text(ec.value())};
    return dir;
}

}  // namespace tolvane::db

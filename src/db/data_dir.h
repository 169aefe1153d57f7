#pragma once

#include <filesystem>

#include "common/result.h"

namespace tolvane::db {

// The data folder "com.tolvane.app" in the user's application-data folder,
// created with every missing parent. Failures: "app_data_dir: {}",
// "app data parent directory missing", "create_dir_all: {}".
Result<std::filesystem::path> workspace_data_dir();

}  // namespace tolvane::db

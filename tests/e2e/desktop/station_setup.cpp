// Prepares the data folder of a configured station for the desktop test and
// the desktop start benchmark, with the program's own database code: `workspace.db` at the
// current schema, and `auth.db` whose network settings say that the station
// has chosen its role (so that the start page goes straight to the
// dashboard). The data folder comes from XDG_DATA_HOME, as for the program.
//
//   tolvane-station-setup [standalone|server|client]   (default standalone)

#include <cstdio>
#include <string>

#include "db/connection.h"
#include "lan/network_settings.h"

namespace db = tolvane::db;
namespace lan = tolvane::lan;

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "standalone";
    if (!lan::network_mode_from_word(mode)) {
        std::fprintf(stderr, "usage: tolvane-station-setup [standalone|server|client]\n");
        return 2;
    }
    if (auto workspace = db::ensure_workspace_database(); !workspace) {
        std::fprintf(stderr, "workspace.db: %s\n", workspace.error().message.c_str());
        return 1;
    }
    auto path = lan::auth_db_path();
    if (!path) {
        std::fprintf(stderr, "auth.db: %s\n", path.error().message.c_str());
        return 1;
    }
    auto connection = db::create_database_file(*path);
    if (!connection) {
        std::fprintf(stderr, "auth.db: %s\n", connection.error().message.c_str());
        return 1;
    }
    if (!db::apply_auth_db_settings(*connection)) {
        std::fprintf(stderr, "auth.db: cannot apply its settings\n");
        return 1;
    }
    if (auto table = lan::ensure_network_settings_table(*connection); !table) {
        std::fprintf(stderr, "%s\n", table.error().message.c_str());
        return 1;
    }
    lan::NetworkSettingsDto settings = lan::default_network_settings();
    settings.mode = mode;
    settings.configured = true;
    if (auto saved = lan::save_network_settings(*connection, settings); !saved) {
        std::fprintf(stderr, "%s\n", saved.error().message.c_str());
        return 1;
    }
    std::printf("configured %s station in %s\n", mode.c_str(), path->string().c_str());
    return 0;
}

// Prepares the data folder of a configured station for the desktop test and
// the desktop start benchmark, with the program's own database code: `workspace.db` at the
// current schema, and `auth.db` whose network settings say that the station
// has chosen its role (so that the start page goes straight to the
// dashboard). The data folder comes from XDG_DATA_HOME, as for the program.
//
//   tolvane-station-setup [standalone|server|client] [damaged]
//                                                (default standalone)
//
// With "damaged", the workspace then gets two portable backups in the
// internal backups folder: an older one holding the customer "Ancien
// Client", and a newer one holding him and "Nadia Restauree" (last modified
// two hours and one hour ago); then `workspace.db` is overwritten with bytes
// that are no database, for the start-up check to restore the newer backup.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "db/connection.h"
#include "db/data_dir.h"
#include "lan/network_settings.h"
#include "safety/backup_format.h"

namespace db = tolvane::db;
namespace lan = tolvane::lan;
namespace fs = std::filesystem;

namespace {

// The two backups, then the garbage in the database's place.
int damage_with_backups() {
    auto dir = db::workspace_data_dir();
    if (!dir) {
        std::fprintf(stderr, "%s\n", dir.error().message.c_str());
        return 1;
    }
    const fs::path database = *dir / "workspace.db";
    const fs::path backups = *dir / "backups";
    std::error_code ec;
    fs::create_directories(backups, ec);
    const struct {
        const char* customer;
        const char* phone;
        const char* backup;
        int hours_ago;
    } steps[] = {
        {"Ancien Client", "0770000001", "workspace-auto-20000101-000000.tvb", 2},
        {"Nadia Restauree", "0770000002", "workspace-auto-20000101-010000.tvb", 1},
    };
    for (const auto& step : steps) {
        {
            auto connection = db::open_existing_database_file(database);
            if (!connection) {
                std::fprintf(stderr, "%s\n", connection.error().message.c_str());
                return 1;
            }
            const std::string insert = std::string("INSERT INTO customers(name, phone) VALUES ('") +
                                       step.customer + "', '" + step.phone + "')";
            if (auto added = connection->exec(insert); !added) {
                std::fprintf(stderr, "%s\n", added.error().message.c_str());
                return 1;
            }
        }
        const fs::path backup = backups / step.backup;
        if (auto written = tolvane::safety::write_portable_archive(database, backup, std::nullopt);
            !written) {
            std::fprintf(stderr, "%s\n", written.error().message.c_str());
            return 1;
        }
        fs::last_write_time(backup,
                            fs::file_time_type::clock::now() - std::chrono::hours(step.hours_ago), ec);
    }
    for (const char* suffix : {"-wal", "-shm"}) fs::remove(database.string() + suffix, ec);
    std::ofstream garbage(database, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < 8192; ++i) garbage.put(static_cast<char>((i * 131 + 7) % 251));
    if (!garbage) {
        std::fprintf(stderr, "cannot write %s\n", database.string().c_str());
        return 1;
    }
    std::printf("workspace.db damaged, backups in %s\n", backups.string().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "standalone";
    if (!lan::network_mode_from_word(mode)) {
        std::fprintf(stderr, "usage: tolvane-station-setup [standalone|server|client] [damaged]\n");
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
    if (argc > 2 && std::string(argv[2]) == "damaged") return damage_with_backups();
    return 0;
}

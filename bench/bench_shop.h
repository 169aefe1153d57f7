#pragma once

// The large generated shop that the area benchmarks read: in a private data
// folder, filled once and checkpointed (a shop's file has long been), with a
// workspace connection as a command opens it for our path, and bare SQLite
// handles on the same file with the same settings for the statements run
// bare.

#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "bench_folder.h"
#include "db/connection.h"
#include "support/shop/shop.h"

namespace tolvane::bench {

// A bare handle, closed when dropped.
class BareHandle {
  public:
    explicit BareHandle(sqlite3* handle) : handle_(handle) {}
    BareHandle(BareHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    BareHandle(const BareHandle&) = delete;
    BareHandle& operator=(const BareHandle&) = delete;
    ~BareHandle() { sqlite3_close_v2(handle_); }
    sqlite3* get() const { return handle_; }

  private:
    sqlite3* handle_ = nullptr;
};

class LargeShop {
  public:
    // `name` prefixes the text of a failed preparation; `size` is the shop's.
    explicit LargeShop(std::string name, const shop::ShopSize& size = shop::kLargeShop)
        : name_(std::move(name)) {
        if (auto ensured = db::ensure_workspace_database(); !ensured) {
            die(ensured.error().message);
        }
        auto connection = db::open_workspace_connection();
        if (!connection) die(connection.error().message);
        connection_.emplace(std::move(connection).value());
        if (auto filled = shop::fill_shop(*connection_, {.seed = 0, .size = size}); !filled) {
            die(filled.error().message);
        }
        // The fill went through the write-ahead log.
        if (auto done = connection_->exec("PRAGMA wal_checkpoint(TRUNCATE)"); !done) {
            die(db::sql_error_text(std::move(done).error()));
        }
    }

    // The connection of the fill, until `close_connection`.
    db::Connection& connection() { return *connection_; }
    // Closes the fill's connection, so that the shop's file has none open
    // between the turns of a benchmark that opens its own.
    void close_connection() { connection_.reset(); }
    // Makes this shop's folder the program's data home again, for the
    // connections that the commands open, in a process with several shops.
    void make_current() const { ::setenv("XDG_DATA_HOME", folder_.root().c_str(), 1); }

    // A new bare handle on the shop's file with the workspace settings.
    BareHandle open_bare() const {
        const std::string path = (folder_.data_dir() / "workspace.db").string();
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
        sqlite3* handle = nullptr;
        const int opened = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
        BareHandle bare(handle);
        if (opened != SQLITE_OK) die("bare open");
        const std::string settings(db::kWorkspaceSettingsSql);
        if (sqlite3_exec(handle, settings.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            die(std::string("bare settings: ") + sqlite3_errmsg(handle));
        }
        return bare;
    }

    [[noreturn]] void die(const std::string& what) const { fail(name_ + ": " + what); }

  private:
    std::string name_;
    BenchFolder folder_;
    std::optional<db::Connection> connection_;
};

}  // namespace tolvane::bench

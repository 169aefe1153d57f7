#pragma once

// A workspace of its own for one test: a temporary folder that the data
// folder resolution points at (XDG_DATA_HOME), and, for a Workspace, the
// `workspace.db` in it built by the real migration with an open
// connection. What the commands open with `open_workspace_connection` is
// this same file.
//
// Set-up failures throw std::runtime_error with the failure's text, which
// GoogleTest reports as the test's failure.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "db/sqlite.h"
#include "support/scoped_env.h"
#include "support/shop/shop.h"
#include "support/temp_dir.h"

namespace tolvane::testing {

// The temporary folder and the environment pointing at it; no database.
// HOME (<root>/home) and XDG_CONFIG_HOME (<root>/config) point inside it
// too, not created, so that nothing a test runs (a backup's key, its copy
// in the Documents folder) reaches the real user's folders.
// `extra_env` sets (or, with std::nullopt, clears) more variables for the
// same scope.
class DataFolder {
  public:
    explicit DataFolder(std::initializer_list<ScopedEnv::Entry> extra_env = {});
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    // The folder XDG_DATA_HOME names.
    const std::filesystem::path& root() const { return tmp_.path(); }
    // The program's data folder inside it ("com.tolvane.app"); it exists
    // once a Workspace is made or the program has created it.
    std::filesystem::path data_dir() const;
    std::filesystem::path database_path() const { return data_dir() / "workspace.db"; }

  private:
    TempDir tmp_;
    ScopedEnv home_;
    ScopedEnv extra_;
};

// A data folder that holds the user's folders too: HOME is <root>/home and
// XDG_RUNTIME_DIR <root>/run (both created), XDG_CONFIG_HOME <root>/config
// (not created), so that Downloads and the private temporary folder are
// the test's own.
class PrivateHome : public DataFolder {
  public:
    PrivateHome();

    std::filesystem::path home() const { return root() / "home"; }
    std::filesystem::path runtime_dir() const { return root() / "run"; }
    std::filesystem::path downloads() const { return home() / "Downloads"; }

  private:
    ScopedEnv folders_;
};

// A data folder holding a migrated `workspace.db`, and a connection to it
// made as every command's (settings, tv_norm, schema check).
class Workspace : public DataFolder {
  public:
    explicit Workspace(std::initializer_list<ScopedEnv::Entry> extra_env = {});

    db::Connection& db() { return connection_; }
    // Another connection to the same file, as a command opens it.
    db::Connection open() const;

    // The rows of `table`, or of those matching `where` (an SQL condition).
    std::int64_t row_count(std::string_view table, std::string_view where = {});
    // Column 0 of the first row of `sql`, as an integer or a text.
    std::int64_t query_int(std::string_view sql);
    std::string query_text(std::string_view sql);
    // Statements with nothing to read; a failure throws.
    void exec(std::string_view sql);

  private:
    db::Connection connection_;
};

// A workspace holding the generated shop (support/shop/shop.h), at the
// small size unless told otherwise.
class ShopWorkspace : public Workspace {
  public:
    explicit ShopWorkspace(shop::ShopPlan plan = {},
                           std::initializer_list<ScopedEnv::Entry> extra_env = {});
    const shop::ShopPlan& plan() const { return plan_; }

  private:
    shop::ShopPlan plan_;
};

// The same, on any connection.
std::int64_t row_count(db::Connection& connection, std::string_view table,
                       std::string_view where = {});
std::int64_t query_int(db::Connection& connection, std::string_view sql);
std::string query_text(db::Connection& connection, std::string_view sql);
void exec_sql(db::Connection& connection, std::string_view sql);

// A GoogleTest fixture owning a Workspace.
class WorkspaceTest : public ::testing::Test {
  protected:
    Workspace workspace_;
};

}  // namespace tolvane::testing

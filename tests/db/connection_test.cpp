#include "db/connection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>

#include "common/log.h"
#include "common/process_flags.h"
#include "db/migration.h"
#include "support/log_capture.h"
#include "support/scoped_env.h"
#include "support/workspace_fixture.h"

namespace fs = std::filesystem;
using tolvane::testing::ScopedEnv;

namespace tolvane::db {
namespace {

// Builds the long message for a workspace file that cannot be opened. The detail goes in unchanged
// at the end: for an absent file it is the whole text of expected_not_found, so the path then
// appears twice.
std::string expected_user_text(const fs::path& path, const std::string& detail) {
    return "Impossible d'ouvrir la base de données.\n\nVOS DONNÉES NE SONT PAS PERDUES : le "
           "fichier est intact, il est seulement inaccessible pour le moment.\n\nÀ essayer, dans "
           "cet ordre :\n1. Fermer Tolvane et le rouvrir (il est peut-être déjà lancé en "
           "double).\n2. Redémarrer le PC — cela libère les verrous de l'antivirus ou d'une "
           "synchro cloud.\n3. Si le problème persiste : Réglages › Sauvegarde › Importer une "
           "sauvegarde.\n\nFichier : " +
           path.string() + "\nDétail technique : " + detail;
}

// The auth database reports this text bare, while the workspace wraps it in expected_user_text.
std::string expected_not_found(const fs::path& path) {
    return "Base de données introuvable.\n\nVOS DONNÉES NE SONT PAS PERDUES : elles sont dans "
           "vos sauvegardes.\nFermez complètement Tolvane puis rouvrez-le — il restaure "
           "automatiquement la dernière sauvegarde valide au démarrage.\n\nFichier attendu : " +
           path.string();
}

// The data folder in a temporary XDG_DATA_HOME, with no database yet.
class WorkspaceFolder : public ::testing::Test {
  protected:
    // The flag belongs to the process, not to the fixture, so a test that left it set would make
    // creation fail in the tests after it. TearDown also runs when an ASSERT has ended the test
    // early.
    void TearDown() override { process_flags().shutdown_started.store(false); }

    const fs::path& root() const { return folder_.root(); }
    fs::path data_dir() const { return folder_.data_dir(); }
    fs::path workspace_db() const { return folder_.database_path(); }

    testing::DataFolder folder_;
};

std::string pragma_text(Connection& db, const std::string& name) {
    auto stmt = db.prepare("PRAGMA " + name);
    EXPECT_TRUE(stmt.ok()) << stmt.error().message;
    auto row = stmt->step();
    EXPECT_TRUE(row.ok() && *row) << name;
    if (stmt->column_type(0) == ColumnType::Integer) {
        return std::to_string(stmt->column_int64(0).value());
    }
    return stmt->column_text(0).value();
}

// The empty suffix checks the database file itself, the others the companion files SQLite keeps
// beside it. A leftover empty file would matter: the next open would find it and no longer report
// the database as absent.
void expect_no_database_files(const fs::path& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        EXPECT_FALSE(fs::exists(path.string() + suffix)) << path.string() + suffix;
    }
}

TEST_F(WorkspaceFolder, absentWorkspaceIsReportedAndNotCreated) {
    auto opened = open_workspace_connection();
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().message,
              expected_user_text(workspace_db(), expected_not_found(workspace_db())));
    // Only the database file is withheld; its folder is made on the way, even though the open
    // fails.
    EXPECT_TRUE(fs::is_directory(data_dir()));
    expect_no_database_files(workspace_db());

    // A folder where the file should be: found, but SQLite cannot open it.
    fs::create_directory(workspace_db());
    auto not_a_file = open_workspace_connection();
    ASSERT_FALSE(not_a_file.ok());
    EXPECT_EQ(not_a_file.error().message,
              expected_user_text(workspace_db(), "ouverture de " + workspace_db().string() +
                                                     " impossible : unable to open database file"));
}

TEST_F(WorkspaceFolder, dataFolderFailureIsPassedOn) {
    // With both variables unset there is no place to derive the data folder from. The error comes
    // back with its own prefix and without the long user text.
    ScopedEnv no_home({{"XDG_DATA_HOME", std::nullopt}, {"HOME", std::nullopt}});
    auto opened = open_workspace_connection();
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().message.rfind("app_data_dir: ", 0), 0u) << opened.error().message;
}

TEST_F(WorkspaceFolder, pathsHoldingANulAreRefused) {
    // A C string ends at the first NUL, so SQLite would see only "work" and open or create that
    // file instead. The NUL is pushed on its own because appending a literal would stop before it.
    std::string name = (root() / "work").string();
    name.push_back('\0');
    name += "space.db";
    const fs::path path(name);

    auto opened = open_existing_database_file(path);
    ASSERT_FALSE(opened.ok());
    // The comparison covers the full length of the string, so the message has to carry the name
    // with its NUL and the part after it.
    EXPECT_EQ(opened.error().message,
              "ouverture de " + name + " impossible : path contains a NUL character");

    auto created = create_database_file(path);
    ASSERT_FALSE(created.ok());
    EXPECT_EQ(created.error().message,
              "création de " + name + " impossible : path contains a NUL character");
    EXPECT_TRUE(fs::is_empty(root()));  // nothing under the shorter name either
}

TEST_F(WorkspaceFolder, creationIsRefusedOnceShutdownStarted) {
    // The folder exists before the calls, so the flag is the one reason left for creation to fail.
    fs::create_directories(data_dir());
    process_flags().shutdown_started.store(true);
    for (const fs::path& path : {data_dir() / "auth.db", workspace_db()}) {
        auto created = create_database_file(path);
        ASSERT_FALSE(created.ok());
        EXPECT_EQ(created.error().message, "création de " + path.string() +
                                               " refusée : fermeture de l'application en cours");
        expect_no_database_files(path);
    }
    auto workspace = create_workspace_database(workspace_db());
    ASSERT_FALSE(workspace.ok());
    EXPECT_EQ(workspace.error().message, "création de " + workspace_db().string() +
                                             " refusée : fermeture de l'application en cours");
    // The refusal passes through ensure_workspace_database word for word, with nothing added by
    // the outer call.
    auto ensured = ensure_workspace_database();
    ASSERT_FALSE(ensured.ok());
    EXPECT_EQ(ensured.error().message, workspace.error().message);
    expect_no_database_files(workspace_db());
}

TEST_F(WorkspaceFolder, creationFailureNamesThePath) {
    // SQLite creates a file but not the folders above it, and create_database_file does not make
    // them either.
    const fs::path path = root() / "missing" / "workspace.db";
    auto created = create_database_file(path);
    ASSERT_FALSE(created.ok());
    EXPECT_EQ(created.error().message,
              "création de " + path.string() + " impossible : unable to open database file");
}

TEST_F(WorkspaceFolder, ensureCreatesAnAbsentWorkspaceOnce) {
    {
        // The capture lives in its own block, so that this warning cannot show up in the second
        // capture below, which has to stay empty.
        testing::LogCapture log("app_lib::db");
        auto ensured = ensure_workspace_database();
        ASSERT_TRUE(ensured.ok()) << ensured.error().message;
        EXPECT_EQ(log.text(),
                  "warning workspace.db absent au démarrage — création d'une base neuve\n");
    }
    ASSERT_TRUE(fs::is_regular_file(workspace_db()));
    {
        // The block closes this connection before the second ensure call. A new file already
        // carries the current schema version, so nothing is left to migrate when it is first
        // opened.
        auto opened = open_workspace_connection();
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        EXPECT_EQ(pragma_text(*opened, "user_version"), std::to_string(kSchemaVersion));
        ASSERT_TRUE(opened->exec("CREATE TABLE marker (a)").ok());
    }
    testing::LogCapture log("app_lib::db");
    auto again = ensure_workspace_database();
    ASSERT_TRUE(again.ok()) << again.error().message;
    EXPECT_EQ(log.text(), "");
    auto opened = open_workspace_connection();
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    // Preparing is enough, because SQLite looks up table names when it compiles a statement:
    // without the marker table this fails before any step.
    auto marker = opened->prepare("SELECT COUNT(*) FROM marker");
    EXPECT_TRUE(marker.ok());  // the file was kept, not recreated
}

TEST_F(WorkspaceFolder, settingsAreInForceOnAWorkspaceConnection) {
    ASSERT_TRUE(ensure_workspace_database().ok());
    auto opened = open_workspace_connection();
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    Connection& db = *opened;
    // Apart from the WAL mode, which is stored in the file, these values belong to the connection
    // and have to be set at each open. The timeout is in milliseconds, and a negative cache_size
    // counts KiB instead of pages.
    const std::pair<const char*, const char*> settings[] = {
        {"foreign_keys", "1"},    {"journal_mode", "wal"}, {"synchronous", "2"},
        {"busy_timeout", "5000"}, {"temp_store", "2"},     {"cache_size", "-64000"},
    };
    for (const auto& [name, value] : settings) EXPECT_EQ(pragma_text(db, name), value) << name;
    EXPECT_EQ(db.path(), workspace_db());
    EXPECT_FALSE(db.in_transaction());

    // tv_norm is not built into SQLite, so this works only if opening registered it. One input
    // shows three foldings: capitals to small letters, É to a plain e, and Arabic-Indic digits to
    // 12.
    auto folded = db.prepare("SELECT tv_norm('ÉCRAN ١٢')");
    ASSERT_TRUE(folded.ok()) << folded.error().message;
    ASSERT_TRUE(folded->step().value());
    EXPECT_EQ(folded->column_text(0).value(), "ecran 12");

    // Opened read-write: a write goes through.
    EXPECT_TRUE(db.exec("CREATE TABLE scratch (a); INSERT INTO scratch VALUES (1);").ok());
}

TEST_F(WorkspaceFolder, newerSchemaIsRefused) {
    ASSERT_TRUE(ensure_workspace_database().ok());
    {
        // open_existing_database_file does not look at the schema version, so it can both plant a
        // version one too high here and read it back after the refusal.
        auto raw = open_existing_database_file(workspace_db());
        ASSERT_TRUE(raw.ok());
        ASSERT_TRUE(raw->exec("PRAGMA user_version = " + std::to_string(kSchemaVersion + 1)).ok());
    }
    auto opened = open_workspace_connection();
    ASSERT_FALSE(opened.ok());
    EXPECT_FALSE(opened.error().message.empty());
    auto raw = open_existing_database_file(workspace_db());
    ASSERT_TRUE(raw.ok());
    // The refusal must leave the file as it was: a version lowered to the known one would let the
    // next open accept a schema this build does not know.
    EXPECT_EQ(pragma_text(*raw, "user_version"), std::to_string(kSchemaVersion + 1));
}

TEST_F(WorkspaceFolder, secondWriterWaitsForTheFirst) {
    ASSERT_TRUE(ensure_workspace_database().ok());
    {
        auto setup = open_workspace_connection();
        ASSERT_TRUE(setup.ok()) << setup.error().message;
        ASSERT_TRUE(setup->exec("CREATE TABLE writes (who TEXT, seen INTEGER)").ok());
    }

    std::promise<void> first_holds_lock;
    // The first promise makes sure the lock is held before the second writer starts. This one
    // keeps the first writer from committing until the second has its connection, since without it
    // the two might never overlap.
    std::promise<void> second_started;
    auto first = std::async(std::launch::async, [&]() -> std::string {
        auto db = open_workspace_connection();
        if (!db) return db.error().message;
        // The immediate form takes the write lock at BEGIN rather than at the first write. For the
        // second writer the wait therefore falls before its snapshot is taken, so it sees the
        // committed row.
        auto tx = Transaction::begin_immediate(*db);
        if (!tx) return tx.error().message;
        if (auto w = db->exec("INSERT INTO writes VALUES ('first', 0)"); !w)
            return w.error().message;
        first_holds_lock.set_value();
        second_started.get_future().wait();
        // Keep the write lock a while so that the second really has to wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (auto c = tx->commit(); !c) return c.error().message;
        return "";
    });
    first_holds_lock.get_future().wait();
    auto second = std::async(std::launch::async, [&]() -> std::string {
        auto db = open_workspace_connection();
        if (!db) {
            // Signalled on failure too, because the first writer waits for it before committing
            // and would otherwise block forever.
            second_started.set_value();
            return db.error().message;
        }
        second_started.set_value();
        // Blocks here until the first writer commits. The hold of about 300 ms is far below the
        // 5000 ms busy timeout.
        auto tx = Transaction::begin_immediate(*db);
        if (!tx) return tx.error().message;
        // Inside its transaction it sees the first writer's committed row.
        if (auto w = db->exec("INSERT INTO writes SELECT 'second', COUNT(*) FROM writes"); !w) {
            return w.error().message;
        }
        if (auto c = tx->commit(); !c) return c.error().message;
        return "";
    });
    EXPECT_EQ(first.get(), "");
    EXPECT_EQ(second.get(), "");

    auto db = open_workspace_connection();
    ASSERT_TRUE(db.ok());
    auto rows = db->prepare("SELECT who || ':' || seen FROM writes ORDER BY rowid");
    ASSERT_TRUE(rows.ok());
    auto seen =
        query_collect<std::string>(*rows, {}, [](Statement& s) { return s.column_text(0); });
    ASSERT_TRUE(seen.ok()) << seen.error().message;
    // The first row was written with a literal 0. The second counted the table before its own
    // insert and found one row, so 1 proves that it ran after the commit; a 0 would mean that it
    // missed it.
    EXPECT_EQ(*seen, (std::vector<std::string>{"first:0", "second:1"}));
}

TEST_F(WorkspaceFolder, settingsWaitForAWriterInsteadOfFailing) {
    // A file still in rollback-journal mode with a writer inside its
    // transaction: switching to WAL needs the lock, so the batch must wait.
    fs::create_directories(data_dir());
    auto writer = create_database_file(workspace_db());
    ASSERT_TRUE(writer.ok()) << writer.error().message;
    ASSERT_TRUE(writer->exec("CREATE TABLE t (x INTEGER)").ok());
    // In rollback-journal mode an exclusive transaction shuts out readers as well as writers, so
    // the other connection cannot even begin its switch to WAL.
    ASSERT_TRUE(writer->exec("BEGIN EXCLUSIVE; INSERT INTO t VALUES (1);").ok());

    auto late = std::async(std::launch::async, [&] {
        auto db = open_existing_database_file(workspace_db());
        if (!db) return db.error().message;
        // The busy timeout has to be in force before the journal mode is switched, or SQLite would
        // report the locked database at once. The string returned is either the mode or the error
        // text, so one comparison covers both outcomes.
        auto applied = apply_workspace_settings(*db);
        return applied ? pragma_text(*db, "journal_mode") : applied.error().message;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(writer->exec("COMMIT").ok());
    EXPECT_EQ(late.get(), "wal");
}

TEST_F(WorkspaceFolder, authDbGetsItsOwnBatch) {
    const fs::path auth = root() / "auth.db";
    auto absent = open_auth_db(auth);
    ASSERT_FALSE(absent.ok());
    EXPECT_EQ(absent.error().message, expected_not_found(auth));
    expect_no_database_files(auth);

    {
        auto created = create_database_file(auth);
        ASSERT_TRUE(created.ok()) << created.error().message;
        ASSERT_TRUE(created->exec("CREATE TABLE network_settings (id INTEGER PRIMARY KEY)").ok());
    }
    auto opened = open_auth_db(auth);
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    // foreign_keys and temp_store are 0 here but 1 and 2 on a workspace connection, so using the
    // workspace batch for this file would be noticed.
    const std::pair<const char*, const char*> settings[] = {
        {"journal_mode", "wal"}, {"synchronous", "2"}, {"busy_timeout", "5000"},
        {"foreign_keys", "0"},   {"temp_store", "0"},
    };
    for (const auto& [name, value] : settings) {
        EXPECT_EQ(pragma_text(*opened, name), value) << name;
    }
    // Unknown functions are rejected when the statement is compiled, so prepare itself fails and
    // no step is needed.
    auto no_fold = opened->prepare("SELECT tv_norm('a')");
    ASSERT_FALSE(no_fold.ok());
    EXPECT_EQ(no_fold.error().message, "no such function: tv_norm");
}

TEST_F(WorkspaceFolder, authDbBatchFailureIsReported) {
    // Not a database: the journal-mode pragma is the first to read it.
    const fs::path auth = root() / "auth.db";
    { std::ofstream(auth) << std::string(4096, 'x'); }
    // SQLite does not read the file when it opens it, so the open succeeds on these 4096 bytes and
    // the failure surfaces in the settings batch, under that batch's own prefix.
    auto opened = open_auth_db(auth);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().message, "Unable to configure auth DB: file is not a database");
}

TEST_F(WorkspaceFolder, workspaceBatchFailureIsReported) {
    fs::create_directories(data_dir());
    { std::ofstream(workspace_db()) << std::string(4096, 'x'); }
    auto opened = open_workspace_connection();
    ASSERT_FALSE(opened.ok());
    // A file that opens but cannot be configured gives this short text, not the long user message
    // kept for files that cannot be opened.
    EXPECT_EQ(opened.error().message, "pragma: file is not a database");
}

}  // namespace
}  // namespace tolvane::db

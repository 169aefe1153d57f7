/*
 * Checks which name current_actor gives in and out of a remote command. The local operator is
 * shared by the whole process, while the label passed to run_remote_command holds for that one
 * call and on that one thread. Most tests set an operator, run a body under a label and compare
 * the actor inside and afterwards; the last does so on two threads and reads the names back from
 * the audit log. The fixture clears the operator around each test, since a name left behind would
 * show up in the next one.
 */
#include "workspace/session.h"

#include <gtest/gtest.h>

#include <latch>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "db/audit.h"
#include "db/connection.h"
#include "support/temp_dir.h"

using tolvane::testing::TempDir;

namespace tolvane::workspace {
namespace {

// The local operator is one for the process: every test starts and ends
// with nobody logged in.
class CurrentActorTest : public ::testing::Test {
  protected:
    void SetUp() override { set_local_operator(std::nullopt); }
    void TearDown() override { set_local_operator(std::nullopt); }
};

TEST_F(CurrentActorTest, localOperatorIsStoredTrimmedAndClearedByNothingOrBlank) {
    struct Step {
        std::optional<std::string> name;
        std::string actor;
    };
    // Names and blanks alternate so that each empty result follows a stored name. The third entry
    // is wrapped in a no-break space and an ideographic space, and both must be trimmed.
    const Step steps[] = {
        {"Nadia", "Nadia"},
        {"  Karim Benali \n", "Karim Benali"},
        {"\u00a0أسامة\u3000", "أسامة"},
        {std::nullopt, ""},
        {"Nadia", "Nadia"},
        {"   ", ""},
        {"Samir", "Samir"},
        {"", ""},
    };
    EXPECT_EQ(current_actor(), "");
    for (const Step& s : steps) {
        set_local_operator(s.name ? std::optional<std::string_view>(*s.name) : std::nullopt);
        EXPECT_EQ(current_actor(), s.actor) << (s.name ? *s.name : "<none>");
    }
}

TEST_F(CurrentActorTest, remoteCommandCarriesItsLabelAndLeavesTheLocalOperatorAlone) {
    set_local_operator("Nadia");
    EXPECT_FALSE(running_remote_command());
    const std::string seen = run_remote_command(remote_account_label(7), [] {
        EXPECT_TRUE(running_remote_command());
        // A login forwarded by a client station does not log anyone in here.
        set_local_operator("Intrus");
        // Neither the name nor the clearing may reach the shared operator, or Nadia would be gone
        // after the call.
        set_local_operator(std::nullopt);
        return current_actor();
    });
    EXPECT_EQ(seen, "compte #7 (poste distant)");
    EXPECT_FALSE(running_remote_command());
    EXPECT_EQ(current_actor(), "Nadia");
}

TEST_F(CurrentActorTest, remoteCommandWithoutALabelRecordsTheLocalOperator) {
    set_local_operator("Nadia");
    struct Case {
        std::optional<std::string> label;
        std::string actor;
    };
    // Null, empty and whitespace-only labels are treated alike: the entry goes to Nadia. A label
    // with content wins over her name, without its outer spaces.
    const Case cases[] = {
        {std::nullopt, "Nadia"},
        {"", "Nadia"},
        {" \t ", "Nadia"},
        {"  compte #3 (poste distant) ", "compte #3 (poste distant)"},
    };
    for (const Case& c : cases) {
        const auto label = c.label ? std::optional<std::string_view>(*c.label) : std::nullopt;
        EXPECT_EQ(run_remote_command(label, [] { return current_actor(); }), c.actor);
        EXPECT_EQ(current_actor(), "Nadia");
    }
}

TEST_F(CurrentActorTest, scopeEndsEvenWhenTheCommandThrows) {
    // The body leaves by exception, so the scope must be closed during unwinding and not by code
    // after the call.
    EXPECT_THROW(run_remote_command("compte #9 (poste distant)",
                                    []() -> int { throw std::runtime_error("dispatch failed"); }),
                 std::runtime_error);
    EXPECT_FALSE(running_remote_command());
    EXPECT_EQ(current_actor(), "");
    // Setting a name has no effect inside a remote scope, so this also shows that the thread is
    // back to local.
    set_local_operator("Karim");
    EXPECT_EQ(current_actor(), "Karim");
}

TEST_F(CurrentActorTest, remoteAccountLabelNamesTheAccount) {
    EXPECT_EQ(remote_account_label(7), "compte #7 (poste distant)");
    EXPECT_EQ(remote_account_label(0), "compte #0 (poste distant)");
    // A 13-digit id needs 64 bits; it must be printed whole and without separators.
    EXPECT_EQ(remote_account_label(1234567890123), "compte #1234567890123 (poste distant)");
}

// A local command on the UI thread and a forwarded one on the LAN server
// thread run at the same moment, each on its own connection, and each
// writes an audit entry.
TEST_F(CurrentActorTest, eachThreadAuditsItsOwnActorWhileLocalAndRemoteCommandsOverlap) {
    // Declared first and so destroyed last, after both connections to the file inside it.
    TempDir tmp;
    const auto path = tmp / "workspace.db";
    // Each command's own connection.
    auto local_db = db::create_workspace_database(path);
    ASSERT_TRUE(local_db.ok()) << local_db.error().message;
    // The second call on the same path must succeed and keep to the same data, because both
    // entries are later read through local_db.
    auto remote_db = db::create_workspace_database(path);
    ASSERT_TRUE(remote_db.ok()) << remote_db.error().message;
    set_local_operator("Nadia");

    // The threads meet twice: before reading the actor, so that both commands are under way, and
    // after writing, so that the remote scope is still open during the local write.
    std::latch both_inside(2);
    std::latch both_written(2);
    std::string local_actor, remote_actor, local_failure, remote_failure;

    // Errors are carried out as text, one string per thread, and compared once both threads have
    // ended.
    auto audit = [](db::Connection& db, std::int64_t id, std::string& failure) {
        auto done =
            db::audit_log_append(db, db::AuditAction::Delete, db::AuditEntity::Debt, id, "");
        if (!done.ok()) failure = done.error().message;
    };

    std::thread lan([&] {
        run_remote_command(remote_account_label(7), [&] {
            both_inside.arrive_and_wait();
            remote_actor = current_actor();
            audit(*remote_db, 2, remote_failure);
            both_written.arrive_and_wait();
        });
    });
    std::thread ui([&] {
        both_inside.arrive_and_wait();
        local_actor = current_actor();
        audit(*local_db, 1, local_failure);
        both_written.arrive_and_wait();
    });
    // Both joins must precede the checks, which read strings the threads write.
    ui.join();
    lan.join();

    EXPECT_EQ(local_failure, "");
    EXPECT_EQ(remote_failure, "");
    EXPECT_EQ(local_actor, "Nadia");
    EXPECT_EQ(remote_actor, "compte #7 (poste distant)");

    auto page = db::audit_log_page(*local_db, 1, 10);
    ASSERT_TRUE(page.ok()) << page.error().message;
    ASSERT_EQ(page->items.size(), 2u);
    // Matched by entity id, as either thread may have written first.
    for (const db::AuditEntry& entry : page->items) {
        EXPECT_EQ(entry.actor, entry.entity_id == 1 ? "Nadia" : "compte #7 (poste distant)")
            << "entity " << entry.entity_id;
    }
    EXPECT_EQ(current_actor(), "Nadia");
}

}  // namespace
}  // namespace tolvane::workspace

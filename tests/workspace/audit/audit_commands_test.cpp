/*
 * Runs the audit log's list command by way of its row in the command table, from argument text to
 * reply text. call_audit_row finds the row by name, parses the arguments and passes a resolver
 * over a Sink, which keeps the answer for the test to compare. The answer is read as soon as the
 * row returns, so the row must reply before that. The workspace is not passed in: the command
 * opens it itself, so each test has to put a filled or an empty data folder in place before the
 * call.
 */
#include "workspace/audit/audit_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/audit.h"
#include "db/connection.h"
#include "support/fake_app_handle.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// One answer: ok tells a resolve from a reject, and text is the JSON in the first case and the
// error message in the second.
struct Reply {
    bool ok;
    std::string text;
};

// Keeps the answers of one call.
class Sink : public shell::ReplySink {
  public:
    void resolve(std::string json_text) override { replies.push_back({true, json_text}); }
    void reject(std::string message) override { replies.push_back({false, message}); }
    std::vector<Reply> replies;
};

// Problems in the lookup or the parsing are recorded as failures and the function still returns a
// Reply, since an ASSERT cannot be used in a function with a return value.
Reply call_audit_row(std::string_view name, std::string_view args) {
    const app::CommandRow* row = nullptr;
    for (const app::CommandRow& r : audit_commands()) {
        if (r.name == name) row = &r;
    }
    EXPECT_NE(row, nullptr) << name;
    if (row == nullptr) return {false, "<no row>"};
    auto payload = json::parse(args);
    EXPECT_TRUE(payload.ok()) << args;
    testing::FakeAppHandle app;
    auto sink = std::make_shared<Sink>();
    shell::CommandCall c{std::string(name), payload.ok() ? *payload : json::Value(),
                         std::string("dashboard"), std::make_shared<shell::Resolver>(sink)};
    row->run(*row, app, c);
    // A command must answer exactly once; a second reply or none is a failure here even if the
    // text of the first one is right.
    EXPECT_EQ(sink->replies.size(), 1u);
    return sink->replies.empty() ? Reply{false, "<no reply>"} : sink->replies.front();
}

TEST(DbCommands, auditLogListPageReadsPageAndPageSize) {
    testing::Workspace shop;
    EXPECT_EQ(call_audit_row("audit_log_list_page", R"({"page":1,"pageSize":25})").text,
              R"({"items":[],"totalCount":0})");
    for (int i = 1; i <= 2; ++i) {
        // The entity ids are 41 and 42, so the id in the reply tells which of the two entries was
        // listed.
        ASSERT_TRUE(db::audit_log_append(shop.db(), db::AuditAction::Delete,
                                         db::AuditEntity::Supplier, 40 + i, "")
                        .ok());
    }
    // Zero for both numbers is not refused: the reply is the first page with a single entry, while
    // totalCount still counts both.
    const Reply page = call_audit_row("audit_log_list_page", R"({"page":0,"pageSize":0})");
    ASSERT_TRUE(page.ok) << page.text;
    auto parsed = json::parse(page.text);
    ASSERT_TRUE(parsed.ok()) << page.text;
    const json::Object& reply = parsed->as_object();
    ASSERT_EQ(reply.size(), 2u);
    EXPECT_EQ(reply[0].first, "items");
    EXPECT_EQ(reply[1].first, "totalCount");
    EXPECT_EQ(json::write(reply[1].second), "2");
    ASSERT_EQ(reply[0].second.as_array().size(), 1u);
    const json::Object& entry = reply[0].second.as_array()[0].as_object();
    // The order of the keys is checked as well as their names, and the later checks by index 4 and
    // 5 rely on it.
    const char* keys[] = {"id", "at", "actor", "action", "entity", "entityId", "details"};
    ASSERT_EQ(entry.size(), std::size(keys));
    for (std::size_t i = 0; i < entry.size(); ++i) EXPECT_EQ(entry[i].first, keys[i]);
    EXPECT_EQ(json::write(entry[5].second), "42");  // newest first
    EXPECT_EQ(json::write(entry[4].second), R"("supplier")");
}

TEST(DbCommands, auditLogListPageRefusesBadArgumentsBeforeItRuns) {
    struct Case {
        std::string args;
        std::string message;
    };
    // A key that is absent and a value of the wrong type have different messages. Numbers are not
    // converted: the string "1" and the fraction 2.5 are both refused where an i64 is expected.
    const Case cases[] = {
        {R"({"pageSize":25})",
         "invalid args `page` for command `audit_log_list_page`: "
         "command audit_log_list_page missing required key page"},
        {R"({"page":1})",
         "invalid args `pageSize` for command `audit_log_list_page`: "
         "command audit_log_list_page missing required key pageSize"},
        {R"({"page":"1","pageSize":25})",
         "invalid args `page` for command `audit_log_list_page`: "
         "invalid type: string \"1\", expected i64"},
        {R"({"page":1,"pageSize":2.5})",
         "invalid args `pageSize` for command `audit_log_list_page`: "
         "invalid type: floating point `2.5`, expected i64"},
    };
    // No workspace here: each bad argument is reported before the glue
    // opens one, and good arguments get the opening's own message.
    testing::DataFolder empty;
    for (const Case& c : cases) {
        const Reply r = call_audit_row("audit_log_list_page", c.args);
        EXPECT_FALSE(r.ok) << c.args;
        EXPECT_EQ(r.text, c.message);
    }
    // The expected message is taken from a real attempt to open the empty folder, so the test does
    // not depend on its wording.
    auto opened = db::open_workspace_connection();
    ASSERT_FALSE(opened.ok());
    const Reply r = call_audit_row("audit_log_list_page", R"({"page":1,"pageSize":25})");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, opened.error().message);
}

}  // namespace
}  // namespace tolvane::workspace

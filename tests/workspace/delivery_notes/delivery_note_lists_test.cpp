// The delivery note list on a real workspace: newest first, the search in
// the number, the client and the reference (trimmed, Unicode lower case on
// the typed side, ASCII folding on the stored side), the status filter
// ("all" against "All"), deleted notes never listed nor counted, and the
// page bounds with their saturating offsets.

#include "workspace/delivery_notes/delivery_note_lists.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

class DeliveryNoteListTest : public tolvane::testing::WorkspaceTest {
  protected:
    void add(const std::string& numero, const std::string& client, const std::string& ref,
             const std::string& status, bool deleted = false) {
        workspace_.exec(
            "INSERT INTO delivery_notes (numero, client, ref_document, date, total, status, "
            "items_json, deleted_at) VALUES ('" +
            numero + "', '" + client + "', '" + ref + "', '2025-01-01', 100, '" + status +
            "', 'not json', '" + (deleted ? "2025-02-01T00:00:00+01:00" : "") + "')");
    }
    // "numbers... | count", or the failure's text.
    std::string listed(std::string search, std::string status, std::int64_t page = 1,
                       std::int64_t size = 100) {
        auto got = delivery_notes_list_page(workspace_.db(), {std::move(search), std::move(status)},
                                            page, size);
        if (!got) return "error: " + got.error().message;
        std::string out;
        for (const DeliveryNoteRowDto& row : got->items) out += row.numero + " ";
        return out + "| " + std::to_string(got->total_count);
    }
};

TEST_F(DeliveryNoteListTest, searchAndStatusNarrowTheLiveNotesNewestFirst) {
    add("BL-2025-001", "Karim", "", "livre");
    add("BL-2025-002", "Nadia", "FAC-2025-010", "en_preparation");
    add("BL-2024-003", "SARL bl-2025 Import", "", "annulee");
    add("BL-2025-004", "Yacine", "", "livre", /*deleted=*/true);
    add("BL-2026-005", "ÉCRAN Plus", "Bl-2025-Cmd", "livre");
    add("BL-2026-006", "écran shop", "", "en_preparation");
    struct Case {
        const char* search;
        const char* status;
        const char* expected;
    };
    const Case cases[] = {
        {"", "", "BL-2026-006 BL-2026-005 BL-2024-003 BL-2025-002 BL-2025-001 | 5"},
        {"", "all", "BL-2026-006 BL-2026-005 BL-2024-003 BL-2025-002 BL-2025-001 | 5"},
        {"", "   ", "BL-2026-006 BL-2026-005 BL-2024-003 BL-2025-002 BL-2025-001 | 5"},
        {"", " all ", "BL-2026-006 BL-2026-005 BL-2024-003 BL-2025-002 BL-2025-001 | 5"},
        {"   ", "all", "BL-2026-006 BL-2026-005 BL-2024-003 BL-2025-002 BL-2025-001 | 5"},
        // "All" is a real status filter, which no note has.
        {"", "All", "| 0"},
        {"", " LIVRE ", "BL-2026-005 BL-2025-001 | 2"},
        {"", "en_preparation", "BL-2026-006 BL-2025-002 | 2"},
        // The number, the client and the reference, in any ASCII case; the
        // deleted BL-2025-004 never.
        {" BL-2025 ", "all", "BL-2026-005 BL-2024-003 BL-2025-002 BL-2025-001 | 4"},
        {"bl-2025", "livre", "BL-2026-005 BL-2025-001 | 2"},
        {"fac-2025", "", "BL-2025-002 | 1"},
        {"yacine", "", "| 0"},
        // The typed side folds in full; the stored É stays upper case.
        {"ÉCRAN", "", "BL-2026-006 | 1"},
        {"écran", "", "BL-2026-006 | 1"},
        {"ÉCRAN", "livre", "| 0"},
        {"plus", "", "BL-2026-005 | 1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(listed(c.search, c.status), c.expected)
            << "search '" << c.search << "' status '" << c.status << "'";
    }
}

TEST_F(DeliveryNoteListTest, pagesAreBoundedAndOffsetsSaturate) {
    workspace_.exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 130) "
        "INSERT INTO delivery_notes (numero, client, date, total, status, deleted_at) "
        "SELECT printf('BL-2025-%03d', i), 'Client', '2025-01-01', 10, 'livre', "
        "CASE WHEN i % 10 = 0 THEN '2025-02-01T00:00:00+01:00' ELSE '' END FROM n");
    // 130 notes, 13 deleted: 117 live.
    struct Case {
        std::int64_t page, size;
        std::size_t rows;
        const char* first;
    };
    const Case cases[] = {
        {1, 0, 1, "BL-2025-129"},    {1, -5, 1, "BL-2025-129"},   {1, 500, 100, "BL-2025-129"},
        {0, 25, 25, "BL-2025-129"},  {-3, 25, 25, "BL-2025-129"}, {2, 25, 25, "BL-2025-102"},
        {2, 100, 17, "BL-2025-018"}, {5, 25, 17, "BL-2025-018"},  {6, 25, 0, ""},
        {kMax, 100, 0, ""},          {kMax, kMax, 0, ""},
    };
    for (const Case& c : cases) {
        auto got = delivery_notes_list_page(workspace_.db(), {"", "all"}, c.page, c.size);
        ASSERT_TRUE(got.ok()) << got.error().message;
        EXPECT_EQ(got->total_count, 117) << c.page << " " << c.size;
        ASSERT_EQ(got->items.size(), c.rows) << c.page << " " << c.size;
        if (c.rows > 0) {
            EXPECT_EQ(got->items.front().numero, c.first) << c.page << " " << c.size;
        }
    }
}

TEST_F(DeliveryNoteListTest, aRowThatCannotBeReadFailsTheListWithTheDatabaseText) {
    add("BL-2025-001", "Karim", "", "livre");
    workspace_.exec(
        "INSERT INTO delivery_notes (numero, client, date, total, status) "
        "VALUES ('BL-2025-002', X'00', '2025-01-01', 10, 'livre')");
    EXPECT_EQ(listed("", "all"), "error: Invalid column type Blob at index: 2, name: client");
    // The count alone still reads: the page past the end reads no row.
    EXPECT_EQ(listed("", "all", 3, 1), "| 2");
}

}  // namespace
}  // namespace tolvane::workspace

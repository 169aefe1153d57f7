// Proforma saves and deletions on a real workspace at a fixed clock
// (2025-06-12, CET-1): the checks, the stored values, numbering apart from
// the invoices, free status moves, the row-version conflict, the read-back
// inside the edit's transaction, and the deletion with its audit entry.

#include "workspace/invoices/proforma_save.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include "common/clock.h"
#include "invoice_test_support.h"
#include "support/scoped_time_zone.h"
#include "support/workspace_fixture.h"
#include "workspace/invoices/invoice_save.h"

namespace tolvane::workspace {
namespace {

using invoice_testing::pending_facture;
using invoice_testing::pending_proforma;

// Saves and deletes proformas through the real functions, then checks both the returned record and
// the rows left in the database. The tests go through two helpers: one expects a save to succeed
// and returns the record, the other turns a refusal into its message. The clock and the time zone
// are fixed for each test, because numbering and deletion times depend on them. Two tests add a
// trigger that spoils the row just written, to show that a failed read-back undoes the whole save.
class ProformaSaveTest : public tolvane::testing::WorkspaceTest {
  protected:
    tolvane::testing::ScopedTimeZone zone_{"CET-1"};
    // 11:00 UTC is 12:00 in CET-1, a zone without a summer-time rule, so a June deletion is
    // stamped 12:00:00+01:00.
    clock::ScopedClock pinned_{std::chrono::sys_days{std::chrono::year{2025} / 6 / 12} +
                               std::chrono::hours{11}};

    ProformaRowDto save(const ProformaRowDto& p) {
        // On failure the helper records the error and returns a blank record, so the calling test
        // goes on and may report further mismatches that come from the same refusal.
        auto saved = proforma_upsert({}, p);
        EXPECT_TRUE(saved.ok()) << saved.error().message;
        return saved ? *saved : ProformaRowDto{};
    }
    std::string refusal_of(const ProformaRowDto& p) {
        auto saved = proforma_upsert({}, p);
        // The marker cannot be mistaken for an error message, so a save that wrongly succeeds
        // fails a comparison with the expected text, and tests that accept any refusal can compare
        // against it.
        return saved ? std::string("<saved>") : saved.error().message;
    }
};

TEST_F(ProformaSaveTest, refusesBadWordsAndAmounts) {
    struct Case {
        void (*change)(ProformaRowDto&);
        const char* message;
    };
    // Each change spoils one field of an otherwise valid record, so the message can only come from
    // that field. "envoye" shows that an unknown status is refused rather than replaced by a
    // default.
    const Case cases[] = {
        {[](ProformaRowDto& p) { p.status = "Payee"; }, "Invalid proforma status"},
        {[](ProformaRowDto& p) { p.status = "envoye"; }, "Invalid proforma status"},
        {[](ProformaRowDto& p) { p.client_type = "societe"; }, "Invalid client type"},
        {[](ProformaRowDto& p) { p.total = 0; }, "Invalid total"},
        {[](ProformaRowDto& p) { p.total = -1; }, "Invalid total"},
        {[](ProformaRowDto& p) { p.total = std::numeric_limits<double>::infinity(); },
         "Invalid total"},
        {[](ProformaRowDto& p) { p.timbre_amount = std::numeric_limits<double>::infinity(); },
         "Invalid timbre amount"},
    };
    for (const Case& c : cases) {
        // Id 0 is a creation and id 3 an edit. No proforma 3 exists, so getting the field's
        // message instead of "Proforma not found" shows that the checks run before the row is
        // looked up.
        for (std::int64_t id : {0, 3}) {
            ProformaRowDto p = pending_proforma();
            p.id = id;
            c.change(p);
            EXPECT_EQ(refusal_of(p), c.message);
        }
    }
    EXPECT_EQ(workspace_.row_count("proformas"), 0);
    // An empty counter table shows that a refused creation does not even start the year's
    // numbering.
    EXPECT_EQ(workspace_.row_count("document_counters"), 0);
}

TEST_F(ProformaSaveTest, storesNormalisedValuesAndTheTotalAsSent) {
    struct Case {
        const char* mode;
        const char* stored;
    };
    // Modes are trimmed but matched with their case: " cheque " is kept as "cheque", while
    // "CHEQUE" falls back to "especes" like an unknown or blank mode. Unlike a bad status, a bad
    // mode is not refused.
    const Case cases[] = {{"CHEQUE", "especes"},
                          {"carte", "especes"},
                          {"", "especes"},
                          {" cheque ", "cheque"},
                          {"a_terme", "a_terme"}};
    for (const Case& c : cases) {
        ProformaRowDto p = pending_proforma(0.01);
        p.status = " payee ";
        p.payment_mode = c.mode;
        // Percentages are held between 0 and 100: 150 becomes 100, -3 becomes 0 and 19.5 stays. A
        // negative stamp amount becomes 0, whereas an infinite one is refused.
        p.discount_percent = 150;
        p.tva_percent = 19.5;
        p.other_tax_percent = -3;
        p.timbre_amount = -20;
        p.client = " Karim ";
        // Lines that disagree with the total are stored unread.
        p.items_json = R"([{"quantity":2,"unitPrice":1000}])";
        const ProformaRowDto saved = save(p);
        EXPECT_EQ(saved.payment_mode, c.stored) << c.mode;
        EXPECT_EQ(saved.status, "payee");
        EXPECT_EQ(saved.client, "Karim");
        EXPECT_EQ(saved.total, 0.01);
        EXPECT_EQ(saved.discount_percent, 100);
        EXPECT_EQ(saved.tva_percent, 19.5);
        EXPECT_EQ(saved.other_tax_percent, 0);
        EXPECT_EQ(saved.timbre_amount, 0);
        EXPECT_EQ(saved.items_json, p.items_json);
    }
    // No cash movement and no audit entry, whatever the status.
    EXPECT_EQ(workspace_.row_count("manual_cash"), 0);
    EXPECT_EQ(workspace_.row_count("audit_log"), 0);
}

TEST_F(ProformaSaveTest, numbersRunPerYearApartFromTheInvoices) {
    // The invoice comes first so that a counter shared with the proformas would make the first
    // proforma 002 instead of 001.
    ASSERT_TRUE(facture_upsert({}, pending_facture()).ok());
    struct Case {
        std::int64_t id;
        const char* date;
        const char* numero;
    };
    // The cases share one counter per year, so their order fixes the numbers. An id of 0 or below
    // creates. A 1999 or blank date is numbered under 2025, the year of the fixed clock, while
    // 2026 starts again at 001.
    const Case cases[] = {
        {0, "2025-03-01", "PRO-2025-001"}, {-5, "2025-04-01", "PRO-2025-002"},
        {0, "1999-12-31", "PRO-2025-003"}, {0, "", "PRO-2025-004"},
        {0, "2026-01-02", "PRO-2026-001"},
    };
    for (const Case& c : cases) {
        ProformaRowDto p = pending_proforma();
        p.id = c.id;
        p.date = c.date;
        // A number sent with a creation is ignored; the generated one replaces it.
        p.numero = "PRO-1900-001";
        const ProformaRowDto saved = save(p);
        EXPECT_EQ(saved.numero, c.numero) << c.date;
        // Only the numbering falls back to another year; the date itself is stored as sent, even
        // when blank.
        EXPECT_EQ(saved.date, c.date);
    }
}

TEST_F(ProformaSaveTest, aFailedCreationUsesNoNumber) {
    // The trigger puts a blob in the text column date, so the insert succeeds but reading the new
    // row back fails.
    workspace_.exec(
        "CREATE TRIGGER spoil AFTER INSERT ON proformas BEGIN "
        "UPDATE proformas SET date = x'3230' WHERE id = NEW.id; END");
    EXPECT_NE(refusal_of(pending_proforma()), "<saved>");
    EXPECT_EQ(workspace_.row_count("proformas"), 0);
    workspace_.exec("DROP TRIGGER spoil");
    // Getting 001 shows that the counter's step was undone together with the row.
    EXPECT_EQ(save(pending_proforma()).numero, "PRO-2025-001");
}

TEST_F(ProformaSaveTest, editsMoveFreelyUnderTheRowVersion) {
    ProformaRowDto stored = save(pending_proforma());
    const char* moves[] = {"annulee", "en_attente", "payee", "annulee", "payee"};
    for (const char* status : moves) {
        stored.status = status;
        // Unlike a creation, an edit keeps the number it is sent, trimmed. The padding is put back
        // on each pass because the saved record returns without it.
        stored.numero = " PRO-2025-050 ";
        const ProformaRowDto saved = save(stored);
        EXPECT_EQ(saved.status, status);
        EXPECT_EQ(saved.numero, "PRO-2025-050");
        EXPECT_EQ(saved.row_version, stored.row_version + 1);
        // The next edit must carry the new row version; without this line the second pass would be
        // refused as a conflict.
        stored = saved;
    }
    ProformaRowDto old = stored;
    // Five edits have taken the version from 0 to 5, so 1 stands for a station that loaded the row
    // earlier.
    old.row_version = 1;
    old.client = "late";
    EXPECT_EQ(refusal_of(old),
              "Cette proforma a été modifiée par un autre poste. Rechargez la liste puis "
              "réessayez.");
    EXPECT_EQ(workspace_.query_text("SELECT client FROM proformas"), "Karim");

    ProformaRowDto never = stored;
    never.id = 999;
    EXPECT_EQ(refusal_of(never), "Proforma not found");
    ASSERT_TRUE(proforma_delete(workspace_.db(), stored.id).ok());
    // The record still carries the version it was last saved with, so the refusal comes from the
    // deletion, not from a conflict.
    EXPECT_EQ(refusal_of(stored), "Proforma not found");
}

TEST_F(ProformaSaveTest, anEditWhoseReadBackFailsIsRolledBack) {
    ProformaRowDto stored = save(pending_proforma());
    // This trigger fires only when client is updated, so its own update of date does not set it
    // off again.
    workspace_.exec(
        "CREATE TRIGGER spoil AFTER UPDATE OF client ON proformas BEGIN "
        "UPDATE proformas SET date = x'3230' WHERE id = NEW.id; END");
    stored.client = "Samir";
    EXPECT_NE(refusal_of(stored), "<saved>");
    // The old client, version 0 and the readable date together show that the edit and the
    // trigger's change were both undone.
    EXPECT_EQ(workspace_.query_text("SELECT client || '|' || row_version || '|' || date FROM "
                                    "proformas"),
              "Karim|0|2025-03-01");
}

TEST_F(ProformaSaveTest, deletingAuditsOnceWhateverTheStatus) {
    ProformaRowDto p = pending_proforma();
    p.status = "payee";
    const ProformaRowDto stored = save(p);
    ASSERT_TRUE(proforma_delete(workspace_.db(), stored.id).ok());
    // The row stays in the table with a deletion time, and its version does not move.
    EXPECT_EQ(workspace_.query_text("SELECT deleted_at || '|' || row_version FROM proformas"),
              "2025-06-12T12:00:00+01:00|0");
    EXPECT_EQ(workspace_.query_text("SELECT action || '|' || entity || '|' || entity_id || '|' "
                                    "|| details FROM audit_log"),
              "delete|proforma|" + std::to_string(stored.id) + "|");
    // A proforma already deleted and one that never existed get the same answer, and neither adds
    // an audit entry.
    for (std::int64_t id : {stored.id, std::int64_t{999}}) {
        auto again = proforma_delete(workspace_.db(), id);
        ASSERT_FALSE(again.ok());
        EXPECT_EQ(again.error().message, "Proforma not found");
    }
    EXPECT_EQ(workspace_.row_count("audit_log"), 1);
}

}  // namespace
}  // namespace tolvane::workspace

// Invoice saves and deletions on a real workspace at a fixed clock
// (2025-06-12, CET-1): the checks and the normalised values, the totals
// check, numbering per year with its rollback, the status moves and the
// freeze of paid and cancelled invoices, the cash-in movement of a paid
// invoice and its withdrawal, the row-version conflict, and the deletion.

#include "workspace/invoices/invoice_save.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/clock.h"
#include "invoice_test_support.h"
#include "support/scoped_time_zone.h"
#include "support/shop/shop.h"
#include "support/workspace_fixture.h"
#include "workspace/invoices/invoice_lists.h"

namespace tolvane::workspace {
namespace {

using invoice_testing::pending_facture;

// The helpers save through facture_upsert with empty braces as first argument, while
// facture_delete gets workspace_.db() from the tests. They share the pinned clock and the
// workspace_ of the base class, and GoogleTest builds a new fixture for each test, so tests leave
// one another no counters or rows.
class InvoiceSaveTest : public tolvane::testing::WorkspaceTest {
  protected:
    // A POSIX zone string: CET-1 means one hour ahead of UTC, and with no summer rule given June
    // stays at +01:00.
    tolvane::testing::ScopedTimeZone zone_{"CET-1"};
    // 11:00 UTC, which the zone above turns into the 12:00:00+01:00 that the deletion stamps are
    // compared with. The year 2025 also decides the number of an invoice whose own date gives no
    // usable year.
    clock::ScopedClock pinned_{std::chrono::sys_days{std::chrono::year{2025} / 6 / 12} +
                               std::chrono::hours{11}};

    // For saves that must succeed. A refusal is recorded as a non-fatal failure and a default row
    // comes back, so the test runs on and later checks may fail as a consequence of the first one.
    FactureRowDto save(const FactureRowDto& f) {
        auto saved = facture_upsert({}, f);
        EXPECT_TRUE(saved.ok()) << saved.error().message;
        return saved ? *saved : FactureRowDto{};
    }
    // Gives the refusal's message, or the marker "<saved>" when the save went through, so that an
    // unexpected success shows up as a readable mismatch in the comparison.
    std::string refusal_of(const FactureRowDto& f) {
        auto saved = facture_upsert({}, f);
        return saved ? std::string("<saved>") : saved.error().message;
    }
    std::string text(const std::string& sql) { return workspace_.query_text(sql); }
    std::int64_t integer(const std::string& sql) { return workspace_.query_int(sql); }
    // The link from an invoice to its cash movement. The tests expect a value above 0 while the
    // invoice is paid and 0 once the movement is withdrawn.
    std::int64_t cash_id_of(std::int64_t id) {
        return integer("SELECT payment_cash_id FROM factures WHERE id = " + std::to_string(id));
    }
    // Withdrawn movements stay in the table with deleted_at set, so a plain row count would
    // include them. NULL and the empty string both count as live.
    std::int64_t live_movements() {
        return workspace_.row_count("manual_cash", "COALESCE(deleted_at, '') = ''");
    }
    // Creates the invoice as paid in a single save, without a pending stage, so the creation
    // itself posts the movement.
    FactureRowDto paid(double total = 1000.0) {
        FactureRowDto f = pending_facture(total);
        f.status = "payee";
        return save(f);
    }
};

TEST_F(InvoiceSaveTest, refusesBadWordsAndAmountsBeforeWritingAnything) {
    struct Case {
        const char* what;
        void (*change)(FactureRowDto&);
        const char* message;
    };
    // The words are matched with their case, so "Payee" is refused just as the unknown "paid" is.
    // The case with two bad fields fixes the order: status is checked first and its message wins.
    const Case cases[] = {
        {"capital status", [](FactureRowDto& f) { f.status = "Payee"; }, "Invalid invoice status"},
        {"unknown status", [](FactureRowDto& f) { f.status = "paid"; }, "Invalid invoice status"},
        {"empty status", [](FactureRowDto& f) { f.status = ""; }, "Invalid invoice status"},
        {"client type", [](FactureRowDto& f) { f.client_type = "Entreprise"; },
         "Invalid client type"},
        {"status before client type",
         [](FactureRowDto& f) {
             f.status = "x";
             f.client_type = "x";
         },
         "Invalid invoice status"},
        {"zero total", [](FactureRowDto& f) { f.total = 0; }, "Invalid total"},
        {"negative total", [](FactureRowDto& f) { f.total = -1; }, "Invalid total"},
        {"nan total", [](FactureRowDto& f) { f.total = std::nan(""); }, "Invalid total"},
        {"infinite total",
         [](FactureRowDto& f) { f.total = std::numeric_limits<double>::infinity(); },
         "Invalid total"},
        {"infinite stamp",
         [](FactureRowDto& f) { f.timbre_amount = std::numeric_limits<double>::infinity(); },
         "Invalid timbre amount"},
    };
    for (const Case& c : cases) {
        // Id 0 is a creation and id 7 an update of an invoice that doesn't exist. Both must give
        // the field's message, so the checks have to run before the lookup that would answer
        // "Facture not found".
        for (std::int64_t id : {0, 7}) {
            FactureRowDto f = pending_facture();
            f.id = id;
            c.change(f);
            EXPECT_EQ(refusal_of(f), c.message) << c.what << " id " << id;
        }
    }
    EXPECT_EQ(workspace_.row_count("factures"), 0);
    // No counter row either: a refused save must not have started a numbering sequence.
    EXPECT_EQ(workspace_.row_count("document_counters"), 0);
}

TEST_F(InvoiceSaveTest, storesTrimmedWordsClampedRatesAndTheNormalisedPaymentMode) {
    struct Case {
        const char* mode;
        const char* stored;
        const char* method;
    };
    // Blanks are trimmed before the mode is matched, so " cheque " is kept. The match is
    // case-sensitive, and an unmatched word such as "Cheque", "carte" or the empty string is
    // stored as especes instead of being refused. The third column is the method written on the
    // cash movement; a_terme and aucun share the one of especes.
    const Case cases[] = {
        {"especes", "especes", "نقدي"},    {"a_terme", "a_terme", "نقدي"},
        {"aucun", "aucun", "نقدي"},        {" cheque ", "cheque", "شيك"},
        {"Cheque", "especes", "نقدي"},     {"carte", "especes", "نقدي"},
        {"", "especes", "نقدي"},           {"virement", "virement", "تحويل"},
        {"versement", "versement", "بنك"},
    };
    for (const Case& c : cases) {
        FactureRowDto f = pending_facture();
        // Saved as paid so that a movement exists whose method can be read back below.
        f.status = "  payee ";
        f.client = "  Karim ";
        f.client_type = " entreprise ";
        f.payment_mode = c.mode;
        // Rates are clamped to 0..100: 150 becomes 100, -4 becomes 0 and 19.5 passes unchanged. A
        // negative stamp becomes 0 as well, whereas the infinite stamp of the previous test is
        // refused.
        f.discount_percent = 150;
        f.tva_percent = -4;
        f.other_tax_percent = 19.5;
        f.timbre_amount = -50;
        f.footer_text = " merci ";
        const FactureRowDto saved = save(f);
        EXPECT_EQ(saved.status, "payee") << c.mode;
        EXPECT_EQ(saved.client, "Karim");
        EXPECT_EQ(saved.client_type, "entreprise");
        EXPECT_EQ(saved.payment_mode, c.stored) << c.mode;
        EXPECT_EQ(saved.discount_percent, 100);
        EXPECT_EQ(saved.tva_percent, 0);
        EXPECT_EQ(saved.other_tax_percent, 19.5);
        EXPECT_EQ(saved.timbre_amount, 0);
        EXPECT_EQ(saved.footer_text, "merci");
        const std::string cash = std::to_string(cash_id_of(saved.id));
        EXPECT_EQ(text("SELECT payment_method FROM manual_cash WHERE id = " + cash), c.method)
            << c.mode;
        // The label carries the trimmed client name, and the movement's date is 2025-03-04, not
        // the pinned day 2025-06-12.
        EXPECT_EQ(text("SELECT entry_type || '|' || label || '|' || CAST(amount AS TEXT) || '|' || "
                       "date || '|' || category FROM manual_cash WHERE id = " +
                       cash),
                  "دخول|تحصيل فاتورة — Karim|1000.0|2025-03-04|مبيعات");
    }
}

// Calls facture_total_check directly, without a save, to find the edges of the tolerance and the
// forms of lines it can read.
TEST_F(InvoiceSaveTest, theTotalsCheckAllowsHalfADinar) {
    // Must outlive the cases, which keep pointers from its c_str().
    const std::string lines = R"([{"quantity":2,"unitPrice":1000,"description":"écran"}])";
    struct Case {
        const char* items;
        bool discount_on;
        double total;
        const char* refusal;  // nullptr: passes
    };
    // With the discount: 2 x 1000 = 2000, less 10% is 1800, plus 19% VAT (342) and the stamp (100)
    // gives 2242. Without it: 2000 + 380 + 100 = 2480. The tolerance includes its edge, so 2242.5
    // passes and 2242.51 is refused. Lines may be objects or [quantity, price] pairs; a quantity
    // sent as a string or an array of three values counts as unreadable, and then even 9000
    // passes.
    const Case cases[] = {
        {lines.c_str(), true, 2242.0, nullptr},
        {lines.c_str(), true, 2242.5, nullptr},
        {lines.c_str(), true, 2241.5, nullptr},
        {lines.c_str(), true, 2242.51,
         "Total incohérent : attendu 2242.00 DZD d'après les lignes, reçu 2242.51 DZD."},
        {lines.c_str(), true, 2241.49,
         "Total incohérent : attendu 2242.00 DZD d'après les lignes, reçu 2241.49 DZD."},
        // Without the discount the net is the gross, whatever the rate.
        {lines.c_str(), false, 2480.0, nullptr},
        {lines.c_str(), false, 2242.0,
         "Total incohérent : attendu 2480.00 DZD d'après les lignes, reçu 2242.00 DZD."},
        {"[[2, 1000]]", true, 2242.0, nullptr},
        {"[[2, 1000]]", true, 9000.0,
         "Total incohérent : attendu 2242.00 DZD d'après les lignes, reçu 9000.00 DZD."},
        // Lines that cannot be read, or none, check nothing.
        {"not json", true, 9000.0, nullptr},
        {"[]", true, 9000.0, nullptr},
        {"", true, 9000.0, nullptr},
        {R"({"quantity":2})", true, 9000.0, nullptr},
        {R"([{"quantity":"2","unitPrice":1000}])", true, 9000.0, nullptr},
        {R"([[1,2,3]])", true, 9000.0, nullptr},
    };
    for (const Case& c : cases) {
        // The 7% other tax is set but switched off, so it must not appear in the expected amounts:
        // it would add 126 to the 1800 net.
        FactureTotals t{.items_json = c.items,
                        .discount_percent = 10,
                        .include_discount = c.discount_on,
                        .tva_percent = 19,
                        .other_tax_percent = 7,
                        .include_other_tax = false,
                        .timbre_amount = 100,
                        .include_stamp = true,
                        .total = c.total};
        auto checked = facture_total_check(t);
        if (c.refusal) {
            // Fatal, because the next line reads the error, which is there only when the check
            // refused.
            ASSERT_FALSE(checked.ok()) << c.items << " " << c.total;
            EXPECT_EQ(checked.error().message, c.refusal);
        } else {
            EXPECT_TRUE(checked.ok())
                << c.items << " " << c.total << ": " << checked.error().message;
        }
    }
    // The other tax counts when switched on, the stamp only when on and
    // above 0: 1800 + 342 + 126 = 2268.
    FactureTotals other{.items_json = lines,
                        .discount_percent = 10,
                        .include_discount = true,
                        .tva_percent = 19,
                        .other_tax_percent = 7,
                        .include_other_tax = true,
                        .timbre_amount = 100,
                        .include_stamp = false,
                        .total = 2268.0};
    EXPECT_TRUE(facture_total_check(other).ok());
    // The stamp raises the expected total to 2368, while the sent one stays 2268, far outside the
    // half dinar.
    other.include_stamp = true;
    EXPECT_FALSE(facture_total_check(other).ok());
}

// Follows one invoice from a refused creation through a pending edit to the paid state, with the
// same mismatched total tried at the first two stages.
TEST_F(InvoiceSaveTest, aSaveRunsTheTotalsCheckOnCreationAndOnPendingInvoicesOnly) {
    FactureRowDto f = pending_facture(9000);
    f.items_json = R"([{"quantity":2,"unitPrice":1000}])";
    // Stamp and rates are taken out so that the lines alone give the expected total, 2 x 1000 =
    // 2000.
    f.include_stamp = false;
    f.discount_percent = 0;
    f.tva_percent = 0;
    EXPECT_EQ(refusal_of(f),
              "Total incohérent : attendu 2000.00 DZD d'après les lignes, reçu "
              "9000.00 DZD.");
    // The totals check comes before the number is taken, or is rolled back with it: no counter row
    // may remain.
    EXPECT_EQ(workspace_.row_count("document_counters"), 0);
    f.total = 2000;
    FactureRowDto saved = save(f);
    // The row is stored and still pending, so the edit goes through the same check as the creation
    // did.
    saved.total = 9000;
    EXPECT_EQ(refusal_of(saved),
              "Total incohérent : attendu 2000.00 DZD d'après les lignes, "
              "reçu 9000.00 DZD.");
    // A paid invoice is frozen instead: its fields are compared, not its lines.
    saved.total = 2000;
    // The total is back to 2000 because the move to paid starts from a pending invoice, whose
    // lines are still checked.
    saved.status = "payee";
    const FactureRowDto now_paid = save(saved);
    // Written by SQL, past the save's checks, to get a paid invoice whose lines (5 x 1) disagree
    // with its total of 2000.
    workspace_.exec("UPDATE factures SET items_json = '[{\"quantity\":5,\"unitPrice\":1}]'");
    FactureRowDto resent = now_paid;
    // The same text as the stored lines, so the comparison of frozen fields finds no change and
    // the new notes are accepted. A totals check here would refuse the save.
    resent.items_json = R"([{"quantity":5,"unitPrice":1}])";
    resent.notes = "encaissée";
    EXPECT_EQ(save(resent).notes, "encaissée");
}

TEST_F(InvoiceSaveTest, numbersRunPerYearOfTheDateAndIgnoreTheSentNumber) {
    struct Case {
        const char* date;
        const char* numero;
    };
    // Each year has its own counter, taken from the invoice's date. 1999-05-01 and the empty date
    // fall back to the pinned year and go on with its sequence, as 003 and 004. The order of the
    // cases matters: the later 2031 date gets 002 because an earlier case took 001.
    const Case cases[] = {
        {"2025-03-04", "FAC-2025-001"}, {"2025-12-31", "FAC-2025-002"},
        {"2031-01-02", "FAC-2031-001"}, {"1999-05-01", "FAC-2025-003"},
        {"", "FAC-2025-004"},           {"2024-07-01", "FAC-2024-001"},
        {"2031-05-05", "FAC-2031-002"},
    };
    for (const Case& c : cases) {
        FactureRowDto f = pending_facture();
        f.date = c.date;
        // None of these three values may survive a creation: the number is replaced, the negative
        // id counts as a new invoice, and the row version starts at 0 instead of 9.
        f.numero = "FAC-1900-999";
        f.id = -5;
        f.row_version = 9;
        const FactureRowDto saved = save(f);
        EXPECT_EQ(saved.numero, c.numero) << c.date;
        // The date is stored as sent, even when its year was not used for the number.
        EXPECT_EQ(saved.date, c.date);
        EXPECT_EQ(saved.row_version, 0);
    }
}

TEST_F(InvoiceSaveTest, aFailedCreationUsesNoNumber) {
    // Takes FAC-2025-001, so that the counter row already exists when the next creation fails.
    save(pending_facture());
    // The journal refuses the paid invoice's movement after its number and
    // row were written: all of it goes, and the number comes again.
    workspace_.exec(
        "CREATE TRIGGER journal_down BEFORE INSERT ON manual_cash BEGIN "
        "SELECT RAISE(ABORT, 'journal down'); END");
    FactureRowDto f = pending_facture();
    f.status = "payee";
    // The trigger's own text has to reach the caller inside the message. This also shows that the
    // save failed at the movement and not at an earlier check.
    EXPECT_NE(refusal_of(f).find("journal down"), std::string::npos);
    EXPECT_EQ(workspace_.row_count("factures"), 1);
    workspace_.exec("DROP TRIGGER journal_down");
    // If the failed save had kept its number, this one would be 003.
    EXPECT_EQ(save(f).numero, "FAC-2025-002");
    EXPECT_EQ(workspace_.row_count("manual_cash"), 1);
}

TEST_F(InvoiceSaveTest, aReadBackThatFailsRollsTheSaveBack) {
    // The stored date becomes a blob, which the row reader refuses.
    workspace_.exec(
        "CREATE TRIGGER spoil AFTER INSERT ON factures BEGIN "
        "UPDATE factures SET date = x'3230' WHERE id = NEW.id; END");
    FactureRowDto f = pending_facture();
    // Paid, so that there is a movement to be rolled back along with the invoice and the counter.
    f.status = "payee";
    EXPECT_NE(refusal_of(f), "<saved>");
    EXPECT_EQ(workspace_.row_count("factures"), 0);
    EXPECT_EQ(workspace_.row_count("manual_cash"), 0);
    // The table is empty again, not merely one number behind, since this was the workspace's first
    // invoice.
    EXPECT_EQ(workspace_.row_count("document_counters"), 0);
    workspace_.exec("DROP TRIGGER spoil");
    EXPECT_EQ(save(f).numero, "FAC-2025-001");
}

TEST_F(InvoiceSaveTest, aStoredInvoiceThatCannotBeReadIsNotCalledMissing) {
    FactureRowDto saved = save(pending_facture());
    workspace_.exec("UPDATE factures SET date = x'3230'");
    saved.notes = "x";
    // The wording of the read error is left open. What counts is that the save fails and that a
    // row which exists but can't be read isn't reported as absent.
    const std::string message = refusal_of(saved);
    EXPECT_NE(message, "Facture not found");
    EXPECT_NE(message, "<saved>");
    FactureRowDto missing = pending_facture();
    missing.id = 999;
    EXPECT_EQ(refusal_of(missing), "Facture not found");
}

// Tries each of the nine pairs of stored and sent status, and checks the row, the movement, its
// link and the audit log after each.
TEST_F(InvoiceSaveTest, statusMovesFollowTheFreeze) {
    const std::string status_frozen =
        "Facture validée : le statut n'est plus modifiable (seule l'annulation d'une facture "
        "payée est autorisée).";
    struct Case {
        const char* stored;
        const char* next;
        const char* refusal;  // nullptr: saved
        std::int64_t live_movements;
        bool linked;
    };
    // A pending invoice may move to any status. A paid one may stay or be cancelled, and a
    // cancelled one may only stay. Staying paid must leave one live movement, so saving again must
    // not post a second one; a refused move leaves movement and link as they were.
    const Case cases[] = {
        {"en_attente", "en_attente", nullptr, 0, false},
        {"en_attente", "annulee", nullptr, 0, false},
        {"en_attente", "payee", nullptr, 1, true},
        {"payee", "payee", nullptr, 1, true},
        {"payee", "annulee", nullptr, 0, false},
        {"payee", "en_attente", status_frozen.c_str(), 1, true},
        {"annulee", "annulee", nullptr, 0, false},
        {"annulee", "payee", status_frozen.c_str(), 0, false},
        {"annulee", "en_attente", status_frozen.c_str(), 0, false},
    };
    for (const Case& c : cases) {
        // The cases count rows over whole tables, so each one needs them empty. The number
        // counters are not cleared, so the numbers go on from case to case, which nothing here
        // compares.
        workspace_.exec("DELETE FROM factures; DELETE FROM manual_cash; DELETE FROM audit_log");
        FactureRowDto f = pending_facture();
        f.status = c.stored;
        FactureRowDto stored = save(f);
        stored.status = c.next;
        stored.notes = "changed";
        auto saved = facture_upsert({}, stored);
        const std::string what = std::string(c.stored) + "->" + c.next;
        if (c.refusal) {
            ASSERT_FALSE(saved.ok()) << what;
            EXPECT_EQ(saved.error().message, c.refusal) << what;
            // "n" is the note that the invoice was created with: a refused move must not let the
            // changed note through.
            EXPECT_EQ(text("SELECT notes FROM factures"), "n") << what;
        } else {
            ASSERT_TRUE(saved.ok()) << what << ": " << saved.error().message;
            EXPECT_EQ(saved->status, c.next) << what;
            EXPECT_EQ(saved->notes, "changed") << what;
            // The creation stored version 0, and an accepted save raises it by one.
            EXPECT_EQ(saved->row_version, 1) << what;
        }
        EXPECT_EQ(live_movements(), c.live_movements) << what;
        EXPECT_EQ(cash_id_of(stored.id) > 0, c.linked) << what;
        // Cancelling a paid invoice is the one move of the nine that writes an audit row;
        // cancelling a pending one writes none.
        const bool cancelled_paid =
            std::string(c.stored) == "payee" && !c.refusal && std::string(c.next) == "annulee";
        EXPECT_EQ(workspace_.row_count("audit_log"), cancelled_paid ? 1 : 0) << what;
    }
}

// Edits one field at a time on a paid and on a cancelled invoice. The sent values are normalised
// before they are compared with the stored ones, so a difference that normalising removes is no
// change.
TEST_F(InvoiceSaveTest, aFrozenInvoiceKeepsItsFieldsWithinTheirTolerance) {
    struct Case {
        const char* what;
        void (*change)(FactureRowDto&);
        bool passes;
    };
    // Amounts may differ by a rounding remainder: 0.004 passes and 0.006 doesn't. Notes are the
    // one field here that may really change; the other passing cases come down to the stored value
    // after trimming, clamping or the fallback to especes.
    const Case cases[] = {
        {"notes only", [](FactureRowDto& f) { f.notes = " autre "; }, true},
        {"blanks around a text", [](FactureRowDto& f) { f.client = " Karim "; }, true},
        {"total by 0.004", [](FactureRowDto& f) { f.total += 0.004; }, true},
        {"total by 0.006", [](FactureRowDto& f) { f.total += 0.006; }, false},
        {"stamp by 0.004", [](FactureRowDto& f) { f.timbre_amount += 0.004; }, true},
        {"stamp by 0.006", [](FactureRowDto& f) { f.timbre_amount += 0.006; }, false},
        {"rate above 100 clamps to the stored 100",
         [](FactureRowDto& f) { f.discount_percent = 170; }, true},
        {"numero", [](FactureRowDto& f) { f.numero = "FAC-2025-099"; }, false},
        {"client", [](FactureRowDto& f) { f.client = "Samir"; }, false},
        {"client type", [](FactureRowDto& f) { f.client_type = "entreprise"; }, false},
        {"phone", [](FactureRowDto& f) { f.phone = "0661"; }, false},
        {"address", [](FactureRowDto& f) { f.address = "Alger"; }, false},
        {"nif", [](FactureRowDto& f) { f.nif = "N2"; }, false},
        {"rc", [](FactureRowDto& f) { f.rc = "R2"; }, false},
        {"ai", [](FactureRowDto& f) { f.ai = "A2"; }, false},
        {"nis", [](FactureRowDto& f) { f.nis = "S2"; }, false},
        {"date", [](FactureRowDto& f) { f.date = "2025-03-05"; }, false},
        {"lines", [](FactureRowDto& f) { f.items_json = "[[1,1]]"; }, false},
        {"payment mode", [](FactureRowDto& f) { f.payment_mode = "cheque"; }, false},
        {"unknown payment mode reads especes", [](FactureRowDto& f) { f.payment_mode = "x"; },
         true},
        {"stamp switch", [](FactureRowDto& f) { f.include_stamp = !f.include_stamp; }, false},
        {"discount switch", [](FactureRowDto& f) { f.include_discount = !f.include_discount; },
         false},
        {"other tax switch", [](FactureRowDto& f) { f.include_other_tax = !f.include_other_tax; },
         false},
        {"vat", [](FactureRowDto& f) { f.tva_percent = 9; }, false},
        {"other tax rate", [](FactureRowDto& f) { f.other_tax_percent = 1; }, false},
        {"footer", [](FactureRowDto& f) { f.footer_text = "merci"; }, false},
        {"tax name", [](FactureRowDto& f) { f.other_tax_name = "TAP"; }, false},
    };
    for (const char* frozen_status : {"payee", "annulee"}) {
        for (const Case& c : cases) {
            FactureRowDto f = pending_facture();
            f.status = frozen_status;
            // Stored at the upper limit on purpose: a sent 170 is clamped to 100 and then equals
            // it.
            f.discount_percent = 100;
            f.timbre_amount = 100;
            // A new invoice for each case, so an accepted edit can't influence the next one. The
            // two passes over 27 cases create 54 invoices, which keeps the stored numbers below
            // the FAC-2025-099 of the numero case.
            const FactureRowDto stored = save(f);
            FactureRowDto edit = stored;
            c.change(edit);
            auto saved = facture_upsert({}, edit);
            const std::string what = std::string(frozen_status) + ": " + c.what;
            if (c.passes) {
                EXPECT_TRUE(saved.ok()) << what << ": " << saved.error().message;
            } else {
                ASSERT_FALSE(saved.ok()) << what;
                EXPECT_EQ(saved.error().message,
                          "Facture validée : les montants et informations fiscales ne sont plus "
                          "modifiables. Créez un avoir pour toute correction.")
                    << what;
            }
        }
    }
}

TEST_F(InvoiceSaveTest, cancellingAPaidInvoiceWithdrawsItsMovementAndAuditsIt) {
    FactureRowDto stored = paid();
    const std::int64_t cash = cash_id_of(stored.id);
    ASSERT_GT(cash, 0);
    // A save that leaves the status at paid must keep the same movement, not withdraw it and post
    // a new one with another id.
    stored.notes = "keeps its link";
    stored = save(stored);
    EXPECT_EQ(cash_id_of(stored.id), cash);
    stored.status = "annulee";
    const FactureRowDto cancelled = save(stored);
    EXPECT_EQ(cancelled.status, "annulee");
    // Version 0 from the creation, 1 from the notes and 2 from the cancellation.
    EXPECT_EQ(cancelled.row_version, 2);
    EXPECT_EQ(cash_id_of(stored.id), 0);
    // The movement's row is kept and stamped with the pinned moment in local time; the invoice's
    // link to it is what gets cleared.
    EXPECT_EQ(text("SELECT deleted_at FROM manual_cash WHERE id = " + std::to_string(cash)),
              "2025-06-12T12:00:00+01:00");
    // The query needs no condition, because neither the paid creation nor the notes save writes an
    // audit row.
    EXPECT_EQ(text("SELECT action || '|' || entity || '|' || entity_id || '|' || details FROM "
                   "audit_log"),
              "cancel|facture|" + std::to_string(stored.id) + "|payee->annulee");
}

TEST_F(InvoiceSaveTest, anOldVersionConflictsAndADeletedInvoiceIsMissing) {
    FactureRowDto stored = save(pending_facture());
    // Two editors start from the same version 0; this copy is saved first, which leaves the other
    // one out of date.
    FactureRowDto fresh = stored;
    fresh.notes = "first";
    EXPECT_EQ(save(fresh).row_version, 1);
    // The second editor read version 0 and turns it paid: its movement goes
    // with the refused update.
    stored.status = "payee";
    EXPECT_EQ(refusal_of(stored),
              "Cette facture a été modifiée par un autre poste. Rechargez la liste puis "
              "réessayez.");
    // Counts withdrawn rows too, so the movement of the refused save must be gone altogether and
    // not just marked as deleted.
    EXPECT_EQ(workspace_.row_count("manual_cash"), 0);
    EXPECT_EQ(text("SELECT status || '|' || notes FROM factures"), "en_attente|first");
    // A frozen invoice's edit conflicts the same way.
    fresh.row_version = 1;
    fresh.status = "payee";
    const FactureRowDto now_paid = save(fresh);
    FactureRowDto old = now_paid;
    // The payment made the stored version 2, so 1 is out of date. Notes may change on a paid
    // invoice, so the version is the only reason for the refusal.
    old.row_version = 1;
    old.notes = "late";
    EXPECT_EQ(refusal_of(old),
              "Cette facture a été modifiée par un autre poste. Rechargez la liste puis "
              "réessayez.");
    ASSERT_TRUE(facture_delete(workspace_.db(), stored.id).ok());
    // This copy has the last version that was saved, yet the answer is "not found" and not a
    // conflict: a deleted invoice is treated as absent.
    EXPECT_EQ(refusal_of(now_paid), "Facture not found");
}

TEST_F(InvoiceSaveTest, aPendingInvoiceTakesEveryFieldItsNumberIncluded) {
    FactureRowDto stored = save(pending_facture());
    // Accepted because the invoice is still pending; the same change on a paid or cancelled one is
    // refused by the freeze. The blanks are trimmed.
    stored.numero = " FAC-2025-777 ";
    stored.client = "Samir";
    stored.total = 1200;
    stored.status = "payee";
    stored.payment_mode = "virement";
    const FactureRowDto saved = save(stored);
    EXPECT_EQ(saved.numero, "FAC-2025-777");
    EXPECT_EQ(saved.client, "Samir");
    const std::string cash = std::to_string(cash_id_of(saved.id));
    // The movement is built from the values of this save, not from the stored pending row: new
    // client, new total and new payment mode.
    EXPECT_EQ(text("SELECT label || '|' || CAST(amount AS TEXT) || '|' || payment_method FROM "
                   "manual_cash WHERE id = " +
                   cash),
              "تحصيل فاتورة — Samir|1200.0|تحويل");
}

TEST_F(InvoiceSaveTest, deletingWithdrawsTheMovementAtTheSameMoment) {
    const FactureRowDto paid_one = paid();
    const std::int64_t cash = cash_id_of(paid_one.id);
    const FactureRowDto pending = save(pending_facture());
    // A movement that belongs to no invoice. It has to be the one still live after both deletions.
    workspace_.exec(
        "INSERT INTO manual_cash (entry_type, label, amount, date) VALUES "
        "('دخول', 'autre', 5, '2025-06-01')");

    ASSERT_TRUE(facture_delete(workspace_.db(), paid_one.id).ok());
    const std::string moment = "2025-06-12T12:00:00+01:00";
    EXPECT_EQ(text("SELECT deleted_at FROM factures WHERE id = " + std::to_string(paid_one.id)),
              moment);
    EXPECT_EQ(text("SELECT deleted_at FROM manual_cash WHERE id = " + std::to_string(cash)),
              moment);
    // Deleting clears the link as cancelling does, so the deleted invoice no longer points at a
    // withdrawn movement.
    EXPECT_EQ(cash_id_of(paid_one.id), 0);
    // A pending invoice has no movement to withdraw, and its deletion must succeed all the same.
    ASSERT_TRUE(facture_delete(workspace_.db(), pending.id).ok());
    EXPECT_EQ(live_movements(), 1);
    // One audit row for each of the two deletions, with empty details, unlike the cancellation,
    // which records the move of status.
    EXPECT_EQ(workspace_.row_count("audit_log",
                                   "action = 'delete' AND entity = 'facture' AND "
                                   "details = ''"),
              2);

    // An invoice that is already deleted and an id that never existed get the same answer, and
    // neither attempt adds an audit row.
    for (std::int64_t id : {paid_one.id, std::int64_t{999}}) {
        auto again = facture_delete(workspace_.db(), id);
        ASSERT_FALSE(again.ok());
        EXPECT_EQ(again.error().message, "Facture not found");
    }
    EXPECT_EQ(workspace_.row_count("audit_log"), 2);
}

TEST_F(InvoiceSaveTest, aFailingJournalKeepsTheInvoiceOnDelete) {
    const FactureRowDto paid_one = paid();
    // The trigger is on UPDATE because withdrawing a movement sets its deleted_at; a trigger on
    // DELETE would not fire.
    workspace_.exec(
        "CREATE TRIGGER journal_down BEFORE UPDATE ON manual_cash BEGIN "
        "SELECT RAISE(ABORT, 'journal down'); END");
    auto deleted = facture_delete(workspace_.db(), paid_one.id);
    ASSERT_FALSE(deleted.ok());
    EXPECT_NE(deleted.error().message.find("journal down"), std::string::npos);
    // The deletion is one unit: when the movement can't be withdrawn, the invoice stays live and
    // no audit row is left behind.
    EXPECT_EQ(workspace_.row_count("factures", "COALESCE(deleted_at, '') = ''"), 1);
    EXPECT_EQ(workspace_.row_count("audit_log"), 0);
}

}  // namespace
}  // namespace tolvane::workspace

namespace tolvane::workspace {
namespace {

// The generated shop's invoices are what the save itself would have stored:
// each pending one saves again unchanged (its lines agree with its total),
// each paid one holds the movement that the save posts, and a new invoice
// continues its year's sequence.
TEST(InvoiceSaveOnShop, generatedInvoicesSaveAgainAndNumbersGoOn) {
    tolvane::testing::ScopedTimeZone zone{"CET-1"};
    // Midnight UTC, 01:00 in the zone above, unlike the 11:00 UTC of the fixture.
    clock::ScopedClock pinned{std::chrono::sys_days{std::chrono::year{2025} / 6 / 12}};
    shop::ShopSize size = shop::kSmallShop;
    size.invoices = 2500;
    // The seed and the size fix the generated data. The sequence number expected at the end
    // depends on both, so changing either means working it out again.
    tolvane::testing::ShopWorkspace ws(shop::ShopPlan{.seed = 3, .size = size});
    auto page = factures_list_page(ws.db(), {"", "en_attente"}, 1, 100);
    ASSERT_TRUE(page.ok()) << page.error().message;
    // Makes sure that the loop below really has a full page to try and can't pass on an empty
    // list.
    ASSERT_EQ(page->items.size(), 100u);
    for (const FactureRowDto& stored : page->items) {
        auto saved = facture_upsert({}, stored);
        ASSERT_TRUE(saved.ok()) << stored.numero << ": " << saved.error().message;
        EXPECT_EQ(saved->total, stored.total);
    }
    auto paid = factures_list_page(ws.db(), {"", "payee"}, 1, 20);
    ASSERT_TRUE(paid.ok());
    // Copied, not taken by reference, because the status is changed before the save.
    for (FactureRowDto cancel : paid->items) {
        cancel.status = "annulee";
        ASSERT_TRUE(facture_upsert({}, cancel).ok()) << cancel.numero;
    }
    // The generated shop already has paid invoices that were deleted, each with a withdrawn
    // movement; the 20 cancellations must add exactly one each. A movement missing from a
    // generated paid invoice would make the left side too small. Rows whose deleted_at is NULL
    // fail the comparison with '' and are left out.
    EXPECT_EQ(ws.row_count("manual_cash", "deleted_at <> '' AND recorded_at LIKE '%T10:00:00%'"),
              ws.row_count("factures", "status = 'payee' AND deleted_at <> ''") + 20);

    FactureRowDto next = invoice_testing::pending_facture();
    // A year that the shop already has invoices in. The expected 311 means that its counter stood
    // at 310, so the generated numbers and the counter have to agree.
    next.date = "2018-03-01";
    auto created = facture_upsert({}, next);
    ASSERT_TRUE(created.ok()) << created.error().message;
    EXPECT_EQ(created->numero, "FAC-2018-311");
}

}  // namespace
}  // namespace tolvane::workspace

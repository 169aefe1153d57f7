// Goods receipt saves, deletions and the list on a real workspace at a
// fixed clock (2025-06-12, CET-1): the checks, the stored values and
// status words, the supplier found or made, numbering by the date's year,
// the row-version conflict, the validated receipt that can be neither
// rewritten nor deleted, the deletion's audit entry, and the list's
// filters and paging.

#include "workspace/receipts/receipt_save.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/clock.h"
#include "support/scoped_time_zone.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// The id is left at its default, which makes a save create a receipt instead of editing one.
InventoryReceiptRowDto receipt_draft(std::string supplier = "Zud", std::string date = "2025-03-04") {
    InventoryReceiptRowDto r;
    r.supplier = std::move(supplier);
    r.date = std::move(date);
    r.total = 100.0;
    r.status = "brouillon";
    return r;
}

class ReceiptSaveTest : public tolvane::testing::WorkspaceTest {
  protected:
    // In a TZ string the sign counts westward, so CET-1 is one hour ahead of UTC, with no summer
    // time. The pinned 11:00 UTC is therefore stored as 12:00+01:00, a text that depends on both
    // guards.
    tolvane::testing::ScopedTimeZone zone_{"CET-1"};
    clock::ScopedClock pinned_{std::chrono::sys_days{std::chrono::year{2025} / 6 / 12} +
                               std::chrono::hours{11}};

    // ASSERT cannot be used in a function that returns a value, so a refused save is reported and
    // an empty record handed back.
    InventoryReceiptRowDto save(const InventoryReceiptRowDto& r) {
        auto saved = inventory_receipt_upsert({}, r);
        EXPECT_TRUE(saved.ok()) << saved.error().message;
        return saved ? *saved : InventoryReceiptRowDto{};
    }
    std::string refusal_of(const InventoryReceiptRowDto& r) {
        auto saved = inventory_receipt_upsert({}, r);
        return saved ? std::string("<saved>") : saved.error().message;
    }
    std::string delete_outcome(std::int64_t id) {
        auto done = inventory_receipt_delete(workspace_.db(), id);
        return done ? std::string("<deleted>") : done.error().message;
    }
    std::vector<std::string> numbers(std::string search, std::string status,
                                     std::int64_t page = 1, std::int64_t size = 100,
                                     std::int64_t* total = nullptr) {
        InventoryReceiptsListFiltersDto filters;
        filters.search = std::move(search);
        filters.status = std::move(status);
        auto listed = inventory_receipts_list_page(workspace_.db(), filters, page, size);
        EXPECT_TRUE(listed.ok()) << listed.error().message;
        std::vector<std::string> out;
        if (!listed) return out;
        for (const auto& r : listed->items) out.push_back(r.numero);
        if (total) *total = listed->total_count;
        return out;
    }
};

TEST_F(ReceiptSaveTest, refusesABlankSupplierAndABadTotalBeforeWriting) {
    struct Case {
        std::string supplier;
        double total;
        const char* message;
    };
    // A no-break space counts as blank. The second case fails both checks and gets the supplier's
    // message, so the supplier is tested first. NaN has its own case because it compares false
    // with any bound, and a plain total < 0 would let it through.
    const Case cases[] = {
        {" \u00a0", 100, "Le fournisseur est requis."},
        {"", -1, "Le fournisseur est requis."},
        {"Zud", -0.01, "Total invalide."},
        {"Zud", std::numeric_limits<double>::infinity(), "Total invalide."},
        {"Zud", std::nan(""), "Total invalide."},
    };
    for (const Case& c : cases) {
        // Id 0 is a new receipt and 3 an edit of one that does not exist; both get the field's
        // message, so these checks come before the row is looked up.
        for (std::int64_t id : {0, 3}) {
            InventoryReceiptRowDto r = receipt_draft(c.supplier);
            r.id = id;
            r.total = c.total;
            EXPECT_EQ(refusal_of(r), c.message);
        }
    }
    EXPECT_EQ(workspace_.row_count("inventory_receipts"), 0);
    EXPECT_EQ(workspace_.row_count("suppliers"), 0);
    EXPECT_EQ(workspace_.row_count("document_counters"), 0);
}

TEST_F(ReceiptSaveTest, createsTheSupplierNumbersByYearAndStoresTrimmedValues) {
    // The number, the validated status, the PDF and the validation time set here are not taken for
    // a new receipt: the number comes from the counter and the status falls back to brouillon.
    // U+3000 is trimmed like a plain blank, and -0.0 is accepted as a total because it is not less
    // than zero.
    InventoryReceiptRowDto r = receipt_draft(" Zud\u3000");
    r.numero = "ignored";
    r.phone = " 0550 ";
    r.status = "valide";
    r.items_json = "  ";
    r.notes = " n ";
    r.total = -0.0;
    r.receipt_pdf = "x.pdf";
    r.validated_at = "never";
    const InventoryReceiptRowDto first = save(r);
    EXPECT_EQ(first.numero, "BR-2025-001");
    EXPECT_EQ(first.supplier, "Zud");
    EXPECT_EQ(first.phone, "0550");
    EXPECT_EQ(first.status, "brouillon");
    EXPECT_EQ(first.items_json, "[]");
    EXPECT_EQ(first.notes, "n");
    EXPECT_EQ(first.receipt_pdf, "");
    EXPECT_EQ(first.validated_at, "");
    EXPECT_EQ(first.supplier_id,
              workspace_.query_int("SELECT id FROM suppliers WHERE name = 'Zud' AND phone = '0550'"));
    // The same supplier again; a year taken from the date, else the clock's.
    struct Case {
        std::string date;
        std::string status;
        std::string numero;
        std::string stored_status;
    };
    // The order matters, as the counters carry over from case to case. The save above took 001 of
    // 2025, so 2025-12-31 gets 002; 2024 has a counter of its own; an empty date and the year 1999
    // both fall back to the clock's 2025 and get 003 and 004. A status is trimmed but matched by
    // case, so Annulee is stored as brouillon.
    const Case cases[] = {
        {"2025-12-31", " annulee ", "BR-2025-002", "annulee"},
        {"2024-01-01", "Annulee", "BR-2024-001", "brouillon"},
        {"", "brouillon", "BR-2025-003", "brouillon"},
        {"1999-05-05", "brouillon", "BR-2025-004", "brouillon"},
    };
    for (const Case& c : cases) {
        // The lower-case name finds the stored Zud, so the supplier search ignores case and makes
        // no second one.
        InventoryReceiptRowDto next = receipt_draft("zud", c.date);
        next.status = c.status;
        // A save trims the items text but does not parse it; unreadable lines are refused at
        // validation.
        next.items_json = " not json ";
        const InventoryReceiptRowDto saved = save(next);
        EXPECT_EQ(saved.numero, c.numero);
        EXPECT_EQ(saved.status, c.stored_status);
        EXPECT_EQ(saved.items_json, "not json");
        EXPECT_EQ(saved.supplier_id, first.supplier_id);
    }
    EXPECT_EQ(workspace_.row_count("suppliers"), 1);
}

TEST_F(ReceiptSaveTest, editsUnderTheRowVersionAndNeverAValidatedReceipt) {
    InventoryReceiptRowDto r = save(receipt_draft());
    r.numero = " BR-X ";
    r.notes = "first";
    const InventoryReceiptRowDto edited = save(r);
    EXPECT_EQ(edited.row_version, 1);
    EXPECT_EQ(edited.numero, "BR-X");
    // Stale version: refused, nothing changed.
    r.notes = "stale";
    // r still carries the row version it had before the edit, while the stored row is at 1.
    EXPECT_EQ(refusal_of(r),
              "Ce bon de réception a été modifié par un autre poste. Rechargez la liste puis "
              "réessayez.");
    EXPECT_EQ(workspace_.query_text("SELECT notes FROM inventory_receipts"), "first");
    // Validated: refused, after the new supplier was made.
    workspace_.exec("UPDATE inventory_receipts SET status = ' valide '");
    // The SQL update leaves row_version alone, so edited still matches and the refusal comes from
    // the status, which counts as validated despite its blanks. Supplier id 0 with a new name
    // makes the save create that supplier, and it stays although the receipt is refused.
    InventoryReceiptRowDto locked = edited;
    locked.supplier_id = 0;
    locked.supplier = "Nouveau";
    EXPECT_EQ(refusal_of(locked), "Bon de réception déjà validé : modification impossible.");
    EXPECT_EQ(workspace_.row_count("suppliers", "name = 'Nouveau'"), 1);
    EXPECT_EQ(delete_outcome(r.id),
              "RECEIPT_VALIDATED: bon de réception validé, suppression impossible (stock déjà "
              "appliqué).");
    // Cancelled: deletable, once, with its audit entry; then gone for edits.
    workspace_.exec("UPDATE inventory_receipts SET status = 'annulee'");
    EXPECT_EQ(delete_outcome(r.id), "<deleted>");
    EXPECT_EQ(workspace_.query_text("SELECT action || '/' || entity || '/' || entity_id || '/' "
                                    "|| details FROM audit_log"),
              "delete/inventory_receipt/" + std::to_string(r.id) + "/");
    // The row is kept and only marked, so plain SQL still finds it while edits and deletions do
    // not.
    EXPECT_EQ(workspace_.query_text("SELECT deleted_at FROM inventory_receipts"),
              "2025-06-12T12:00:00+01:00");
    EXPECT_EQ(delete_outcome(r.id), "Bon de réception introuvable.");
    EXPECT_EQ(refusal_of(edited), "Bon de réception introuvable.");
    // Of the saves and deletions tried here, only the deletion that went through left an entry.
    EXPECT_EQ(workspace_.row_count("audit_log"), 1);
}

TEST_F(ReceiptSaveTest, listsNewestFirstByFiltersAndPages) {
    // The ids are 1, 2 and 3 in this order, which the updates below rely on. The receipts share
    // one date, so the date alone cannot give the expected order.
    for (const char* supplier : {"Zud", "Acme", "Zud"}) save(receipt_draft(supplier));
    workspace_.exec("UPDATE inventory_receipts SET status = 'valide' WHERE id = 2");
    workspace_.exec("UPDATE inventory_receipts SET notes = 'Écran cassé' WHERE id = 1");
    struct Case {
        std::string search;
        std::string status;
        std::vector<std::string> numbers;
    };
    // An empty status and all both switch the filter off, but ALL is taken as a status that no
    // receipt has. Other status words are trimmed and matched without regard to case. The search
    // is trimmed too, ignores case and looks in the number, the supplier and the notes.
    const Case cases[] = {
        {"", "", {"BR-2025-003", "BR-2025-002", "BR-2025-001"}},
        {"", "all", {"BR-2025-003", "BR-2025-002", "BR-2025-001"}},
        {"", "ALL", {}},
        {"", " valide ", {"BR-2025-002"}},
        {"", "BROUILLON", {"BR-2025-003", "BR-2025-001"}},
        {" br-2025-00 ", "", {"BR-2025-003", "BR-2025-002", "BR-2025-001"}},
        {"ACME", "", {"BR-2025-002"}},
        {"cassé", "", {"BR-2025-001"}},
    };
    for (const Case& c : cases) EXPECT_EQ(numbers(c.search, c.status), c.numbers) << c.search;
    std::int64_t total = 0;
    // Page 0 and size 0 act as 1, which gives the newest receipt alone, while the total still
    // counts all three.
    EXPECT_EQ(numbers("", "", 0, 0, &total), std::vector<std::string>{"BR-2025-003"});
    EXPECT_EQ(total, 3);
    EXPECT_EQ(numbers("", "", -3, 2), (std::vector<std::string>{"BR-2025-003", "BR-2025-002"}));
    EXPECT_EQ(numbers("", "", 2, 2), std::vector<std::string>{"BR-2025-001"});
    // The offset (page - 1) * size would not fit in 64 bits here; the list must still answer with
    // an empty page and the right total.
    EXPECT_EQ(numbers("", "", std::numeric_limits<std::int64_t>::max(), 500, &total),
              std::vector<std::string>{});
    EXPECT_EQ(total, 3);
}

}  // namespace
}  // namespace tolvane::workspace

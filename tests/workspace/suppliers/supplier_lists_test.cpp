// The suppliers list and search on a real workspace: which columns each
// searches, the phone needle, ASCII-only folding on the stored side, the
// paging rule with saturating offsets, the search limit, each row's open
// debt and the shop's payable total, and the debt linking that runs once
// per call and writes nothing when no debt needs a supplier.

#include "workspace/suppliers/lists/supplier_lists.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// Tests set only the columns they care about by designated initializers, which C++ requires in the
// order of declaration. The members are bare pointers, so the text behind them must live until add
// returns.
struct Seed {
    const char* name;
    const char* phone = "";
    const char* phone_fix = "";
    const char* email = "";
    const char* address = "";
    const char* notes = "";
    const char* rc = "";
    const char* nif = "";
    const char* ai = "";
    const char* nis = "";
    const char* bank = "";
    const char* rib = "";
};

class SupplierListsTest : public tolvane::testing::WorkspaceTest {
  protected:
    std::int64_t add(const Seed& s) {
        workspace_.exec("INSERT INTO suppliers (name, phone, phone_fix, email, address, notes, "
                        "rc, nif, ai, nis, bank, rib) VALUES ('" +
                        std::string(s.name) + "', '" + s.phone + "', '" + s.phone_fix + "', '" +
                        s.email + "', '" + s.address + "', '" + s.notes + "', '" + s.rc + "', '" +
                        s.nif + "', '" + s.ai + "', '" + s.nis + "', '" + s.bank + "', '" +
                        s.rib + "')");
        return workspace_.query_int("SELECT max(id) FROM suppliers");
    }
    // By default this is an open debt of the supplier type. Passing a supplier_id of 0 makes an
    // unlinked one, which the list tries to link before it reads.
    void debt(std::int64_t supplier_id, double amount, std::string_view type = "مورد",
              std::string_view status = "مفتوح", std::string_view name = "x",
              std::string_view phone = "") {
        workspace_.exec("INSERT INTO debts (debt_type, name, phone, amount, due_date, status, "
                        "supplier_id) VALUES ('" +
                        std::string(type) + "', '" + std::string(name) + "', '" +
                        std::string(phone) + "', " + std::to_string(amount) +
                        ", '2025-01-01', '" + std::string(status) + "', " +
                        std::to_string(supplier_id) + ")");
    }
    // The default size of 100 is also the largest page the list gives, so a test with fewer
    // suppliers sees all its matches on one page.
    SuppliersListPage list(std::string_view search, std::int64_t page = 1,
                           std::int64_t size = 100) {
        auto listed = suppliers_list_page(workspace_.db(), {std::string(search)}, page, size);
        EXPECT_TRUE(listed.ok()) << listed.error().message;
        return listed ? *listed : SuppliersListPage{};
    }
    static std::vector<std::string> names(const std::vector<SupplierDto>& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r.name);
        return out;
    }
    // The default of 80 is the highest limit the search honours. An error fails the test and
    // returns no names.
    std::vector<std::string> found(std::string_view query, std::int64_t limit = 80) {
        auto searched = suppliers_search(workspace_.db(), std::string(query), limit);
        EXPECT_TRUE(searched.ok()) << searched.error().message;
        return searched ? names(*searched) : std::vector<std::string>{};
    }
};

TEST_F(SupplierListsTest, phoneNeedleIsTheAsciiDigitsOrTheTerm) {
    struct Case {
        const char* term;
        const char* needle;
    };
    // A single ASCII digit is enough to reduce the term to its digits: "zud 2" becomes "2". With
    // none, the whole term is the needle. Arabic digits do not count as digits here and stay as
    // typed.
    const Case cases[] = {
        {"055 512", "055512"}, {"zud 2", "2"},         {"+213-55", "21355"},
        {"zud", "zud"},        {"٠٥٥", "٠٥٥"}, {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(supplier_phone_needle(c.term), c.needle) << c.term;
}

TEST_F(SupplierListsTest, eachCommandSearchesItsOwnColumns) {
    // This phone and the next supplier's phone_fix have different punctuation but the same digits,
    // 05551234, so they match "055 512" only if the stored side is stripped too.
    add({.name = "Zud", .phone = "+055.512.34"});
    add({.name = "zud frères", .phone_fix = "055-512-34"});
    add({.name = "Électro"});
    add({.name = "électro lower"});
    add({.name = "Mail", .email = "ACHAT@Kappa.dz"});
    add({.name = "Addr", .address = "Rue Didouche"});
    add({.name = "Legal", .rc = "RC77", .nif = "NIF88"});
    add({.name = "Other", .notes = "grossiste", .ai = "AI11", .nis = "NIS22", .bank = "BNA",
         .rib = "RIB33"});
    add({.name = "Arabic digits", .phone = "٠٥٥١٢"});
    add({.name = "Two", .phone = "0660 2"});
    // Its name contains both "zud" and "deleted", so it would appear in several cases below if
    // deleted suppliers were not left out.
    const std::int64_t gone = add({.name = "Zud deleted"});
    workspace_.exec("UPDATE suppliers SET deleted_at = '2025-01-01' WHERE id = " +
                    std::to_string(gone));
    struct Case {
        const char* term;
        std::vector<std::string> listed;    // suppliers_list_page
        std::vector<std::string> searched;  // suppliers_search
    };
    // Results come highest id first. "zud 2" matches no name; Zud and zud frères are found because
    // their phone digits contain a 2. A typed "Électro" is folded to "électro", but the stored
    // capital É is not, so only the lower-case supplier matches. From "grossiste" to "rib33" the
    // hit is in notes, ai, nis, bank or rib, which the list searches and the search does not.
    const Case cases[] = {
        {"ZUD", {"zud frères", "Zud"}, {"zud frères", "Zud"}},
        {"055 512", {"zud frères", "Zud"}, {"zud frères", "Zud"}},
        // Letters and digits: the phones are sought with the digits alone.
        {"zud 2", {"Two", "zud frères", "Zud"}, {"Two", "zud frères", "Zud"}},
        {"électro", {"électro lower"}, {"électro lower"}},
        {"Électro", {"électro lower"}, {"électro lower"}},
        {"achat@kappa", {"Mail"}, {"Mail"}},
        {"didouche", {"Addr"}, {"Addr"}},
        {"rc77", {"Legal"}, {"Legal"}},
        {"nif88", {"Legal"}, {"Legal"}},
        {"grossiste", {"Other"}, {}},
        {"ai11", {"Other"}, {}},
        {"nis22", {"Other"}, {}},
        {"bna", {"Other"}, {}},
        {"rib33", {"Other"}, {}},
        {"٠٥٥", {"Arabic digits"}, {"Arabic digits"}},
        {"deleted", {}, {}},
    };
    for (const Case& c : cases) {
        const SuppliersListPage page = list(c.term);
        EXPECT_EQ(names(page.items), c.listed) << c.term;
        // The count covers all matches, not the page; the two agree here because each result fits
        // on one page.
        EXPECT_EQ(page.total_count, static_cast<std::int64_t>(c.listed.size())) << c.term;
        EXPECT_EQ(found(c.term), c.searched) << c.term;
    }
    // A blank search lists every live supplier; a blank query finds none.
    EXPECT_EQ(list(" \u00a0").total_count, 10);
    // A blank query must return before matching, since an empty needle would be contained in any
    // text.
    EXPECT_EQ(found("  "), std::vector<std::string>{});
}

TEST_F(SupplierListsTest, pagingHoldsTheSizeAndSaturatesTheOffset) {
    // The temporary string lives until the end of the full expression, so the pointer stays valid
    // throughout the call to add.
    for (int i = 1; i <= 5; ++i) add({.name = ("S" + std::to_string(i)).c_str()});
    const std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::int64_t page;
        std::int64_t size;
        std::vector<std::string> names;
    };
    // Page and size are raised to at least 1, and size is cut to 100. So {0, 0} reads as page 1 of
    // size 1 and gives S5, and {2, 0} skips one row and gives S4. For {3, 2} the offset is (3 - 1)
    // x 2 = 4, leaving S1. With both at the maximum the offset would overflow; it saturates
    // instead and the page is empty.
    const Case cases[] = {
        {1, 2, {"S5", "S4"}},
        {3, 2, {"S1"}},
        {4, 2, {}},
        {0, 0, {"S5"}},
        {-3, -1, {"S5"}},
        {2, 0, {"S4"}},
        {1, 500, {"S5", "S4", "S3", "S2", "S1"}},
        {kMin, kMax, {"S5", "S4", "S3", "S2", "S1"}},
        {kMax, kMax, {}},
    };
    for (const Case& c : cases) {
        const SuppliersListPage page = list("", c.page, c.size);
        EXPECT_EQ(names(page.items), c.names) << c.page << " " << c.size;
        // The total is still 5 for a page past the end, so a caller can tell an empty page from an
        // empty shop.
        EXPECT_EQ(page.total_count, 5);
    }
    for (int i = 6; i <= 120; ++i) add({.name = ("S" + std::to_string(i)).c_str()});
    // With 120 suppliers the cut of the size becomes visible; the five above were too few to show
    // it.
    EXPECT_EQ(list("", 1, 500).items.size(), 100u);
    struct Limit {
        std::int64_t limit;
        std::size_t count;
    };
    // The limit is held between 1 and 80, so zero or a negative one still returns a row. All 120
    // names match "s", so the limit alone decides each count.
    for (const Limit& l : {Limit{0, 1}, Limit{-5, 1}, Limit{50, 50}, Limit{80, 80},
                           Limit{200, 80}, Limit{kMax, 80}}) {
        EXPECT_EQ(found("s", l.limit).size(), l.count) << l.limit;
    }
    EXPECT_EQ(found("s", 3), (std::vector<std::string>{"S120", "S119", "S118"}));
}

TEST_F(SupplierListsTest, openDebtsPerRowAndThePayableTotal) {
    const std::int64_t zud = add({.name = "Zud"});
    const std::int64_t alpha = add({.name = "Alpha"});
    const std::int64_t closed = add({.name = "Closed"});
    // The type is compared without blanks or case, so Zud owes 100 + 20.5 + 7 = 127.5. The debts
    // of 1000 (paid) and 3000 (another type) do not count. Alpha's 50 is paid too, once the blanks
    // around its status are trimmed. Adding the deleted supplier's 400 gives 527.5.
    debt(zud, 100);
    debt(zud, 20.5, "Supplier");
    debt(zud, 7, " FOURNISSEUR ");
    debt(zud, 1000, "مورد", "مسدد");
    debt(zud, 3000, "عميل");
    debt(alpha, 50, "fournisseur", " مسدد ");
    debt(closed, 400);
    workspace_.exec("UPDATE suppliers SET deleted_at = '2025-01-01' WHERE id = " +
                    std::to_string(closed));
    debt(zud, 9000);
    workspace_.exec("UPDATE debts SET deleted_at = '2025-01-02' WHERE amount = 9000");

    // The payable total belongs to the shop, so it must not move with the search, even for
    // "nobody", where the page has no rows.
    for (const char* search : {"", "zud", "alpha", "nobody"}) {
        const SuppliersListPage page = list(search);
        // The deleted supplier's debt counts in the shop's total only.
        EXPECT_EQ(page.payable_total, 527.5) << search;
        for (const SupplierDto& row : page.items) {
            EXPECT_EQ(row.outstanding, row.id == zud ? 127.5 : 0.0) << row.name;
        }
    }
    // It does not depend on the page shown either.
    EXPECT_EQ(list("", 2, 1).payable_total, 527.5);
    EXPECT_EQ(names(list("").items), (std::vector<std::string>{"Alpha", "Zud"}));
    // The search never carries a debt.
    auto searched = suppliers_search(workspace_.db(), "zud", 10);
    ASSERT_TRUE(searched.ok());
    ASSERT_EQ(searched->size(), 1u);
    EXPECT_EQ((*searched)[0].outstanding, 0.0);
}

TEST_F(SupplierListsTest, linksUnlinkedDebtsBeforeReading) {
    const std::int64_t zud = add({.name = "Zud", .phone = ""});
    // Supplier id 0 marks both debts as unlinked. The name " zud " finds Zud once trimmed and
    // folded, while no supplier matches "Nouveau", so one is made from the debt's name and phone.
    debt(0, 60, "مورد", "مفتوح", " zud ", "0550");
    debt(0, 40, "supplier", "مفتوح", "Nouveau", "0661");
    const SuppliersListPage page = list("");
    // The linking precedes the reading within the same call, so the new supplier and both open
    // debts already appear on this page.
    EXPECT_EQ(page.payable_total, 100);
    ASSERT_EQ(page.items.size(), 2u);
    EXPECT_EQ(page.items[0].name, "Nouveau");
    EXPECT_EQ(page.items[0].phone, "0661");
    EXPECT_EQ(page.items[0].outstanding, 40);
    EXPECT_EQ(page.items[1].id, zud);
    EXPECT_EQ(page.items[1].outstanding, 60);
    // The linked debt lent its phone to the supplier that had none, and
    // took the supplier's name and the canonical type.
    EXPECT_EQ(page.items[1].phone, "0550");
    // No unlinked debt remains, so a second call would find nothing to link.
    EXPECT_EQ(workspace_.row_count("debts", "supplier_id = 0"), 0);
    EXPECT_EQ(workspace_.row_count("debts", "debt_type = 'مورد'"), 2);
    EXPECT_EQ(workspace_.query_text("SELECT name FROM debts WHERE amount = 60"), "Zud");
}

TEST_F(SupplierListsTest, writesNothingWhenNoDebtNeedsLinking) {
    const std::int64_t zud = add({.name = "Zud"});
    debt(zud, 25);
    // A debt that no supplier can be found or made for stays as it is.
    debt(0, 5, "مورد", "مفتوح", " ", "");
    // A connection that refuses every write: the list reads all it needs.
    workspace_.exec("PRAGMA query_only = ON");
    // The total of 30 includes the 5 that has no supplier, while the only row shows 25, so the
    // rows need not add up to the total. A needless write would have made this call fail.
    const SuppliersListPage page = list("");
    EXPECT_EQ(page.payable_total, 30);
    ASSERT_EQ(page.items.size(), 1u);
    EXPECT_EQ(page.items[0].outstanding, 25);
    // A debt that needs its supplier is a write, which such a connection
    // refuses: the list fails with the database's text.
    workspace_.exec("PRAGMA query_only = OFF");
    debt(0, 10, "مورد", "مفتوح", "Zud", "");
    // The debt must be inserted while writes are allowed; only the linking inside the list should
    // meet the refusal.
    workspace_.exec("PRAGMA query_only = ON");
    auto refused = suppliers_list_page(workspace_.db(), {}, 1, 25);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "attempt to write a readonly database");
    workspace_.exec("PRAGMA query_only = OFF");
    // With writes allowed again the same debt is linked on the next call, and the total is 25 + 5
    // + 10 = 40. The refused call left nothing behind that blocks a retry.
    EXPECT_EQ(list("").payable_total, 40);
}

}  // namespace
}  // namespace tolvane::workspace

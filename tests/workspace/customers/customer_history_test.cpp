// One customer's history on a real workspace: by phone, and for a group
// without a phone by the repair its key carries, which must be a live
// phone-less repair of that name.

#include "workspace/customers/customer_history.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "customers_support.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

using testing::customers::add_payment;
using testing::customers::add_repair;
using testing::customers::add_sale;
using testing::customers::Sale;
using Entries = std::vector<std::string>;

// "kind id date title | subtitle | amount x quantity" of each entry.
Entries written(const CustomerHistory& history) {
    Entries out;
    for (const CustomerHistoryEntry& e : history.entries) {
        std::ostringstream line;
        // Amounts use default stream formatting, so 2499.5 prints as it stands and zero prints as
        // 0. More than six significant digits would be rounded here, so amounts in these tests
        // need to stay short.
        line << e.kind << " " << e.id << " " << e.date << " " << e.title << " | " << e.subtitle
             << " | " << e.amount << " x " << e.quantity;
        out.push_back(line.str());
    }
    return out;
}

// The expected texts in the tests spell ids out, such as "repair 2", and rely on the order in
// which SetUp inserts its rows. Adding or moving a row in the middle shifts the later ids and
// breaks those texts.
class CustomerHistoryTest : public testing::WorkspaceTest {
  protected:
    void SetUp() override {
        // Repairs 1..4: two with the phone (one with blanks around it), one
        // without phone by Nour, one deleted with the phone.
        r1_ = add_repair(workspace_, "Amine", "0550", "2024-05-01 10:30", "Galaxy A51", "Écran");
        // The blanks around this phone must not keep the repair out of the history of 0550. Its
        // own status and 4000 appear in the subtitle, while its amount is 0 because no payment is
        // recorded for it.
        r2_ = add_repair(workspace_, "Amine", " 0550 ", "2024-05-03", "iPhone 11", "Batterie",
                         "4000", "تم الإصلاح");
        // Shares its day and its id, 3, with the sales line s3_, which puts the tie between a
        // repair and a line to the test.
        r3_ = add_repair(workspace_, "Nour", "", "2024-05-02", "Redmi 9", "Son", "1500");
        // Dated later than the other rows with phone 0550, so it would head their list if deleted
        // repairs were not left out.
        const std::int64_t gone = add_repair(workspace_, "Amine", "0550", "2024-05-04");
        workspace_.exec("UPDATE repairs SET deleted_at = '2024-05-05' WHERE id = " +
                        std::to_string(gone));
        // The two payments add up to 2499.5, the amount expected for repair 1. The 2500 in its
        // subtitle is a separate figure.
        add_payment(workspace_, r1_, 2000);
        add_payment(workspace_, r1_, 499.5);
        // Sales lines 1..5.
        s1_ = add_sale(workspace_, Sale{.name = "Amine",
                                        .phone = "0550",
                                        .date = "2024-05-01",
                                        .total = 1200,
                                        .item = "Coque",
                                        .quantity = 2,
                                        .source_kind = "good"});
        // The capital letter makes this line a sale_other, where the lower-case "good" of s1_
        // gives sale_good: the kind is matched by exact case. Being on credit does not change its
        // amount of 300.
        s2_ = add_sale(workspace_, Sale{.name = "Amine",
                                        .phone = "0550 ",
                                        .date = "2024-05-03",
                                        .total = 300,
                                        .credit = true,
                                        .item = "Vitre",
                                        .source_kind = "Good"});
        s3_ = add_sale(workspace_, Sale{.name = "nour",
                                        .phone = "",
                                        .date = "2024-05-02",
                                        .total = 50,
                                        .item = "Câble",
                                        .source_kind = "part"});
        // A phone made of blanks counts as no phone, and an empty source kind gives sale_other.
        s4_ = add_sale(workspace_, Sale{.name = "NOUR",
                                        .phone = "  ",
                                        .date = "2024-05-06",
                                        .total = 70,
                                        .item = "Film",
                                        .source_kind = ""});
        // Has the name of the phone-less group but also a phone, and the latest date of the
        // fixture. It would come first in Nour's history if lines were picked by name alone.
        add_sale(workspace_, Sale{.name = "Nour",
                                  .phone = "0661",
                                  .date = "2024-05-07",
                                  .total = 10,
                                  .item = "Autre"});
    }

    // Folds a failure into a one-element list starting with "err", so a refused key fits in the
    // same table as the cases that list entries.
    Entries history(const std::string& group, const std::string& phone, const std::string& name) {
        auto result = customer_history(workspace_.db(), group, phone, name);
        if (!result) return {"err " + result.error().message};
        return written(*result);
    }

    std::int64_t r1_ = 0, r2_ = 0, r3_ = 0;
    std::int64_t s1_ = 0, s2_ = 0, s3_ = 0, s4_ = 0;
};

TEST_F(CustomerHistoryTest, listsTheRepairsAndLinesOfThePhoneOrOfTheGroupsRepair) {
    // The number after the dash is the id of the repair the group stands for, so this key reads
    // Nour-3.
    const std::string nour_key = "Nour-" + std::to_string(r3_);
    struct Case {
        const char* what;
        std::string group, phone, name;
        Entries entries;
    } cases[] = {
        {"a phone, with blanks around it",
         "",
         " 0550\t",
         "ignored",
         {"repair 2 2024-05-03 iPhone 11 | Batterie · تم الإصلاح · 4000 | 0 x 1",
          "sale_other 2 2024-05-03 Vitre | ×1 · Vitre | 300 x 1",
          "repair 1 2024-05-01 Galaxy A51 | Écran · قيد الانتظار · 2500 | 2499.5 x 1",
          "sale_good 1 2024-05-01 Coque | ×2 · Coque | 1200 x 2"}},
        {"a phone with other inner blanks finds nothing", "", "05 50", "Amine", {}},
        {"no phone: the repair and the lines of the name in any ASCII case",
         nour_key,
         "",
         " Nour ",
         // Same day and same id: the repair, gathered first, stays first.
         {"sale_other 4 2024-05-06 Film | ×1 · Film | 70 x 1",
          "repair 3 2024-05-02 Redmi 9 | Son · قيد الانتظار · 1500 | 0 x 1",
          "sale_part 3 2024-05-02 Câble | ×1 · Câble | 50 x 1"}},
        {"no phone, a blank name: not Nour's repair, and no lines",
         "-" + std::to_string(r3_),
         "",
         "",
         {}},
        {"no phone, a key without an id",
         "Nour",
         "",
         "Nour",
         {"err Historique indisponible : identifiant client sans téléphone non reconnu."}},
        {"nothing recorded", "", "0999", "X", {}},
    };
    // Vectors compare in order, so the sorting is checked too: for 0550 the day 05-03 comes before
    // 05-01, and within a day the repair precedes the line with the same id. An unknown phone
    // gives an empty list, whereas a key without an id is an error.
    for (const Case& c : cases) EXPECT_EQ(history(c.group, c.phone, c.name), c.entries) << c.what;
}

TEST_F(CustomerHistoryTest, theKeyIdMustNameALivePhonelessRepairOfTheGroupsName) {
    // A no-phone key made from a sales line carries the line's id; read as
    // a repair id it would name another customer's repair.
    workspace_.exec("UPDATE repairs SET client = 'Nour', phone = '\t' WHERE id = " +
                    std::to_string(r3_));
    // Once trimmed, this blank name equals the blank name asked for, so a nameless group still
    // reaches its own repair.
    const std::int64_t nameless = add_repair(workspace_, " ", "", "2024-05-09");
    struct Case {
        const char* what;
        std::int64_t id;
        const char* name;
        bool repair_listed;
    } cases[] = {
        {"the group's own repair, phone only a tab", r3_, "Nour", true},
        {"the group's own repair, name trimmed", r3_, " Nour\n", true},
        {"a repair without a name, the name blank", nameless, "", true},
        {"a repair with a phone", r1_, "Amine", false},
        {"a repair of another name", r3_, "Sara", false},
        {"no repair with that id", 99, "Nour", false},
    };
    for (const Case& c : cases) {
        // The text before the id is a plain "x" that matches no client, so acceptance rests on the
        // id and the name argument. A rejected id is not an error: the call succeeds and leaves
        // the repair out, as with id 99.
        auto result = customer_history(workspace_.db(), "x-" + std::to_string(c.id), "", c.name);
        ASSERT_TRUE(result.ok()) << result.error().message;
        // Looks for a repair only, because sales lines found by name can be in the result even
        // when the repair is rejected.
        const bool listed =
            std::any_of(result->entries.begin(), result->entries.end(),
                        [](const CustomerHistoryEntry& e) { return e.kind == "repair"; });
        EXPECT_EQ(listed, c.repair_listed) << c.what;
    }
    // The value is not a date, yet it hides the repair: having deleted_at set is enough.
    workspace_.exec("UPDATE repairs SET deleted_at = 'x' WHERE id = " + std::to_string(r3_));
    auto deleted = customer_history(workspace_.db(), "Nour-" + std::to_string(r3_), "", "Nour");
    ASSERT_TRUE(deleted.ok());
    // Losing the repair does not empty the history, since the lines are found by name and not
    // through the repair.
    EXPECT_EQ(written(*deleted), (Entries{"sale_other 4 2024-05-06 Film | ×1 · Film | 70 x 1",
                                          "sale_part 3 2024-05-02 Câble | ×1 · Câble | 50 x 1"}));
}

TEST_F(CustomerHistoryTest, aBadRowFailsTheWholeHistory) {
    // Phone 0550 also has two readable repairs and a second readable line. One quantity that is
    // not a whole number must still give an error and not a shortened list.
    workspace_.exec("UPDATE sales_register SET quantity = 1.5 WHERE id = " + std::to_string(s1_));
    auto result = customer_history(workspace_.db(), "", "0550", "");
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().message.starts_with("Invalid column type"))
        << result.error().message;
}

}  // namespace
}  // namespace tolvane::workspace

// The staff register on a real workspace: the employee reader, the save
// with its badge and row version, the technician rename on live repairs,
// the deletion with its audit entry, and the paged list.

#include "workspace/staff/employee_save.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/json.h"
#include "staff_test_support.h"

namespace tolvane::workspace {
namespace {

using staff_testing::employee;
using staff_testing::StaffTest;

// Flattens a decode into one string, so that a table row can expect either a value or an error.
// The fields stand in a fixed order between bars, and a text field left empty shows as two bars
// side by side. Amounts pass through std::to_string, which prints six decimals, so a salary of
// 2000 must be expected as 2000.000000.
std::string read_outcome(const std::string& text) {
    auto read = decode::read_record_text<EmployeeDto>(
        text, decode::RepeatedPolicy<EmployeeDto>::value);
    if (!read) return "error: " + read.error().message;
    const EmployeeDto& e = *read;
    return std::to_string(e.id) + "|" + e.name + "|" + e.phone + "|" + e.pay_type + "|" +
           std::to_string(e.base_salary) + "|" + std::to_string(e.bonus_per_repair) + "|" +
           std::to_string(e.commission_percent) + "|" + e.badge_code + "|" +
           std::to_string(e.row_version);
}

// Absent filters are not an error: they read as empty strings, so a caller may send either one
// alone.
TEST(EmployeeFilters, readTheSearchAndPayTypeByKeyOrPosition) {
    struct Case {
        const char* json;
        const char* expected;  // "search|payType", or the error
    };
    // The key pay_type is unknown to the reader and is skipped, so its row yields two empty fields
    // rather than an error. The array form fills search first and payType second. A present value
    // of the wrong type is refused, and so is a root that is neither an object nor an array.
    const Case cases[] = {
        {R"({"payType":"daily"})", "|daily"},
        {R"({"pay_type":"daily"})", "|"},
        {R"(["a","monthly"])", "a|monthly"},
        {R"({"payType":false})", "error: invalid type: boolean `false`, expected a string"},
        {"1", "error: invalid type: integer `1`, expected struct EmployeesListFiltersDto"},
    };
    for (const Case& c : cases) {
        auto read = decode::read_record_text<EmployeesListFiltersDto>(c.json);
        const std::string got =
            read ? read->search + "|" + read->pay_type : "error: " + read.error().message;
        EXPECT_EQ(got, c.expected) << c.json;
    }
}

// Wrong shapes must be refused at decoding, before a save is attempted.
TEST(EmployeeReader, readsObjectsAndArraysAndRefusesBadShapes) {
    struct Case {
        const char* json;
        bool ok;
        const char* expected;  // the outcome, or a piece of the error
    };
    // The first row leaves out phone, commissionPercent, badgeCode and rowVersion, which fall back
    // to empty or zero, while a missing bonusPerRepair is refused. Unknown keys such as other are
    // skipped. An array is read in the order that read_outcome prints. A null phone is refused
    // although an absent one is accepted, and the text "1" is not converted to a number for id.
    const Case cases[] = {
        {R"({"id":0,"name":"Amine","payType":"daily","baseSalary":2000,"bonusPerRepair":50})",
         true, "0|Amine||daily|2000.000000|50.000000|0.000000||0"},
        {R"({"id":3,"name":"Samia","phone":"0550","payType":"monthly","baseSalary":1,
             "bonusPerRepair":2,"commissionPercent":5,"badgeCode":"EMP-0003","rowVersion":4,
             "other":true})",
         true, "3|Samia|0550|monthly|1.000000|2.000000|5.000000|EMP-0003|4"},
        {R"([5,"Karim","0661","daily",10,1,2,"EMP-0005",7])", true,
         "5|Karim|0661|daily|10.000000|1.000000|2.000000|EMP-0005|7"},
        {R"({"id":0,"name":"A","payType":"daily","baseSalary":1})", false, "bonusPerRepair"},
        {R"({"id":0,"name":"A","name":"B","payType":"daily","baseSalary":1,"bonusPerRepair":1})",
         false, "duplicate field `name`"},
        {R"({"id":0,"name":"A","phone":null,"payType":"daily","baseSalary":1,"bonusPerRepair":1})",
         false, "invalid type"},
        {R"({"id":"1","name":"A","payType":"daily","baseSalary":1,"bonusPerRepair":1})", false,
         "invalid type"},
    };
    for (const Case& c : cases) {
        const std::string got = read_outcome(c.json);
        // Accepted rows must match the whole flattened string. Refused rows are checked for the
        // error prefix first, so that a piece of text found in decoded data cannot pass for a
        // message, and then for the telling fragment alone.
        if (c.ok) {
            EXPECT_EQ(got, c.expected) << c.json;
        } else {
            EXPECT_TRUE(got.starts_with("error: ")) << c.json << " gave " << got;
            EXPECT_NE(got.find(c.expected), std::string::npos) << c.json << " gave " << got;
        }
    }
}

// The reply to an insert shows the values as normalised, not as sent.
TEST_F(StaffTest, anInsertTrimsClampsAndGivesTheBadgeOfItsId) {
    // After the name and pay type come the base salary, the bonus per repair and the commission,
    // so the 150 is a percentage above its upper bound.
    EmployeeDto sent = employee("  Yacine ", " monthly ", -20, 100, 150);
    sent.phone = " 0550 12 ";
    // The badge and the row version sent with a new employee are both discarded: the reply has a
    // badge made from the new id, and version 0 instead of 7.
    sent.badge_code = "EMP-9999";
    sent.row_version = 7;
    const EmployeeDto saved = save(sent);
    EXPECT_EQ(saved.name, "Yacine");
    EXPECT_EQ(saved.phone, "0550 12");
    EXPECT_EQ(saved.pay_type, "monthly");
    // A negative base salary is stored as given; the clamp applies to the commission, where 150
    // becomes 100.
    EXPECT_EQ(saved.base_salary, -20);
    EXPECT_EQ(saved.commission_percent, 100);
    EXPECT_EQ(saved.row_version, 0);
    EXPECT_EQ(saved.badge_code, employee_badge_code(saved.id));
    // This spelling holds while the id has a single digit, as it does for the first employee of a
    // new workspace.
    EXPECT_EQ(saved.badge_code, "EMP-000" + std::to_string(saved.id));

    // The lower end of the clamp: a commission of -5 is stored as 0.
    EXPECT_EQ(save(employee("Nadia", "daily", 1, 0, -5)).commission_percent, 0);
}

// Keeping four digits means that ids 10000 apart share a badge: 1 and 10001 both give EMP-0001.
// The save therefore relies on a uniqueness rule to catch the clash.
TEST(EmployeeBadge, isTheLastFourDigitsAfterFourZeros) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {7, "EMP-0007"}, {123, "EMP-0123"}, {10001, "EMP-0001"}, {12345, "EMP-2345"}};
    for (const auto& [id, badge] : cases) EXPECT_EQ(employee_badge_code(id), badge) << id;
}

// The pay type is compared with its case, and an empty one gets no default.
TEST_F(StaffTest, aBadPayTypeIsRefusedAndStoresNothing) {
    for (const char* pay_type : {"Monthly", "weekly", ""}) {
        EXPECT_EQ(refusal_of(employee("A", pay_type, 1)), kEmployeePayTypeInvalid) << pay_type;
    }
    EXPECT_EQ(workspace_.row_count("employees"), 0);
}

TEST_F(StaffTest, aBadgeAlreadyHeldLeavesNoNewRow) {
    const EmployeeDto first = save(employee("First", "daily", 1));
    ASSERT_EQ(first.badge_code, "EMP-0001");
    // Deleting stamps the row and leaves it in the table, so its badge stays taken.
    EXPECT_TRUE(employee_delete(workspace_.db(), first.id).ok());
    // SQLite keeps the last id given out in sqlite_sequence. Setting it to 10000 makes the next
    // insert take 10001, whose badge is again EMP-0001.
    exec("UPDATE sqlite_sequence SET seq = 10000 WHERE name = 'employees'");
    const std::string refused = refusal_of(employee("Second", "daily", 1));
    EXPECT_NE(refused.find("UNIQUE"), std::string::npos) << refused;
    // The one row is the deleted first employee. A second row left behind by the refused save
    // would make this 2.
    EXPECT_EQ(workspace_.row_count("employees"), 1);
}

TEST_F(StaffTest, anUpdateNeedsTheStoredVersionOfALiveEmployee) {
    EmployeeDto saved = save(employee("Amine", "daily", 1000));
    saved.base_salary = 1500;
    // The reply goes into a new variable, so saved keeps version 0 while the stored row moves to
    // 1.
    const EmployeeDto updated = save(saved);
    EXPECT_EQ(updated.row_version, 1);
    EXPECT_EQ(updated.base_salary, 1500);
    EXPECT_EQ(updated.badge_code, saved.badge_code);
    // Sending version 0 against a stored 1 is refused, which keeps a stale form from overwriting
    // the newer salary.
    EXPECT_EQ(refusal_of(saved), kEmployeeEditedElsewhere);

    EXPECT_TRUE(employee_delete(workspace_.db(), saved.id).ok());
    // For a deleted employee the answer is that they are not found, not that they were edited
    // elsewhere.
    EXPECT_EQ(refusal_of(updated), kEmployeeNotFound);
    EmployeeDto unknown = updated;
    unknown.id = 999;
    EXPECT_EQ(refusal_of(unknown), kEmployeeNotFound);
}

TEST_F(StaffTest, aRenameRenamesTheTechnicianOnLiveRepairsOnly) {
    EmployeeDto saved = save(employee("Yacine", "daily", 1));
    struct Repair {
        const char* technician;
        const char* deleted_at;
        const char* after;
    };
    // Blanks around the technician's name are ignored in the match, but case is not, and a longer
    // name that begins the same way is another person. A deleted repair keeps the old name.
    const Repair repairs[] = {
        {"Yacine", "", "Yacine Ben"},
        {"  Yacine ", "", "Yacine Ben"},
        {"yacine", "", "yacine"},
        {"Yacine Ali", "", "Yacine Ali"},
        {"Yacine", "2025-03-01T10:00:00+01:00", "Yacine"},
    };
    std::vector<std::int64_t> ids;
    for (const Repair& r : repairs) {
        ids.push_back(add_repair(r.technician, "1000", "2025-03-05", "تم الإصلاح", r.deleted_at));
    }
    // A version other than the initial one makes a reset as visible as an increment in the last
    // check.
    exec("UPDATE repairs SET row_version = 3");
    // The new name is trimmed before it reaches the repairs, so they receive it without the outer
    // blanks.
    saved.name = " Yacine Ben ";
    save(saved);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(text("SELECT employee FROM repairs WHERE id = " + std::to_string(ids[i])),
                  repairs[i].after)
            << repairs[i].technician;
    }
    // The rename rewrites the technician without touching the row version of a repair.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM repairs WHERE row_version <> 3"), 0);
}

TEST_F(StaffTest, aTrailingBlankIsNoRename) {
    EmployeeDto saved = save(employee("Sara", "daily", 1));
    const std::int64_t repair = add_repair("Sara ", "1", "2025-03-01");
    // Trimmed, this equals the stored name, so the repairs are not rewritten. A rewrite would
    // show, because it would replace the repair's own "Sara " with the trimmed form.
    saved.name = "Sara ";
    save(saved);
    EXPECT_EQ(text("SELECT employee FROM repairs WHERE id = " + std::to_string(repair)), "Sara ");
}

TEST_F(StaffTest, aDeletionIsAuditedOnceAndTheSecondIsRefused) {
    const EmployeeDto saved = save(employee("Omar", "monthly", 30000));
    EXPECT_TRUE(employee_delete(workspace_.db(), saved.id).ok());
    auto again = employee_delete(workspace_.db(), saved.id);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().message, kEmployeeNotFound);
    // One entry after two calls shows that the refused deletion writes nothing to the audit log.
    EXPECT_EQ(workspace_.row_count("audit_log", "action = 'delete' AND entity = 'employee' AND "
                                                "entity_id = " +
                                                    std::to_string(saved.id)),
              1);
    EXPECT_NE(text("SELECT deleted_at FROM employees"), "");
    auto gone = employee_get(workspace_.db(), saved.id);
    ASSERT_FALSE(gone.ok());
    // Reading a deleted employee fails with a different message from deleting one, so callers
    // cannot compare both with the same constant.
    EXPECT_NE(gone.error().message, kEmployeeNotFound);
}

TEST_F(StaffTest, theListSearchesPagesAndFiltersByPayType) {
    save(employee("zud", "daily", 1));
    save(employee("Zud", "monthly", 1));
    EmployeeDto with_phone = employee("Other", "daily", 1);
    with_phone.phone = "0770 123 456";
    save(with_phone);
    save(employee("ZUD", "monthly", 1));
    struct Case {
        const char* search;
        const char* pay_type;
        std::int64_t page;
        std::int64_t page_size;
        std::int64_t total;
        std::size_t items;
    };
    // The search is trimmed and ignores case, so ZUD finds three names, and 123 finds a phone
    // number. Both all and the unrecognised Monthly filter nothing. A page size of 0 is raised to
    // 1. Page 9 lies past the end, giving no items but still the full total of 4.
    const Case cases[] = {
        {"  ZUD ", "", 1, 10, 3, 3},     {"123", "", 1, 10, 1, 1},   {"", "all", 1, 10, 4, 4},
        {"", "monthly", 1, 10, 2, 2},    {"", "Monthly", 1, 10, 4, 4}, {"", "", 0, 0, 4, 1},
        {"", "", 1, 1000, 4, 4},         {"", "", 9, 2, 4, 0},
    };
    for (const Case& c : cases) {
        auto page = employees_list_page(workspace_.db(), {c.search, c.pay_type}, c.page,
                                        c.page_size);
        ASSERT_TRUE(page.ok()) << page.error().message;
        EXPECT_EQ(page->total_count, c.total) << c.search << "/" << c.pay_type;
        EXPECT_EQ(page->items.size(), c.items) << c.search << "/" << c.pay_type;
    }
    // Page 0 is read as the first page, and the employee saved last leads it.
    auto first = employees_list_page(workspace_.db(), {}, 0, 1);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first->items.at(0).name, "ZUD");
}

}  // namespace
}  // namespace tolvane::workspace

// The payroll estimate on a real workspace at a fixed clock (2025-03-14,
// CET-1): the month argument, the repairs that count for an employee, the
// formula for each pay type, owed = due - deducted - paid, and the rows of
// every employee.

#include <algorithm>
#include "workspace/staff/payroll.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "staff_test_support.h"
#include "workspace/staff/salary.h"

namespace tolvane::workspace {
namespace {

using staff_testing::employee;
using staff_testing::StaffTest;

TEST(PayrollMonth, blankIsTheCurrentMonthAndOnlySevenBytesWithADashPass) {
    // Noon UTC on the 14th lies far from either end of the month, so the blank cases give 2025-03
    // in any time zone. The clock stays pinned for as long as this object lives.
    clock::ScopedClock pinned{std::chrono::sys_days{std::chrono::year{2025} / 3 / 14} +
                              std::chrono::hours{12}};
    struct Case {
        std::optional<std::string> month;
        const char* expected;
    };
    // The argument is trimmed, then checked for its length and its dash, not for digits, which is
    // why abcd-ef passes. 2025-3 is one byte short, and 2025/03 has the right length but no dash.
    // A null expectation marks a refusal.
    const Case cases[] = {
        {std::nullopt, "2025-03"}, {"  ", "2025-03"},       {" 2025-02 ", "2025-02"},
        {"abcd-ef", "abcd-ef"},    {"2025-3", nullptr},     {"202503", nullptr},
        {"2025/03", nullptr},      {"2025-03-01", nullptr},
    };
    for (const Case& c : cases) {
        auto month = payroll_month_arg(c.month);
        if (c.expected) {
            ASSERT_TRUE(month.ok()) << c.month.value_or("null");
            EXPECT_EQ(*month, c.expected);
        } else {
            ASSERT_FALSE(month.ok()) << c.month.value_or("null");
            EXPECT_EQ(month.error().message, kPayrollMonthInvalid);
        }
    }
}

class PayrollTest : public StaffTest {
  protected:
    // A failed call is recorded as a test failure and an empty detail is returned, so the caller
    // never reads through an error.
    EmployeePayrollDetail detail(std::int64_t id, const char* month = "2025-03") {
        auto got = employee_payroll_detail({}, id, std::string(month));
        EXPECT_TRUE(got.ok()) << got.error().message;
        return got ? *got : EmployeePayrollDetail{};
    }
    // With the period left empty, period_month stays unset and the payment belongs to the month of
    // its paid_at. A failed ASSERT here leaves this helper only; the calling test goes on.
    void pay(std::int64_t id, double amount, const char* paid_at, const char* period = "") {
        EmployeeSalaryPaymentInsert p{.employee_id = id, .amount = amount, .paid_at = paid_at};
        if (*period) p.period_month = period;
        ASSERT_TRUE(employee_salary_payment_add(workspace_.db(), p).ok());
    }
    // No period is ever passed, so the deduction falls in the month of its applied_at.
    void deduct(std::int64_t id, double amount, const char* applied_at) {
        EmployeeSalaryDeductionInsert d{.employee_id = id, .amount = amount,
                                        .applied_at = applied_at};
        ASSERT_TRUE(employee_salary_deduction_add(workspace_.db(), d).ok());
    }
};

// Due is the base, taken once for monthly pay or once per distinct work day for daily pay, plus
// the bonus for each repair, plus the commission on their value. The first case gives 30000 + 4 x
// 200 + 10% of 12000 = 32000.
TEST_F(PayrollTest, theFormulaOfEachPayTypeOnAFixedMonth) {
    // The last two cases go past the commission bounds: 150 counts as 100, which adds the full
    // 12000, and -5 counts as 0, which leaves the base of 1000.
    struct Case {
        const char* pay_type;
        double base, bonus, commission;
        double due;
    };
    // Four repairs worth 12000 over three distinct days of March.
    const Case cases[] = {
        {"monthly", 30000, 200, 10, 32000},    {"daily", 2000, 0, 0, 6000},
        {"daily", 2000, 100, 150, 6000 + 400 + 12000}, {"monthly", 1000, 0, -5, 1000},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Repairs are tied to an employee by name, so each case needs its own; a shared name would
        // also count the repairs of the earlier cases.
        const std::string name = "Tech" + std::to_string(n++);
        const EmployeeDto e = save(employee(name, c.pay_type, c.base, c.bonus, 0));
        // The stored commission is held to 0..100; the formula holds it too.
        exec("UPDATE employees SET commission_percent = " + std::to_string(c.commission) +
             " WHERE id = " + std::to_string(e.id));
        add_repair(name, "3000", "2025-03-05");
        // The trailing blanks in the name and the date are both ignored: the repair counts for
        // this employee and falls on the same work day as the one before. Four repairs thus make
        // three days, the 5th, 6th and 20th.
        add_repair(name + " ", "3000", "2025-03-05 ");
        add_repair(name, "3000", "2025-03-06");
        add_repair(name, "3000", "2025-03-20");
        const EmployeePayrollDetail d = detail(e.id);
        EXPECT_EQ(d.repairs_count_month, 4) << name;
        EXPECT_EQ(d.distinct_work_days_month, 3) << name;
        EXPECT_EQ(d.repairs_value_month, 12000) << name;
        EXPECT_DOUBLE_EQ(d.due_this_month, c.due) << name;
        // Nothing has been paid or deducted, so owed equals due.
        EXPECT_DOUBLE_EQ(d.owed_this_month, c.due) << name;
    }
}

TEST_F(PayrollTest, onlyLiveUncancelledRepairsUnderTheExactNameCount) {
    // With a base of 0, a bonus of 1 and no commission, the amount due is simply the number of
    // repairs counted.
    const EmployeeDto e = save(employee("Yacine", "daily", 0, 1, 0));
    add_repair("Yacine", "1 500,50", "2025-03-01");              // one separator: 1501
    add_repair("Yacine", "1.500,50", "2025-03-02");              // two: 150050
    add_repair("yacine", "100", "2025-03-03");                   // other case
    add_repair("Yacine", "100", "2025-03-04", "تم الإلغاء");     // cancelled
    add_repair("Yacine", "100", "2025-03-05", "قيد الانتظار", "2025-03-06T10:00:00+01:00");
    add_repair("Yacine", "100", "2025-02-28", "قيد الانتظار");  // February
    const EmployeePayrollDetail d = detail(e.id);
    EXPECT_EQ(d.repairs_count_month, 2);
    // A single separator is read as the decimal mark, so 1500.50 rounds up to 1501. With two, both
    // are dropped and the digits run together as 150050.
    EXPECT_EQ(d.repairs_value_month, 1501 + 150050);
    // The all-time figures add the February repair worth 100. The cancelled, the deleted and the
    // differently cased ones stay out here too.
    EXPECT_EQ(d.repairs_count_all_time, 3);
    EXPECT_EQ(d.repairs_value_all_time, 1501 + 150050 + 100);
    EXPECT_DOUBLE_EQ(d.due_this_month, 2);
}

TEST_F(PayrollTest, owedIsDueLessDeductedLessPaidOfTheMonth) {
    const EmployeeDto e = save(employee("Samia", "monthly", 30000));
    pay(e.id, 10000, "2025-03-05");
    // An explicit period wins over the date, so this March payment is missing from the paid total
    // of March.
    pay(e.id, 2000, "2025-03-01", "2025-02");  // settles February
    // A period that is not a month is accepted. The payment then counts in the all-time total but
    // in no monthly one.
    pay(e.id, 500, "2025-03-09", "abc");        // in no month
    deduct(e.id, 1500, "2025-03-10");
    deduct(e.id, 700, "2025-04-01");
    const EmployeePayrollDetail march = detail(e.id);
    EXPECT_DOUBLE_EQ(march.paid_this_month, 10000);
    EXPECT_DOUBLE_EQ(march.deducted_this_month, 1500);
    // This comes to 18500; the April deduction of 700 is not part of it.
    EXPECT_DOUBLE_EQ(march.owed_this_month, 30000 - 1500 - 10000);
    EXPECT_DOUBLE_EQ(march.total_paid_all_time, 12500);
    // The lists are not limited to the month asked for: all three payments and both deductions
    // appear, with the latest payment first.
    ASSERT_EQ(march.payments.size(), 3u);
    EXPECT_EQ(march.payments[0].paid_at, "2025-03-09");
    EXPECT_EQ(march.deductions.size(), 2u);
    EXPECT_DOUBLE_EQ(detail(e.id, "2025-02").paid_this_month, 2000);

    // Payments of March now reach 35000, and owed becomes -6500. It is not held at zero, so an
    // overpayment stays visible.
    pay(e.id, 25000, "2025-03-20");
    EXPECT_DOUBLE_EQ(detail(e.id).owed_this_month, 30000 - 1500 - 35000);
}

// The rows for all employees and the detail of one must agree on which repairs count, so the same
// month is read both ways and compared.
TEST_F(PayrollTest, theMonthRowsGiveEachEmployeeTheFiguresOfTheirOwnDetail) {
    const EmployeeDto a = save(employee("A", "daily", 10));
    const EmployeeDto b = save(employee("B", "daily", 10));
    add_repair("B", "50", "2025-03-02");
    // The blanks around the name are ignored, so this one belongs to B. The lower-case b and Z
    // match no employee, and the repair of February lies outside the month.
    add_repair("  B ", "30", "2025-03-05");
    add_repair("b", "40", "2025-03-05");
    add_repair("A", "20", "2025-03-05");
    add_repair("Z", "99", "2025-03-02");
    add_repair("B", "70", "2025-02-10");
    auto rows = employees_payroll_month_rows({}, std::string("2025-03"));
    ASSERT_TRUE(rows.ok()) << rows.error().message;
    ASSERT_EQ(rows->size(), 2u);
    for (const auto& row : *rows) {
        const auto one = employee_payroll_detail({}, row.employee_id, std::string("2025-03"));
        ASSERT_TRUE(one.ok()) << one.error().message;
        EXPECT_EQ(row.repairs_count_month, one->repairs_count_month) << row.employee_id;
        EXPECT_EQ(row.repairs_value_month, one->repairs_value_month) << row.employee_id;
        EXPECT_DOUBLE_EQ(row.due_this_month, one->due_this_month) << row.employee_id;
    }
    // Finds a row by employee, so the checks do not depend on the order of the list. The id must
    // have a row, as the result is dereferenced at once.
    const auto of = [&](std::int64_t id) {
        return *std::find_if(rows->begin(), rows->end(), [&](const auto& r) { return r.employee_id == id; });
    };
    EXPECT_EQ(of(b.id).repairs_count_month, 2);
    EXPECT_EQ(of(b.id).repairs_value_month, 80);
    // Two work days, the 2nd and the 5th, at 10 each.
    EXPECT_DOUBLE_EQ(of(b.id).due_this_month, 20);
    EXPECT_EQ(of(a.id).repairs_value_month, 20);
}

TEST_F(PayrollTest, theMonthRowsCoverEveryLiveEmployeeNewestFirst) {
    const EmployeeDto a = save(employee("A", "monthly", 100));
    const EmployeeDto b = save(employee("B", "daily", 10));
    const EmployeeDto c = save(employee("C", "daily", 10));
    // C was saved last and would lead the list; once deleted, it has no row and B comes first.
    ASSERT_TRUE(employee_delete(workspace_.db(), c.id).ok());
    add_repair("B", "50", "2025-03-02");
    pay(a.id, 40, "2025-03-03");
    // No month means the current one, so these figures rely on the fixed clock standing in March
    // 2025.
    auto rows = employees_payroll_month_rows({}, std::nullopt);
    ASSERT_TRUE(rows.ok()) << rows.error().message;
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].employee_id, b.id);
    EXPECT_DOUBLE_EQ((*rows)[0].due_this_month, 10);
    EXPECT_EQ((*rows)[0].repairs_value_month, 50);
    EXPECT_EQ((*rows)[1].employee_id, a.id);
    // The base of 100 less the 40 paid. A has no repairs and still gets a row.
    EXPECT_DOUBLE_EQ((*rows)[1].owed_this_month, 60);

    auto refused = employees_payroll_month_rows({}, std::string("2025/03"));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, kPayrollMonthInvalid);
    // The detail of a deleted employee is refused, just as the list leaves them out.
    auto gone = employee_payroll_detail({}, c.id, std::nullopt);
    EXPECT_FALSE(gone.ok());
}

}  // namespace
}  // namespace tolvane::workspace

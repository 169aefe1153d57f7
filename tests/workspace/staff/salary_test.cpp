// Salary payments and deductions on a real workspace at a fixed clock
// (2025-03-14, CET-1): the period month, the payment with its outgoing
// movement in the money journal and its withdrawal, the deduction, and
// their refusals.

#include "workspace/staff/salary.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "staff_test_support.h"

namespace tolvane::workspace {
namespace {

using staff_testing::employee;
using staff_testing::StaffTest;

class SalaryTest : public StaffTest {
  protected:
    // Created with the fixture, after its StaffTest base, so the employee is already stored when a
    // test body starts. The outer blanks let the movement label show that the trimmed name is
    // used.
    EmployeeDto yacine_ = save(employee(" Yacine ", "monthly", 30000));

    // Leaves the note, method and account at their defaults, so each test sets just what it is
    // about.
    EmployeeSalaryPaymentInsert payment(double amount, std::string paid_at,
                                        std::optional<std::string> period = std::nullopt) {
        EmployeeSalaryPaymentInsert p;
        p.employee_id = yacine_.id;
        p.amount = amount;
        p.paid_at = std::move(paid_at);
        p.period_month = std::move(period);
        return p;
    }
    // On failure the error is recorded and an empty row comes back, so a later check fails by
    // value instead of reading through an error.
    EmployeeSalaryPaymentRow pay(const EmployeeSalaryPaymentInsert& p) {
        auto paid = employee_salary_payment_add(workspace_.db(), p);
        EXPECT_TRUE(paid.ok()) << paid.error().message;
        return paid ? *paid : EmployeeSalaryPaymentRow{};
    }
    // Reads one column of the journal movement linked to a payment through manual_cash_id. The
    // column name is pasted into the SQL, so it must be a plain column of manual_cash. Deleted
    // rows are not filtered out, which lets a test read a movement after its withdrawal.
    std::string movement(std::int64_t payment_id, const char* column) {
        return text(std::string("SELECT m.") + column +
                    " FROM manual_cash m JOIN employee_salary_payments p ON p.manual_cash_id = "
                    "m.id WHERE p.id = " +
                    std::to_string(payment_id));
    }
};

TEST_F(SalaryTest, thePeriodMonthIsTheGivenOneElseTheDatesElseTheCurrentOne) {
    struct Case {
        const char* date;
        std::optional<std::string> period;
        const char* expected;
    };
    // A given period is trimmed and then taken as it is, even abc; a blank one counts as not
    // given. The month of the date is its leading year and month, so a time after the day does no
    // harm. The date 2025 is too short to hold a month and falls back to the clock.
    const Case cases[] = {
        {"2025-03-31", std::nullopt, "2025-03"}, {"2025-03-31", " 2025-04 ", "2025-04"},
        {"2025-03-31", "  ", "2025-03"},         {"2025-03-31", "abc", "abc"},
        {"2025", std::nullopt, "2025-03"},       {"2025-01-02 18:00", std::nullopt, "2025-01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(salary_period_month(c.date, c.period), c.expected) << c.date;
    }
}

TEST_F(SalaryTest, aPaymentPostsItsCashOutInTheSameTransaction) {
    // The payment keeps its time of day once trimmed, while the movement below keeps only the day.
    EmployeeSalaryPaymentInsert p = payment(5000, " 2025-03-31 18:00 ", std::nullopt);
    p.note = " avance ";
    p.payment_account = " CCP ";
    const EmployeeSalaryPaymentRow row = pay(p);
    EXPECT_EQ(row.employee_id, yacine_.id);
    EXPECT_EQ(row.amount, 5000);
    EXPECT_EQ(row.paid_at, "2025-03-31 18:00");
    EXPECT_EQ(row.note, "avance");
    EXPECT_EQ(row.period_month, "2025-03");
    EXPECT_EQ(movement(row.id, "entry_type"), "خروج");
    // The label joins a fixed word, the stored employee name and the period month, so it depends
    // on the period being settled before the movement is written.
    EXPECT_EQ(movement(row.id, "label"), "راتب — Yacine — 2025-03");
    EXPECT_EQ(movement(row.id, "date"), "2025-03-31");
    // No method was given, so the movement takes the same word for its method as for its category.
    EXPECT_EQ(movement(row.id, "payment_method"), "رواتب");
    EXPECT_EQ(movement(row.id, "category"), "رواتب");
    EXPECT_EQ(movement(row.id, "payment_account"), "CCP");
    // The cast makes the comparison numeric, whatever form the column stores the amount in.
    EXPECT_EQ(integer("SELECT CAST(amount AS INTEGER) FROM manual_cash WHERE id = (SELECT "
                      "manual_cash_id FROM employee_salary_payments WHERE id = " +
                      std::to_string(row.id) + ")"),
              5000);

    EmployeeSalaryPaymentInsert by_ccp = payment(100, "2025-03-01");
    // A given method is trimmed and replaces the default one.
    by_ccp.payment_method = " CCP ";
    EXPECT_EQ(movement(pay(by_ccp).id, "payment_method"), "CCP");
}

TEST_F(SalaryTest, refusalsComeInOrderAndStoreNothing) {
    const EmployeeDto gone = save(employee("Gone", "daily", 1));
    ASSERT_TRUE(employee_delete(workspace_.db(), gone.id).ok());
    // This payload is wrong in three ways: a deleted employee, an amount of 0 and no date. The
    // message that comes back shows which check runs first.
    EmployeeSalaryPaymentInsert for_gone = payment(0, "");
    for_gone.employee_id = gone.id;
    struct Case {
        EmployeeSalaryPaymentInsert payload;
        std::string expected;
    };
    // The second row has both a negative amount and an empty date and reports the amount, so the
    // amount is checked before the date. A date made of blanks counts as missing.
    const Case cases[] = {
        {payment(0, "2025-03-01"), std::string(kSalaryAmountNotPositive)},
        {payment(-3, ""), std::string(kSalaryAmountNotPositive)},
        {payment(10, "   "), std::string(kSalaryPaidAtRequired)},
    };
    for (const Case& c : cases) {
        auto paid = employee_salary_payment_add(workspace_.db(), c.payload);
        ASSERT_FALSE(paid.ok());
        EXPECT_EQ(paid.error().message, c.expected);
    }
    auto unknown = employee_salary_payment_add(workspace_.db(), for_gone);
    ASSERT_FALSE(unknown.ok());
    // The amount of 0 is not what gets reported, so the employee is looked up before the amount is
    // checked.
    EXPECT_NE(unknown.error().message, kSalaryAmountNotPositive);

    // The amount and the date are acceptable here, which leaves the deleted employee as the reason
    // for the refusal.
    EmployeeSalaryDeductionInsert deduction{.employee_id = gone.id, .amount = 10,
                                            .applied_at = "2025-03-01"};
    EXPECT_FALSE(employee_salary_deduction_add(workspace_.db(), deduction).ok());
    // The same payload now names a live employee, so the blank date is what stops it.
    deduction.employee_id = yacine_.id;
    deduction.applied_at = " ";
    auto no_date = employee_salary_deduction_add(workspace_.db(), deduction);
    ASSERT_FALSE(no_date.ok());
    EXPECT_EQ(no_date.error().message, kSalaryAppliedAtRequired);
    // The journal is counted along with both salary tables, since a refused payment must not leave
    // a movement behind either.
    EXPECT_EQ(workspace_.row_count("employee_salary_payments"), 0);
    EXPECT_EQ(workspace_.row_count("employee_salary_deductions"), 0);
    EXPECT_EQ(workspace_.row_count("manual_cash"), 0);
}

TEST_F(SalaryTest, aPaymentWhoseMovementIsRefusedLeavesNoPayment) {
    // The trigger aborts any insert into the journal, so the payment fails at its movement
    // although its own values are acceptable.
    exec("CREATE TRIGGER no_cash BEFORE INSERT ON manual_cash BEGIN SELECT RAISE(ABORT, 'journal "
         "closed'); END");
    auto paid = employee_salary_payment_add(workspace_.db(), payment(100, "2025-03-01"));
    ASSERT_FALSE(paid.ok());
    EXPECT_NE(paid.error().message.find("journal closed"), std::string::npos);
    // Payment and movement share one transaction, so the failure of the movement takes the payment
    // with it. Otherwise a salary would count as paid with no cash going out.
    EXPECT_EQ(workspace_.row_count("employee_salary_payments"), 0);
}

TEST_F(SalaryTest, aDeletedPaymentWithdrawsItsMovementWithOneMomentAndIsAudited) {
    const EmployeeSalaryPaymentRow row = pay(payment(700, "2025-03-02"));
    ASSERT_TRUE(employee_salary_payment_delete(workspace_.db(), row.id).ok());
    // There is a single payment in the table at this point, so the query needs no condition.
    const std::string moment = text("SELECT deleted_at FROM employee_salary_payments");
    EXPECT_NE(moment, "");
    // Both rows carry the identical deletion time, so the two deletions can be matched afterwards.
    // Two separate readings of the clock could differ.
    EXPECT_EQ(movement(row.id, "deleted_at"), moment);
    EXPECT_EQ(workspace_.row_count("audit_log", "entity = 'salary_payment' AND entity_id = " +
                                                    std::to_string(row.id)),
              1);
    // A payment already deleted is treated as missing, so its movement is not withdrawn twice.
    auto again = employee_salary_payment_delete(workspace_.db(), row.id);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().message, kSalaryPaymentNotFound);

    // A payment recorded before payments were linked to the journal.
    exec("INSERT INTO employee_salary_payments (employee_id, amount, paid_at) VALUES (" +
         std::to_string(yacine_.id) + ", 50, '2024-12-01')");
    // The highest id is the row just inserted. Its manual_cash_id was never set, so there is no
    // movement to withdraw, and the deletion must succeed without one.
    const std::int64_t old = integer("SELECT max(id) FROM employee_salary_payments");
    EXPECT_TRUE(employee_salary_payment_delete(workspace_.db(), old).ok());
    // One entry for each successful deletion; the refused attempt in between added none.
    EXPECT_EQ(workspace_.row_count("audit_log", "entity = 'salary_payment'"), 2);
}

TEST_F(SalaryTest, aFailingProbeIsNeverTakenForAMissingPayment) {
    const EmployeeSalaryPaymentRow row = pay(payment(700, "2025-03-02"));
    // Renaming the table makes the lookup fail with an SQL error while the payment itself still
    // exists.
    exec("ALTER TABLE employee_salary_payments RENAME TO salary_payments_elsewhere");
    auto deleted = employee_salary_payment_delete(workspace_.db(), row.id);
    ASSERT_FALSE(deleted.ok());
    // The database error has to reach the caller as it is. Reported as not found, it would suggest
    // that the payment is gone.
    EXPECT_NE(deleted.error().message, kSalaryPaymentNotFound);
    EXPECT_NE(deleted.error().message.find("no such table"), std::string::npos)
        << deleted.error().message;
}

TEST_F(SalaryTest, aDeductionIsRepliedFromWhatWasInsertedAndDeletedOnce) {
    // The reason and the date are sent with outer blanks and no period is given, so the reply must
    // show both trimmed and the month taken from the date.
    EmployeeSalaryDeductionInsert d{.employee_id = yacine_.id,
                                    .amount = 5000,
                                    .reason = " absence ",
                                    .applied_at = " 2025-03-10 ",
                                    .period_month = std::nullopt};
    auto added = employee_salary_deduction_add(workspace_.db(), d);
    ASSERT_TRUE(added.ok()) << added.error().message;
    EXPECT_GT(added->id, 0);
    EXPECT_EQ(added->reason, "absence");
    EXPECT_EQ(added->applied_at, "2025-03-10");
    EXPECT_EQ(added->period_month, "2025-03");
    // Compares the stored row with the same values as the reply. In SQLite, joining with a null
    // gives null, so a column left unset would also break the match.
    EXPECT_EQ(text("SELECT reason || '|' || applied_at || '|' || period_month FROM "
                   "employee_salary_deductions WHERE id = " +
                   std::to_string(added->id)),
              "absence|2025-03-10|2025-03");
    // A deduction lowers what is owed but moves no cash, so the journal stays empty.
    EXPECT_EQ(workspace_.row_count("manual_cash"), 0);
    EXPECT_TRUE(employee_salary_deduction_delete(workspace_.db(), added->id).ok());
    auto again = employee_salary_deduction_delete(workspace_.db(), added->id);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().message, kSalaryDeductionNotFound);
}

}  // namespace
}  // namespace tolvane::workspace

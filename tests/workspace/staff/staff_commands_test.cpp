// The staff slice of the command table: each row's keys, LAN class and
// right, and calls through the glue with their replies and the argument
// failures reported before the body runs.

#include "workspace/staff/staff_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/clock.h"
#include "support/scoped_time_zone.h"
#include "support/slice_rows.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// Runs one command through the staff rows and gives its reply as text, starting with ok or err, so
// that values and failures fit the same table.
std::string call_staff_row(std::string_view name, std::string_view args) {
    return tolvane::testing::call_slice_row(staff_commands(), name, args);
}

TEST(StaffCommands, sliceNamesEachCommandWithItsKeysClassAndRight) {
    // The second column lists the argument keys in order. It includes db, which the calls further
    // down leave out of their JSON. The three deletions have a class of their own, apart from the
    // other writes, and reading asks for the view right where changing asks for edit.
    const tolvane::testing::ExpectedRow expected[] = {
        {"employee_upsert", "db employee", app::kForwardedWrite, "employees:edit"},
        {"employee_delete", "db id", app::kForwardedDeleteRefused, "employees:edit"},
        {"employees_list_page", "db filters page pageSize", app::kForwardedRead,
         "employees:view"},
        {"employee_payroll_detail", "db employeeId month", app::kForwardedRead, "employees:view"},
        {"employees_payroll_month_rows", "db month", app::kForwardedRead, "employees:view"},
        {"employee_salary_payment_add", "db payload", app::kForwardedWrite, "employees:edit"},
        {"employee_salary_payment_delete", "db id", app::kForwardedDeleteRefused,
         "employees:edit"},
        {"employee_salary_deduction_add", "db payload", app::kForwardedWrite, "employees:edit"},
        {"employee_salary_deduction_delete", "db id", app::kForwardedDeleteRefused,
         "employees:edit"},
    };
    tolvane::testing::expect_slice_rows(staff_commands(), expected);
}

class StaffCommandsTest : public tolvane::testing::WorkspaceTest {
  protected:
    // Declared before the clock, so the zone is set first and restored last. In this notation
    // CET-1 means one hour ahead of UTC.
    tolvane::testing::ScopedTimeZone zone_{"CET-1"};
    // Nine o'clock UTC is ten in the zone above, still 14 March, so a month left out resolves to
    // 2025-03.
    clock::ScopedClock pinned_{std::chrono::sys_days{std::chrono::year{2025} / 3 / 14} +
                               std::chrono::hours{9}};
};

TEST_F(StaffCommandsTest, callsReadTheirRecordsAndReply) {
    // The upsert reply, used again inside the list reply: reading the employee back must give the
    // same text. Amounts are written as floating point, so the 30000 sent returns as 30000.0.
    const std::string saved =
        R"({"id":1,"name":"Amine","phone":"","payType":"monthly","baseSalary":30000.0,)"
        R"("bonusPerRepair":0.0,"commissionPercent":0.0,"badgeCode":"EMP-0001","rowVersion":0})";
    struct Case {
        std::string_view name;
        std::string_view args;
        std::string reply;
    };
    // The rows run in order on one workspace and build on each other. The first creates employee
    // 1, and the payment and deduction then lead to 30000 - 1000 - 5000 = 24000 owed. The array
    // payload fills its fields by position, and its null period falls back to the month of the
    // date. Arguments that cannot be read name the argument and the command, while the bad month
    // gives the plain message of the body. The second deletion fails because the first succeeded.
    const Case cases[] = {
        {"employee_upsert",
         R"({"employee":{"id":0,"name":" Amine ","payType":"monthly","baseSalary":30000,"bonusPerRepair":0}})",
         "ok " + saved},
        {"employees_list_page", R"({"filters":{"payType":"monthly"},"page":1,"pageSize":25})",
         R"(ok {"items":[)" + saved + R"(],"totalCount":1})"},
        {"employee_salary_payment_add",
         R"({"payload":{"employeeId":1,"amount":5000,"paidAt":"2025-03-05"}})",
         R"(ok {"id":1,"employeeId":1,"amount":5000.0,"paidAt":"2025-03-05","note":"",)"
         R"("periodMonth":"2025-03"})"},
        {"employee_salary_deduction_add",
         R"({"payload":[1,1000,"absence","2025-03-06",null]})",
         R"(ok {"id":1,"employeeId":1,"amount":1000.0,"reason":"absence","appliedAt":"2025-03-06",)"
         R"("periodMonth":"2025-03"})"},
        {"employees_payroll_month_rows", R"({"month":null})",
         R"(ok [{"employeeId":1,"dueThisMonth":30000.0,"deductedThisMonth":1000.0,)"
         R"("paidThisMonth":5000.0,"owedThisMonth":24000.0,"repairsCountMonth":0,)"
         R"("repairsValueMonth":0}])"},
        {"employee_salary_payment_add",
         R"({"payload":{"employeeId":1,"amount":"5000","paidAt":"2025-03-05"}})",
         "err invalid args `payload` for command `employee_salary_payment_add`: invalid type: "
         "string \"5000\", expected f64"},
        {"employee_salary_deduction_add",
         R"({"payload":{"employeeId":1,"amount":1,"amount":2,"appliedAt":"2025-03-05"}})",
         "err invalid args `payload` for command `employee_salary_deduction_add`: duplicate "
         "field `amount`"},
        {"employees_payroll_month_rows", R"({"month":"2025-3"})", "err month must be YYYY-MM"},
        {"employee_delete", R"({"id":1})", "ok null"},
        {"employee_delete", R"({"id":1})", "err Employee not found"},
    };
    // A failure in an early row can make later ones fail too, so the first reported name is the
    // one to look at.
    for (const Case& c : cases) EXPECT_EQ(call_staff_row(c.name, c.args), c.reply) << c.name;
}

}  // namespace
}  // namespace tolvane::workspace

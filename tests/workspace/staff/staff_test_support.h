/*
 * Every test on this fixture runs with the time zone and clock held for as long as the fixture
 * object lives. Employees pass through employee_upsert, so its rules decide what gets stored,
 * while repairs go in by raw SQL and can therefore hold values a command might refuse. The
 * remaining helpers hand SQL to that same workspace, so a test can read back or alter what the
 * other helpers wrote.
 */
#pragma once

// What the staff tests share: a workspace at a fixed clock (2025-03-14,
// CET-1), employees saved through the command, and repairs written as the
// repairs area stores them.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "common/clock.h"
#include "support/scoped_time_zone.h"
#include "support/workspace_fixture.h"
#include "workspace/staff/employee_save.h"

namespace tolvane::workspace::staff_testing {

inline EmployeeDto employee(std::string name, std::string pay_type, double base,
                            double bonus = 0.0, double commission = 0.0) {
    EmployeeDto e;
    e.name = std::move(name);
    e.pay_type = std::move(pay_type);
    e.base_salary = base;
    e.bonus_per_repair = bonus;
    e.commission_percent = commission;
    return e;
}

class StaffTest : public tolvane::testing::WorkspaceTest {
  protected:
    tolvane::testing::ScopedTimeZone zone_{"CET-1"};
    // sys_days starts at UTC midnight, so the nine hours make 09:00 UTC, which is 10:00 under
    // CET-1.
    clock::ScopedClock pinned_{std::chrono::sys_days{std::chrono::year{2025} / 3 / 14} +
                               std::chrono::hours{9}};

    // A failed save marks the test as failed without stopping it: the caller then goes on with a
    // default EmployeeDto.
    EmployeeDto save(const EmployeeDto& e) {
        auto saved = employee_upsert({}, e);
        EXPECT_TRUE(saved.ok()) << saved.error().message;
        return saved ? *saved : EmployeeDto{};
    }
    std::string refusal_of(const EmployeeDto& e) {
        auto saved = employee_upsert({}, e);
        EXPECT_FALSE(saved.ok());
        return saved ? std::string() : saved.error().message;
    }
    // The price is quoted text, so a test can store one that is not a plain number. The id
    // returned is the table's highest, which is the new row's as long as ids grow.
    std::int64_t add_repair(const std::string& technician, const std::string& price,
                            const std::string& date, const std::string& status = "تم الإصلاح",
                            const std::string& deleted_at = "") {
        exec("INSERT INTO repairs (client, phone, device, issue, price, status, date, employee, "
             "deleted_at) VALUES ('c', '0550', 'd', 'i', '" +
             price + "', '" + status + "', '" + date + "', '" + technician + "', '" + deleted_at +
             "')");
        return workspace_.query_int("SELECT max(id) FROM repairs");
    }
    void exec(const std::string& sql) { workspace_.exec(sql); }
    std::string text(const std::string& sql) { return workspace_.query_text(sql); }
    std::int64_t integer(const std::string& sql) { return workspace_.query_int(sql); }
};

}  // namespace tolvane::workspace::staff_testing

#pragma once

// The staff register's records: the employee as the screens exchange it,
// with its wire description (which also writes it) and its row description
// over `employees`, the filters of the employee list, the badge rule, and
// the reads that the payroll, the salary commands and the workspace
// snapshot share.
//
// Repairs name their technician by text, never by id: an employee's repairs
// are those whose trimmed `employee` text equals the employee's name.

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/decode.h"
#include "common/result.h"
#include "db/rows.h"
#include "db/sqlite.h"

namespace tolvane::workspace {

inline constexpr std::string_view kPayTypeDaily = "daily";
inline constexpr std::string_view kPayTypeMonthly = "monthly";

inline constexpr std::string_view kEmployeePayTypeInvalid = "payType must be daily or monthly";
inline constexpr std::string_view kEmployeeNotFound = "Employee not found";
inline constexpr std::string_view kEmployeeEditedElsewhere =
    "Cette fiche employé a été modifiée par un autre poste. Rechargez la liste puis réessayez.";

// One employee. In a save, `id` 0 or less is a new employee, and
// `badge_code` is read but never stored: the back end gives the badge.
struct EmployeeDto {
    std::int64_t id = 0;
    std::string name;
    std::string phone;
    // "daily" or "monthly".
    std::string pay_type;
    // Per counted day for "daily", per month for "monthly".
    double base_salary = 0.0;
    double bonus_per_repair = 0.0;
    // Percent of the value of the month's repairs, 0 to 100 once stored.
    double commission_percent = 0.0;
    // "EMP-" and the last four digits of the id, zero-padded.
    std::string badge_code;
    std::int64_t row_version = 0;
};

// The filters of the employee list: a search in names and phones, and a
// pay type ("daily", "monthly"; anything else keeps both).
struct EmployeesListFiltersDto {
    std::string search;
    std::string pay_type;
};

// The badge of the employee `id`, as the SQL of the badge rule gives it:
// "EMP-" followed by the last four characters of the id written after four
// zeros (7 gives "EMP-0007", 12345 gives "EMP-2345").
std::string employee_badge_code(std::int64_t id);

// The text without Unicode white space at either end, as the staff
// commands store and compare their texts.
std::string staff_trimmed(std::string_view text);

// The reads on the caller's connection, live employees only.
// The employee `id`; no live row is the database layer's no-row error.
Result<EmployeeDto, CommandError> employee_get(db::Connection& connection, std::int64_t id);
Result<std::int64_t, CommandError> employees_count(db::Connection& connection);
// The newest `limit` employees by id (a limit below 1 counts as 1).
Result<std::vector<EmployeeDto>, CommandError> employees_list_first(db::Connection& connection,
                                                                    std::int64_t limit);
// Every live employee, newest first.
Result<std::vector<EmployeeDto>, CommandError> employees_list_all(db::Connection& connection);

}  // namespace tolvane::workspace

namespace tolvane::decode {

// Required: id, name, payType, baseSalary, bonusPerRepair; the others may
// be left out, never given as null; a key given twice is refused. Also read
// from an array of the nine values in this order, and written with all
// nine keys in this order.
template <>
struct Record<workspace::EmployeeDto> {
    using R = workspace::EmployeeDto;
    static constexpr std::string_view name = "EmployeeDto";
    static constexpr Repeated repeated = Repeated::Refuse;
    static constexpr auto fields = std::make_tuple(
        field("id", &R::id), field("name", &R::name), field("phone", &R::phone, Default{}),
        field("payType", &R::pay_type), field("baseSalary", &R::base_salary),
        field("bonusPerRepair", &R::bonus_per_repair),
        field("commissionPercent", &R::commission_percent, Default{}),
        field("badgeCode", &R::badge_code, Default{}),
        field("rowVersion", &R::row_version, Default{}));
};

template <>
struct Record<workspace::EmployeesListFiltersDto> {
    using R = workspace::EmployeesListFiltersDto;
    static constexpr std::string_view name = "EmployeesListFiltersDto";
    static constexpr Repeated repeated = Repeated::Refuse;
    static constexpr auto fields = std::make_tuple(field("search", &R::search, Default{}),
                                                   field("payType", &R::pay_type, Default{}));
};

}  // namespace tolvane::decode

namespace tolvane::db {

// NULL reads as 0 for the commission and the row version, as '' for the
// phone and the badge; the amounts are read as reals whatever was stored.
DbResult<double> employee_real_or_zero(const Statement& row, int index);

template <>
struct Row<workspace::EmployeeDto> {
    using R = workspace::EmployeeDto;
    static constexpr std::string_view table = "employees";
    static constexpr auto columns = std::make_tuple(
        column("id", &R::id), column("name", &R::name),
        column("phone", &R::phone, &text_or_empty), column("pay_type", &R::pay_type),
        column("base_salary", &R::base_salary).read_as("CAST(base_salary AS REAL)"),
        column("bonus_per_repair", &R::bonus_per_repair).read_as("CAST(bonus_per_repair AS REAL)"),
        column("commission_percent", &R::commission_percent, &employee_real_or_zero)
            .read_as("CAST(commission_percent AS REAL)"),
        column("row_version", &R::row_version).read_as("COALESCE(row_version, 0)"),
        column("badge_code", &R::badge_code).read_as("COALESCE(badge_code, '')"));
};

}  // namespace tolvane::db

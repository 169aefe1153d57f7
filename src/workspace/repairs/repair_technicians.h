#pragma once

// The repairs' side of the staff register: a technician is named on a
// repair by the text of its `employee` column, so a rename rewrites that
// text on live repairs, and the payroll reads an employee's repairs by it.
// Both compare the SQL-trimmed text exactly (case and accents count).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "db/sqlite.h"

namespace tolvane::workspace {

// Every live repair whose trimmed technician text is `previous` gets
// `name`; deleted repairs keep their text and row versions stay as they
// were. Runs on the caller's connection, inside its transaction; the
// number of repairs rewritten.
Result<std::int64_t, CommandError> repairs_rename_technician(db::Connection& connection,
                                                             std::string_view previous,
                                                             std::string_view name);

// One counted repair of a technician: its day (the first ten characters of
// the trimmed date) and its price text as stored.
struct TechnicianRepair {
    std::string day;
    std::string price;
};

// A counted repair of the month with the trimmed technician text it names.
struct NamedTechnicianRepair {
    std::string technician;
    std::string day;
    std::string price;
};

// The live, not cancelled repairs whose trimmed technician text is `name`,
// of the month `month` ("YYYY-MM", the first seven characters of the
// trimmed date) when one is given, else of every month.
Result<std::vector<TechnicianRepair>, CommandError> repairs_of_technician(
    db::Connection& connection, std::string_view name, std::optional<std::string_view> month);

// The live, not cancelled repairs of the month `month` that name a
// technician, each with that trimmed text: the whole month in one reading,
// for the figures of every employee at once.
Result<std::vector<NamedTechnicianRepair>, CommandError> repairs_of_month_by_technician(
    db::Connection& connection, std::string_view month);

}  // namespace tolvane::workspace

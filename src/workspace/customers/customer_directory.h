#pragma once

// The customer directory: one row per customer, rebuilt on every call from
// the live repairs, the live credit and cash lines of the sales register
// and the customer register, with the repairs' paid totals. Rows sharing a
// trimmed phone are one customer; a repair or sale line without a phone is
// a customer of its own, keyed by its trimmed name, "-" and its own id.
// Nothing about customers is stored beside the register.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/result.h"
#include "db/sqlite.h"
#include "workspace/customers/customer_records.h"
#include "workspace/repairs/repair_records.h"

namespace tolvane::workspace {

// ---------------------------------------------------------------------------
// Group keys.

// The trimmed phone (Unicode white space) when it is not empty; otherwise
// the trimmed name, "-" and the id in decimal ("abc-42", "-42").
std::string customer_group_key(std::string_view phone, std::string_view name, std::int64_t id);

// The id after the last "-" of a key: trimmed, ASCII digits only, within
// the 64-bit range; nothing otherwise. A phone key such as "0555-12" also
// gives one, so callers use it only for a group without a phone.
std::optional<std::int64_t> customer_group_repair_id(std::string_view group_id);

// ---------------------------------------------------------------------------
// The build.

struct DirectoryRepairRow {
    std::int64_t id = 0;
    std::string client;
    std::string phone;
    std::string date;
};

// A credit line's amount is what was received for it (its live down
// payment plus the live payments of its debt); a cash line's, its total.
struct DirectorySaleRow {
    std::int64_t id = 0;
    std::string customer_name;
    std::string customer_phone;
    std::string date;
    double amount = 0.0;
};

struct DirectoryRegisterRow {
    std::int64_t id = 0;
    std::string name;
    std::string phone;
    std::string created_at;
};

// The aggregate of one customer. `recency_key` breaks ties of the "recent"
// order: the greatest repair id, 0 for sales only, minus the register id
// for a register-only customer.
struct CustomerGroup {
    std::string name;
    std::string phone;
    std::string last_visit;
    std::int64_t operations_count = 0;
    double total_paid = 0.0;
    std::int64_t recency_key = 0;
};

using CustomerGroups = std::unordered_map<std::string, CustomerGroup>;

// One build: the source rows newest first, the groups and the paid map.
struct CustomerDirectory {
    std::vector<DirectoryRepairRow> repairs;
    std::vector<DirectorySaleRow> credit_sales;
    std::vector<DirectorySaleRow> cash_sales;
    CustomerGroups groups;
    RepairPaidTotals paid;
};

// Reads the paid map, the repairs, the credit lines, the cash lines and the
// register on the caller's connection, and merges them in that order. The
// first failing read is the result (the database's text); no partial
// directory.
Result<CustomerDirectory, CommandError> customers_directory_build(db::Connection& connection);

// Merges the rows into groups as the build does, for rows already read.
CustomerGroups customers_directory_merge(const std::vector<DirectoryRepairRow>& repairs,
                                         const std::vector<DirectorySaleRow>& credit_sales,
                                         const std::vector<DirectorySaleRow>& cash_sales,
                                         const std::vector<DirectoryRegisterRow>& register_rows,
                                         const RepairPaidTotals& paid);

// ---------------------------------------------------------------------------
// Filter and sort.

// A directory row with its recency key, which is never written out.
struct RankedCustomerRow {
    std::int64_t recency_key = 0;
    CustomerRow row;
};

// The rows of the groups (consumed) that pass the filters, `today` being
// the local calendar day as days since 1970-01-01. A value outside the
// recognised ones sets no condition; nothing fails.
std::vector<RankedCustomerRow> customers_filter(CustomerGroups groups,
                                                const CustomersListFiltersDto& filters,
                                                std::int64_t today);

// A stable sort: "recent" by last visit then recency key, descending;
// "paid" by total paid descending; anything else by operations then total
// paid, descending.
void customers_sort(std::vector<RankedCustomerRow>& rows, std::string_view sort_by);

// A bound of the total paid: the trimmed text read as a decimal number
// (sign, exponent, inf and nan accepted, the whole text consumed); nothing
// for any other text.
std::optional<double> customers_paid_bound(std::string_view text);

// The first ten characters of a date text, read as "%Y-%m-%d": its day
// number, or nothing.
std::optional<std::int64_t> customers_day_of(std::string_view date);

}  // namespace tolvane::workspace

#pragma once

// The customer register: table `customers`, one row per trimmed phone
// with the name last given to it. `customer_ensure` records or renames a
// phone; the two searches feed the customer pickers; the three snapshot
// reads run on their caller's connection.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "db/connection.h"
#include "db/list_page.h"
#include "db/sqlite.h"
#include "workspace/customers/customer_records.h"

namespace tolvane::workspace {

inline constexpr std::string_view kCustomerNameAndPhoneRequired = "Nom et téléphone requis.";

// The most rows a picker's quick search answers.
inline constexpr std::int64_t kCustomerSearchLimitMax = 80;

// `customer_ensure` {name, phone}: both trimmed; a blank one is refused
// before the workspace is opened. The phone's row gets the name (a new row
// for a new phone, the same id otherwise), and is read back in the same
// transaction, so a failed read-back stores nothing.
Result<CustomerRecord, CommandError> customer_ensure(db::WorkspaceConnection workspace,
                                                     std::string name, std::string phone);

// The same on an open connection, inside the caller's transaction when it
// holds one (else in one of its own).
Result<CustomerRecord, CommandError> customer_ensure_on(db::Connection& connection,
                                                        std::string_view name,
                                                        std::string_view phone);

// `customers_directory_search` {query, limit}: rows whose name (ASCII case
// folded by SQL) holds the lower-cased term, or whose phone without blanks,
// "-" and "+" holds the term's digits (the term itself when it has none);
// newest first, the limit held to 1..80; a blank term answers nothing.
Result<std::vector<CustomerRecord>, CommandError> customers_directory_search(
    db::Connection& connection, std::string query, std::int64_t limit);

// `customers_simple_list_page` {filters, page, pageSize}: the same match
// paged (size 1..100), with the count of every matching row.
Result<db::ListPage<CustomerRecord>, CommandError> customers_simple_list_page(
    db::Connection& connection, CustomersSimpleListFiltersDto filters, std::int64_t page,
    std::int64_t page_size);

// The snapshot's reads: the row count, the newest rows (a limit below 1 as
// 1) and every row, newest first.
Result<std::int64_t, CommandError> customers_count(db::Connection& connection);
Result<std::vector<CustomerRecord>, CommandError> customers_recent(db::Connection& connection,
                                                                   std::int64_t limit);
Result<std::vector<CustomerRecord>, CommandError> customers_all(db::Connection& connection);

}  // namespace tolvane::workspace

#pragma once

// The customers screen's two reads: one page of the directory and the
// figures of its statistics panel, both over the same filtered rows.

#include <cstdint>

#include "common/result.h"
#include "db/sqlite.h"
#include "workspace/customers/customer_directory.h"
#include "workspace/customers/customer_records.h"

namespace tolvane::workspace {

// `customers_list_page` {filters, page, pageSize}: the directory filtered
// and sorted, paged by the shared rule (size held to 1..100, a page below
// 1 as 1, an offset past the end an empty page with the full count).
Result<CustomersListPage, CommandError> customers_list_page(db::Connection& connection,
                                                            CustomersListFiltersDto filters,
                                                            std::int64_t page,
                                                            std::int64_t page_size);

// `customers_stats` {filters}: counts, loyalty, averages, the 30-day
// trends and the eight weekly sparklines of the filtered customers.
Result<CustomersStats, CommandError> customers_stats(db::Connection& connection,
                                                     CustomersListFiltersDto filters);

// The figures of a built directory against `today` (days since
// 1970-01-01).
CustomersStats customers_stats_of(CustomerDirectory directory,
                                  const CustomersListFiltersDto& filters, std::int64_t today);

}  // namespace tolvane::workspace

/*
 * Produces a sorted page of customer groups and a set of figures for the same filters. Both reads
 * build the whole directory in memory and pass its groups through the same filter; the page read
 * then cuts a window out of the result. The statistics also flatten repairs and sales into dated
 * events, keep those whose group passed, and add them up over two 30-day windows and eight
 * calendar weeks. The groups are moved into the filter, so anything needed from them has to be
 * taken before that call.
 */
#include "workspace/customers/customer_lists.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/try.h"
#include "db/list_page.h"
#include "workspace/repairs/repair_filters.h"

namespace tolvane::workspace {

namespace {

// customers_stats_of starts its first slot seven weeks before the current one; that distance and
// this size must change together, or the slot index no longer fits the array.
constexpr int kWeekSlots = 8;
// 30 days in weeks.
constexpr double kWeeksIn30Days = 30.0 / 7.0;

// One dated operation of a customer.
struct CustomerEvent {
    // Must equal the group's id in the directory, since customers_stats_of matches events to
    // filtered rows by this text.
    std::string key;
    std::int64_t day = 0;
    double amount = 0.0;
};

// Puts repairs and both sorts of sales into one list. A row whose date yields no day is skipped,
// as it could be placed in no window. A repair weighs in with what was paid on it, 0 when nothing
// was, and a sale with its own amount.
std::vector<CustomerEvent> events_of(const CustomerDirectory& directory) {
    std::vector<CustomerEvent> events;
    events.reserve(directory.repairs.size() + directory.credit_sales.size() +
                   directory.cash_sales.size());
    for (const DirectoryRepairRow& repair : directory.repairs) {
        const std::optional<std::int64_t> day = customers_day_of(repair.date);
        if (!day) continue;
        const auto found = directory.paid.find(repair.id);
        events.push_back({customer_group_key(repair.phone, repair.client, repair.id), *day,
                          found == directory.paid.end() ? 0.0 : found->second});
    }
    for (const auto* sales : {&directory.credit_sales, &directory.cash_sales}) {
        for (const DirectorySaleRow& sale : *sales) {
            const std::optional<std::int64_t> day = customers_day_of(sale.date);
            if (!day) continue;
            events.push_back({customer_group_key(sale.customer_phone, sale.customer_name, sale.id),
                              *day, sale.amount});
        }
    }
    return events;
}

// (c - p) / p x 100 from a previous value of at least 1 (counts) or above
// 0 (cash); otherwise 100 when something came, else 0.
double count_trend(double current, double previous) {
    // From 4 to 6 gives 50, from 4 to 0 gives -100, and from 0 to 3 gives 100, with no division by
    // zero.
    if (previous >= 1) return (current - previous) / previous * 100.0;
    return current > 0 ? 100.0 : 0.0;
}
double cash_trend(double current, double previous) {
    if (previous > 0) return (current - previous) / previous * 100.0;
    return current > 0 ? 100.0 : 0.0;
}

// Monday = 0; day 0 (1970-01-01) was a Thursday.
std::int64_t weekday_of(std::int64_t day) { return ((day + 3) % 7 + 7) % 7; }

}  // namespace

Result<CustomersListPage, CommandError> customers_list_page(db::Connection& connection,
                                                            CustomersListFiltersDto filters,
                                                            std::int64_t page,
                                                            std::int64_t page_size) {
    TV_TRY(directory, customers_directory_build(connection));
    CustomersListPage out;
    // Read before the next statement moves the groups away.
    out.grouped_customer_total = static_cast<std::int64_t>(directory.groups.size());
    std::vector<RankedCustomerRow> rows =
        customers_filter(std::move(directory.groups), filters, repair_local_today());
    customers_sort(rows, filters.sort_by);
    out.total_count = static_cast<std::int64_t>(rows.size());
    const db::PageWindow window = db::page_window(page, page_size);
    const std::int64_t count = out.total_count;
    if (window.offset < count) {
        // Compares the limit with the rows left before adding, so a large limit cannot push the
        // sum past the end. With 45 rows, offset 40 and limit 20, 5 rows are left and end is 45.
        const std::int64_t end =
            window.limit < count - window.offset ? window.offset + window.limit : count;
        out.items.reserve(static_cast<std::size_t>(end - window.offset));
        for (std::int64_t i = window.offset; i < end; ++i) {
            out.items.push_back(std::move(rows[static_cast<std::size_t>(i)].row));
        }
    }
    return out;
}

// Averages and loyalty rest on the operation counts of the filtered rows, whatever their dates,
// while trends, weekly load and sparklines use only the events close to `today`.
CustomersStats customers_stats_of(CustomerDirectory directory,
                                  const CustomersListFiltersDto& filters, std::int64_t today) {
    CustomersStats stats;
    stats.grouped_customer_total = static_cast<std::int64_t>(directory.groups.size());
    // Counts the repairs of the whole directory, whatever the filters.
    stats.repairs_total_shop = static_cast<std::int64_t>(directory.repairs.size());
    // Saved now because `loyal` looks these counts up after the groups have been moved.
    std::unordered_map<std::string, std::int64_t> operations_by_key;
    operations_by_key.reserve(directory.groups.size());
    for (const auto& [key, group] : directory.groups) {
        operations_by_key.emplace(key, group.operations_count);
    }
    std::vector<CustomerEvent> events = events_of(directory);
    std::vector<RankedCustomerRow> rows =
        customers_filter(std::move(directory.groups), filters, today);
    customers_sort(rows, filters.sort_by);

    const auto n = static_cast<std::int64_t>(rows.size());
    stats.filtered_customer_count = n;
    // The filters choose customers, not operations: once a customer is kept, events of any date
    // pass on to the windows below.
    std::unordered_set<std::string> kept;
    kept.reserve(rows.size());
    for (const RankedCustomerRow& ranked : rows) kept.insert(ranked.row.id);
    // With no customer left, the averages keep their initial zeros instead of dividing by zero.
    if (n > 0) {
        for (const RankedCustomerRow& ranked : rows) {
            const CustomerRow& row = ranked.row;
            if (const std::optional<std::int64_t> day = customers_day_of(row.last_visit)) {
                const std::int64_t days = today - *day;
                // Both ends count, so this covers today and the 30 days before it. A visit dated
                // in the future is left out.
                if (days >= 0 && days <= 30) ++stats.monthly_active_count;
            }
            if (row.operations_count >= 2) ++stats.returning_customer_count;
            stats.total_operations += row.operations_count;
            stats.total_paid += row.total_paid;
        }
        // Rounds to the nearest whole percent, halves away from zero: 1 returning customer of 8 is
        // 12.5 and gives 13.
        stats.loyalty_percent = std::llround(static_cast<double>(stats.returning_customer_count) /
                                             static_cast<double>(n) * 100.0);
        stats.avg_ops_per_customer =
            static_cast<double>(stats.total_operations) / static_cast<double>(n);
        if (stats.total_operations > 0) {
            stats.avg_payment_per_op =
                stats.total_paid / static_cast<double>(stats.total_operations);
        }
    }

    // Judged on the group's full operation count, not on the window, so a customer with a single
    // recent operation can still be loyal. An unknown key is not loyal.
    const auto loyal = [&](const std::string& key) {
        const auto found = operations_by_key.find(key);
        return found != operations_by_key.end() && found->second >= 2;
    };
    // The sets count a customer once, while count and cash take in every event added: two repairs
    // by one customer paid 30 and 20 give 1 customer, 2 operations and 50 in cash.
    struct Window {
        std::unordered_set<std::string> customers;
        std::unordered_set<std::string> loyal;
        std::int64_t count = 0;
        double cash = 0.0;
    };
    Window current;
    Window previous;
    std::array<Window, kWeekSlots> slots;
    // Weeks start on Monday. For today = 20000, a Friday, monday is 19996 and first_slot 19947.
    const std::int64_t monday = today - weekday_of(today);
    const std::int64_t first_slot = monday - 7 * 7;
    for (const CustomerEvent& event : events) {
        if (kept.count(event.key) == 0) continue;
        const std::int64_t age = today - event.day;
        Window* window = nullptr;
        // Two spans of 30 days each, so the trends compare equal lengths. Age 29 is current and
        // age 30 previous; 60 or more, or a future day, leaves the pointer null.
        if (age >= 0 && age <= 29) {
            window = &current;
        } else if (age >= 30 && age <= 59) {
            window = &previous;
        }
        if (window != nullptr) {
            window->customers.insert(event.key);
            if (loyal(event.key)) window->loyal.insert(event.key);
            window->count += 1;
            window->cash += event.amount;
        }
        // Independent of the windows above, so one event can count in both. The bounds keep the
        // offset within 0 to 55 and the index within 0 to 7: with first_slot 19947, day 19960
        // falls in slot 1 and day 19996 in slot 7. The current week runs to its Sunday, so days
        // still to come in it are accepted.
        if (event.day >= first_slot && event.day < monday + 7) {
            Window& slot = slots[static_cast<std::size_t>((event.day - first_slot) / 7)];
            slot.customers.insert(event.key);
            if (loyal(event.key)) slot.loyal.insert(event.key);
            slot.count += 1;
            slot.cash += event.amount;
        }
    }
    const auto size_of = [](const std::unordered_set<std::string>& set) {
        return static_cast<double>(set.size());
    };
    stats.customers_trend_pct =
        count_trend(size_of(current.customers), size_of(previous.customers));
    stats.loyal_trend_pct = count_trend(size_of(current.loyal), size_of(previous.loyal));
    stats.cash_trend_pct = cash_trend(current.cash, previous.cash);
    stats.momentum_trend_pct =
        count_trend(static_cast<double>(current.count), static_cast<double>(previous.count));
    stats.last30_days_operations = current.count;
    // 15 operations in 30 days give 3.5 a week.
    stats.avg_ops_per_week30d = static_cast<double>(current.count) / kWeeksIn30Days;
    // Covers the filtered customers only, like the total it copies.
    stats.all_time_operations = stats.total_operations;

    int marked = 0;
    for (const Window& slot : slots) marked += slot.count > 0 ? 1 : 0;
    // At least three of the eight weeks must hold an operation; below that the four series stay
    // empty.
    stats.sparkline_has_real_data = marked >= 3;
    if (stats.sparkline_has_real_data) {
        for (const Window& slot : slots) {
            stats.customers_sparkline.push_back(size_of(slot.customers));
            stats.loyal_sparkline.push_back(size_of(slot.loyal));
            stats.cash_sparkline.push_back(slot.cash);
            stats.momentum_sparkline.push_back(static_cast<double>(slot.count));
        }
    }
    return stats;
}

Result<CustomersStats, CommandError> customers_stats(db::Connection& connection,
                                                     CustomersListFiltersDto filters) {
    TV_TRY(directory, customers_directory_build(connection));
    // Reads today's date once, so every window in the figures is measured from the same day.
    return customers_stats_of(std::move(directory), filters, repair_local_today());
}

}  // namespace tolvane::workspace

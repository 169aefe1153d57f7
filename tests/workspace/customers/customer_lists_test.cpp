// The customers list and its figures on a real workspace, on a pinned
// clock: paging, the figures of the filtered customers, the 30-day trend
// windows and the weekly sparklines.

#include "workspace/customers/customer_lists.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "common/calendar_day.h"
#include "common/clock.h"
#include "customers_support.h"
#include "support/scoped_time_zone.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

using namespace std::chrono;
using testing::customers::add_payment;
using testing::customers::add_registered;
using testing::customers::add_repair;
using testing::customers::add_sale;
using testing::customers::Sale;

// Used as a page number with size 100, this pushes (page - 1) * size past 64 bits. The paging has
// to cope with that and answer an empty page.
constexpr std::int64_t kMaxInt64 = std::numeric_limits<std::int64_t>::max();

// Whole counts print without decimals, so a series of eight weeks reads like 0,0,0,1,0,1,1,1 in
// the expected texts.
std::string joined(const std::vector<double>& values) {
    std::ostringstream out;
    for (std::size_t i = 0; i < values.size(); ++i) out << (i ? "," : "") << values[i];
    return out.str();
}

// Today is Wednesday 2024-07-17 in the shop's zone; its week began on
// Monday 2024-07-15.
class CustomerListsTest : public testing::WorkspaceTest {
  protected:
    // The sign in a POSIX zone text is reversed: CET-1 is one hour ahead of UTC. With no second
    // zone name there is no summer time to shift the days.
    testing::ScopedTimeZone zone_{"CET-1"};
    // The instant is 10:00 UTC, 11:00 in the shop, so both agree on the day.
    clock::ScopedClock pinned_{sys_days{2024y / July / 17} + hours{10}};
};

TEST_F(CustomerListsTest, pagesTheSortedRowsWithTheirTotals) {
    // Client 5 has the latest date, so sorting by "recent" puts 055 first and 051 fifth. The phone
    // serves as the row's id.
    for (int i = 1; i <= 5; ++i) {
        add_repair(workspace_, "Client " + std::to_string(i), "05" + std::to_string(i),
                   "2024-07-0" + std::to_string(i));
    }
    // This customer has no operations but still takes a row, last because of its older date, and
    // brings the totals to 6.
    add_registered(workspace_, "Seul", "0999", "2024-01-01 08:00:00");
    // A page or size below 1 acts as 1, so page 2 with size 0 is the second row alone, 054. Page 3
    // of size 2 holds the fifth and sixth rows, and page 4 lies past the end and is empty without
    // being an error.
    struct Case {
        std::int64_t page, page_size;
        std::vector<std::string> ids;
    } cases[] = {
        {1, 2, {"055", "054"}},
        {3, 2, {"051", "0999"}},
        {4, 2, {}},
        {0, 0, {"055"}},
        {-5, 1, {"055"}},
        {2, 0, {"054"}},
        {1, 500, {"055", "054", "053", "052", "051", "0999"}},
        {kMaxInt64, 100, {}},
        {kMaxInt64, kMaxInt64, {}},
    };
    CustomersListFiltersDto filters;
    filters.sort_by = "recent";
    for (const Case& c : cases) {
        auto page = customers_list_page(workspace_.db(), filters, c.page, c.page_size);
        ASSERT_TRUE(page.ok()) << page.error().message;
        std::vector<std::string> ids;
        for (const CustomerRow& row : page->items) ids.push_back(row.id);
        EXPECT_EQ(ids, c.ids) << c.page << " x " << c.page_size;
        // The totals are checked on empty pages too, so they cannot be taken from the rows
        // returned.
        EXPECT_EQ(page->total_count, 6);
        EXPECT_EQ(page->grouped_customer_total, 6);
    }
    // No customer here has more than one operation, so a minimum of 2 leaves nobody. The filtered
    // count drops to 0 while the unfiltered total stays at 6.
    filters.minimum_ops = "2";
    auto none = customers_list_page(workspace_.db(), filters, 1, 25);
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->items.empty());
    EXPECT_EQ(none->total_count, 0);
    EXPECT_EQ(none->grouped_customer_total, 6);
}

// One customer B's event against three of customer A in the current
// window (Mondays 07-01, 07-08 and the current week's 07-15).
TEST_F(CustomerListsTest, eachEventFallsInItsTrendWindowAndWeekSlot) {
    // The current window is today and the 29 days before it; the previous one is days 30 to 59.
    // Slot 7 is the week of 07-15 and slot 0, seven weeks earlier, that of 05-27. A fills slots 5
    // to 7, and B on 06-18 adds one to slot 3. The customer trend compares distinct customers: B
    // in the previous window makes it 1 against 1, hence 0, while an empty previous window gives
    // 100.
    struct Case {
        const char* date;
        const char* figures;
    } cases[] = {
        {"2024-06-18", "last30=4 customers=100 momentum=0,0,0,1,0,1,1,1"},  // 29 days before
        {"2024-06-17", "last30=3 customers=0 momentum=0,0,0,1,0,1,1,1"},    // 30 days: previous
        {"2024-05-27", "last30=3 customers=0 momentum=1,0,0,0,0,1,1,1"},    // slot 0, previous
        {"2024-05-26", "last30=3 customers=0 momentum=0,0,0,0,0,1,1,1"},    // before slot 0
        {"2024-05-18", "last30=3 customers=100 momentum=0,0,0,0,0,1,1,1"},  // 60 days: neither
        {"2024-07-20", "last30=3 customers=100 momentum=0,0,0,0,0,1,1,2"},  // Saturday ahead
        {"2024-07-22", "last30=3 customers=100 momentum=0,0,0,0,0,1,1,1"},  // next Monday
        {"2024-07-17T18:00", "last30=4 customers=100 momentum=0,0,0,0,0,1,1,2"},
        {"le 17 juillet", "last30=3 customers=100 momentum=0,0,0,0,0,1,1,1"},
    };
    for (const Case& c : cases) {
        // A workspace per case keeps B to a single event; in a shared one the repairs of earlier
        // cases would pile up.
        testing::Workspace w;
        // Three different weeks with an event are enough for sparkline_has_real_data, so it stays
        // true wherever B's date falls.
        for (const char* day : {"2024-07-01", "2024-07-08", "2024-07-15"}) {
            add_repair(w, "A", "0550", day);
        }
        // Windows go by day: 18:00 today is later than the pinned clock and still counts. A later
        // day such as 07-20 is left out of the 30-day figure but lands in its week's slot.
        add_repair(w, "B", "0661", c.date);
        auto stats = customers_stats(w.db(), {});
        ASSERT_TRUE(stats.ok()) << stats.error().message;
        std::ostringstream figures;
        figures << "last30=" << stats->last30_days_operations
                << " customers=" << stats->customers_trend_pct
                << " momentum=" << joined(stats->momentum_sparkline);
        EXPECT_EQ(figures.str(), c.figures) << c.date;
        // This count has no date limit, so it includes events ahead of today and the one whose
        // text is not a date.
        EXPECT_EQ(stats->total_operations, 4) << c.date;
        EXPECT_TRUE(stats->sparkline_has_real_data) << c.date;
    }
}

TEST_F(CustomerListsTest, countsTheFilteredCustomersAndTheirMoney) {
    // A: two repairs (loyal), one paid 1000 and 500; B: a cash sale of 300
    // and a repair; C: a repair 30 days ago; a register-only customer D.
    const std::int64_t a1 = add_repair(workspace_, "A", "0550", "2024-07-10");
    // This is 37 days back, so A has one event in each trend window.
    add_repair(workspace_, "A", "0550", "2024-06-10");
    add_payment(workspace_, a1, 1000);
    add_payment(workspace_, a1, 500);
    add_repair(workspace_, "B", "0661", "2024-07-16");
    add_sale(workspace_, Sale{.name = "B", .phone = "0661", .date = "2024-07-16", .total = 300});
    add_repair(workspace_, "C", "0770", "2024-06-17");
    add_registered(workspace_, "D", "0880", "2024-07-01 09:00:00");

    auto stats = customers_stats(workspace_.db(), {});
    ASSERT_TRUE(stats.ok()) << stats.error().message;
    EXPECT_EQ(stats->grouped_customer_total, 4);
    EXPECT_EQ(stats->filtered_customer_count, 4);
    // D counts as active without any operation: its register date, 07-01, stands in for a visit.
    EXPECT_EQ(stats->monthly_active_count, 4);  // C's visit 30 days ago counts
    // A has two repairs, B a repair and a sale, so operations of both kinds add up. Two of four
    // customers makes the 50 percent below.
    EXPECT_EQ(stats->returning_customer_count, 2);
    EXPECT_EQ(stats->loyalty_percent, 50);
    EXPECT_EQ(stats->total_operations, 5);
    EXPECT_DOUBLE_EQ(stats->avg_ops_per_customer, 1.25);
    // The payments of 1000 and 500 plus the cash sale of 300. Spread over 5 operations, that is
    // 360 each.
    EXPECT_DOUBLE_EQ(stats->total_paid, 1800);
    EXPECT_DOUBLE_EQ(stats->avg_payment_per_op, 360);
    // A's later repair and B's repair and sale. C, exactly 30 days back, is inside the active
    // count but outside this one.
    EXPECT_EQ(stats->last30_days_operations, 3);
    EXPECT_DOUBLE_EQ(stats->avg_ops_per_week30d, 3 / (30.0 / 7.0));
    EXPECT_EQ(stats->all_time_operations, 5);
    EXPECT_EQ(stats->repairs_total_shop, 4);
    // Current: A, B (both loyal), 3 events, 1800; previous: A, C, 2 events, 0.
    EXPECT_DOUBLE_EQ(stats->customers_trend_pct, 0);
    // Loyalty is judged on a customer's whole record and not within the window: A has a single
    // event in each. Two loyal customers against one is a rise of 100 percent.
    EXPECT_DOUBLE_EQ(stats->loyal_trend_pct, 100);
    EXPECT_DOUBLE_EQ(stats->momentum_trend_pct, 50);
    // Nothing was paid in the previous window, so there is no ratio to take, and a rise from zero
    // is given as 100.
    EXPECT_DOUBLE_EQ(stats->cash_trend_pct, 100);

    // Hiding A leaves its repairs in the shop's count only.
    CustomersListFiltersDto filters;
    // These are the ids of the four groups, so nobody is left to divide by. Averages, percentages
    // and trends must come out as 0 and not as NaN, while the two totals taken before filtering
    // keep their values.
    filters.hidden_ids = {"0550", "0661", "0770", "0880"};
    auto none = customers_stats(workspace_.db(), filters);
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none->grouped_customer_total, 4);
    EXPECT_EQ(none->repairs_total_shop, 4);
    EXPECT_EQ(none->filtered_customer_count, 0);
    EXPECT_EQ(none->loyalty_percent, 0);
    EXPECT_EQ(none->avg_ops_per_customer, 0);
    EXPECT_EQ(none->avg_payment_per_op, 0);
    EXPECT_EQ(none->total_paid, 0);
    EXPECT_EQ(none->customers_trend_pct, 0);
    EXPECT_EQ(none->cash_trend_pct, 0);
    EXPECT_EQ(none->momentum_trend_pct, 0);
    EXPECT_FALSE(none->sparkline_has_real_data);
    // Without enough data the series are empty, not eight zeros.
    EXPECT_TRUE(none->customers_sparkline.empty());
    EXPECT_TRUE(none->cash_sparkline.empty());
}

TEST(CustomersStatsOf, roundsLoyaltyHalvesAwayFromZero) {
    // One of 8 is 12.5 percent and must give 13; rounding halves to even would give 12.
    struct Case {
        int loyal, customers;
        std::int64_t percent;
    } cases[] = {{1, 3, 33}, {1, 8, 13}, {2, 3, 67}, {0, 4, 0}, {5, 5, 100}};
    for (const Case& c : cases) {
        CustomerDirectory directory;
        // Two operations make a group loyal, so the first c.loyal groups get 2 and the others 1.
        for (int i = 0; i < c.customers; ++i) {
            CustomerGroup g;
            g.operations_count = i < c.loyal ? 2 : 1;
            directory.groups.emplace("k" + std::to_string(i), g);
        }
        EXPECT_EQ(customers_stats_of(directory, {}, 0).loyalty_percent, c.percent)
            << c.loyal << "/" << c.customers;
    }
}

TEST(CustomersStatsOf, needsThreeWeeksWithDataForTheSparklines) {
    const std::int64_t today = *parse_calendar_day("2024-07-17");
    // Both cases have three events. In the first, 07-15 and 07-16 share a week, which leaves only
    // two weeks with data; the second spreads over three.
    struct Case {
        std::vector<const char*> dates;
        bool real;
    } cases[] = {
        {{"2024-07-15", "2024-07-16", "2024-07-08"}, false},
        {{"2024-07-15", "2024-07-08", "2024-07-01"}, true},
    };
    for (const Case& c : cases) {
        CustomerDirectory directory;
        std::int64_t id = 0;
        for (const char* date : c.dates) directory.repairs.push_back({++id, "A", "0550", date});
        // The groups are merged from the same repairs, so groups and events describe the same
        // customer.
        directory.groups = customers_directory_merge(directory.repairs, {}, {}, {}, {});
        const CustomersStats stats = customers_stats_of(directory, {}, today);
        EXPECT_EQ(stats.sparkline_has_real_data, c.real);
        // No money was recorded, yet the cash series gets its eight slots: weeks with events
        // decide, not weeks with payments.
        EXPECT_EQ(stats.cash_sparkline.size(), c.real ? 8u : 0u);
        // Three events against none in the previous window gives 100 in both cases, so the trend
        // does not depend on the three-week rule.
        EXPECT_DOUBLE_EQ(stats.momentum_trend_pct, 100);
    }
}

}  // namespace
}  // namespace tolvane::workspace

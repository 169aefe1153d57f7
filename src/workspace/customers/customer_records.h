#pragma once

// The customers' records: the directory's filter record
// (`CustomersListFiltersDto`), the directory row (`CustomerRow`), the
// list page and the statistics of the customers screen, the history
// entries and the register row (`CustomerRecord`). Only the filter record
// is ever read from an argument; the others are only written.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "common/decode.h"
#include "common/json.h"
#include "db/list_page.h"
#include "db/rows.h"

namespace tolvane::workspace {

// The filters and order of the customer directory. Every field optional
// (empty when absent); texts kept as received, the rules that use them
// trim or compare them exactly.
struct CustomersListFiltersDto {
    // Sought in the name or the phone, case folded only.
    std::string search;
    // "recent", "paid"; anything else orders by operations.
    std::string sort_by;
    // Group keys left out, compared byte for byte.
    std::vector<std::string> hidden_ids;
    // "30" or "90": last visit within that many days.
    std::string visit_window;
    // "2" or "3": at least that many operations.
    std::string minimum_ops;
    // Bounds of the total paid, as decimal texts.
    std::string min_paid;
    std::string max_paid;

    bool operator==(const CustomersListFiltersDto&) const = default;
};

// One customer of the directory as the screen lists it; `id` is the group
// key, `lastVisit` its first ten characters.
struct CustomerRow {
    std::string id;
    std::string name;
    std::string phone;
    std::int64_t operations_count = 0;
    double total_paid = 0.0;
    std::string last_visit;
};

// One page of the directory: the filtered rows of the page, how many pass
// the filters, and how many customers the directory holds before them.
struct CustomersListPage {
    std::vector<CustomerRow> items;
    std::int64_t total_count = 0;
    std::int64_t grouped_customer_total = 0;
};

// The figures of the customers screen for one filter.
struct CustomersStats {
    std::int64_t grouped_customer_total = 0;
    std::int64_t filtered_customer_count = 0;
    std::int64_t monthly_active_count = 0;
    std::int64_t returning_customer_count = 0;
    std::int64_t loyalty_percent = 0;
    double avg_ops_per_customer = 0.0;
    double total_paid = 0.0;
    std::int64_t total_operations = 0;
    double avg_payment_per_op = 0.0;
    std::int64_t last30_days_operations = 0;
    double avg_ops_per_week30d = 0.0;
    std::int64_t all_time_operations = 0;
    std::int64_t repairs_total_shop = 0;
    double customers_trend_pct = 0.0;
    double loyal_trend_pct = 0.0;
    double cash_trend_pct = 0.0;
    double momentum_trend_pct = 0.0;
    // Eight weekly values, oldest first, or empty without enough data.
    std::vector<double> customers_sparkline;
    std::vector<double> loyal_sparkline;
    std::vector<double> cash_sparkline;
    std::vector<double> momentum_sparkline;
    bool sparkline_has_real_data = false;
};

// One line of a customer's history: a repair or a sales-register line.
struct CustomerHistoryEntry {
    // "repair", "sale_good", "sale_part" or "sale_other".
    std::string kind;
    std::int64_t id = 0;
    std::string date;
    std::string title;
    std::string subtitle;
    double amount = 0.0;
    std::int64_t quantity = 0;
};

struct CustomerHistory {
    std::vector<CustomerHistoryEntry> entries;
};

// One row of the customer register.
struct CustomerRecord {
    std::int64_t id = 0;
    std::string name;
    std::string phone;

    bool operator==(const CustomerRecord&) const = default;
};

// The filters of the register's plain list: the search-shape record, named
// "CustomersSimpleListFiltersDto" in the decoding messages.
using db::CustomersSimpleListFiltersDto;

}  // namespace tolvane::workspace

namespace tolvane::decode {

// Every key optional; null refused everywhere; a key given twice refused;
// also read from an array of up to seven values in field order.
template <>
struct Record<workspace::CustomersListFiltersDto> {
    using R = workspace::CustomersListFiltersDto;
    static constexpr std::string_view name = "CustomersListFiltersDto";
    static constexpr Repeated repeated = Repeated::Refuse;
    static constexpr auto fields = std::make_tuple(
        field("search", &R::search, Default{}), field("sortBy", &R::sort_by, Default{}),
        field("hiddenIds", &R::hidden_ids, Default{}),
        field("visitWindow", &R::visit_window, Default{}),
        field("minimumOps", &R::minimum_ops, Default{}), field("minPaid", &R::min_paid, Default{}),
        field("maxPaid", &R::max_paid, Default{}));
};

// The members of an object are read in the byte order of their keys, so
// that of two bad members the one whose key sorts first is reported.
template <>
struct Decoder<workspace::CustomersListFiltersDto> {
    static Decoded<workspace::CustomersListFiltersDto> read(const json::Value& v) {
        if (!v.is_object()) return read_record<workspace::CustomersListFiltersDto>(v);
        json::Object members = v.as_object();
        std::stable_sort(
            members.begin(), members.end(),
            [](const json::Member& a, const json::Member& b) { return a.first < b.first; });
        return read_record<workspace::CustomersListFiltersDto>(json::Value(std::move(members)));
    }
};

template <>
struct Record<workspace::CustomerRow> {
    using R = workspace::CustomerRow;
    static constexpr std::string_view name = "CustomerRow";
    static constexpr auto fields =
        std::make_tuple(field("id", &R::id), field("name", &R::name), field("phone", &R::phone),
                        field("operationsCount", &R::operations_count),
                        field("totalPaid", &R::total_paid), field("lastVisit", &R::last_visit));
};

template <>
struct Record<workspace::CustomersListPage> {
    using R = workspace::CustomersListPage;
    static constexpr std::string_view name = "CustomersListPage";
    static constexpr auto fields =
        std::make_tuple(field("items", &R::items), field("totalCount", &R::total_count),
                        field("groupedCustomerTotal", &R::grouped_customer_total));
};

template <>
struct Record<workspace::CustomersStats> {
    using R = workspace::CustomersStats;
    static constexpr std::string_view name = "CustomersStats";
    static constexpr auto fields = std::make_tuple(
        field("groupedCustomerTotal", &R::grouped_customer_total),
        field("filteredCustomerCount", &R::filtered_customer_count),
        field("monthlyActiveCount", &R::monthly_active_count),
        field("returningCustomerCount", &R::returning_customer_count),
        field("loyaltyPercent", &R::loyalty_percent),
        field("avgOpsPerCustomer", &R::avg_ops_per_customer), field("totalPaid", &R::total_paid),
        field("totalOperations", &R::total_operations),
        field("avgPaymentPerOp", &R::avg_payment_per_op),
        field("last30DaysOperations", &R::last30_days_operations),
        field("avgOpsPerWeek30d", &R::avg_ops_per_week30d),
        field("allTimeOperations", &R::all_time_operations),
        field("repairsTotalShop", &R::repairs_total_shop),
        field("customersTrendPct", &R::customers_trend_pct),
        field("loyalTrendPct", &R::loyal_trend_pct), field("cashTrendPct", &R::cash_trend_pct),
        field("momentumTrendPct", &R::momentum_trend_pct),
        field("customersSparkline", &R::customers_sparkline),
        field("loyalSparkline", &R::loyal_sparkline), field("cashSparkline", &R::cash_sparkline),
        field("momentumSparkline", &R::momentum_sparkline),
        field("sparklineHasRealData", &R::sparkline_has_real_data));
};

template <>
struct Record<workspace::CustomerHistoryEntry> {
    using R = workspace::CustomerHistoryEntry;
    static constexpr std::string_view name = "CustomerHistoryEntry";
    static constexpr auto fields =
        std::make_tuple(field("kind", &R::kind), field("id", &R::id), field("date", &R::date),
                        field("title", &R::title), field("subtitle", &R::subtitle),
                        field("amount", &R::amount), field("quantity", &R::quantity));
};

template <>
struct Record<workspace::CustomerHistory> {
    using R = workspace::CustomerHistory;
    static constexpr std::string_view name = "CustomerHistory";
    static constexpr auto fields = std::make_tuple(field("entries", &R::entries));
};

template <>
struct Record<workspace::CustomerRecord> {
    using R = workspace::CustomerRecord;
    static constexpr std::string_view name = "CustomerRecord";
    static constexpr auto fields =
        std::make_tuple(field("id", &R::id), field("name", &R::name), field("phone", &R::phone));
};

}  // namespace tolvane::decode

// A register row: id and two strict texts, in select order.
template <>
struct tolvane::db::Row<tolvane::workspace::CustomerRecord> {
    static constexpr std::string_view table = "customers";
    static constexpr auto columns =
        std::make_tuple(db::column("id", &workspace::CustomerRecord::id),
                        db::column("name", &workspace::CustomerRecord::name),
                        db::column("phone", &workspace::CustomerRecord::phone));
};

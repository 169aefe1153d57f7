/*
 * Decides whether a repair passes the list filters, in memory and one row at a time. A matcher is
 * built once from the filter record, tells the row reader through `columns` which texts to load,
 * and then `matches` tests each row, leaving at the first condition that fails. Filters on price
 * and unpaid balance work on the amount parsed from the price text, the latter also on the
 * caller's paid map. The late rule works on whole day numbers, with today read from the clock once
 * per matcher.
 */
#include "workspace/repairs/repair_filters.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <iterator>
#include <limits>

#include "common/arithmetic.h"
#include "common/calendar_day.h"
#include "common/clock.h"
#include "common/local_time.h"
#include "common/text.h"
#include "db/amounts.h"
#include "workspace/debts/debt_records.h"

namespace tolvane::workspace {

namespace {

// Plain range test, independent of the locale and defined for negative `char` values, so bytes of
// UTF-8 text are simply refused.
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// An empty term is found in every text, so `matches` tests that a term is set before it searches.
bool contains(std::string_view text, std::string_view term) {
    return text.find(term) != std::string_view::npos;
}

}  // namespace

// ---------------------------------------------------------------------------
// The filter record.

bool repair_filters_are_empty(const RepairListFiltersDto& filters) {
    const auto blank = [](std::string_view text) { return trim_white_space(text).empty(); };
    const auto blank_or_all = [](std::string_view text) {
        const std::string_view trimmed = trim_white_space(text);
        return trimmed.empty() || trimmed == db::kFilterAll;
    };
    // `repair_list_page_on` may answer empty filters with SQL alone, without a matcher. A new
    // filter has to be tested here too, or that path would ignore it.
    return blank(filters.search) && blank_or_all(filters.status) &&
           blank_or_all(filters.advanced_status) && blank(filters.device) && blank(filters.issue) &&
           blank(filters.date_from) && blank(filters.date_to) && blank(filters.min_price) &&
           blank(filters.max_price) && blank(filters.employee) && !filters.unpaid_only;
}

// ---------------------------------------------------------------------------
// The matcher.

std::optional<std::int64_t> repair_price_bound(std::string_view text) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // An empty text or a lone sign has no digits and gives no bound.
    if (pos == text.size()) return std::nullopt;
    // Accumulated as a negative number, which reaches INT64_MIN.
    std::int64_t value = 0;
    for (; pos < text.size(); ++pos) {
        if (!is_ascii_digit(text[pos])) return std::nullopt;
        // For "-12" the value runs 0, -1, -12; a step that leaves the 64-bit range gives no bound
        // instead of a wrapped one.
        if (__builtin_mul_overflow(value, 10, &value) ||
            __builtin_sub_overflow(value, text[pos] - '0', &value)) {
            return std::nullopt;
        }
    }
    if (negative) return value;
    // The minimum has no positive counterpart: "9223372036854775808" is refused here, while the
    // same digits after "-" were returned above.
    if (value == std::numeric_limits<std::int64_t>::min()) return std::nullopt;
    return -value;
}

RepairFilterMatcher::RepairFilterMatcher(const RepairListFiltersDto& filters) {
    // Terms are folded with the same lower-casing as the row texts in `lower_contains`; the two
    // must stay alike for a match to ignore case.
    search_ = unicode_lower(trim_white_space(filters.search));
    const auto status_of = [](std::string_view text) {
        StatusCondition condition;
        const std::string_view trimmed = trim_white_space(text);
        // Leaves `set` false, which `holds` takes as a condition met by every row.
        if (trimmed.empty() || trimmed == db::kFilterAll) return condition;
        condition.set = true;
        condition.late = trimmed == kRepairFilterLate;
        condition.word = std::string(trimmed);
        return condition;
    };
    status_ = status_of(filters.status);
    advanced_status_ = status_of(filters.advanced_status);
    device_ = unicode_lower(trim_white_space(filters.device));
    issue_ = unicode_lower(trim_white_space(filters.issue));
    date_from_ = std::string(trim_white_space(filters.date_from));
    date_to_ = std::string(trim_white_space(filters.date_to));
    min_price_ = repair_price_bound(trim_white_space(filters.min_price));
    max_price_ = repair_price_bound(trim_white_space(filters.max_price));
    employee_ = std::string(trim_white_space(filters.employee));
    unpaid_only_ = filters.unpaid_only;
    // The clock is read only when a late condition will use it; otherwise `today_` stays 0 and is
    // not looked at.
    if (status_.late || advanced_status_.late) today_ = repair_local_today();
}

// Overwrites `lowered_` on every call, so `term` must not point into that buffer.
bool RepairFilterMatcher::lower_contains(std::string_view text, std::string_view term) const {
    lowered_.clear();
    append_unicode_lower(text, lowered_);
    return contains(lowered_, term);
}

bool RepairFilterMatcher::code_contains(const RepairFilterRow& row) const {
    // The code of `repair_search_code`, built in the matcher's buffer.
    const std::string_view barcode = trim_white_space(row.barcode);
    // A barcode that is not blank replaces the code made from the id, so such a repair is not
    // found by its "qx-" number.
    if (!barcode.empty()) return lower_contains(barcode, search_);
    // The longest 64-bit id takes 20 characters with its sign, so the conversion cannot run out of
    // room.
    char digits[24];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), row.id);
    // The prefix is already in lower case, like `search_`: id 42 gives "qx-42", which a search for
    // "QX-4" finds.
    lowered_.assign("qx-");
    lowered_.append(digits, written.ptr);
    return contains(lowered_, search_);
}

bool RepairFilterMatcher::holds(const StatusCondition& condition,
                                const RepairFilterRow& row) const {
    if (!condition.set) return true;
    if (condition.late) {
        return repair_is_late_on(row.status, row.date, row.estimated_duration_days, today_);
    }
    return row.status == condition.word;
}

// Must name every text that `matches` reads under the same filters. The light read does not copy
// an unmarked text, so a condition on it would test an empty string.
RepairLightColumns RepairFilterMatcher::columns() const {
    RepairLightColumns used;
    const bool search = !search_.empty();
    used.client = search;
    used.phone = search;
    used.barcode = search;
    used.device = search || !device_.empty();
    used.employee = search || !employee_.empty();
    used.issue = !issue_.empty();
    const bool late = status_.late || advanced_status_.late;
    const bool priced = min_price_ || max_price_ || unpaid_only_;
    // The unpaid filter needs the status as well, to leave out cancelled repairs.
    used.status = status_.set || advanced_status_.set || unpaid_only_;
    used.date = late || !date_from_.empty() || !date_to_.empty();
    used.price = priced;
    return used;
}

bool RepairFilterMatcher::matches(const RepairFilterRow& row, const RepairPaidTotals& paid) const {
    if (!search_.empty()) {
        const bool found = lower_contains(row.client, search_) ||
                           lower_contains(row.device, search_) ||
                           lower_contains(row.phone, search_) ||
                           lower_contains(row.employee, search_) || code_contains(row);
        if (!found) return false;
    }
    if (!holds(status_, row) || !holds(advanced_status_, row)) return false;
    if (!device_.empty() && !lower_contains(row.device, device_)) return false;
    if (!issue_.empty() && !lower_contains(row.issue, issue_)) return false;
    // Days are compared as text, which follows the calendar for zero-padded year-month-day. A row
    // with an empty date fails any lower bound and passes any upper one.
    if (!date_from_.empty() && row.date < date_from_) return false;
    if (!date_to_.empty() && row.date > date_to_) return false;
    // Unlike the search, this compares the whole name and respects case.
    if (!employee_.empty() && trim_white_space(row.employee) != employee_) return false;
    if (min_price_ || max_price_ || unpaid_only_) {
        const std::int64_t price = db::parse_amount_dzd(row.price);
        if (min_price_ && price < *min_price_) return false;
        if (max_price_ && price > *max_price_) return false;
        if (unpaid_only_) {
            if (repair_status_of(row.status) == RepairStatus::Cancelled) return false;
            const auto entry = paid.find(row.id);
            // A repair without an entry in the map counts as having paid nothing.
            const double paid_sum = entry == paid.end() ? 0.0 : entry->second;
            // With a price of 5000 and 4999.6 paid, the balance of 0.4 is within the threshold and
            // the row is dropped.
            if (!(static_cast<double>(price) - paid_sum > kDebtSettledThreshold)) return false;
        }
    }
    return true;
}

bool repair_matches_filters(const RepairFilterRow& row, const RepairListFiltersDto& filters,
                            const RepairPaidTotals& paid) {
    return RepairFilterMatcher(filters).matches(row, paid);
}

// ---------------------------------------------------------------------------
// The late rule and its days.

std::int64_t repair_local_today() {
    // The local date's fields are turned into a day number as a plain calendar date, so time of
    // day and clock changes do not shift the count. `tm_year` counts from 1900 and `tm_mon` from
    // 0, hence the additions.
    const std::tm tm = local_tm(std::chrono::system_clock::to_time_t(clock::now()));
    const std::chrono::year_month_day ymd{std::chrono::year{tm.tm_year + 1900},
                                          std::chrono::month{static_cast<unsigned>(tm.tm_mon + 1)},
                                          std::chrono::day{static_cast<unsigned>(tm.tm_mday)}};
    return std::chrono::sys_days(ymd).time_since_epoch().count();
}

bool repair_is_late_on(std::string_view status, std::string_view date,
                       std::int64_t estimated_duration_days, std::int64_t today) {
    if (estimated_duration_days < 1) return false;
    const auto word = repair_status_of(status);
    if (word == RepairStatus::Delivered || word == RepairStatus::Repaired ||
        word == RepairStatus::Cancelled) {
        return false;
    }
    // A date of 2024-05-03 with 2 days is due on 2024-05-05 and late from 2024-05-06. A date that
    // cannot be read is never late.
    const auto day = parse_calendar_day_lenient(repair_day_text(date));
    if (!day) return false;
    // A due date beyond any real date saturates: never late.
    return today > saturating_add(*day, estimated_duration_days);
}

// Reads the clock on each call; for many rows, `repair_is_late_on` with one shared today keeps
// them all on the same day across midnight.
bool repair_is_late(std::string_view status, std::string_view date,
                    std::int64_t estimated_duration_days) {
    return repair_is_late_on(status, date, estimated_duration_days, repair_local_today());
}

}  // namespace tolvane::workspace

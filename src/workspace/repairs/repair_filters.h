#pragma once

// The filters of the repair list and of the statistics: the filter record
// (`RepairListFiltersDto`), the light row the filters work on
// (`RepairFilterRow`), the matcher that applies them to many rows, and the
// late rule with the calendar days it counts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "common/decode.h"
#include "db/list_page.h"
#include "workspace/repairs/repair_records.h"

namespace tolvane::workspace {

// ---------------------------------------------------------------------------
// The filter record.

// The eleven filters of the repair list and of the statistics. Every field
// optional; texts are kept as received and trimmed by the rules that use
// them. Read through `decode::read` (object or array form, "struct
// RepairListFiltersDto"); unlike the plain filter records, an object that
// names a key twice is refused.
struct RepairListFiltersDto {
    // Sought in the client, device, phone, employee and repair code.
    std::string search;
    // "" or "الكل": none; "متأخر": late; else the stored status, byte for byte.
    std::string status;
    // A second status condition under the same rule ("advancedStatus").
    std::string advanced_status;
    std::string device;
    std::string issue;
    // Compared with the repair's day text, both bounds inclusive ("dateFrom",
    // "dateTo").
    std::string date_from;
    std::string date_to;
    // Whole numbers ("+1000", "-5"); any other text bounds nothing
    // ("minPrice", "maxPrice").
    std::string min_price;
    std::string max_price;
    // The trimmed stored employee equals it exactly.
    std::string employee;
    // Only repairs with a balance above 0.5 DZD, never a cancelled one
    // ("unpaidOnly").
    bool unpaid_only = false;

    bool operator==(const RepairListFiltersDto&) const = default;
};

// True when no filter is set: every text blank after trimming (the two
// status filters may also be "الكل") and `unpaidOnly` false. A text that
// bounds nothing (a `minPrice` of letters) still counts as set.
bool repair_filters_are_empty(const RepairListFiltersDto& filters);

// ---------------------------------------------------------------------------
// The light row and the matcher.

// The light row of one live repair. Texts as stored, except `date`, which
// holds the day text (first ten characters of the trimmed stored date).
struct RepairFilterRow {
    std::int64_t id = 0;
    std::string client;
    std::string phone;
    std::string device;
    std::string issue;
    std::string employee;
    std::string status;
    std::string date;
    std::string price;
    std::string barcode;
    std::int64_t estimated_duration_days = 0;
};

// Which texts of the light row a reader uses. Those are copied into the
// row; the others are only checked for their type, so that a bad column
// fails a read whichever columns the filters look at.
struct RepairLightColumns {
    bool client = false;
    bool phone = false;
    bool device = false;
    bool issue = false;
    bool employee = false;
    bool status = false;
    bool date = false;
    bool price = false;
    bool barcode = false;
};

// The filters prepared once for many rows: texts trimmed and lower-cased,
// price bounds read, today's date taken once for the late rule. The texts
// of a row are lower-cased into a buffer the matcher keeps, so one matcher
// serves one thread at a time.
class RepairFilterMatcher {
  public:
    explicit RepairFilterMatcher(const RepairListFiltersDto& filters);

    // True when the row meets every condition. The paid map is consulted
    // only when `unpaidOnly` is set.
    bool matches(const RepairFilterRow& row, const RepairPaidTotals& paid) const;

    // The texts of the row that `matches` reads (the id and the estimated
    // duration are always there).
    RepairLightColumns columns() const;

  private:
    // `term` occurs in the lower case of `text`.
    bool lower_contains(std::string_view text, std::string_view term) const;
    // `search_` occurs in the repair code of the row.
    bool code_contains(const RepairFilterRow& row) const;

    struct StatusCondition {
        bool set = false;
        bool late = false;
        std::string word;
    };
    // The status filter as the matcher applies it.
    bool holds(const StatusCondition& condition, const RepairFilterRow& row) const;

    std::string search_;
    StatusCondition status_;
    StatusCondition advanced_status_;
    std::string device_;
    std::string issue_;
    std::string date_from_;
    std::string date_to_;
    std::optional<std::int64_t> min_price_;
    std::optional<std::int64_t> max_price_;
    std::string employee_;
    bool unpaid_only_ = false;
    // Days since 1970-01-01 of today's local date, for the late rule.
    std::int64_t today_ = 0;
    mutable std::string lowered_;
};

// One row against the filters (a matcher made for this call).
bool repair_matches_filters(const RepairFilterRow& row, const RepairListFiltersDto& filters,
                            const RepairPaidTotals& paid);

// A whole number of the price bounds: an optional "+" or "-" and ASCII
// digits, within the 64-bit range; nothing for any other text.
std::optional<std::int64_t> repair_price_bound(std::string_view text);

// ---------------------------------------------------------------------------
// The late rule and its days.

// Late: days of 1 or more, a trimmed status that is not delivered, repaired
// or cancelled, a readable "%Y-%m-%d" day in the first ten characters of
// the trimmed date (read by `parse_calendar_day_lenient`, which takes short
// parts such as "2024-5-3"), and today's local date strictly after that day
// plus the days. The date may be the stored text or the day text.
bool repair_is_late(std::string_view status, std::string_view date,
                    std::int64_t estimated_duration_days);

// The same rule against a given today (days since 1970-01-01).
bool repair_is_late_on(std::string_view status, std::string_view date,
                       std::int64_t estimated_duration_days, std::int64_t today);

// Today's local calendar date as days since 1970-01-01 (the process clock).
std::int64_t repair_local_today();

}  // namespace tolvane::workspace

namespace tolvane::decode {

template <>
struct Record<workspace::RepairListFiltersDto> {
    using R = workspace::RepairListFiltersDto;
    static constexpr std::string_view name = "RepairListFiltersDto";
    // A key given twice is refused ("duplicate field `search`").
    static constexpr Repeated repeated = Repeated::Refuse;
    static constexpr auto fields = std::make_tuple(
        field("search", &R::search, Default{}), field("status", &R::status, Default{}),
        field("advancedStatus", &R::advanced_status, Default{}),
        field("device", &R::device, Default{}), field("issue", &R::issue, Default{}),
        field("dateFrom", &R::date_from, Default{}), field("dateTo", &R::date_to, Default{}),
        field("minPrice", &R::min_price, Default{}), field("maxPrice", &R::max_price, Default{}),
        field("employee", &R::employee, Default{}),
        field("unpaidOnly", &R::unpaid_only, Default{}));
};

}  // namespace tolvane::decode

#pragma once

// Reading repairs back: the filter record of the repair list and of the
// statistics (`RepairListFiltersDto`), the light row the filter works on
// (`RepairFilterRow`), the filter predicate and the late rule, the paged
// list, the lookup by id, and the reads of the workspace snapshot.
//
// The list reads in two steps: the light row of every live repair, newest
// first, filtered in memory, then the full rows of the one requested page.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/decode.h"
#include "common/json.h"
#include "common/result.h"
#include "db/list_page.h"
#include "db/sqlite.h"
#include "workspace/repairs/repair_records.h"

namespace tolvane::workspace {

// ---------------------------------------------------------------------------
// Filters.

// The eleven filters of the repair list and of the statistics, kept with
// the other list filter records. Texts are kept as received; the predicate
// trims them.
using RepairListFiltersDto = db::RepairListFiltersDto;

// The `filters` argument of the list and of the statistics, object or
// array form ("struct RepairListFiltersDto").
decode::Decoded<RepairListFiltersDto> repair_list_filters_from_json(const json::Value& value);

// True when no filter is set: every text blank after trimming (the two
// status filters may also be "الكل") and `unpaidOnly` false. A text that
// bounds nothing (a `minPrice` of letters) still counts as set.
bool repair_filters_are_empty(const RepairListFiltersDto& filters);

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

// The first ten characters (not bytes) of the date trimmed of Unicode white
// space.
std::string repair_day_text(std::string_view stored_date);

// The filters prepared once for many rows: texts trimmed and lower-cased,
// price bounds read, today's date taken once for the late rule. The texts
// of a row are lower-cased into buffers the matcher keeps, so one matcher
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

// Late: days of 1 or more, a trimmed status that is not delivered, repaired
// or cancelled, a readable "%Y-%m-%d" day in the first ten characters of
// the trimmed date, and today's local date strictly after that day plus
// the days. The date may be the stored text or the day text.
bool repair_is_late(std::string_view status, std::string_view date,
                    std::int64_t estimated_duration_days);

// The same rule against a given today (days since 1970-01-01).
bool repair_is_late_on(std::string_view status, std::string_view date,
                       std::int64_t estimated_duration_days, std::int64_t today);

// Today's local calendar date as days since 1970-01-01 (the process clock).
std::int64_t repair_local_today();

// A "%Y-%m-%d" text (up to four digits of year, up to two of month and of
// day, nothing after them, a real calendar date) as days since 1970-01-01,
// or nothing.
std::optional<std::int64_t> repair_parse_day(std::string_view day);

// The days since 1970-01-01 as "%Y-%m-%d".
std::string repair_format_day(std::int64_t days);

// ---------------------------------------------------------------------------
// Light rows.

// The light row of a live repair with, for the statistics, its
// status-change day.
struct RepairLightRow {
    RepairFilterRow row;
    // Empty unless read with the status-change day.
    std::string status_day;
};

// Every live repair's light row, newest first, handed to `visit` one at a
// time in one record that the next row overwrites: the id, the texts of
// `columns` (the others stay empty) and COALESCE(estimated_duration_days,
// 0); with `with_status_day` also the status-change day (the statistics'
// read). NULL `employee` and `barcode` read as empty; NULL (or a blob) in
// the other texts is a read failure, whether or not `columns` holds them.
// The first failure ends the scan and is its result; the rows before it
// have been visited, so a caller drops what it gathered when the scan fails.
db::DbStatus repair_scan_light_rows(db::Connection& connection, bool with_status_day,
                                    const RepairLightColumns& columns,
                                    const std::function<void(const RepairLightRow&)>& visit);

// ---------------------------------------------------------------------------
// Reads.

// The live repair with that id on the caller's connection; an unknown or
// soft-deleted id is the database layer's no-row failure.
db::DbResult<RepairDto> repair_load_by_id(db::Connection& connection, std::int64_t id);

// The full records of these ids, in the order given; an id that is not a
// live repair is skipped.
db::DbResult<std::vector<RepairDto>> repair_load_many(db::Connection& connection,
                                                      const std::vector<std::int64_t>& ids);

// The page of the list: the matching live repairs, newest first, and their
// number. The paid map is the caller's (built only for `unpaidOnly`).
db::DbResult<db::ListPage<RepairDto>> repair_list_page_on(db::Connection& connection,
                                                          const RepairListFiltersDto& filters,
                                                          const RepairPaidTotals& paid,
                                                          std::int64_t page,
                                                          std::int64_t page_size);

// ---------------------------------------------------------------------------
// Command bodies.

// The paged, filtered list: at most 100 records a page, newest first, and
// the number of matching live repairs; a page past the last is empty with
// the full count.
Result<db::ListPage<RepairDto>, CommandError> repair_list_page(db::Connection& connection,
                                                               RepairListFiltersDto filters,
                                                               std::int64_t page,
                                                               std::int64_t page_size);

// The live repair of that id, or null when there is none; any other
// database failure is the command's failure.
Result<std::optional<RepairDto>, CommandError> repair_get_by_id(db::Connection& connection,
                                                                std::int64_t id);

}  // namespace tolvane::workspace

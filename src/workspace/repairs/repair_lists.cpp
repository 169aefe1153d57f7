#include "workspace/repairs/repair_lists.h"

#include <utility>
#include <vector>

#include "common/try.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "db/schema.h"
#include "workspace/repairs/repair_payments.h"

namespace tolvane::workspace {

// ---------------------------------------------------------------------------
// Light rows.

namespace {

constexpr std::string_view kLightRowsSql =
    "SELECT id, client, phone, device, issue, employee, status, date, price, barcode, "
    "COALESCE(estimated_duration_days, 0) FROM repairs "
    "WHERE " TV_LIVE_ROW " ORDER BY id DESC";

constexpr std::string_view kLightRowsWithStatusDaySql =
    "SELECT id, client, phone, device, issue, employee, status, date, price, barcode, "
    "COALESCE(estimated_duration_days, 0), COALESCE(substr(trim(status_changed_at),1,10), '') "
    "FROM repairs WHERE " TV_LIVE_ROW " ORDER BY id DESC";

enum class Null { Fails, ReadsEmpty };

// The text of column `index` into `into` when `wanted`, else only its type
// checked; either way a column of another type fails as the strict text
// reader does (NULL too, unless it reads as the empty text).
db::DbStatus read_light_text(const db::Statement& row, int index, bool wanted, std::string& into,
                             Null null = Null::Fails) {
    const db::ColumnType type = row.column_type(index);
    if (type == db::ColumnType::Null && null == Null::ReadsEmpty) {
        into.clear();
        return Unit{};
    }
    if (!wanted && type == db::ColumnType::Text) return Unit{};
    TV_TRY(text, row.column_text(index));
    into = std::move(text);
    return Unit{};
}

// The current row into `out`, the columns taken in their order, so that the
// first bad column is the failure.
db::DbStatus read_light_row(const db::Statement& row, bool with_status_day,
                            const RepairLightColumns& columns, RepairLightRow& out) {
    RepairFilterRow& r = out.row;
    TV_TRY(id, row.column_int64(0));
    r.id = id;
    TV_CHECK(read_light_text(row, 1, columns.client, r.client));
    TV_CHECK(read_light_text(row, 2, columns.phone, r.phone));
    TV_CHECK(read_light_text(row, 3, columns.device, r.device));
    TV_CHECK(read_light_text(row, 4, columns.issue, r.issue));
    TV_CHECK(read_light_text(row, 5, columns.employee, r.employee, Null::ReadsEmpty));
    TV_CHECK(read_light_text(row, 6, columns.status, r.status));
    TV_CHECK(read_light_text(row, 7, columns.date, r.date));
    if (columns.date) r.date = repair_day_text(r.date);
    TV_CHECK(read_light_text(row, 8, columns.price, r.price));
    TV_CHECK(read_light_text(row, 9, columns.barcode, r.barcode, Null::ReadsEmpty));
    TV_TRY(days, row.column_int64(10));
    r.estimated_duration_days = days;
    if (with_status_day) TV_CHECK(read_light_text(row, 11, true, out.status_day));
    return Unit{};
}

}  // namespace

// The one list of the program not built on the list toolkit of
// `db/list_page.h`: the late rule (today against the day plus the estimated
// days, on a date text read in memory) and the money columns (the price
// text read as an amount, its balance against the paid map) are computed
// per row, which no SQL condition of the toolkit expresses. So every live
// row is read here in its light form and the filters run in memory; only
// the page's rows are then read whole.
db::DbStatus repair_scan_light_rows(db::Connection& connection, bool with_status_day,
                                    const RepairLightColumns& columns,
                                    const std::function<void(const RepairLightRow&)>& visit) {
    TV_TRY(stmt, connection.prepare(with_status_day ? kLightRowsWithStatusDaySql : kLightRowsSql));
    RepairLightRow current;
    for (;;) {
        TV_TRY(more, stmt.step());
        if (!more) break;
        if (auto read = read_light_row(stmt, with_status_day, columns, current); !read) {
            stmt.reset();
            return read;
        }
        visit(current);
    }
    return Unit{};
}

// ---------------------------------------------------------------------------
// The page.

namespace {

// The condition of idx_repairs_light_refused, as it is written there, for
// the planner to take the index.
constexpr std::string_view kLightRowRefusedSql =
    "SELECT EXISTS (SELECT 1 FROM repairs WHERE " TV_LIVE_ROW " AND " TV_REPAIR_LIGHT_REFUSED ")";

constexpr std::string_view kLiveRepairsCountSql =
    "SELECT COUNT(*) FROM repairs WHERE " TV_LIVE_ROW;

constexpr std::string_view kLivePageIdsSql =
    "SELECT id FROM repairs WHERE " TV_LIVE_ROW " ORDER BY id DESC LIMIT ?1 OFFSET ?2";

// The page of empty filters in the engine, or nothing when a live row is
// one that the light read refuses (the caller then scans).
db::DbResult<std::optional<db::ListPage<RepairDto>>> every_live_repair_page(
    db::Connection& connection, const db::PageWindow& window) {
    TV_TRY(refused, repair_light_row_refused(connection));
    if (refused) return std::optional<db::ListPage<RepairDto>>();
    TV_TRY(live_count, connection.prepare_cached(kLiveRepairsCountSql));
    TV_TRY(count, db::query_int64(live_count, {}));
    db::ListPage<RepairDto> out;
    out.total_count = count;
    if (window.offset >= count) return std::optional(std::move(out));
    TV_TRY(ids_stmt, connection.prepare_cached(kLivePageIdsSql));
    const db::SqlValue bounds[] = {window.limit, window.offset};
    TV_TRY(page_ids, db::query_collect<std::int64_t>(
                         ids_stmt, bounds, [](db::Statement& row) { return row.column_int64(0); }));
    if (page_ids.empty()) return std::optional(std::move(out));
    TV_TRY(items, repair_load_many(connection, page_ids));
    out.items = std::move(items);
    return std::optional(std::move(out));
}

}  // namespace

db::DbResult<bool> repair_light_row_refused(db::Connection& connection) {
    TV_TRY(stmt, connection.prepare_cached(kLightRowRefusedSql));
    TV_TRY(refused, db::query_int64(stmt, {}));
    return refused != 0;
}

db::DbResult<db::ListPage<RepairDto>> repair_list_page_on(db::Connection& connection,
                                                          const RepairListFiltersDto& filters,
                                                          const RepairPaidTotals& paid,
                                                          std::int64_t page, std::int64_t page_size,
                                                          RepairEmptyFilters empty) {
    const db::PageWindow window = db::page_window(page, page_size);
    if (empty == RepairEmptyFilters::InEngine && repair_filters_are_empty(filters)) {
        TV_TRY(every, every_live_repair_page(connection, window));
        if (every) return std::move(*every);
    }
    const RepairFilterMatcher matcher(filters);
    // Only the ids of the requested page are kept; the others are counted.
    std::int64_t matching = 0;
    std::vector<std::int64_t> page_ids;
    TV_CHECK(repair_scan_light_rows(
        connection, false, matcher.columns(), [&](const RepairLightRow& light) {
            if (!matcher.matches(light.row, paid)) return;
            if (matching >= window.offset && matching - window.offset < window.limit) {
                page_ids.push_back(light.row.id);
            }
            ++matching;
        }));
    db::ListPage<RepairDto> out;
    out.total_count = matching;
    if (page_ids.empty()) return out;
    TV_TRY(items, repair_load_many(connection, page_ids));
    out.items = std::move(items);
    return out;
}

// ---------------------------------------------------------------------------
// Command bodies.

Result<db::ListPage<RepairDto>, CommandError> repair_list_page(db::Connection& connection,
                                                               RepairListFiltersDto filters,
                                                               std::int64_t page,
                                                               std::int64_t page_size) {
    RepairPaidTotals paid;
    if (filters.unpaid_only) {
        TV_TRY(totals, repair_paid_totals(connection));
        paid = std::move(totals);
    }
    return lift(repair_list_page_on(connection, filters, paid, page, page_size));
}

Result<std::optional<RepairDto>, CommandError> repair_get_by_id(db::Connection& connection,
                                                                std::int64_t id) {
    return lift(repair_find_by_id(connection, id));
}

}  // namespace tolvane::workspace

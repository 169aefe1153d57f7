#include "workspace/repairs/repair_lists.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <limits>
#include <unordered_map>
#include <utility>

#include "common/arithmetic.h"
#include "common/clock.h"
#include "common/local_time.h"
#include "common/text.h"
#include "common/try.h"
#include "common/utf8.h"
#include "db/amounts.h"
#include "db/rows.h"
#include "workspace/debts/debt_records.h"
#include "workspace/repairs/repair_payments.h"

namespace tolvane::workspace {

namespace {

using db::DbResult;

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// The digits of `text` from `pos`, at most `max_digits` of them and at
// least one; `pos` moves past them.
std::optional<unsigned> read_digits(std::string_view text, std::size_t& pos,
                                    std::size_t max_digits) {
    unsigned value = 0;
    std::size_t count = 0;
    while (pos < text.size() && count < max_digits && is_ascii_digit(text[pos])) {
        value = value * 10 + static_cast<unsigned>(text[pos] - '0');
        ++pos;
        ++count;
    }
    if (count == 0) return std::nullopt;
    return value;
}

// The status filter as the predicate applies it.
bool status_condition_holds(bool set, bool late, const std::string& word,
                            const RepairFilterRow& row, std::int64_t today) {
    if (!set) return true;
    if (late) return repair_is_late_on(row.status, row.date, row.estimated_duration_days, today);
    return row.status == word;
}

bool contains(std::string_view text, std::string_view term) {
    return text.find(term) != std::string_view::npos;
}

// The lower case of `text` appended to `out`, character for character as
// `unicode_lower` gives it; ASCII bytes are mapped without decoding.
void append_lower(std::string_view text, std::string& out) {
    char buffer[4];
    for (std::size_t i = 0; i < text.size();) {
        const char byte = text[i];
        if (static_cast<unsigned char>(byte) < 0x80) {
            out.push_back(byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte);
            ++i;
            continue;
        }
        const utf8::Decoded d = utf8::decode(text, i);
        i += d.length;
        if (d.scalar == kCapitalIWithDot) {
            out.push_back('i');
            out.append(buffer, utf8::encode(kCombiningDotAbove, buffer));
        } else {
            out.append(buffer, utf8::encode(lower_single(d.scalar), buffer));
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Filters.

decode::Decoded<RepairListFiltersDto> repair_list_filters_from_json(const json::Value& value) {
    return decode::read_record<RepairListFiltersDto>(value, decode::Repeated::Refuse);
}

bool repair_filters_are_empty(const RepairListFiltersDto& filters) {
    const auto blank = [](std::string_view text) { return trim_white_space(text).empty(); };
    const auto blank_or_all = [](std::string_view text) {
        const std::string_view trimmed = trim_white_space(text);
        return trimmed.empty() || trimmed == db::kFilterAll;
    };
    return blank(filters.search) && blank_or_all(filters.status) &&
           blank_or_all(filters.advanced_status) && blank(filters.device) && blank(filters.issue) &&
           blank(filters.date_from) && blank(filters.date_to) && blank(filters.min_price) &&
           blank(filters.max_price) && blank(filters.employee) && !filters.unpaid_only;
}

std::string repair_day_text(std::string_view stored_date) {
    return std::string(utf8::first_characters(trim_white_space(stored_date), 10));
}

std::optional<std::int64_t> repair_price_bound(std::string_view text) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos == text.size()) return std::nullopt;
    // Accumulated as a negative number, which reaches INT64_MIN.
    std::int64_t value = 0;
    for (; pos < text.size(); ++pos) {
        if (!is_ascii_digit(text[pos])) return std::nullopt;
        if (__builtin_mul_overflow(value, 10, &value) ||
            __builtin_sub_overflow(value, text[pos] - '0', &value)) {
            return std::nullopt;
        }
    }
    if (negative) return value;
    if (value == kMin) return std::nullopt;
    return -value;
}

RepairFilterMatcher::RepairFilterMatcher(const RepairListFiltersDto& filters) {
    search_ = unicode_lower(trim_white_space(filters.search));
    const auto status_of = [](std::string_view text) {
        StatusCondition condition;
        const std::string_view trimmed = trim_white_space(text);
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
    if (status_.late || advanced_status_.late) today_ = repair_local_today();
}

bool RepairFilterMatcher::lower_contains(std::string_view text, std::string_view term) const {
    lowered_.clear();
    append_lower(text, lowered_);
    return contains(lowered_, term);
}

bool RepairFilterMatcher::code_contains(const RepairFilterRow& row) const {
    // The code of `repair_search_code`, built in the matcher's buffer.
    const std::string_view barcode = trim_white_space(row.barcode);
    if (!barcode.empty()) return lower_contains(barcode, search_);
    char digits[24];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), row.id);
    lowered_.assign("qx-");
    lowered_.append(digits, written.ptr);
    return contains(lowered_, search_);
}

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
    if (!status_condition_holds(status_.set, status_.late, status_.word, row, today_)) return false;
    if (!status_condition_holds(advanced_status_.set, advanced_status_.late, advanced_status_.word,
                                row, today_)) {
        return false;
    }
    if (!device_.empty() && !lower_contains(row.device, device_)) return false;
    if (!issue_.empty() && !lower_contains(row.issue, issue_)) return false;
    if (!date_from_.empty() && row.date < date_from_) return false;
    if (!date_to_.empty() && row.date > date_to_) return false;
    if (!employee_.empty() && trim_white_space(row.employee) != employee_) return false;
    if (min_price_ || max_price_ || unpaid_only_) {
        const std::int64_t price = db::parse_amount_dzd(row.price);
        if (min_price_ && price < *min_price_) return false;
        if (max_price_ && price > *max_price_) return false;
        if (unpaid_only_) {
            if (repair_status_of(row.status) == RepairStatus::Cancelled) return false;
            const auto entry = paid.find(row.id);
            const double paid_sum = entry == paid.end() ? 0.0 : entry->second;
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
// Days and the late rule.

std::optional<std::int64_t> repair_parse_day(std::string_view day) {
    std::size_t pos = 0;
    const auto year = read_digits(day, pos, 4);
    if (!year || pos >= day.size() || day[pos] != '-') return std::nullopt;
    ++pos;
    const auto month = read_digits(day, pos, 2);
    if (!month || pos >= day.size() || day[pos] != '-') return std::nullopt;
    ++pos;
    const auto dom = read_digits(day, pos, 2);
    if (!dom || pos != day.size()) return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year{static_cast<int>(*year)},
                                          std::chrono::month{*month}, std::chrono::day{*dom}};
    if (!ymd.ok()) return std::nullopt;
    return std::chrono::sys_days(ymd).time_since_epoch().count();
}

std::string repair_format_day(std::int64_t days) {
    const std::chrono::year_month_day c{std::chrono::sys_days(std::chrono::days(days))};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(c.year()),
                  static_cast<unsigned>(c.month()), static_cast<unsigned>(c.day()));
    return buffer;
}

std::int64_t repair_local_today() {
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
    const auto day = repair_parse_day(repair_day_text(date));
    if (!day) return false;
    // A due date beyond any real date saturates: never late.
    return today > saturating_add(*day, estimated_duration_days);
}

bool repair_is_late(std::string_view status, std::string_view date,
                    std::int64_t estimated_duration_days) {
    return repair_is_late_on(status, date, estimated_duration_days, repair_local_today());
}

// ---------------------------------------------------------------------------
// Light rows.

namespace {

constexpr std::string_view kLightRowsSql =
    "SELECT id, client, phone, device, issue, employee, status, date, price, barcode, "
    "COALESCE(estimated_duration_days, 0) FROM repairs "
    "WHERE COALESCE(deleted_at, '') = '' ORDER BY id DESC";

constexpr std::string_view kLightRowsWithStatusDaySql =
    "SELECT id, client, phone, device, issue, employee, status, date, price, barcode, "
    "COALESCE(estimated_duration_days, 0), COALESCE(substr(trim(status_changed_at),1,10), '') "
    "FROM repairs WHERE COALESCE(deleted_at, '') = '' ORDER BY id DESC";

enum class Null { Fails, ReadsEmpty };

// The text of column `index` into `into` when `wanted`, else only its type
// checked; either way a column of another type fails as the strict text
// reader does (NULL too, unless it reads as the empty text).
db::DbStatus read_text(const db::Statement& row, int index, bool wanted, std::string& into,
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
    TV_CHECK(read_text(row, 1, columns.client, r.client));
    TV_CHECK(read_text(row, 2, columns.phone, r.phone));
    TV_CHECK(read_text(row, 3, columns.device, r.device));
    TV_CHECK(read_text(row, 4, columns.issue, r.issue));
    TV_CHECK(read_text(row, 5, columns.employee, r.employee, Null::ReadsEmpty));
    TV_CHECK(read_text(row, 6, columns.status, r.status));
    TV_CHECK(read_text(row, 7, columns.date, r.date));
    if (columns.date) r.date = repair_day_text(r.date);
    TV_CHECK(read_text(row, 8, columns.price, r.price));
    TV_CHECK(read_text(row, 9, columns.barcode, r.barcode, Null::ReadsEmpty));
    TV_TRY(days, row.column_int64(10));
    r.estimated_duration_days = days;
    if (with_status_day) TV_CHECK(read_text(row, 11, true, out.status_day));
    return Unit{};
}

}  // namespace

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
// Reads.

namespace {

std::string full_select(std::string_view where) {
    std::string sql = "SELECT ";
    sql += kRepairSelect;
    sql += " FROM repairs WHERE ";
    sql += where;
    return sql;
}

DbResult<std::optional<RepairDto>> repair_find_by_id(db::Connection& connection, std::int64_t id) {
    static const std::string sql = full_select("id = ?1 AND COALESCE(deleted_at, '') = ''");
    TV_TRY(stmt, connection.prepare(sql));
    const db::SqlValue params[] = {id};
    return db::query_optional<RepairDto>(stmt, params, &repair_row_read);
}

}  // namespace

DbResult<RepairDto> repair_load_by_id(db::Connection& connection, std::int64_t id) {
    TV_TRY(found, repair_find_by_id(connection, id));
    if (!found) return db::no_rows_error();
    return std::move(*found);
}

DbResult<std::vector<RepairDto>> repair_load_many(db::Connection& connection,
                                                  const std::vector<std::int64_t>& ids) {
    std::vector<RepairDto> out;
    if (ids.empty()) return out;
    std::string sql = "SELECT ";
    sql += kRepairSelect;
    sql += " FROM repairs WHERE id IN (";
    std::vector<db::SqlValue> params;
    params.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        sql += i == 0 ? "?" : ",?";
        params.emplace_back(ids[i]);
    }
    sql += ") AND COALESCE(deleted_at, '') = ''";
    TV_TRY(stmt, connection.prepare(sql));
    TV_TRY(rows, db::query_collect<RepairDto>(stmt, params, &repair_row_read));
    std::unordered_map<std::int64_t, std::size_t> by_id;
    by_id.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) by_id.emplace(rows[i].id, i);
    out.reserve(rows.size());
    for (std::int64_t id : ids) {
        const auto it = by_id.find(id);
        if (it == by_id.end()) continue;
        out.push_back(std::move(rows[it->second]));
        by_id.erase(it);
    }
    return out;
}

DbResult<db::ListPage<RepairDto>> repair_list_page_on(db::Connection& connection,
                                                      const RepairListFiltersDto& filters,
                                                      const RepairPaidTotals& paid,
                                                      std::int64_t page, std::int64_t page_size) {
    const RepairFilterMatcher matcher(filters);
    const db::PageWindow window = db::page_window(page, page_size);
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

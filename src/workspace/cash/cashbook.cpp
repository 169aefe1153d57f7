/*
 * Derives the cashbook by SQL: three selections over repair payments, sales and manual cash
 * movements are joined into one set `u`, which every statement here reads. `conditions_of` turns
 * the filters into one WHERE text with its bound texts, and the totals, the per-method breakdown
 * and the page share it, so all three speak of the same lines. `cashbook_query` runs the totals
 * first, then the breakdown, and reads lines only when the page starts before the last match.
 * `cashbook_totals` stops after the first statement. The only state kept between calls is two
 * constant SQL texts.
 */
#include "workspace/cash/cashbook.h"

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/text.h"
#include "common/try.h"
#include "db/list_page.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "workspace/cash/cash_methods.h"
#include "workspace/cash/cash_records.h"

namespace tolvane::workspace {

namespace {

using db::SqlValue;

// The text that places a line in time, from its recorded moment `r` (SQL
// of a text, empty when none) and its date `d`: a moment of 19 characters
// or more without its "+hh:mm" or "Z" (one that stands after the date),
// else a date that holds a time, else the day at midnight.
std::string placed_at(std::string_view r, std::string_view d) {
    // Both arguments are pasted into the statement as SQL and not bound, so only fixed expressions
    // may be passed here, not text from a request.
    const std::string rt = "trim(" + std::string(r) + ")";
    const std::string dt = "trim(" + std::string(d) + ")";
    // "2024-03-05T14:20:00+01:00" has its '+' at position 20, so its first 19 characters stay:
    // "2024-03-05T14:20:00". The test for a position above 10 means a sign inside the date part
    // cuts nothing. With no usable moment, the date "2024-03-05" gives "2024-03-05T00:00:00", and
    // a date of 11 to 18 characters loses its partial time and also counts as midnight.
    return "CASE WHEN length(" + rt + ") >= 19 THEN CASE WHEN instr(" + rt +
           ", '+') > 10 THEN substr(" + rt + ", 1, instr(" + rt + ", '+') - 1) WHEN instr(" + rt +
           ", 'Z') > 10 THEN substr(" + rt + ", 1, instr(" + rt + ", 'Z') - 1) ELSE " + rt +
           " END WHEN length(" + dt + ") >= 19 THEN " + dt + " WHEN length(" + dt +
           ") > 10 THEN substr(" + dt + ", 1, 10) || 'T00:00:00' ELSE " + dt +
           " || 'T00:00:00' END";
}

// The repair payment's method: the method ("نقدي" when blank) and its
// account after " — " when one is given; else the method, else "نقدي".
constexpr std::string_view kRepairMethodSql =
    "CASE WHEN trim(p.payment_account) <> '' THEN (CASE WHEN trim(p.payment_method) <> '' THEN "
    "trim(p.payment_method) ELSE 'نقدي' END) || ' — ' || trim(p.payment_account) "
    "WHEN trim(p.payment_method) <> '' THEN trim(p.payment_method) ELSE 'نقدي' END";

// The manual movement's method: " — " and the account only beside a
// method; otherwise the method as stored (an account alone is dropped).
constexpr std::string_view kManualMethodSql =
    "CASE WHEN trim(COALESCE(m.payment_account, '')) <> '' AND trim(COALESCE(m.payment_method, "
    "'')) <> '' THEN trim(m.payment_method) || ' — ' || trim(m.payment_account) "
    "ELSE COALESCE(m.payment_method, '') END";

// A manual movement's recorded moment, else its salary payment's.
constexpr std::string_view kManualRecordedSql =
    "CASE WHEN trim(COALESCE(m.recorded_at, '')) <> '' THEN trim(m.recorded_at) "
    "ELSE COALESCE(trim(e.paid_at), '') END";

// The three selections, each with the columns of the line set and the
// text that places it (`at`) and its id; `u` cuts the time-zone part and
// builds the sort key from them.
std::string build_lines_sql() {
    // This selection comes first in the UNION ALL, so its aliases name the columns of the whole
    // set; the other two are matched by position and must keep the same order and number. The LEFT
    // JOIN keeps a payment whose repair is missing, with an empty client.
    const std::string payments =
        "SELECT 'p' || p.id AS row_id, 'payment' AS source, 'دخول' AS entry_type, "
        "p.amount AS amount, substr(trim(p.date), 1, 10) AS date, " +
        std::string(kRepairMethodSql) +
        " AS payment_method, COALESCE(p.note, '') AS note, p.repair_id AS repair_id, "
        "COALESCE(trim(r.client), '') AS repair_client, NULL AS sale_item, NULL AS sale_qty, "
        "NULL AS manual_category, NULL AS manual_label, COALESCE(p.recorded_at, '') AS "
        "recorded_at, " +
        placed_at("COALESCE(p.recorded_at, '')", "p.date") +
        " AS at, p.id AS id FROM repair_payments p LEFT JOIN repairs r ON r.id = p.repair_id "
        "WHERE " TV_LIVE_ROW_OF(p);
    // A sale with a NULL `is_credit` counts as not credit. The method is left empty here, which
    // the breakdown later groups under "نقدي".
    const std::string sales =
        "SELECT 's' || s.id, 'sale', 'دخول', s.total, substr(trim(s.date), 1, 10), '', '', NULL, "
        "'', s.item, s.quantity, NULL, NULL, COALESCE(s.recorded_at, ''), " +
        placed_at("COALESCE(s.recorded_at, '')", "s.date") +
        ", s.id FROM sales_register s WHERE " TV_LIVE_ROW_OF(s) " AND COALESCE(s.is_credit, 0) = 0";
    // The live test on the salary payment belongs in the ON clause: once that payment is no longer
    // live, the movement stays in the book and turns from "payroll" to "manual". In the WHERE it
    // would remove every movement without a payment. The join yields a line per matching payment,
    // so one line per movement relies on at most one live payment naming it.
    const std::string manual =
        "SELECT 'm' || m.id, CASE WHEN e.id IS NULL THEN 'manual' ELSE 'payroll' END, "
        "m.entry_type, m.amount, substr(trim(m.date), 1, 10), " +
        std::string(kManualMethodSql) +
        ", COALESCE(m.note, ''), NULL, '', NULL, NULL, COALESCE(m.category, ''), m.label, " +
        std::string(kManualRecordedSql) + ", " +
        placed_at(std::string("(") + std::string(kManualRecordedSql) + ")", "m.date") +
        ", m.id FROM manual_cash m LEFT JOIN employee_salary_payments e ON e.manual_cash_id = "
        "m.id AND e.manual_cash_id > 0 AND " TV_LIVE_ROW_OF(e) " WHERE " TV_LIVE_ROW_OF(m);
    // `event_ts` stops at the whole second, for the since filter; `sort_ts` keeps up to 26
    // characters, which leaves room for six decimals. The id is padded to 12 digits so that text
    // order follows number order: 9 becomes "000000000009" and sorts below "000000000010". The '-'
    // joining them sorts below '.', so a moment without decimals comes before one with decimals in
    // the same second.
    return "WITH u AS (SELECT row_id, source, entry_type, amount, date, payment_method, note, "
           "repair_id, repair_client, sale_item, sale_qty, manual_category, manual_label, "
           "recorded_at, substr(at, 1, 19) AS event_ts, substr(at, 1, 26) || '-' || "
           "printf('%012d', id) AS sort_ts FROM (" +
           payments + " UNION ALL " + sales + " UNION ALL " + manual + ")) ";
}

const std::string& lines_sql() {
    // Built on the first call and then shared; the initialization of a local static is
    // thread-safe, and the text doesn't change afterwards.
    static const std::string sql = build_lines_sql();
    return sql;
}

// The WHERE of the four statements and its texts, bound in order.
struct Conditions {
    // A condition that is always true, so the WHERE is valid without filters and each addition can
    // start with " AND ".
    std::string sql = "1 = 1";
    // Kept in the order of the "?" marks in `sql`; a condition and its texts must be appended
    // together.
    std::vector<std::string> params;

    // `condition` must hold exactly one "?", since one text is stored for it.
    void add(std::string_view condition, std::string param) {
        sql += " AND ";
        sql += condition;
        params.push_back(std::move(param));
    }
    // Each value is made from a view of a string in `params`, so callers keep this object alive
    // and unchanged until their last statement has run.
    std::vector<SqlValue> values() const {
        std::vector<SqlValue> out;
        // The two extra places are for the LIMIT and OFFSET that the page statement adds.
        out.reserve(params.size() + 2);
        for (const std::string& p : params) out.emplace_back(std::string_view(p));
        return out;
    }
};

// Each part is coalesced because joining a NULL with || makes the whole text NULL, and the line
// could then match no term. `instr` takes the term literally, so "%" and "_" are ordinary
// characters. The line id is matched as a part too: "p12" also finds "p123".
constexpr std::string_view kSearchSql =
    "instr(lower(COALESCE(repair_client, '') || ' ' || COALESCE(sale_item, '') || ' ' || "
    "COALESCE(manual_label, '') || ' ' || COALESCE(manual_category, '') || ' ' || "
    "COALESCE(payment_method, '') || ' ' || COALESCE(note, '') || ' ' || "
    "COALESCE(CAST(repair_id AS TEXT), '') || ' ' || COALESCE(row_id, '')), ?) > 0";

bool is_source_word(std::string_view word) {
    return word == kCashbookPayment || word == kCashbookSale || word == kCashbookManual ||
           word == kCashbookPayroll;
}

// Request text reaches the SQL only through bound parameters; what is added to the statement is
// fixed text and a number of "?" marks.
Conditions conditions_of(const CashbookListFiltersDto& filters) {
    Conditions where;
    if (std::string term = db::search_term(filters.search); !term.empty()) {
        where.add(kSearchSql, std::move(term));
    }
    if (const std::string_view type = trim_white_space(filters.entry_type);
        type == kCashIn || type == kCashOut) {
        where.add("entry_type = ?", std::string(type));
    }
    if (const std::string_view source = trim_white_space(filters.source); is_source_word(source)) {
        where.add("source = ?", std::string(source));
    }
    // The bound moment is cut to the second just as `event_ts` is, so "2024-03-05T14:20:00.500"
    // still admits a line placed at 14:20:00. The comparison is between texts: a bare "2024-03-05"
    // sorts before every time of that day and admits the whole day.
    if (const std::string_view since = trim_white_space(filters.since_recorded_at);
        !since.empty()) {
        where.add("event_ts >= substr(?, 1, 19)", std::string(since));
    }
    std::vector<std::string> spellings;
    for (const std::string& variant : filters.category_variants) {
        std::string spelling = unicode_lower(trim_white_space(variant));
        if (!spelling.empty()) spellings.push_back(std::move(spelling));
    }
    // When only blank spellings were given the list is empty and no condition is set. Otherwise a
    // line without a category compares as an empty text, which no kept spelling equals, so repair
    // payments and sales drop out.
    if (!spellings.empty()) {
        // Both sides folded by one Unicode lower case: "Électricité" stored
        // is found by any of its spellings.
        std::string in = "tv_lower(trim(COALESCE(manual_category, ''))) IN (?";
        // One mark per spelling: three spellings give "IN (?, ?, ?)". `add` takes a single text,
        // so the condition and its parameters are appended by hand, in the same order.
        for (std::size_t i = 1; i < spellings.size(); ++i) in += ", ?";
        in += ")";
        where.sql += " AND " + in;
        for (std::string& s : spellings) where.params.push_back(std::move(s));
    }
    return where;
}

// What the totals statement reads into the page.
db::DbStatus read_totals(const db::Statement& row, CashbookPageDto& page) {
    // The column positions here follow the order of `kTotalsSelect`: the count, the four sums,
    // then the manual count. A change to one needs the same change to the other.
    auto count = row.column_int64(0);
    if (!count) return std::move(count).error();
    page.total_count = *count;
    // In the order of columns 1 to 4; swapping two entries would exchange figures without any
    // error.
    double* sums[] = {&page.total_in, &page.total_out, &page.sales_in, &page.repairs_in};
    for (int i = 0; i < 4; ++i) {
        auto sum = row.column_double(i + 1);
        if (!sum) return std::move(sum).error();
        *sums[i] = *sum;
    }
    auto manual = row.column_int64(5);
    if (!manual) return std::move(manual).error();
    page.manual_count = *manual;
    return Unit{};
}

// Reads the five columns of `kMethodsSelect` by position.
db::DbResult<CashbookMethodTotalsDto> read_method(const db::Statement& row) {
    CashbookMethodTotalsDto totals;
    auto method = row.column_text(0);
    if (!method) return std::move(method).error();
    totals.method = std::move(method).value();
    // Decided from the grouped name, after the account has been cut off, so accounts under one
    // method share the same answer.
    totals.is_cash = is_cash_payment_method(totals.method);
    auto in = row.column_double(1);
    if (!in) return std::move(in).error();
    totals.total_in = *in;
    auto out = row.column_double(2);
    if (!out) return std::move(out).error();
    totals.total_out = *out;
    auto count_in = row.column_int64(3);
    if (!count_in) return std::move(count_in).error();
    totals.count_in = *count_in;
    auto count_out = row.column_int64(4);
    if (!count_out) return std::move(count_out).error();
    totals.count_out = *count_out;
    return totals;
}

// A CASE without ELSE gives NULL, which SUM skips, and a SUM over no values is NULL, hence the
// COALESCE to 0 when nothing matches. SUM over a comparison counts the lines where it holds, since
// it is 1 or 0.
constexpr std::string_view kTotalsSelect =
    "SELECT COUNT(*), COALESCE(SUM(CASE WHEN entry_type = 'دخول' THEN amount END), 0), "
    "COALESCE(SUM(CASE WHEN entry_type = 'خروج' THEN amount END), 0), "
    "COALESCE(SUM(CASE WHEN entry_type = 'دخول' AND source = 'sale' THEN amount END), 0), "
    "COALESCE(SUM(CASE WHEN entry_type = 'دخول' AND source = 'payment' THEN amount END), 0), "
    "COALESCE(SUM(source = 'manual'), 0) FROM u WHERE ";

// The base method (before " — "), trimmed, "نقدي" when empty.
constexpr std::string_view kMethodsSelect =
    "SELECT method, SUM(CASE WHEN entry_type = 'دخول' THEN amount ELSE 0 END) AS money_in, "
    "SUM(CASE WHEN entry_type = 'خروج' THEN amount ELSE 0 END) AS money_out, "
    "SUM(entry_type = 'دخول'), SUM(entry_type = 'خروج') FROM (SELECT CASE WHEN trim(base) = '' "
    "THEN 'نقدي' ELSE trim(base) END AS method, entry_type, amount FROM (SELECT CASE WHEN "
    "instr(payment_method, ' — ') > 0 THEN substr(payment_method, 1, instr(payment_method, ' — ') "
    "- 1) ELSE payment_method END AS base, entry_type, amount FROM u WHERE ";
// Closes the two nested selections left open by `kMethodsSelect`. The WHERE text goes between
// them, in the innermost one, because only there are all columns of `u` within reach of the
// filters.
constexpr std::string_view kMethodsTail =
    ")) GROUP BY method ORDER BY money_in DESC, money_out DESC, method ASC";

// Taken from the line's row description, so the selected columns keep the order in which
// `read_row` expects them.
const std::string& page_columns() {
    static const std::string columns = db::select_list<CashbookEntryDto>();
    return columns;
}

}  // namespace

namespace {

// The count and the five sums over the lines that pass `where`.
Status<CommandError> query_totals(db::Connection& connection, const Conditions& where,
                                  std::span<const SqlValue> values, CashbookPageDto& result) {
    const std::string totals_sql = lines_sql() + std::string(kTotalsSelect) + where.sql;
    TV_TRY(totals, lift(connection.prepare_cached(totals_sql)));
    TV_TRY(read, lift(db::query_optional<bool>(
                     totals, values, [&](const db::Statement& row) -> db::DbResult<bool> {
                         // The figures go straight into `result`; the returned bool only marks
                         // that a row was read.
                         if (auto done = read_totals(row, result); !done) {
                             return std::move(done).error();
                         }
                         return true;
                     })));
    // An aggregate without GROUP BY gives one row even over no lines, so a missing row is an error
    // and not an empty book.
    if (!read) return db::to_command_error(db::no_rows_error());
    return Unit{};
}

}  // namespace

// The items and the method breakdown of the returned page stay empty.
Result<CashbookPageDto, CommandError> cashbook_totals(db::Connection& connection,
                                                      const CashbookListFiltersDto& filters) {
    const Conditions where = conditions_of(filters);
    const std::vector<SqlValue> values = where.values();
    CashbookPageDto result;
    TV_CHECK(query_totals(connection, where, values, result));
    return result;
}

// Runs up to three separate statements and opens no transaction. The totals, breakdown and lines
// are sure to show one state of the database only when the caller already holds a transaction.
Result<CashbookPageDto, CommandError> cashbook_query(db::Connection& connection,
                                                     const CashbookListFiltersDto& filters,
                                                     std::int64_t page, std::int64_t page_size) {
    const Conditions where = conditions_of(filters);
    std::vector<SqlValue> values = where.values();
    CashbookPageDto result;
    TV_CHECK(query_totals(connection, where, values, result));

    // Grouped over all matching lines, not just the page. "Card — A" and "Card — B" both fall
    // under "Card".
    const std::string methods_sql =
        lines_sql() + std::string(kMethodsSelect) + where.sql + std::string(kMethodsTail);
    TV_TRY(methods, lift(connection.prepare_cached(methods_sql)));
    TV_TRY(breakdown,
           lift(db::query_collect<CashbookMethodTotalsDto>(methods, values, &read_method)));
    result.method_breakdown = std::move(breakdown);

    // With 40 matches, an offset of 40 returns here, with the totals and breakdown filled and no
    // items. No matches at all end here too, as 0 <= 0.
    const db::PageWindow window = db::page_window(page, page_size);
    // Nothing on or past the last line: the page would step over every
    // line to find none.
    if (result.total_count <= window.offset) return result;
    // The request's sort word is only compared, and one of two fixed clauses is used. `sort_ts`
    // breaks ties between equal amounts.
    const std::string_view order = trim_white_space(filters.sort_by) == "amount"
                                       ? " ORDER BY amount DESC, sort_ts DESC"
                                       : " ORDER BY sort_ts DESC";
    const std::string page_sql = lines_sql() + "SELECT " + page_columns() + " FROM u WHERE " +
                                 where.sql + std::string(order) + " LIMIT ? OFFSET ?";
    // Added only now, because the two earlier statements have no marks for them. Limit comes
    // before offset, matching the last two "?" of the page statement.
    values.emplace_back(window.limit);
    values.emplace_back(window.offset);
    TV_TRY(rows, lift(connection.prepare_cached(page_sql)));
    TV_TRY(items, lift(db::query_collect<CashbookEntryDto>(rows, values,
                                                           &db::read_row<CashbookEntryDto>)));
    result.items = std::move(items);
    return result;
}

Result<CashbookPageDto, CommandError> cashbook_list_page(db::Connection& connection,
                                                         CashbookListFiltersDto filters,
                                                         std::int64_t page,
                                                         std::int64_t page_size) {
    return cashbook_query(connection, filters, page, page_size);
}

}  // namespace tolvane::workspace

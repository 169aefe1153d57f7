/*
 * Fills and rewrites stored data for the steps of the migration pass, and holds the helpers with
 * which they run SQL and add columns. Most of the work goes through run_step, which turns the
 * first failed statement into "<context>: <error>" for the pass to roll back. The steps for
 * numeric texts and letter-O amounts instead log some failures and go on, so they check whether
 * SQLite has dropped the transaction. No function here begins or commits one; they count on the
 * caller's. Many updates select rows by a condition that the write itself ends, so a second run
 * finds nothing left to do.
 */
#include "db/migration_fixes.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "common/log.h"
#include "common/pin_hash.h"
#include "common/settings.h"
#include "common/text.h"
#include "common/try.h"
#include "db/amounts.h"
#include "db/audit.h"
#include "db/list_page.h"
#include "db/live_row.h"
#include "db/migration.h"
#include "db/rows.h"

namespace tolvane::db {
namespace {

log::Logger db_log() { return log::get("app_lib::db"); }

// Doubles a quote inside the name, so that it stays one identifier: a"b becomes "a""b".
std::string quote_identifier(std::string_view name) {
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    quoted += '"';
    return quoted;
}

// SQLite gives up the whole transaction after some failures (a full disk, an
// I/O error, a RAISE(ROLLBACK) in a trigger). A step that passes over a
// failed statement must then stop writing at once: its later statements would
// each commit on their own. The pass reports the step.
bool transaction_abandoned(const Connection& connection, bool was_in_transaction) {
    return was_in_transaction && !connection.in_transaction();
}

// Prepares, binds and runs a statement that returns no rows.
DbStatus run(Connection& connection, std::string_view sql, std::span<const SqlValue> params = {}) {
    // Errors of all three stages come back without context, since one caller wraps them in a step
    // failure and another only logs them.
    auto stmt = connection.prepare(sql);
    if (!stmt) return std::move(stmt).error();
    if (auto bound = stmt->bind_all(params); !bound) return bound;
    return stmt->execute();
}

// The form for a statement whose failure must end the pass.
Status<> run_step(Connection& connection, std::string_view context, std::string_view sql,
                  std::span<const SqlValue> params = {}) {
    if (auto done = run(connection, sql, params); !done) {
        return step_failure(context, std::move(done).error());
    }
    return ok_status();
}

// ---- text helpers ----

// SQLite's trim(): blanks (U+0020) only.
std::string_view trim_blanks(std::string_view text) { return trim_bytes(text, " "); }

// Empty text is refused, so neither a lone sign nor an empty amount passes for a number.
bool all_ascii_digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An optional sign, then at least one digit and nothing else, within 64 bits.
std::optional<std::int64_t> parse_signed_integer(std::string_view text) {
    // One sign is cut off before the digit check, so "+-5" fails on the second one.
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (!all_ascii_digits(text)) return std::nullopt;
    // std::from_chars accepts a minus but no plus, so the plus is left out. The minus is put back
    // before parsing because -9223372036854775808 fits in 64 bits while its digits alone do not.
    std::string digits = negative ? "-" + std::string(text) : std::string(text);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A value beyond 64 bits ends here: 9223372036854775808 gives nothing, not a clipped number.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// ---- stored words of other modules that the fixes rewrite or read ----

constexpr std::string_view kCashIn = "دخول";
// Entries with this word are subtracted from the drawer's net. An entry type that matches neither
// word counts on neither side.
constexpr std::string_view kCashOut = "خروج";

}  // namespace

// ---- helpers shared by the steps ----

Failure step_failure(std::string_view context, DbError error) {
    // Puts the colon and blank after the context itself, so callers pass the bare words: "read
    // user_version" gives "read user_version: <error>".
    return with_context<Failure>(fmt::format("{}: ", context), std::move(error));
}

// For SQL text without parameters. What the batch did before a failing statement stays in place
// until the caller rolls back.
Status<> exec_batch(Connection& connection, std::string_view sql, std::string_view context) {
    if (auto done = connection.exec(sql); !done) {
        return step_failure(context, std::move(done).error());
    }
    return ok_status();
}

Result<std::vector<std::string>> table_column_names(Connection& connection,
                                                    std::string_view table) {
    auto stmt = connection.prepare(fmt::format("PRAGMA table_info({})", quote_identifier(table)));
    if (!stmt) {
        return step_failure(fmt::format("pragma table_info({})", table), std::move(stmt).error());
    }
    if (auto bound = stmt->bind_all({}); !bound) {
        return step_failure(fmt::format("query table_info({})", table), std::move(bound).error());
    }
    // Column 1 of table_info is the column's name; column 0 is its position. A table that does not
    // exist gives an empty list.
    auto names =
        query_collect<std::string>(*stmt, {}, [](Statement& row) { return row.column_text(1); });
    if (!names) {
        return step_failure(fmt::format("collect table_info({})", table), std::move(names).error());
    }
    return std::move(names).value();
}

Result<std::vector<std::string_view>> add_missing_columns(Connection& connection,
                                                          const schema::TableColumns& columns,
                                                          std::string_view verb) {
    // Read once before the loop, so a list must not name the same column twice: the second ALTER
    // would fail.
    auto present = table_column_names(connection, columns.table);
    if (!present) return std::move(present).error();
    std::vector<std::string_view> added;
    for (const auto& column : columns.columns) {
        // The comparison is exact, letter case included.
        if (std::find(present->begin(), present->end(), column.name) != present->end()) continue;
        // Table, column and declaration go in unquoted, so they must come from the schema's
        // constants, never from data.
        std::string sql = fmt::format("ALTER TABLE {} ADD COLUMN {} {}", columns.table, column.name,
                                      column.declaration);
        if (auto altered = connection.exec(sql); !altered) {
            return step_failure(fmt::format("{} {}.{}", verb, columns.table, column.name),
                                std::move(altered).error());
        }
        // The result holds views of the names in the column definitions, which must outlive it.
        added.push_back(column.name);
    }
    return added;
}

// ---- step 2 ----

Status<> rewrite_repair_statuses(Connection& connection, std::string_view context) {
    struct Rewrite {
        std::string_view stored;
        std::string_view becomes;
        // True compares after SQL trim(), so a status with blanks around it matches too; false
        // asks for the exact text.
        bool trimmed;
    };
    // No `becomes` text is also a `stored` text, so a row is rewritten at most once and the order
    // of the entries does not matter.
    static constexpr Rewrite kRewrites[] = {
        {"🔥 تم الانتظار", "قيد الانتظار", false},
        {"✅ تم الإصلاح", "تم الإصلاح", false},
        {"جاهز", "تم الإصلاح", true},
    };
    for (const auto& rewrite : kRewrites) {
        std::string_view sql = rewrite.trimmed
                                   ? "UPDATE repairs SET status = ?1 WHERE trim(status) = ?2"
                                   : "UPDATE repairs SET status = ?1 WHERE status = ?2";
        const SqlValue params[] = {rewrite.becomes, rewrite.stored};
        if (auto done = run_step(connection, context, sql, params); !done) return done;
    }
    return ok_status();
}

// ---- step 9 ----

Status<> seed_default_admin(Connection& connection) {
    auto count_stmt = connection.prepare("SELECT COUNT(*) FROM dashboard_accounts");
    if (!count_stmt) return step_failure("count dashboard_accounts", std::move(count_stmt).error());
    auto count = query_int64(*count_stmt, {});
    if (!count) return step_failure("count dashboard_accounts", std::move(count).error());
    // The count takes in all rows, whatever their state, so a single account of any kind keeps the
    // default one from being added.
    if (*count > 0) return ok_status();

    // PINs are trimmed before they are hashed or verified, this one too.
    std::string pin(trim_white_space(settings::default_operator_pin()));
    // Hashed only after the count, so a file that has accounts does not pay for the hash.
    auto hash = pin_hash::hash_pin(pin, pin_hash::stored_cost());
    if (!hash) return Failure{fmt::format("hash pin: {}", hash.error().message)};

    const SqlValue params[] = {std::string_view("Administrateur"), std::string_view("admin"),
                               std::string_view(*hash)};
    return run_step(connection, "seed default admin",
                    "INSERT INTO dashboard_accounts (display_name, login_code, pin_hash, is_admin, "
                    "permissions_json, active) VALUES (?1, ?2, ?3, 1, '{}', 1)",
                    params);
}

// ---- step 11 ----

namespace {

// The part of the single settings row (id 1) that decides whether the open session still needs its
// opening figures, and from what balance they start.
struct DrawerRow {
    std::int64_t is_session_open = 0;
    // Zero stands for "no figures yet" in the check of the backfill.
    double opening_net = 0;
    std::string opened_at;
    double opening_balance = 0;
};

}  // namespace

// An explicit specialization has to stand in a namespace that encloses its template, so the
// unnamed namespace is closed before it and opened again after it.
template <>
struct Row<DrawerRow> {
    // The COALESCE makes a NULL opening net read as 0, so the backfill treats it as not yet
    // filled.
    static constexpr auto columns =
        std::make_tuple(column("is_session_open", &DrawerRow::is_session_open),
                        column("COALESCE(session_opening_net_dzd, 0)", &DrawerRow::opening_net),
                        column("session_opened_at", &DrawerRow::opened_at),
                        column("opening_balance_dzd", &DrawerRow::opening_balance));
};

namespace {

Result<DrawerRow> read_drawer_row(Connection& connection) {
    // Static, so the column list is joined into the text once and not at each call.
    static const std::string sql =
        "SELECT " + select_list<DrawerRow>() + " FROM cash_register_settings WHERE id = 1";
    return lift<Failure>(query_row<DrawerRow>(connection, sql));
}

// Adds no context of its own: a failure carries the database's error alone. The callers' SQL wraps
// SUM in COALESCE because SUM over no rows is NULL, not 0.
Result<double> sum_of(Connection& connection, const std::string& sql,
                      std::span<const SqlValue> params = {}) {
    TV_TRY(stmt, lift<Failure>(connection.prepare(sql)));
    return lift<Failure>(query_double(stmt, params));
}

// The live-row condition of `table`. A file older than the soft-delete
// columns has only live rows, so the condition holds for all of them there.
Result<std::string> live_condition(Connection& connection, std::string_view table) {
    auto has = table_has_column(connection, table, "deleted_at");
    if (!has) return std::move(has).error();
    // "1" is a condition that holds for every row, so callers can put the result after WHERE
    // without a case of their own.
    return std::string(*has ? kLiveRow : std::string_view("1"));
}

}  // namespace

// Gives an open session that has no opening figures a snapshot of the money recorded so far:
// payments and sales plus cash in, less cash out, over all live rows and not just those since the
// opening.
Status<> backfill_cash_session_snapshot(Connection& connection, std::string_view context) {
    auto drawer = read_drawer_row(connection);
    if (!drawer) return std::move(drawer).error();
    // Left alone when the session is closed, when it has no opening time, or when a net is already
    // stored. The tolerance keeps a rounding residue from counting as a stored net.
    if (drawer->is_session_open == 0 || trim_white_space(drawer->opened_at).empty() ||
        std::fabs(drawer->opening_net) > 1e-9) {
        return ok_status();
    }

    // The drawer row predates these columns; so may the soft-delete and credit
    // columns of the tables summed here, which later steps add.
    auto payments_live = live_condition(connection, "repair_payments");
    if (!payments_live) return std::move(payments_live).error();
    auto sales_live = live_condition(connection, "sales_register");
    if (!sales_live) return std::move(sales_live).error();
    auto cash_live = live_condition(connection, "manual_cash");
    if (!cash_live) return std::move(cash_live).error();
    auto has_credit = table_has_column(connection, "sales_register", "is_credit");
    if (!has_credit) return std::move(has_credit).error();

    auto payments = sum_of(
        connection, "SELECT COALESCE(SUM(amount), 0) FROM repair_payments WHERE " + *payments_live);
    if (!payments) return std::move(payments).error();
    // Sales marked as credit are left out where the column exists; a NULL mark counts as not
    // credit.
    auto sales = sum_of(connection, "SELECT COALESCE(SUM(total), 0) FROM sales_register WHERE " +
                                        *sales_live +
                                        (*has_credit ? " AND COALESCE(is_credit, 0) = 0" : ""));
    if (!sales) return std::move(sales).error();
    // One text serves both directions; only the bound word differs.
    const std::string cash_sql = "SELECT COALESCE(SUM(amount), 0) FROM manual_cash WHERE " +
                                 *cash_live + " AND trim(entry_type) = ?1";
    const SqlValue in_params[] = {kCashIn};
    auto cash_in = sum_of(connection, cash_sql, in_params);
    if (!cash_in) return std::move(cash_in).error();
    const SqlValue out_params[] = {kCashOut};
    auto cash_out = sum_of(connection, cash_sql, out_params);
    if (!cash_out) return std::move(cash_out).error();

    // Payments 500, sales 300, cash in 100 and cash out 50 give a net of 850. With an opening
    // balance of 1000 the physical figure becomes 1850.
    const double net = *payments + *sales + *cash_in - *cash_out;
    const SqlValue params[] = {drawer->opening_balance + net, net};
    return run_step(connection, context,
                    "UPDATE cash_register_settings SET session_opening_physical_dzd = ?1, "
                    "session_opening_net_dzd = ?2 WHERE id = 1",
                    params);
}

// ---- step 17 ----

namespace {

struct EmployeeBadge {
    std::int64_t id = 0;
    std::optional<std::string> code;  // absent when not stored as text
};

// How a scan compares codes: surrounding blanks and letter case do not count.
std::string badge_key(std::string_view code) {
    // " emp-0007 " gives "EMP-0007". Only the letters a to z are raised; other bytes stay as they
    // are.
    std::string key(trim_white_space(code));
    std::transform(key.begin(), key.end(), key.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    return key;
}

// "EMP-" and the last four characters of "0000" followed by the id.
std::string generated_badge(std::int64_t id) {
    // Id 7 gives "00007" and so EMP-0007. Id 12345 gives "000012345" and so EMP-2345, the same
    // code as id 2345, which is why a generated code can be taken.
    std::string padded = "0000" + std::to_string(id);
    return "EMP-" + padded.substr(padded.size() - 4);
}

// The generated code of `id`, or when that one is taken the next free one
// after it (four digits, wrapping after 9999, then longer numbers).
std::string free_badge(std::int64_t id, const std::set<std::string>& taken) {
    std::string code = generated_badge(id);
    if (!taken.contains(badge_key(code))) return code;
    // The second modulo lifts a negative remainder into 0 to 9999: id -3 gives 9997.
    const std::int64_t base = ((id % 10000) + 10000) % 10000;
    // Steps 1 to 9999 go through all the other four-digit codes: after EMP-0007 comes EMP-0008,
    // after EMP-9999 comes EMP-0000. From step 10000 on the step itself is the number, so the loop
    // ends at the first one that is free.
    for (std::int64_t step = 1;; ++step) {
        code = step < 10000 ? fmt::format("EMP-{:04}", (base + step) % 10000)
                            : fmt::format("EMP-{}", step);
        if (!taken.contains(badge_key(code))) return code;
    }
}

}  // namespace

Status<> backfill_badge_codes(Connection& connection) {
    constexpr std::string_view kContext = "backfill employees.badge_code";
    // Ordered by id so that of two rows with the same code the one with the lower id keeps it.
    auto stmt = connection.prepare("SELECT id, badge_code FROM employees ORDER BY id");
    if (!stmt) return step_failure(kContext, std::move(stmt).error());
    auto rows =
        query_collect<EmployeeBadge>(*stmt, {}, [](Statement& row) -> DbResult<EmployeeBadge> {
            auto id = row.column_int64(0);
            if (!id) return std::move(id).error();
            // NULL and values of other types come back without a code; the sorting loop then
            // passes over them, neither giving them a code nor counting theirs as taken.
            if (row.column_type(1) != ColumnType::Text) return EmployeeBadge{*id, std::nullopt};
            auto code = row.column_text(1);
            if (!code) return std::move(code).error();
            return EmployeeBadge{*id, std::move(*code)};
        });
    if (!rows) return step_failure(kContext, std::move(rows).error());

    // Rows to code: blank codes, and any later holder of a non-blank code that
    // an earlier row already holds byte for byte (possible only in a file
    // that never had the unique index, whose creation it would make fail).
    std::set<std::string> taken;
    // Views into the texts of `rows`, which must stay alive and unchanged while this set is used.
    // It compares exact bytes, whereas `taken` holds the folded keys that new codes must avoid.
    std::set<std::string_view> held;
    std::vector<std::pair<std::int64_t, bool>> to_code;  // id, was a duplicate
    for (const auto& row : *rows) {
        if (!row.code) continue;
        // Blank means U+0020 only, so a code made of tabs counts as a code here.
        if (trim_blanks(*row.code).empty()) {
            to_code.emplace_back(row.id, false);
        } else if (!held.insert(*row.code).second) {
            to_code.emplace_back(row.id, true);
        } else {
            taken.insert(badge_key(*row.code));
        }
    }

    // Starts only after every kept code is in `taken`; coding rows during the first loop could
    // hand out a code that a later row holds.
    for (const auto& [id, duplicate] : to_code) {
        std::string code = free_badge(id, taken);
        // Reserved at once for the rows that follow: with blank codes at ids 5 and 10005 and
        // nothing else taken, the first gets EMP-0005 and the second EMP-0006.
        taken.insert(badge_key(code));
        const SqlValue params[] = {std::string_view(code), id};
        if (auto done = run_step(connection, kContext,
                                 "UPDATE employees SET badge_code = ?1 WHERE id = ?2", params);
            !done) {
            return done;
        }
        // A replaced code is logged because a badge with the old one may be in use. A blank row
        // that gets the code of its own id is not logged.
        if (duplicate) {
            db_log().warn(
                "employees.badge_code de la fiche {} : code déjà porté par une autre "
                "fiche, remplacé par {}",
                id, code);
        } else if (code != generated_badge(id)) {
            db_log().warn("employees.badge_code de la fiche {} : {} déjà pris, {} attribué", id,
                          generated_badge(id), code);
        }
    }
    // Comes after the updates, since a unique index cannot be built while two rows share a value
    // it covers.
    return exec_batch(connection, schema::kCreateEmployeeBadgeIndex, "index employees.badge_code");
}

// ---- steps 24, 26, 27 ----

Status<> backfill_manual_cash_recorded_at(Connection& connection) {
    // A row dated 2024-03-05 gets 2024-03-05T12:00:00, noon of its day.
    return run_step(connection, "backfill manual_cash.recorded_at",
                    "UPDATE manual_cash SET recorded_at = trim(date) || 'T12:00:00' "
                    "WHERE trim(recorded_at) = ''");
}

// A date with a time (19 characters or more) is kept up to 26 characters, the length of a
// timestamp with six fraction digits. A bare day gets midnight with the id as the fraction:
// 2024-03-05 and id 42 give 2024-03-05T00:00:00.000042, so rows of one day sort by id as long as
// it has at most six digits.
Status<> backfill_recorded_at_from_date(Connection& connection, std::string_view table) {
    // A table name cannot be bound, so it is formatted into the text; callers pass the name from a
    // schema constant.
    return run_step(
        connection, fmt::format("backfill {}.recorded_at", table),
        fmt::format("UPDATE {} SET recorded_at = CASE WHEN length(trim(date)) >= 19 "
                    "THEN substr(trim(date), 1, 26) "
                    "ELSE substr(trim(date), 1, 10) || 'T00:00:00.' || printf('%06d', id) END "
                    "WHERE trim(recorded_at) = ''",
                    table));
}

// ---- step 35 ----

Status<> rewrite_goods_categories(Connection& connection, std::string_view context) {
    struct Alias {
        std::string_view stored;
        std::string_view becomes;
    };
    // The third entry holds a zero-width non-joiner, written as an escape because it cannot be
    // seen in the source. No target is also an alias, so one run settles a row.
    static constexpr Alias kAliases[] = {
        {"هواتف", "هاتف"},
        {"لاب توب", "لابتوب"},
        {"لاب\u200cتوب", "لابتوب"},
        {"كرت الشاشة", "كرت شاشة"},
    };
    for (const auto& alias : kAliases) {
        const SqlValue params[] = {alias.becomes, alias.stored};
        // The condition reads goods.deleted_at, so the soft-delete step must have run before.
        // Deleted goods keep their old category.
        if (auto done = run_step(connection, context,
                                 "UPDATE goods SET category = ?1 "
                                 "WHERE " TV_LIVE_ROW " AND trim(category) = ?2",
                                 params);
            !done) {
            return done;
        }
    }
    return ok_status();
}

// ---- steps 37, 38 ----

Status<> backfill_debt_created_at(Connection& connection) {
    // The due date goes first as the better source; its first ten characters are the day. The
    // second statement then sees only rows that are still blank, and running it first would leave
    // this one nothing to fill.
    if (auto done = run_step(connection, "backfill debts.created_at from due_date",
                             "UPDATE debts SET created_at = substr(trim(due_date), 1, 10) "
                             "WHERE trim(created_at) = '' AND length(trim(due_date)) >= 10");
        !done) {
        return done;
    }
    // Debts whose due date is blank or shorter than ten characters get today's date in local time.
    return run_step(connection, "backfill debts.created_at default",
                    "UPDATE debts SET created_at = date('now', 'localtime') "
                    "WHERE trim(created_at) = ''");
}

// REPLACE overwrites whatever the key holds, so this must be called only when the debt column is
// new, as step 38 does, and after app_meta exists.
Status<> mark_repair_debt_backfill_pending(Connection& connection) {
    const SqlValue params[] = {std::string_view("repair_debt_backfill_v1"),
                               std::string_view("pending")};
    return run_step(connection, "mark repair_debt_backfill pending",
                    "INSERT OR REPLACE INTO app_meta (key, value) VALUES (?1, ?2)", params);
}

// ---- step 46 ----

Status<> backfill_receipt_supplier_links(Connection& connection, std::string_view context) {
    // Only receipts that a live supplier matches are written; the others keep 0.
    return run_step(connection, context,
                    "\n"
                    "UPDATE inventory_receipts SET supplier_id = (\n"
                    "    SELECT s.id FROM suppliers s\n"
                    "    WHERE " TV_LIVE_ROW_OF(s) "\n"
                    "      AND lower(trim(s.name)) = lower(trim(inventory_receipts.supplier))\n"
                    "    LIMIT 1)\n"
                    "WHERE " TV_LIVE_ROW "\n"
                    "  AND COALESCE(supplier_id, 0) = 0\n"
                    "  AND trim(supplier) <> ''\n"
                    "  AND EXISTS (\n"
                    "    SELECT 1 FROM suppliers s\n"
                    "    WHERE " TV_LIVE_ROW_OF(s) "\n"
                    "      AND lower(trim(s.name)) = lower(trim(inventory_receipts.supplier)))\n");
}

// ---- step 50 ----

namespace {

// The year and sequence of a number "<prefix>-<year>-<sequence>" (the last
// two hyphen-separated pieces), when both read and are in range.
std::optional<std::pair<std::int64_t, std::int64_t>> number_year_and_sequence(
    std::string_view numero) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t hyphen = numero.find('-', start);
        // For the last piece `hyphen` is npos, which makes the count larger than what is left;
        // substr cuts it to the end of the text.
        pieces.push_back(numero.substr(start, hyphen - start));
        if (hyphen == std::string_view::npos) break;
        start = hyphen + 1;
    }
    // At least one piece must stand before the year, so "2024-7" gives nothing, while "A-B-2024-7"
    // is read by its last two pieces.
    if (pieces.size() < 3) return std::nullopt;
    // "FA-2024-0012" gives year 2024 and sequence 12; leading zeros do not count.
    auto sequence = parse_signed_integer(pieces[pieces.size() - 1]);
    auto year = parse_signed_integer(pieces[pieces.size() - 2]);
    if (!sequence || !year) return std::nullopt;
    // The year range turns away numbers whose middle piece is some other figure, such as "X-12-7".
    if (*sequence < 0 || *year < 2000 || *year > 9999) return std::nullopt;
    return std::pair{*year, *sequence};
}

// The highest sequence per year among every number of `table`, deleted
// documents included: deleting a document does not free its number.
Result<std::map<std::int64_t, std::int64_t>> highest_sequences(Connection& connection,
                                                               const schema::NumberedTable& t) {
    auto stmt = connection.prepare(fmt::format("SELECT numero FROM {}", t.table));
    if (!stmt) {
        return step_failure(fmt::format("prepare seed {} counter", t.doc_type),
                            std::move(stmt).error());
    }
    if (auto bound = stmt->bind_all({}); !bound) {
        return step_failure(fmt::format("query seed {} counter", t.doc_type),
                            std::move(bound).error());
    }
    std::map<std::int64_t, std::int64_t> highest;
    for (;;) {
        // A failure while reading rows returns from here at once with the database's text alone,
        // unlike the two above, which name the counter.
        TV_TRY(more, lift<Failure>(stmt->step()));
        if (!more) break;
        // A number not stored as text cannot be read as one; it seeds nothing.
        if (stmt->column_type(0) != ColumnType::Text) continue;
        TV_TRY(numero, lift<Failure>(stmt->column_text(0)));
        if (auto parsed = number_year_and_sequence(numero)) {
            // emplace leaves an existing year as it is, so the larger value is then set by hand:
            // sequences 3, 9 and 5 of one year end at 9.
            auto [it, inserted] = highest.emplace(parsed->first, parsed->second);
            if (!inserted) it->second = std::max(it->second, parsed->second);
        }
    }
    // A year without a readable number has no entry, so no counter row is written for it.
    return highest;
}

}  // namespace

// For each table the order is seed, rename, index. The seed reads the numbers before the renaming:
// of live rows 4 and 9 that share F-2024-7, row 9 becomes F-2024-7-D9, whose last piece no longer
// reads as a sequence. The counters table must exist by then; step 49 creates it.
Status<> seed_counters_and_unique_numbers(Connection& connection) {
    for (const auto& table : schema::kNumberedTables) {
        auto highest = highest_sequences(connection, table);
        if (!highest) return std::move(highest).error();
        for (const auto& [year, sequence] : *highest) {
            // A counter is only ever raised: a stored 15 stays 15 when the highest number found is
            // 12, and a stored 8 becomes 12.
            const SqlValue params[] = {table.doc_type, year, sequence};
            if (auto done = run_step(
                    connection, fmt::format("seed {} counter", table.doc_type),
                    "INSERT INTO document_counters (doc_type, year, last_seq) VALUES (?1, ?2, ?3) "
                    "ON CONFLICT(doc_type, year) DO UPDATE SET "
                    "last_seq = MAX(last_seq, excluded.last_seq)",
                    params);
                !done) {
                return done;
            }
        }
        // The oldest live row keeps a shared number; later ones get "-D<id>".
        if (auto done =
                run_step(connection, fmt::format("dedup {} numero", table.table),
                         fmt::format("UPDATE {0} SET numero = numero || '-D' || id "
                                     "WHERE " TV_LIVE_ROW " AND id NOT IN ("
                                     "SELECT MIN(id) FROM {0} WHERE " TV_LIVE_ROW " "
                                     "GROUP BY numero)",
                                     table.table));
            !done) {
            return done;
        }
        // Built after the renaming, since live duplicates would make it fail. It covers live rows
        // alone, so a deleted document may share its number with a live one.
        if (auto done = exec_batch(
                connection,
                fmt::format(
                    "CREATE UNIQUE INDEX IF NOT EXISTS idx_{0}_numero_unique ON {0}(numero) "
                    "WHERE " TV_LIVE_ROW,
                    table.table),
                fmt::format("create unique index {}.numero", table.table));
            !done) {
            return done;
        }
    }
    return ok_status();
}

// ---- step 58 ----

namespace {

// A decimal literal as SQLite writes and reads numbers: optional surrounding
// white space, an optional sign, digits with an optional fraction (or a
// fraction alone), an optional exponent. Nothing else: no inner blank, no
// comma, no currency, no hexadecimal, no infinity.
bool is_decimal_literal(std::string_view text, bool& integral_form) {
    // One index moves forward through the text, past each part that is there; `digits` skips a run
    // of digits and returns its length.
    std::size_t i = 0;
    auto digits = [&] {
        std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t whole = digits();
    std::size_t fraction = 0;
    bool point = false;
    if (i < text.size() && text[i] == '.') {
        point = true;
        ++i;
        fraction = digits();
    }
    // Needs a digit on at least one side of the point: "5." and ".5" pass, while "", "-" and "."
    // do not.
    if (whole + fraction == 0) return false;
    bool exponent = false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        exponent = true;
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        // An exponent mark must be followed by digits, so "5e" and "5e+" are refused.
        if (digits() == 0) return false;
    }
    // "12" is integral; "12.0" and "1e3" are not, though their values are whole. An early return
    // leaves the flag as the caller set it.
    integral_form = !point && !exponent;
    // Anything left over refuses the text: in "12 DA" the scan stops at the blank.
    return i == text.size();
}

// Cuts more than SQL trim() does: tabs and line breaks go too.
std::string_view trim_ascii_space(std::string_view text) { return trim_bytes(text, " \t\n\r\f\v"); }

// The number a well-formed text stands for, in the column's type; nothing
// for a text that is not one (or, for an INTEGER column, not a whole number
// within 64 bits), which is left for a person to correct.
std::optional<SqlValue> numeric_value(std::string_view stored, schema::NumericType type) {
    std::string_view text = trim_ascii_space(stored);
    bool integral_form = false;
    if (!is_decimal_literal(text, integral_form)) return std::nullopt;
    if (integral_form) {
        // Whole numbers are read as integers first, so an INTEGER column gets all 64 bits exactly,
        // without a detour through double.
        if (auto value = parse_signed_integer(text)) {
            if (type == schema::NumericType::Integer) return SqlValue(*value);
            return SqlValue(static_cast<double>(*value));
        }
        // Here the digits exceed 64 bits. An INTEGER column cannot hold them; for a REAL column
        // the text goes on to the floating-point read, where 100000000000000000000 becomes 1e20.
        if (type == schema::NumericType::Integer) return std::nullopt;
    }
    // front() is valid because the literal check has refused empty text. The plus goes because
    // std::from_chars does not accept one.
    std::string plain(text.front() == '+' ? text.substr(1) : text);
    double value = 0;
    auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // A value outside the range of double, such as 1e999, is left as text.
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    if (type == schema::NumericType::Real) return SqlValue(value);
    // For an INTEGER column "1e3" gives 1000 and "12.5" nothing. The bound is 2 to the 63rd:
    // casting a double that large to a 64-bit integer is undefined, so it is turned away before
    // the cast.
    if (value != std::trunc(value) || std::fabs(value) >= 9223372036854775808.0) {
        return std::nullopt;
    }
    return SqlValue(static_cast<std::int64_t>(value));
}

// The failure ends work on this one column and is not passed on; the pass continues.
void warn_normalize_failed(const schema::NumericColumn& entry, DbError error) {
    db_log().warn("normalize {}.{} ignoré (non bloquant): {}", entry.table, entry.column,
                  sql_error_text(std::move(error)));
}

// Reads all text values of the column into memory before the first update, so no row is changed
// while the SELECT is still walking the table. Values already stored as numbers are not read at
// all.
void normalize_column(Connection& connection, const schema::NumericColumn& entry) {
    struct StoredText {
        std::int64_t rowid;
        std::string text;
    };
    auto stmt = connection.prepare(fmt::format(
        "SELECT rowid, {0} FROM {1} WHERE typeof({0}) = 'text'", entry.column, entry.table));
    if (!stmt) return warn_normalize_failed(entry, std::move(stmt).error());
    auto rows = query_collect<StoredText>(*stmt, {}, [](Statement& row) -> DbResult<StoredText> {
        auto rowid = row.column_int64(0);
        if (!rowid) return std::move(rowid).error();
        auto text = row.column_text(1);
        if (!text) return std::move(text).error();
        return StoredText{*rowid, std::move(*text)};
    });
    if (!rows) return warn_normalize_failed(entry, std::move(rows).error());

    // Rows are found by rowid, so the schema entry needs to give no key column.
    const std::string update =
        fmt::format("UPDATE {} SET {} = ?1 WHERE rowid = ?2", entry.table, entry.column);
    for (const auto& row : *rows) {
        auto value = numeric_value(row.text, entry.type);
        // The value stays as it is, and the log gives the table, column, rowid and text needed to
        // find it by hand.
        if (!value) {
            db_log().warn(
                "normalize {}.{} de la ligne {} = « {} » : nombre mal formé, laissé en "
                "l'état (correction manuelle requise)",
                entry.table, entry.column, row.rowid, row.text);
            continue;
        }
        const SqlValue params[] = {*value, row.rowid};
        if (auto done = run(connection, update, params); !done) {
            // Stops at the first failed write: if SQLite has dropped the transaction, the next
            // update would commit alone. Rows converted before it keep their new values.
            return warn_normalize_failed(entry, std::move(done).error());
        }
    }
}

}  // namespace

Status<> normalize_numeric_texts(Connection& connection) {
    // A stored value that a CHECK forbids is kept as the number it stands for.
    const bool in_transaction = connection.in_transaction();
    (void)connection.exec("PRAGMA ignore_check_constraints = ON;");
    // The CHECK switch belongs to the connection, not to the transaction, so a rollback would not
    // restore it; the loop must always run on to the line that turns it off.
    for (const auto& entry : schema::kNumericColumns) {
        auto has = table_has_column(connection, entry.table, entry.column);
        // A table or column that the file lacks is passed over, and so is one whose lookup failed.
        if (!has || !*has) continue;
        normalize_column(connection, entry);
        // A break and not a return, so that the CHECK constraints are turned on again below.
        if (transaction_abandoned(connection, in_transaction)) break;
    }
    (void)connection.exec("PRAGMA ignore_check_constraints = OFF;");
    // Reports success even after a lost transaction; run_migration_pass notices the loss after the
    // step and fails the pass.
    return ok_status();
}

// ---- step 61 ----

Status<> repair_letter_o_amounts(Connection& connection) {
    const bool in_transaction = connection.in_transaction();
    struct StoredAmount {
        std::int64_t id;
        std::string text;
    };
    // The names are pasted into the SQL as they stand, so this list must hold literal column
    // names.
    for (std::string_view column : {std::string_view("price"), std::string_view("deposit")}) {
        // GLOB minds letter case, hence both letters in the class. It also picks up ordinary words
        // with an o, which the digit check below leaves alone.
        auto stmt = connection.prepare(
            fmt::format("SELECT id, {0} FROM repairs WHERE {0} GLOB '*[Oo]*'", column));
        // A query that cannot be prepared skips its column, while one that fails during reading
        // ends the pass.
        if (!stmt) continue;
        auto rows =
            query_collect<StoredAmount>(*stmt, {}, [](Statement& row) -> DbResult<StoredAmount> {
                auto id = row.column_int64(0);
                if (!id) return std::move(id).error();
                auto text = row.column_text(1);
                if (!text) return std::move(text).error();
                return StoredAmount{*id, std::move(*text)};
            });
        if (!rows) return step_failure(fmt::format("scan {}", column), std::move(rows).error());

        const std::string update = fmt::format("UPDATE repairs SET {} = ?1 WHERE id = ?2", column);
        for (const auto& row : *rows) {
            // Only a result of plain ASCII digits is written back. If a sign, a comma or a word is
            // left in it, the stored text stays and is logged.
            std::string fixed = letter_o_to_zero(trim_white_space(row.text));
            if (!all_ascii_digits(fixed)) {
                db_log().warn(
                    "repairs.{} de la fiche {} = « {} » : montant non numérique, laissé "
                    "en l'état (correction manuelle requise)",
                    column, row.id, row.text);
                continue;
            }
            // Bound as text, not as a number; the column's affinity decides how SQLite stores it.
            const SqlValue params[] = {std::string_view(fixed), row.id};
            if (auto done = run_step(connection, fmt::format("repair {}", column), update, params);
                !done) {
                return done;
            }
            // Taken for each row, so the audit entry carries the moment of its own correction.
            const std::string at = local_rfc3339(std::chrono::system_clock::now());
            const std::string details =
                fmt::format("{}: « {} » -> « {} »", column, row.text, fixed);
            const SqlValue audit[] = {std::string_view(at), row.id, std::string_view(details)};
            // Uses `run`, not run_step, because a failed audit entry does not undo the correction:
            // while the transaction stands, the loop goes on and the log line below still records
            // the change.
            auto audited =
                run(connection,
                    "INSERT INTO audit_log (at, actor, action, entity, entity_id, details) "
                    "VALUES (?1, 'migration-v22', 'repair', 'repair', ?2, ?3)",
                    audit);
            // With the transaction gone, the update of the next row would commit alone, so the
            // step ends here. The pass itself reports the loss.
            if (!audited && transaction_abandoned(connection, in_transaction)) return ok_status();
            db_log().warn("repairs.{} de la fiche {} corrigé : « {} » -> « {} »", column, row.id,
                          row.text, fixed);
        }
    }
    return ok_status();
}

}  // namespace tolvane::db

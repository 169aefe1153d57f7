/*
 * Keeps a register of customers with one row per phone, and reads it by search, by page, as a
 * count or newest id first. Writes go through customer_ensure_on, which trims both texts, refuses
 * blanks, and inserts or renames inside a transaction, either its own or the caller's. The search
 * and the filtered page apply the same matching rule, and both prepare the phone side of the term
 * with phone_term_of.
 */
#include "workspace/customers/customer_register.h"

#include <algorithm>
#include <utility>

#include "common/text.h"
#include "common/try.h"
#include "db/amounts.h"
#include "db/rows.h"
#include "db/write_transaction.h"

namespace tolvane::workspace {

namespace {

using db::SqlValue;

// Needs a unique constraint on phone. A known phone keeps its row and id and takes the new name:
// "Ana" then "Anna" under one phone leaves a single row, "Anna".
constexpr std::string_view kUpsertSql =
    "INSERT INTO customers (name, phone) VALUES (?1, ?2)\n"
    "  ON CONFLICT(phone) DO UPDATE SET name = excluded.name";
constexpr std::string_view kByPhoneSql = "SELECT id, name, phone FROM customers WHERE phone = ?1";
// The columns are lowered but the bound terms are not, so they must arrive in lower case. instr
// treats % and _ as plain characters, unlike LIKE. A phone stored as "+33 6-12" is compared as
// "33612".
constexpr std::string_view kSearchSql =
    "SELECT id, name, phone FROM customers\n"
    "  WHERE instr(lower(name), ?1) > 0\n"
    "  OR instr(lower(replace(replace(replace(phone, ' ', ''), '-', ''), '+', '')), ?2) > 0\n"
    "  ORDER BY id DESC LIMIT ?3";
constexpr std::string_view kCountSql = "SELECT COUNT(*) FROM customers";
constexpr std::string_view kRecentSql =
    "SELECT id, name, phone FROM customers ORDER BY id DESC LIMIT ?1";
constexpr std::string_view kAllSql = "SELECT id, name, phone FROM customers ORDER BY id DESC";

// The phone side of a search: the term's ASCII digits, the term itself
// when it has none.
std::string phone_term_of(const std::string& term) {
    // "06 12" becomes "0612" and so finds "06-12-34", whose separators the query strips. The
    // fallback matters because SQLite finds an empty string in any text: without it, a term such
    // as "ana" would match every phone.
    std::string digits = db::digits_only(term);
    return digits.empty() ? term : digits;
}

Result<CustomerRecord, CommandError> upsert_and_read(db::Connection& connection,
                                                     std::string_view name,
                                                     std::string_view phone) {
    const SqlValue values[] = {name, phone};
    TV_CHECK(lift(db::execute(connection, kUpsertSql, values)));
    // Reads back by phone rather than by last inserted id, since an update inserts no row. The
    // phone must be the same text that was just written.
    const SqlValue by_phone[] = {phone};
    return lift(db::query_row<CustomerRecord>(connection, kByPhoneSql, by_phone));
}

}  // namespace

Result<CustomerRecord, CommandError> customer_ensure_on(db::Connection& connection,
                                                        std::string_view name,
                                                        std::string_view phone) {
    const std::string_view trimmed_name = trim_white_space(name);
    const std::string_view trimmed_phone = trim_white_space(phone);
    if (trimmed_name.empty() || trimmed_phone.empty()) {
        return refusal(kCustomerNameAndPhoneRequired);
    }
    // SQLite does not nest transactions, so an open one is joined and its owner decides on the
    // commit. Otherwise the write and the read back share a new one.
    if (connection.in_transaction())
        return upsert_and_read(connection, trimmed_name, trimmed_phone);
    return db::in_write_transaction(
        connection, [&] { return upsert_and_read(connection, trimmed_name, trimmed_phone); });
}

Result<CustomerRecord, CommandError> customer_ensure(db::WorkspaceConnection workspace,
                                                     std::string name, std::string phone) {
    // Refuses blanks before a connection is opened. customer_ensure_on repeats the test because it
    // can also be called directly.
    if (trim_white_space(name).empty() || trim_white_space(phone).empty()) {
        return refusal(kCustomerNameAndPhoneRequired);
    }
    TV_TRY(opened, lift(workspace.open()));
    return customer_ensure_on(*opened, name, phone);
}

Result<std::vector<CustomerRecord>, CommandError> customers_directory_search(
    db::Connection& connection, std::string query, std::int64_t limit) {
    // A limit of 0 or less becomes 1; SQLite would take a negative LIMIT as no limit at all.
    const std::int64_t clamped = std::clamp<std::int64_t>(limit, 1, kCustomerSearchLimitMax);
    const std::string term = db::search_term(query);
    // A blank search finds nobody here, whereas customers_simple_list_page then lists everyone.
    if (term.empty()) return std::vector<CustomerRecord>{};
    const std::string phone_term = phone_term_of(term);
    const SqlValue values[] = {term, phone_term, clamped};
    return lift(db::query_all<CustomerRecord>(connection, kSearchSql, values));
}

Result<db::ListPage<CustomerRecord>, CommandError> customers_simple_list_page(
    db::Connection& connection, CustomersSimpleListFiltersDto filters, std::int64_t page,
    std::int64_t page_size) {
    db::ListConditions where = db::ListConditions::all_rows();
    const std::string term = db::search_term(filters.search);
    // Without a term no condition is added and the whole register is paged. The condition repeats
    // the rule of kSearchSql and should change with it; its unnumbered marks are filled in order,
    // the name term first and the phone term second.
    if (!term.empty()) {
        where.add(
            "(instr(lower(name), ?) > 0 OR instr(lower(replace(replace(replace(phone, ' ', "
            "''), '-', ''), '+', '')), ?) > 0)",
            {db::ListParam(term), db::ListParam(phone_term_of(term))});
    }
    return db::query_list_page<CustomerRecord>(
        connection, {.from = "customers", .select = "SELECT id, name, phone FROM customers"}, where,
        db::page_window(page, page_size));
}

Result<std::int64_t, CommandError> customers_count(db::Connection& connection) {
    return lift(db::query_int64(connection, kCountSql));
}

Result<std::vector<CustomerRecord>, CommandError> customers_recent(db::Connection& connection,
                                                                   std::int64_t limit) {
    // Raised to at least 1 for the same reason as in the search, but with no upper bound.
    const SqlValue values[] = {std::max<std::int64_t>(limit, 1)};
    return lift(db::query_all<CustomerRecord>(connection, kRecentSql, values));
}

// Loads the entire register into memory, without a limit.
Result<std::vector<CustomerRecord>, CommandError> customers_all(db::Connection& connection) {
    return lift(db::query_all<CustomerRecord>(connection, kAllSql));
}

}  // namespace tolvane::workspace

/*
 * Turns a list's filters into SQL text and the values bound to it. ListConditions grows two
 * vectors side by side, condition texts and parameters; the statement builders put the joined
 * texts after WHERE, and `values` hands out the parameters in the order they were added.
 * Placeholders are matched by position alone, so a method that adds a condition must add its
 * parameters in the same step. The page size and offset are bound after them.
 */
#include "db/list_page.h"

#include <limits>

#include "common/utf8.h"
#include "db/live_row.h"

namespace tolvane::db {

std::string search_term(std::string_view search) { return unicode_lower(trim_white_space(search)); }

PageWindow page_window(std::int64_t page, std::int64_t page_size) {
    PageWindow window;
    // A size of 0 or below gives 1 and 250 gives 100; the lower bound also keeps the division
    // below from dividing by zero.
    window.limit = page_size < 2 ? 1 : (page_size > 100 ? 100 : page_size);
    if (page >= 2) {
        constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
        const std::int64_t pages_before = page - 1;
        // Tested by division because the product itself could overflow, which is undefined for
        // signed integers. Page 3 of size 50 gives 2 x 50 = 100.
        window.offset = pages_before > kMax / window.limit ? kMax : pages_before * window.limit;
    }
    return window;
}

ListConditions ListConditions::live_rows() {
    ListConditions where;
    where.add(kLiveRow);
    return where;
}

ListConditions ListConditions::live_rows_of(FixedSql alias_dot) {
    // Pushed directly, since `add` takes only compile-time text and this condition is assembled at
    // run time.
    ListConditions where;
    where.conditions_.push_back(live_row_of(alias_dot.text()));
    return where;
}

ListConditions ListConditions::all_rows() {
    ListConditions where;
    where.add("1 = 1");
    return where;
}

void ListConditions::add(FixedSql condition, std::vector<ListParam> params) {
    conditions_.emplace_back(condition.text());
    for (ListParam& p : params) params_.push_back(std::move(p));
}

void ListConditions::add_contains_any(std::vector<ContainsTest> tests) {
    if (tests.empty()) return;
    // The parentheses keep the OR inside the " AND " join. Tests on "numero" and "client" give
    // "(instr(lower(numero), ?) > 0 OR instr(lower(client), ?) > 0)", with two needles bound in
    // that order. As `instr` knows no wildcards, a typed "%" matches only itself.
    std::string sql = "(";
    for (std::size_t i = 0; i < tests.size(); ++i) {
        if (i > 0) sql += " OR ";
        sql += "instr(lower(";
        sql += tests[i].expression.text();
        sql += "), ?) > 0";
        params_.push_back(std::move(tests[i].needle));
    }
    sql += ')';
    conditions_.push_back(std::move(sql));
}

void ListConditions::add_search(std::string_view search,
                                std::initializer_list<FixedSql> expressions) {
    std::string term = search_term(search);
    if (term.empty()) return;
    std::vector<ContainsTest> tests;
    tests.reserve(expressions.size());
    for (const FixedSql& e : expressions) tests.push_back(ContainsTest{e, term});
    add_contains_any(std::move(tests));
}

void ListConditions::add_status(std::string_view status) {
    const std::string_view trimmed = trim_white_space(status);
    if (trimmed.empty() || trimmed == "all") return;
    add("trim(lower(status)) = trim(lower(?))", {std::string(trimmed)});
}

void ListConditions::add_pay_type(std::string_view pay_type) {
    const std::string_view trimmed = trim_white_space(pay_type);
    if (trimmed != "daily" && trimmed != "monthly") return;
    add("pay_type = ?", {std::string(trimmed)});
}

void ListConditions::add_choice(FixedSql condition, std::string_view value) {
    const std::string_view trimmed = trim_white_space(value);
    if (trimmed.empty() || trimmed == kFilterAll) return;
    add(condition, {std::string(trimmed)});
}

void ListConditions::add_clause(std::optional<SearchClause> clause) {
    if (!clause) return;
    conditions_.push_back(std::move(clause->sql));
    for (std::string& p : clause->params) params_.push_back(std::move(p));
}

void ListConditions::add_folded_search(FixedSql columns, const std::vector<std::string>& tokens,
                                       const SupplierSide* suppliers) {
    if (suppliers == nullptr) {
        add_clause(build_match_clause(columns.text(), tokens));
        return;
    }
    const KeyedSide side{suppliers->key.text(), suppliers->ids};
    add_clause(build_match_clause(columns.text(), tokens, &side));
}

void ListConditions::add_supplier(FixedSql key, std::int64_t supplier_id) {
    if (supplier_id < 1) return;
    // Key "g.supplier_id" and id 7 give "g.supplier_id = ?" with 7 bound as an integer.
    conditions_.push_back(std::string(key.text()) + " = ?");
    params_.emplace_back(supplier_id);
}

// Adds no parentheses of its own, so a condition with a top-level OR must bring them, or the " AND
// " would bind to only one of its branches.
std::string ListConditions::sql() const {
    std::string out;
    for (std::size_t i = 0; i < conditions_.size(); ++i) {
        if (i > 0) out += " AND ";
        out += conditions_[i];
    }
    return out;
}

std::vector<SqlValue> ListConditions::values() const {
    std::vector<SqlValue> out;
    // The two spare places hold the page size and offset that a page query appends.
    out.reserve(params_.size() + 2);
    for (const ListParam& p : params_) out.push_back(sql_value_of(p));
    return out;
}

// Reads `from` even when the rows come from `joined_from`: conditions may name only tables found
// in `from`, and the join must neither drop nor repeat rows, or the total would disagree with the
// pages.
std::string list_count_sql(const ListQuery& query, const ListConditions& where) {
    std::string sql = "SELECT COUNT(*) FROM ";
    sql += query.from.text();
    if (!where.empty()) {
        sql += " WHERE ";
        sql += where.sql();
    }
    return sql;
}

std::string list_page_sql(const ListQuery& query, const ListConditions& where) {
    return list_page_sql(list_select_sql(query), query, where);
}

std::string list_page_sql(std::string_view select, const ListQuery& query,
                          const ListConditions& where) {
    // OFFSET comes after LIMIT, so the page size must be bound before the offset.
    return list_rows_sql(select, query, where, true) + " OFFSET ?";
}

std::string list_rows_sql(std::string_view select, const ListQuery& query,
                          const ListConditions& where, bool limited) {
    std::string sql(select);
    if (!where.empty()) {
        sql += " WHERE ";
        sql += where.sql();
    }
    sql += " ORDER BY ";
    sql += query.order_id.text();
    sql += " DESC";
    if (limited) sql += " LIMIT ?";
    return sql;
}

std::string list_select_sql(const ListQuery& query, std::string_view row_columns) {
    // A given `select` wins outright, leaving `columns`, `joined_from` and `row_columns` unread.
    // Without it, `from` "goods g" and `row_columns` "g.id" give "SELECT g.id FROM goods g"; one
    // of the two column lists must then be filled.
    if (!query.select.text().empty()) return std::string(query.select.text());
    const std::string_view columns =
        query.columns.text().empty() ? row_columns : query.columns.text();
    const std::string_view from =
        query.joined_from.text().empty() ? query.from.text() : query.joined_from.text();
    std::string sql = "SELECT ";
    sql += columns;
    sql += " FROM ";
    sql += from;
    return sql;
}

DbResult<std::int64_t> query_list_count(Connection& connection, const ListQuery& query,
                                        const ListConditions& where) {
    auto count = connection.prepare_cached(list_count_sql(query, where));
    if (!count) return std::move(count).error();
    return query_int64(*count, where.values());
}

}  // namespace tolvane::db

#pragma once

// Paged lists: the one result record (`ListPage`), the paging rule, the
// filter record shapes and their decoding, and the helpers that the list
// commands build their count and row queries with.
//
// A table-backed list command reads like this:
//
//   ListConditions where = ListConditions::live_rows();
//   where.add_search(filters.search, {"numero", "client"});
//   where.add_status(filters.status);
//   return query_list_page<FactureRowDto>(
//       connection, {.from = "factures", .select = kFactureSelect}, where,
//       page_window(page, page_size), read_facture_row);
//
// A stock list (goods, parts) searches folded words, the supplier's name
// among them, and reads its rows joined with the live supplier:
//
//   ListConditions where = ListConditions::live_rows_of("g.");
//   where.add_folded_search(kGoodsSearchColumns, tokens, &suppliers);
//   where.add_choice("trim(g.category) = trim(?)", filters.category);
//   where.add_if("g.buy_price >= ?", parse_price_filter(filters.min_buy_price));
//   where.add_supplier("g.supplier_id", filters.supplier_id);
//
// Every value the user typed travels as a bound parameter (a text, a 64-bit
// integer or a double); the SQL pieces (tables, columns, conditions) are
// `FixedSql`, which only a literal written in the program's source can
// become.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "common/decode.h"
#include "common/encode.h"
#include "common/json.h"
#include "common/result.h"
#include "common/text.h"
#include "db/rows.h"
#include "db/sqlite.h"
#include "db/text_fold.h"

namespace tolvane::db {

// The workspace snapshot's cut of a long list: every live row up to
// `kSnapshotAllUpTo`, beyond it the newest `kSnapshotRecent`.
inline constexpr std::int64_t kSnapshotAllUpTo = 4000;
inline constexpr std::int64_t kSnapshotRecent = 600;

// ---------------------------------------------------------------------------
// Text helpers shared by the list filters.

// The word of a filter's choice that narrows nothing ("all"), as the screens
// send it; an empty choice does the same.
inline constexpr std::string_view kFilterAll = "الكل";

// A search term as the plain list searches compare it: trimmed, then
// lower-cased by the full Unicode mapping. Empty when nothing is left.
std::string search_term(std::string_view search);

// ---------------------------------------------------------------------------
// Paging.

// The page size and offset of one page request.
struct PageWindow {
    std::int64_t limit = 1;
    std::int64_t offset = 0;
};

// Page size held to 1..100; offset (page - 1) x size from page 2 on, 0 for
// any page below 2. An offset beyond the 64-bit range saturates (that page
// is empty anyway).
PageWindow page_window(std::int64_t page, std::int64_t page_size);

// One page of a list and the number of rows that match over all pages.
template <class T>
struct ListPage {
    std::vector<T> items;
    std::int64_t total_count = 0;
};

// The members {items, totalCount} in this order. A list with totals of its
// own (suppliers, customers directory) appends them to these.
template <class T>
json::Object list_page_members(const ListPage<T>& page) {
    json::Object out;
    out.reserve(2);
    out.emplace_back("items", encode::to_value(page.items));
    out.emplace_back("totalCount", encode::to_value(page.total_count));
    return out;
}

template <class T>
json::Value to_json(const ListPage<T>& page) {
    return json::Value(list_page_members(page));
}

// ---------------------------------------------------------------------------
// Filter records of the plain lists: three shapes, every field a text that
// takes the empty text when absent. Each list has its own named record (the
// name appears in the decoding messages, "struct DeliveryNotesListFiltersDto");
// the records of one shape share one decoder. No field is trimmed or folded
// while decoding.

template <class Tag>
struct SearchFilters {
    std::string search;
};

template <class Tag>
struct SearchStatusFilters {
    std::string search;
    std::string status;
};

// The named records of the lists whose areas are still to come; each moves
// to its area's records header with the area, as the suppliers' record
// (suppliers_records.h), the repairs' (repair_filters.h) and the invoices'
// (invoice_records.h) did.
namespace filter_names {
struct CustomersSimple {
    static constexpr std::string_view name = "CustomersSimpleListFiltersDto";
};
struct DeliveryNotes {
    static constexpr std::string_view name = "DeliveryNotesListFiltersDto";
};
struct PurchaseOrders {
    static constexpr std::string_view name = "PurchaseOrdersListFiltersDto";
};
struct InventoryReceipts {
    static constexpr std::string_view name = "InventoryReceiptsListFiltersDto";
};
}  // namespace filter_names

using CustomersSimpleListFiltersDto = SearchFilters<filter_names::CustomersSimple>;
using DeliveryNotesListFiltersDto = SearchStatusFilters<filter_names::DeliveryNotes>;
using PurchaseOrdersListFiltersDto = SearchStatusFilters<filter_names::PurchaseOrders>;
using InventoryReceiptsListFiltersDto = SearchStatusFilters<filter_names::InventoryReceipts>;

// The decoders by their shape, for the glue and the LAN dispatcher alike:
// an object (known keys set their field, others ignored, a known key must
// hold a string), an array (fields by position, trailing ones may be left
// off, a longer array is refused) or nothing else.
template <class Tag>
decode::Decoded<SearchFilters<Tag>> list_filters_search(const json::Value& value);
template <class Tag>
decode::Decoded<SearchStatusFilters<Tag>> list_filters_search_status(const json::Value& value);

// ---------------------------------------------------------------------------
// Building the conditions of a list query.

// A piece of SQL written in the program's source: a table, a column, a
// column expression or a condition. The constructor runs at compile time
// only, so no text received at run time can become one.
class FixedSql {
  public:
    consteval FixedSql(const char* text) : text_(text) {}
    consteval FixedSql(std::string_view text) : text_(text) {}
    constexpr std::string_view text() const { return text_; }

  private:
    std::string_view text_;
};

// One substring test of a search: `instr(lower(<expression>), ?) > 0` with
// the needle bound.
struct ContainsTest {
    FixedSql expression;
    std::string needle;
};

// A value bound to one `?` of a list condition: a text, a 64-bit integer
// or a double, owned by the conditions as a write's stored value is.
using ListParam = StoredValue;

// The supplier side of a stock list (goods, parts). Each row names its
// supplier by `key` ("g.supplier_id"); a search word also finds the rows of
// the suppliers whose name holds it, `ids` listing those suppliers for each
// word, in word order (the area reads them from the suppliers' names
// beforehand, so the search needs no lookup a row).
struct SupplierSide {
    FixedSql key;
    std::vector<std::vector<std::int64_t>> ids;
};

// The WHERE conditions of a list and their bound values, in order; joined
// with " AND ".
class ListConditions {
  public:
    // No condition at all (the whole table).
    ListConditions() = default;
    // Starts with the live-row test "COALESCE(deleted_at, '') = ''".
    static ListConditions live_rows();
    // Starts with the live-row test of a qualified table ("g." gives
    // "COALESCE(g.deleted_at, '') = ''").
    static ListConditions live_rows_of(FixedSql alias_dot);
    // Starts with the always-true "1 = 1" (the customers table has no soft
    // delete).
    static ListConditions all_rows();

    // A condition with one `?` per parameter, bound in order.
    void add(FixedSql condition, std::vector<ListParam> params = {});
    // A condition of one `?` bound to `value`; nothing without a value (a
    // price bound that does not read as a number).
    template <class V>
    void add_if(FixedSql condition, std::optional<V> value) {
        if (value) add(condition, {ListParam(std::move(*value))});
    }
    // "(test OR test ...)"; nothing when `tests` is empty.
    void add_contains_any(std::vector<ContainsTest> tests);
    // The plain search: the trimmed, lower-cased term against each
    // expression, the term bound once per expression; nothing for a blank
    // search.
    void add_search(std::string_view search, std::initializer_list<FixedSql> expressions);
    // `trim(lower(status)) = trim(lower(?))` with the trimmed value; nothing
    // when the trimmed value is empty or exactly "all".
    void add_status(std::string_view status);
    // `pay_type = ?` when the trimmed value is exactly "daily" or "monthly";
    // nothing otherwise.
    void add_pay_type(std::string_view pay_type);
    // A choice of the screens' drop-down lists: `condition` with the trimmed
    // value bound once; nothing when the trimmed value is empty or the
    // all-word (kFilterAll).
    void add_choice(FixedSql condition, std::string_view value);
    // A clause that text_fold built (`build_search_clause`); nothing when it
    // built none.
    void add_clause(std::optional<SearchClause> clause);
    // The folded-word search of the stock lists: every token (folded by
    // text_fold) stands in the row's search text, the `columns` joined by
    // single blanks, as a search token must, or, with a supplier side, a
    // token may instead name the row's supplier (see build_match_clause).
    // Nothing when there are no tokens.
    void add_folded_search(FixedSql columns, const std::vector<std::string>& tokens,
                           const SupplierSide* suppliers = nullptr);
    // `<key> = ?` for a chosen supplier; nothing for an id below 1 (any
    // supplier).
    void add_supplier(FixedSql key, std::int64_t supplier_id);

    bool empty() const { return conditions_.empty(); }
    // The conditions joined with " AND " ("" when there are none).
    std::string sql() const;
    // The bound values, in order; they view texts owned by this object.
    std::vector<SqlValue> values() const;

  private:
    std::vector<std::string> conditions_;
    std::vector<ListParam> params_;
};

// The fixed parts of a table-backed list query.
struct ListQuery {
    // What follows "SELECT COUNT(*) FROM " ("factures", "goods g").
    FixedSql from;
    // The row query up to its WHERE ("SELECT id, ... FROM factures"); when
    // empty, "SELECT <columns> FROM <joined_from>".
    FixedSql select = "";
    // The id the rows are ordered by, newest first ("id", "g.id").
    FixedSql order_id = "id";
    // The SELECT list when `select` is empty; when empty too, the row
    // description's list (select_list<T>).
    FixedSql columns = "";
    // The row query's FROM when `select` is empty; when empty, `from`. A
    // stock list joins its live supplier here for the supplier's name, and
    // its count reads `from` alone.
    FixedSql joined_from = "";
};

// The statement texts of a list query. The row queries start with `select`
// (the query up to its WHERE) and read newest first: a page ends with
// "LIMIT ? OFFSET ?", `list_rows_sql` with "LIMIT ?" for a limit, with
// nothing without one.
std::string list_count_sql(const ListQuery& query, const ListConditions& where);
std::string list_page_sql(const ListQuery& query, const ListConditions& where);
std::string list_page_sql(std::string_view select, const ListQuery& query,
                          const ListConditions& where);
std::string list_rows_sql(std::string_view select, const ListQuery& query,
                          const ListConditions& where, bool limited);
// The row query up to its WHERE: `select`, else "SELECT <columns or
// row_columns> FROM <joined_from or from>".
std::string list_select_sql(const ListQuery& query, std::string_view row_columns = {});

// The number of matching rows.
DbResult<std::int64_t> query_list_count(Connection& connection, const ListQuery& query,
                                        const ListConditions& where);

// Every matching row newest first, at most `limit` of them when there is
// one (held by the caller); the first row the reader refuses ends the read.
template <class T, class Reader>
DbResult<std::vector<T>> query_list_rows(Connection& connection, const ListQuery& query,
                                         const ListConditions& where,
                                         std::optional<std::int64_t> limit, Reader&& reader);

// Counts the matching rows, then reads the requested page newest first
// (the conditions' values, then the page size and the offset). Any database
// failure, a row the reader refuses included, gives the error's display
// text; no partial page is returned. A page beyond the last one has no
// items and the full count, and its rows are not read.
template <class T, class Reader>
Result<ListPage<T>, CommandError> query_list_page(Connection& connection, const ListQuery& query,
                                                  const ListConditions& where, PageWindow window,
                                                  Reader&& reader);

// The same for a record with a row description (db/rows.h): its columns are
// the SELECT list (unless the query gives its own) and `read_row<T>` reads
// each row.
template <class T>
Result<ListPage<T>, CommandError> query_list_page(Connection& connection, const ListQuery& query,
                                                  const ListConditions& where, PageWindow window);

}  // namespace tolvane::db

// ---------------------------------------------------------------------------
// Records and templates.

namespace tolvane::decode {

template <class Tag>
struct Record<db::SearchFilters<Tag>> {
    static constexpr std::string_view name = Tag::name;
    static constexpr auto fields =
        std::make_tuple(field("search", &db::SearchFilters<Tag>::search, Default{}));
};

template <class Tag>
struct Record<db::SearchStatusFilters<Tag>> {
    static constexpr std::string_view name = Tag::name;
    static constexpr auto fields =
        std::make_tuple(field("search", &db::SearchStatusFilters<Tag>::search, Default{}),
                        field("status", &db::SearchStatusFilters<Tag>::status, Default{}));
};

}  // namespace tolvane::decode

namespace tolvane::db {

template <class Tag>
decode::Decoded<SearchFilters<Tag>> list_filters_search(const json::Value& value) {
    return decode::read_record<SearchFilters<Tag>>(value);
}

template <class Tag>
decode::Decoded<SearchStatusFilters<Tag>> list_filters_search_status(const json::Value& value) {
    return decode::read_record<SearchStatusFilters<Tag>>(value);
}

namespace list_detail {

template <class T, class Reader>
DbResult<std::vector<T>> collect_rows(Connection& connection, const std::string& sql,
                                      std::span<const SqlValue> values, Reader&& reader) {
    auto select = connection.prepare_cached(sql);
    if (!select) return std::move(select).error();
    return query_collect<T>(*select, values, std::forward<Reader>(reader));
}

template <class T, class Reader>
Result<ListPage<T>, CommandError> run_list_page(Connection& connection, const ListQuery& query,
                                                const std::string& select,
                                                const ListConditions& where, PageWindow window,
                                                Reader&& reader) {
    ListPage<T> page;
    auto total = query_list_count(connection, query, where);
    if (!total) return to_command_error(std::move(total).error());
    page.total_count = *total;
    // Nothing on or past the last page: the page query would step over
    // every matching row to find none.
    if (page.total_count <= window.offset) return page;
    std::vector<SqlValue> values = where.values();
    values.emplace_back(window.limit);
    values.emplace_back(window.offset);
    auto rows = collect_rows<T>(connection, list_page_sql(select, query, where), values,
                                std::forward<Reader>(reader));
    if (!rows) return to_command_error(std::move(rows).error());
    page.items = std::move(rows).value();
    return page;
}

}  // namespace list_detail

template <class T, class Reader>
DbResult<std::vector<T>> query_list_rows(Connection& connection, const ListQuery& query,
                                         const ListConditions& where,
                                         std::optional<std::int64_t> limit, Reader&& reader) {
    std::vector<SqlValue> values = where.values();
    if (limit) values.emplace_back(*limit);
    return list_detail::collect_rows<T>(
        connection, list_rows_sql(list_select_sql(query), query, where, limit.has_value()), values,
        std::forward<Reader>(reader));
}

template <class T, class Reader>
Result<ListPage<T>, CommandError> query_list_page(Connection& connection, const ListQuery& query,
                                                  const ListConditions& where, PageWindow window,
                                                  Reader&& reader) {
    return list_detail::run_list_page<T>(connection, query, list_select_sql(query), where, window,
                                         std::forward<Reader>(reader));
}

template <class T>
Result<ListPage<T>, CommandError> query_list_page(Connection& connection, const ListQuery& query,
                                                  const ListConditions& where, PageWindow window) {
    return list_detail::run_list_page<T>(
        connection, query, list_select_sql(query, select_list<T>()), where, window, &read_row<T>);
}

}  // namespace tolvane::db

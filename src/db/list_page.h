#pragma once

// Paged lists: the one result record (`ListPage`), the paging rule, the
// shared filter records and their decoding, and the helpers that the list
// commands build their count and page queries with.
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
// Every text the user typed travels as a bound parameter; the SQL pieces
// (tables, columns, conditions) are `FixedSql`, which only a literal written
// in the program's source can become.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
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
// name appears in the decoding messages, "struct FacturesListFiltersDto");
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

template <class Tag>
struct SearchPayTypeFilters {
    std::string search;
    std::string pay_type;  // "payType"
};

namespace filter_names {
struct Suppliers {
    static constexpr std::string_view name = "SuppliersListFiltersDto";
};
struct CustomersSimple {
    static constexpr std::string_view name = "CustomersSimpleListFiltersDto";
};
struct Factures {
    static constexpr std::string_view name = "FacturesListFiltersDto";
};
struct Proformas {
    static constexpr std::string_view name = "ProformasListFiltersDto";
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
struct Employees {
    static constexpr std::string_view name = "EmployeesListFiltersDto";
};
}  // namespace filter_names

using SuppliersListFiltersDto = SearchFilters<filter_names::Suppliers>;
using CustomersSimpleListFiltersDto = SearchFilters<filter_names::CustomersSimple>;
using FacturesListFiltersDto = SearchStatusFilters<filter_names::Factures>;
using ProformasListFiltersDto = SearchStatusFilters<filter_names::Proformas>;
using DeliveryNotesListFiltersDto = SearchStatusFilters<filter_names::DeliveryNotes>;
using PurchaseOrdersListFiltersDto = SearchStatusFilters<filter_names::PurchaseOrders>;
using InventoryReceiptsListFiltersDto = SearchStatusFilters<filter_names::InventoryReceipts>;
using EmployeesListFiltersDto = SearchPayTypeFilters<filter_names::Employees>;

// The repair list's filters (also those of the repair statistics). Every
// field optional; texts are trimmed by the rules that use them. Unlike the
// plain filter records, an object that names a key twice is refused.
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

// The decoders by their shape, for the glue and the LAN dispatcher alike:
// an object (known keys set their field, others ignored, a known key must
// hold a string), an array (fields by position, trailing ones may be left
// off, a longer array is refused) or nothing else.
template <class Tag>
decode::Decoded<SearchFilters<Tag>> list_filters_search(const json::Value& value);
template <class Tag>
decode::Decoded<SearchStatusFilters<Tag>> list_filters_search_status(const json::Value& value);
template <class Tag>
decode::Decoded<SearchPayTypeFilters<Tag>> list_filters_search_pay_type(const json::Value& value);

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
    void add(FixedSql condition, std::vector<std::string> params = {});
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
    // The folded token search of the goods and parts lists: the clause that
    // `build_search_clause` made; nothing when it made none.
    void add_clause(std::optional<SearchClause> clause);

    bool empty() const { return conditions_.empty(); }
    // The conditions joined with " AND " ("" when there are none).
    std::string sql() const;
    // The bound values, in order; they view texts owned by this object.
    std::vector<SqlValue> values() const;

  private:
    std::vector<std::string> conditions_;
    std::vector<std::string> params_;
};

// The fixed parts of a table-backed list query.
struct ListQuery {
    // What follows "SELECT COUNT(*) FROM " ("factures", "goods g").
    FixedSql from;
    // The page query up to its WHERE ("SELECT id, ... FROM factures"); when
    // empty, the row description's list: "SELECT <select_list<T>> FROM
    // <from>".
    FixedSql select = "";
    // The id the rows are ordered by, newest first ("id", "g.id").
    FixedSql order_id = "id";
};

// The two statement texts of a list query; the page query starts with
// `select` (the query up to its WHERE).
std::string list_count_sql(const ListQuery& query, const ListConditions& where);
std::string list_page_sql(const ListQuery& query, const ListConditions& where);
std::string list_page_sql(std::string_view select, const ListQuery& query,
                          const ListConditions& where);

// Counts the matching rows, then reads the requested page newest first
// (the conditions' values, then the page size and the offset). Any database
// failure, a row the reader refuses included, gives the error's display
// text; no partial page is returned. A page beyond the last one has no
// items and the full count.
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

template <class Tag>
struct Record<db::SearchPayTypeFilters<Tag>> {
    static constexpr std::string_view name = Tag::name;
    static constexpr auto fields =
        std::make_tuple(field("search", &db::SearchPayTypeFilters<Tag>::search, Default{}),
                        field("payType", &db::SearchPayTypeFilters<Tag>::pay_type, Default{}));
};

template <>
struct Record<db::RepairListFiltersDto> {
    using R = db::RepairListFiltersDto;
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

namespace tolvane::db {

template <class Tag>
decode::Decoded<SearchFilters<Tag>> list_filters_search(const json::Value& value) {
    return decode::read_record<SearchFilters<Tag>>(value);
}

template <class Tag>
decode::Decoded<SearchStatusFilters<Tag>> list_filters_search_status(const json::Value& value) {
    return decode::read_record<SearchStatusFilters<Tag>>(value);
}

template <class Tag>
decode::Decoded<SearchPayTypeFilters<Tag>> list_filters_search_pay_type(const json::Value& value) {
    return decode::read_record<SearchPayTypeFilters<Tag>>(value);
}

namespace list_detail {

template <class T, class Reader>
Result<ListPage<T>, CommandError> run_list_page(Connection& connection,
                                                const std::string& count_sql,
                                                const std::string& page_sql,
                                                const ListConditions& where, PageWindow window,
                                                Reader&& reader) {
    std::vector<SqlValue> values = where.values();
    ListPage<T> page;
    {
        auto count = connection.prepare(count_sql);
        if (!count) return to_command_error(std::move(count).error());
        auto total = query_int64(*count, values);
        if (!total) return to_command_error(std::move(total).error());
        page.total_count = *total;
    }
    values.emplace_back(window.limit);
    values.emplace_back(window.offset);
    auto select = connection.prepare(page_sql);
    if (!select) return to_command_error(std::move(select).error());
    auto rows = query_collect<T>(*select, values, std::forward<Reader>(reader));
    if (!rows) return to_command_error(std::move(rows).error());
    page.items = std::move(rows).value();
    return page;
}

}  // namespace list_detail

template <class T, class Reader>
Result<ListPage<T>, CommandError> query_list_page(Connection& connection, const ListQuery& query,
                                                  const ListConditions& where, PageWindow window,
                                                  Reader&& reader) {
    return list_detail::run_list_page<T>(connection, list_count_sql(query, where),
                                         list_page_sql(query, where), where, window,
                                         std::forward<Reader>(reader));
}

template <class T>
Result<ListPage<T>, CommandError> query_list_page(Connection& connection, const ListQuery& query,
                                                  const ListConditions& where, PageWindow window) {
    std::string select(query.select.text());
    if (select.empty()) {
        select = "SELECT " + select_list<T>() + " FROM " + std::string(query.from.text());
    }
    return list_detail::run_list_page<T>(connection, list_count_sql(query, where),
                                         list_page_sql(select, query, where), where, window,
                                         &read_row<T>);
}

}  // namespace tolvane::db

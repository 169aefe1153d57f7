/*
 * Turns a typed search into SQL over live suppliers, once as a counted page with debts and once as
 * a short capped result. Both paths normalize the input through db::search_term, then derive a
 * second needle for the phone columns, so text and phones are matched by different values. The
 * list path writes before it reads, since it links debts first; the search path is a single bound
 * SELECT.
 */
#include "workspace/suppliers/lists/supplier_lists.h"

#include <algorithm>
#include <utility>

#include "common/try.h"
#include "db/list_page.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "workspace/debts/supplier_payables.h"

namespace tolvane::workspace {

namespace {

// A phone column with its spaces, "-", "+" and "." taken out; NULL reads as
// empty. The stored phone is never rewritten.
#define TV_STRIPPED_PHONE(column)                                                       \
    "replace(replace(replace(replace(COALESCE(" column ",''), ' ', ''), '-', ''), '+', " \
    "''), '.', '')"

// The fourteen register columns, then the supplier's open debt.
constexpr db::ListQuery kListQuery{
    .from = "suppliers",
    .columns = "id, name, phone, phone_fix, email, address, rc, nif, ai, nis, bank, rib, notes, "
               "COALESCE(row_version, 0) AS row_version, (SELECT COALESCE(SUM(d.amount), 0.0) "
               "FROM debts d WHERE " TV_OPEN_SUPPLIER_DEBT("suppliers.id") ") AS outstanding",
};

// Selects the register columns of kListQuery in the same order, without the debt sum. ?1 is the
// text term, ?2 the phone needle and ?3 the row limit, the order of params in suppliers_search.
constexpr std::string_view kSearchSql =
    "SELECT id, name, phone, phone_fix, email, address, rc, nif, ai, nis, bank, rib, notes, "
    "COALESCE(row_version, 0) FROM suppliers WHERE " TV_LIVE_ROW
    " AND (instr(lower(name), ?1) > 0 OR instr(lower(COALESCE(email,'')), ?1) > 0 OR "
    "instr(lower(COALESCE(address,'')), ?1) > 0 OR instr(lower(COALESCE(rc,'')), ?1) > 0 OR "
    "instr(lower(COALESCE(nif,'')), ?1) > 0 OR instr(lower(" TV_STRIPPED_PHONE("phone")
    "), ?2) > 0 OR instr(lower(" TV_STRIPPED_PHONE("phone_fix") "), ?2) > 0) "
    "ORDER BY id DESC LIMIT ?3";

constexpr std::int64_t kSearchLimitMax = 80;

// Conditions for the list and its count: live rows alone for a blank search, otherwise live rows
// where at least one listed column contains its needle.
db::ListConditions list_conditions(std::string_view search) {
    db::ListConditions where = db::ListConditions::live_rows();
    const std::string term = db::search_term(search);
    if (term.empty()) return where;
    const std::string needle = supplier_phone_needle(term);
    where.add_contains_any({
        {"name", term},
        {"COALESCE(email,'')", term},
        {"COALESCE(address,'')", term},
        {"COALESCE(notes,'')", term},
        {"COALESCE(rc,'')", term},
        {"COALESCE(nif,'')", term},
        {"COALESCE(ai,'')", term},
        {"COALESCE(nis,'')", term},
        {"COALESCE(bank,'')", term},
        {"COALESCE(rib,'')", term},
        {TV_STRIPPED_PHONE("phone"), needle},
        {TV_STRIPPED_PHONE("phone_fix"), needle},
    });
    return where;
}

}  // namespace

// "055 51" gives "05551", which is found in a stored "05.55-12 34" once that is stripped to
// "05551234". A mixed term such as "rue 12" searches the phones for "12". A non-empty term never
// gives an empty needle.
std::string supplier_phone_needle(std::string_view term) {
    std::string digits;
    for (char c : term) {
        if (c >= '0' && c <= '9') digits += c;
    }
    return digits.empty() ? std::string(term) : digits;
}

Result<SuppliersListPage, CommandError> suppliers_list_page(db::Connection& connection,
                                                            SuppliersListFiltersDto filters,
                                                            std::int64_t page,
                                                            std::int64_t page_size) {
    // Linking must come first, so that the shop total and each row's outstanding sum both read the
    // debts as this call leaves them.
    TV_CHECK(supplier_debts_link(connection));
    TV_TRY(payable, suppliers_payable_sum_as_linked(connection));
    TV_TRY(listed, (db::query_list_page<SupplierDto>(
                       connection, kListQuery, list_conditions(filters.search),
                       db::page_window(page, page_size),
                       &db::read_row<SupplierDto, SupplierListColumns>)));
    return SuppliersListPage{std::move(listed.items), listed.total_count, payable};
}

Result<std::vector<SupplierDto>, CommandError> suppliers_search(db::Connection& connection,
                                                                const std::string& query,
                                                                std::int64_t limit) {
    // A limit of 0 or -5 becomes 1 and 500 becomes 80. SQLite takes a negative LIMIT as no limit,
    // so the lower bound matters too.
    const std::int64_t held = std::clamp<std::int64_t>(limit, 1, kSearchLimitMax);
    const std::string term = db::search_term(query);
    // instr finds an empty needle in any text, so without this return a blank query would match
    // every live supplier.
    if (term.empty()) return std::vector<SupplierDto>{};
    const std::string needle = supplier_phone_needle(term);
    const db::SqlValue params[] = {term, needle, held};
    return lift(db::query_all<SupplierDto>(connection, kSearchSql, params));
}

}  // namespace tolvane::workspace

#pragma once

// The suppliers list and the supplier search. Both read live suppliers
// newest (the highest id) first and compare a search term trimmed of
// Unicode white space and lower-cased by the full Unicode mapping against
// columns lower-cased by SQL (ASCII letters only). A phone is compared
// with its spaces, "-", "+" and "." taken out, against the term's ASCII
// digits when it has any, else against the term itself.

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/decode.h"
#include "common/result.h"
#include "db/sqlite.h"
#include "workspace/suppliers/suppliers_records.h"

namespace tolvane::workspace {

// The reply of the suppliers list: one page of suppliers with their open
// debt, the number that match over all pages, and the open supplier debts
// of the whole shop (whatever the search and the page).
struct SuppliersListPage {
    std::vector<SupplierDto> items;
    std::int64_t total_count = 0;
    double payable_total = 0.0;
};

// The needle the phones are searched with: the ASCII digits of the term,
// in order, when it has at least one; else the term unchanged.
std::string supplier_phone_needle(std::string_view term);

// Command `suppliers_list_page` {filters, page, pageSize}. Links the
// supplier debts that have no supplier yet (one pass per call, which
// writes nothing when there is none to link; links made stay when a later
// step fails), then sums the shop's open supplier debts, counts the
// matching suppliers and reads the page. The search looks in the name,
// e-mail, address, notes, the four legal identifiers, bank, RIB and both
// phones. Page size held to 1..100, a page below 2 read as 1; an offset
// past the end gives no rows and the full count.
Result<SuppliersListPage, CommandError> suppliers_list_page(db::Connection& connection,
                                                            SuppliersListFiltersDto filters,
                                                            std::int64_t page,
                                                            std::int64_t page_size);

// Command `suppliers_search` {query, limit}: at most `limit` (held to
// 1..80) live suppliers whose name, e-mail, address, RC, NIF or one of the
// two phones match; `outstanding` 0 in each. A blank query returns no
// supplier without a statement. Links nothing.
Result<std::vector<SupplierDto>, CommandError> suppliers_search(db::Connection& connection,
                                                                const std::string& query,
                                                                std::int64_t limit);

}  // namespace tolvane::workspace

namespace tolvane::decode {

template <>
struct Record<workspace::SuppliersListPage> {
    using R = workspace::SuppliersListPage;
    static constexpr std::string_view name = "SuppliersListPage";
    static constexpr auto fields =
        std::make_tuple(field("items", &R::items), field("totalCount", &R::total_count),
                        field("payableTotal", &R::payable_total));
};

}  // namespace tolvane::decode

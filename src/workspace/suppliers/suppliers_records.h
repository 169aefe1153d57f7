#pragma once

// The supplier record: its wire description (`decode::Record`, which also
// writes it) and its row description over `suppliers` (how each column is
// read and stored), with the second one of the list page's rows; the
// filters of the supplier list.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "common/decode.h"
#include "common/encode.h"
#include "common/json.h"
#include "db/list_page.h"
#include "db/rows.h"

namespace tolvane::workspace {

// One supplier as exchanged with the pages and over the LAN. `outstanding`
// (the supplier's open supplier debt, in dinars) is filled only by the rows
// of the supplier list page; every other reply carries 0, and no operation
// reads an incoming value.
struct SupplierDto {
    std::int64_t id = 0;
    std::string name;
    std::string phone;
    std::string phone_fix;
    std::string email;
    std::string address;
    std::string rc;
    std::string nif;
    std::string ai;
    std::string nis;
    std::string bank;
    std::string rib;
    std::string notes;
    std::int64_t row_version = 0;
    double outstanding = 0.0;
};

// The filters of the supplier list: the plain search-shape record (a
// search text, empty when absent), named "SuppliersListFiltersDto" in the
// decoding messages.
struct SuppliersFiltersName {
    static constexpr std::string_view name = "SuppliersListFiltersDto";
};
using SuppliersListFiltersDto = db::SearchFilters<SuppliersFiltersName>;

}  // namespace tolvane::workspace

namespace tolvane::decode {

// Only `id` and `name` are required; null is refused everywhere; a key
// given twice is refused. Also read from an array of 2 to 15 values.
template <>
struct Record<workspace::SupplierDto> {
    using R = workspace::SupplierDto;
    static constexpr std::string_view name = "SupplierDto";
    static constexpr Repeated repeated = Repeated::Refuse;
    static constexpr auto fields = std::make_tuple(
        field("id", &R::id), field("name", &R::name), field("phone", &R::phone, Default{}),
        field("phoneFix", &R::phone_fix, Default{}), field("email", &R::email, Default{}),
        field("address", &R::address, Default{}), field("rc", &R::rc, Default{}),
        field("nif", &R::nif, Default{}), field("ai", &R::ai, Default{}),
        field("nis", &R::nis, Default{}), field("bank", &R::bank, Default{}),
        field("rib", &R::rib, Default{}), field("notes", &R::notes, Default{}),
        field("rowVersion", &R::row_version, Default{}),
        field("outstanding", &R::outstanding, Default{}));
};

// The members of an object are read in the byte order of their keys, not
// in the order written, so that of two bad members the one whose key sorts
// first is reported, whatever order the sender used.
template <>
struct Decoder<workspace::SupplierDto> {
    static Decoded<workspace::SupplierDto> read(const json::Value& v) {
        if (!v.is_object()) return read_record<workspace::SupplierDto>(v);
        json::Object members = v.as_object();
        std::stable_sort(
            members.begin(), members.end(),
            [](const json::Member& a, const json::Member& b) { return a.first < b.first; });
        return read_record<workspace::SupplierDto>(json::Value(std::move(members)));
    }
};

}  // namespace tolvane::decode

namespace tolvane::workspace {

// The open supplier debt of a list row: an integer or a real as a double;
// NULL, any other storage class, or a row without the column, 0.
db::DbResult<double> supplier_outstanding_column(const db::Statement& row, int index);

// The fourteen columns every supplier statement selects. A write stores the
// twelve texts, each trimmed of Unicode white space; the row version is
// raised by the update's own SQL. `name` is read as a strict text, the
// other texts read NULL as empty.
namespace supplier_columns {
using R = SupplierDto;
using db::column;
using db::trimmed;
using db::Written;
inline constexpr db::ColumnReader<std::string> kText = &db::text_or_empty;
inline constexpr auto kAll = std::make_tuple(
    column("id", &R::id), column("name", &R::name).stored(Written::Always, trimmed),
    column("phone", &R::phone, kText).stored(Written::Always, trimmed),
    column("phone_fix", &R::phone_fix, kText).stored(Written::Always, trimmed),
    column("email", &R::email, kText).stored(Written::Always, trimmed),
    column("address", &R::address, kText).stored(Written::Always, trimmed),
    column("rc", &R::rc, kText).stored(Written::Always, trimmed),
    column("nif", &R::nif, kText).stored(Written::Always, trimmed),
    column("ai", &R::ai, kText).stored(Written::Always, trimmed),
    column("nis", &R::nis, kText).stored(Written::Always, trimmed),
    column("bank", &R::bank, kText).stored(Written::Always, trimmed),
    column("rib", &R::rib, kText).stored(Written::Always, trimmed),
    column("notes", &R::notes, kText).stored(Written::Always, trimmed),
    column("row_version", &R::row_version).coalesced("0"));
}  // namespace supplier_columns

// The rows of the supplier list page: the fourteen columns, then the
// supplier's open debt as a fifteenth column named `outstanding`.
struct SupplierListColumns {
    static constexpr auto columns = std::tuple_cat(
        supplier_columns::kAll,
        std::make_tuple(db::column("outstanding", &SupplierDto::outstanding,
                                   &supplier_outstanding_column)));
};

}  // namespace tolvane::workspace

template <>
struct tolvane::db::Row<tolvane::workspace::SupplierDto> {
    static constexpr std::string_view table = "suppliers";
    static constexpr auto columns = workspace::supplier_columns::kAll;
};

namespace tolvane::workspace {

// The record as the LAN replies carry it: the fifteen keys in field order.
inline json::Value supplier_dto_to_json(const SupplierDto& supplier) {
    return encode::to_value(supplier);
}

}  // namespace tolvane::workspace

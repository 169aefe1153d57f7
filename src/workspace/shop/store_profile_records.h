#pragma once

// The shop profile: the shop's name, fiscal identifiers, address, phone,
// fax, e-mail and logo that documents and prints carry. `StoreProfileDto`
// is the record the pages exchange, with its wire description;
// `StoreProfileRow` is the single row of `store_profile` (id 1), whose
// logo is a file of the data folder named by the row's extension.

#include <string>
#include <string_view>
#include <tuple>

#include "common/decode.h"
#include "db/rows.h"

namespace tolvane::workspace {

struct StoreProfileDto {
    std::string store_name;
    std::string nif;
    std::string rc;
    std::string ai;
    std::string nis;
    std::string address;
    std::string phone;
    std::string fax;
    std::string email;
    // The logo as a data URL, or the empty text (on a save: keep the
    // stored logo, unless `logo_removed`).
    std::string logo_data_url;
    // On a save with no new logo: remove the stored one. Always false in
    // replies.
    bool logo_removed = false;
};

// The stored texts and the logo's file extension ('' without a logo).
struct StoreProfileRow {
    std::string store_name;
    std::string nif;
    std::string rc;
    std::string ai;
    std::string nis;
    std::string address;
    std::string phone;
    std::string fax;
    std::string email;
    std::string logo_ext;
};

}  // namespace tolvane::workspace

namespace tolvane::decode {

// Every key but `logoRemoved` (false when absent) is required; keys the
// record does not know are ignored. Written with all eleven keys in this
// order.
template <>
struct Record<workspace::StoreProfileDto> {
    using R = workspace::StoreProfileDto;
    static constexpr std::string_view name = "StoreProfileDto";
    static constexpr auto fields = std::make_tuple(
        field("storeName", &R::store_name), field("nif", &R::nif), field("rc", &R::rc),
        field("ai", &R::ai), field("nis", &R::nis), field("address", &R::address),
        field("phone", &R::phone), field("fax", &R::fax), field("email", &R::email),
        field("logoDataUrl", &R::logo_data_url), field("logoRemoved", &R::logo_removed, Default{}));
};

}  // namespace tolvane::decode

namespace tolvane::db {

// Every column read as text; a save stores the nine texts trimmed and the
// extension as decided.
template <>
struct Row<workspace::StoreProfileRow> {
    using R = workspace::StoreProfileRow;
    static constexpr std::string_view table = "store_profile";
    static constexpr auto columns =
        std::make_tuple(column("store_name", &R::store_name).stored(Written::OnUpdate, trimmed),
                        column("nif", &R::nif).stored(Written::OnUpdate, trimmed),
                        column("rc", &R::rc).stored(Written::OnUpdate, trimmed),
                        column("ai", &R::ai).stored(Written::OnUpdate, trimmed),
                        column("nis", &R::nis).stored(Written::OnUpdate, trimmed),
                        column("address", &R::address).stored(Written::OnUpdate, trimmed),
                        column("phone", &R::phone).stored(Written::OnUpdate, trimmed),
                        column("fax", &R::fax).stored(Written::OnUpdate, trimmed),
                        column("email", &R::email).stored(Written::OnUpdate, trimmed),
                        column("logo_ext", &R::logo_ext).stored(Written::OnUpdate));
};

}  // namespace tolvane::db

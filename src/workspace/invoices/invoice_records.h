#pragma once

// The invoice and proforma records: one row of `factures` or `proformas`
// each, as the invoice and proforma screens and the client stations
// exchange them. This header holds the stored words, `FactureRowDto` and
// `ProformaRowDto` with their wire descriptions (which also write them) and
// their row descriptions (the SELECT list of every read of whole rows), the
// filter records of the two lists, the invoice lines as the totals check
// reads them, and the reads of one live document by id.
//
// Neither document touches stock. Texts, words and amounts are taken as
// sent when a record is read; trimming, the word checks and the clamping of
// the rates belong to the saves.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/decode.h"
#include "db/list_page.h"
#include "db/rows.h"
#include "db/sqlite.h"

namespace tolvane::workspace {

// ---------------------------------------------------------------------------
// Stored words (French, lower case, no accents).

inline constexpr std::string_view kDocumentPending = "en_attente";
inline constexpr std::string_view kDocumentPaid = "payee";
inline constexpr std::string_view kDocumentCancelled = "annulee";

inline constexpr std::string_view kClientPerson = "particulier";
inline constexpr std::string_view kClientCompany = "entreprise";

// The payment mode of a record that names none, and of any unknown word.
inline constexpr std::string_view kDefaultPaymentMode = "especes";

// ---------------------------------------------------------------------------
// The records.

// One invoice. `id` below 1 in a save request is a new invoice;
// `row_version` is the version the editor read.
struct FactureRowDto {
    std::int64_t id = 0;
    std::string numero;
    std::string client;
    std::string client_type;
    std::string phone;
    std::string address;
    std::string nif;
    std::string rc;
    std::string ai;
    std::string nis;
    std::string date;
    // Declared total in DZD, taxes and stamp included.
    double total = 0.0;
    std::string status;
    // The lines as JSON text; only the totals check reads it.
    std::string items_json;
    std::string notes;
    std::string payment_mode{kDefaultPaymentMode};
    bool include_stamp = true;
    bool include_discount = true;
    bool include_other_tax = true;
    double discount_percent = 0.0;
    double tva_percent = 19.0;
    std::string footer_text;
    std::string other_tax_name;
    double other_tax_percent = 0.0;
    double timbre_amount = 0.0;
    std::int64_t row_version = 0;
};

// One proforma: the invoice's fields without the discount and other-tax
// switches (only their rates). Its stamp switch is off when the record
// leaves it out.
struct ProformaRowDto {
    std::int64_t id = 0;
    std::string numero;
    std::string client;
    std::string client_type;
    std::string phone;
    std::string address;
    std::string nif;
    std::string rc;
    std::string ai;
    std::string nis;
    std::string date;
    double total = 0.0;
    std::string status;
    // The lines as JSON text, stored and returned without being read.
    std::string items_json;
    std::string notes;
    std::string payment_mode{kDefaultPaymentMode};
    bool include_stamp = false;
    double discount_percent = 0.0;
    double tva_percent = 19.0;
    std::string footer_text;
    std::string other_tax_name;
    double other_tax_percent = 0.0;
    double timbre_amount = 0.0;
    std::int64_t row_version = 0;
};

// The filters of the two lists: a search text and a status word, both
// empty when absent, decoded by db::list_filters_search_status.
struct FacturesFiltersName {
    static constexpr std::string_view name = "FacturesListFiltersDto";
};
struct ProformasFiltersName {
    static constexpr std::string_view name = "ProformasListFiltersDto";
};
using FacturesListFiltersDto = db::SearchStatusFilters<FacturesFiltersName>;
using ProformasListFiltersDto = db::SearchStatusFilters<ProformasFiltersName>;

// One invoice line as the totals check sees it; an absent value is 0.
struct FactureItemRaw {
    double quantity = 0.0;
    double unit_price = 0.0;
};

// The lines of an invoice's items text, in their order: one JSON array
// (blanks around it allowed) whose elements are objects ("quantity" and
// "unitPrice", other keys passed over, either of the two given twice
// refused) or arrays ([quantity, unitPrice], at most two numbers). Nothing
// when the text is anything else; the check then does not apply.
std::optional<std::vector<FactureItemRaw>> facture_items_parse(std::string_view text);

// ---------------------------------------------------------------------------
// Reads of one live document, on the caller's connection. No live row is
// the database layer's "Query returned no rows"; a column of the wrong
// storage class is its column-type error.

db::DbResult<FactureRowDto> facture_by_id(db::Connection& connection, std::int64_t id);
db::DbResult<ProformaRowDto> proforma_by_id(db::Connection& connection, std::int64_t id);

// The SELECT lists with their table: "SELECT <columns> FROM factures",
// to which every read of whole invoice rows appends its condition.
const std::string& facture_select();
const std::string& proforma_select();

}  // namespace tolvane::workspace

namespace tolvane::decode {

// The first fifteen keys are required, the rest take the defaults of the
// table (the three switches true); null is refused everywhere, a default
// included. An object's members are read in the byte order of their names
// and, as in every argument object, a name given twice keeps its last
// value; the array form takes 15 to 26 values. Written with all 26 keys in
// this order.
template <>
struct Record<workspace::FactureRowDto> {
    using R = workspace::FactureRowDto;
    static constexpr std::string_view name = "FactureRowDto";
    static constexpr Repeated repeated = Repeated::LastWins;
    static constexpr MemberOrder member_order = MemberOrder::ByName;
    static constexpr auto fields = std::make_tuple(
        field("id", &R::id), field("numero", &R::numero), field("client", &R::client),
        field("clientType", &R::client_type), field("phone", &R::phone),
        field("address", &R::address), field("nif", &R::nif), field("rc", &R::rc),
        field("ai", &R::ai), field("nis", &R::nis), field("date", &R::date),
        field("total", &R::total), field("status", &R::status), field("itemsJson", &R::items_json),
        field("notes", &R::notes),
        field("paymentMode", &R::payment_mode, Default{workspace::kDefaultPaymentMode}),
        field("includeStamp", &R::include_stamp, Default{true}),
        field("includeDiscount", &R::include_discount, Default{true}),
        field("includeOtherTax", &R::include_other_tax, Default{true}),
        field("discountPercent", &R::discount_percent, Default{}),
        field("tvaPercent", &R::tva_percent, Default{19.0}),
        field("footerText", &R::footer_text, Default{}),
        field("otherTaxName", &R::other_tax_name, Default{}),
        field("otherTaxPercent", &R::other_tax_percent, Default{}),
        field("timbreAmount", &R::timbre_amount, Default{}),
        field("rowVersion", &R::row_version, Default{}));
};

// The invoice's reading with 24 fields: the stamp switch is false when
// absent, and `includeDiscount` / `includeOtherTax` are keys like any other
// it does not have. The array form takes 15 to 24 values.
template <>
struct Record<workspace::ProformaRowDto> {
    using R = workspace::ProformaRowDto;
    static constexpr std::string_view name = "ProformaRowDto";
    static constexpr Repeated repeated = Repeated::LastWins;
    static constexpr MemberOrder member_order = MemberOrder::ByName;
    static constexpr auto fields = std::make_tuple(
        field("id", &R::id), field("numero", &R::numero), field("client", &R::client),
        field("clientType", &R::client_type), field("phone", &R::phone),
        field("address", &R::address), field("nif", &R::nif), field("rc", &R::rc),
        field("ai", &R::ai), field("nis", &R::nis), field("date", &R::date),
        field("total", &R::total), field("status", &R::status), field("itemsJson", &R::items_json),
        field("notes", &R::notes),
        field("paymentMode", &R::payment_mode, Default{workspace::kDefaultPaymentMode}),
        field("includeStamp", &R::include_stamp, Default{false}),
        field("discountPercent", &R::discount_percent, Default{}),
        field("tvaPercent", &R::tva_percent, Default{19.0}),
        field("footerText", &R::footer_text, Default{}),
        field("otherTaxName", &R::other_tax_name, Default{}),
        field("otherTaxPercent", &R::other_tax_percent, Default{}),
        field("timbreAmount", &R::timbre_amount, Default{}),
        field("rowVersion", &R::row_version, Default{}));
};

// An invoice line read from its items text, where a repeated key is
// refused (the reader is handed Repeated::Refuse). Both values are 0 when
// absent, and an array line may stop early.
template <>
struct Record<workspace::FactureItemRaw> {
    using R = workspace::FactureItemRaw;
    static constexpr std::string_view name = "FactureItemRaw";
    static constexpr Repeated repeated = Repeated::Refuse;
    static constexpr auto fields = std::make_tuple(field("quantity", &R::quantity, Default{}),
                                                   field("unitPrice", &R::unit_price, Default{}));
};

}  // namespace tolvane::decode

namespace tolvane::db {

// The columns every read of whole invoice rows selects, each expression
// named after its column: texts added to the table after its creation read
// NULL as their default, the payment mode is trimmed and an empty one reads
// "especes", a switch is true when its integer is not 0 (NULL is 0), the
// amounts and rates are reals. `numero`, `client`, `date`, `status` and the
// two integers are read strictly. Nothing is written through it yet.
template <>
struct Row<workspace::FactureRowDto> {
    using R = workspace::FactureRowDto;
    static constexpr std::string_view table = "factures";
    static constexpr auto columns = std::make_tuple(
        column("id", &R::id), column("numero", &R::numero), column("client", &R::client),
        column("client_type", &R::client_type).coalesced("'particulier'"),
        column("phone", &R::phone).coalesced("''"), column("address", &R::address).coalesced("''"),
        column("nif", &R::nif).coalesced("''"), column("rc", &R::rc).coalesced("''"),
        column("ai", &R::ai).coalesced("''"), column("nis", &R::nis).coalesced("''"),
        column("date", &R::date),
        column("total", &R::total).read_as("CAST(total AS REAL) AS total"),
        column("status", &R::status), column("items_json", &R::items_json).coalesced("'[]'"),
        column("notes", &R::notes).coalesced("''"),
        column("payment_mode", &R::payment_mode)
            .read_as("COALESCE(NULLIF(trim(payment_mode), ''), 'especes') AS payment_mode"),
        column("include_stamp", &R::include_stamp, &flag_non_zero)
            .read_as("CASE WHEN COALESCE(include_stamp, 0) = 0 THEN 0 ELSE 1 END AS include_stamp"),
        column("include_discount", &R::include_discount, &flag_non_zero)
            .read_as("CASE WHEN COALESCE(include_discount, 0) = 0 THEN 0 ELSE 1 END AS "
                     "include_discount"),
        column("include_other_tax", &R::include_other_tax, &flag_non_zero)
            .read_as("CASE WHEN COALESCE(include_other_tax, 0) = 0 THEN 0 ELSE 1 END AS "
                     "include_other_tax"),
        column("discount_percent", &R::discount_percent)
            .read_as("CAST(COALESCE(discount_percent, 0) AS REAL) AS discount_percent"),
        column("tva_percent", &R::tva_percent)
            .read_as("CAST(COALESCE(tva_percent, 19) AS REAL) AS tva_percent"),
        column("footer_text", &R::footer_text).coalesced("''"),
        column("other_tax_name", &R::other_tax_name).coalesced("''"),
        column("other_tax_percent", &R::other_tax_percent)
            .read_as("CAST(COALESCE(other_tax_percent, 0) AS REAL) AS other_tax_percent"),
        column("timbre_amount", &R::timbre_amount)
            .read_as("CAST(COALESCE(timbre_amount, 0) AS REAL) AS timbre_amount"),
        column("row_version", &R::row_version).coalesced("0"));
};

// The proforma's columns, read as the invoice's.
template <>
struct Row<workspace::ProformaRowDto> {
    using R = workspace::ProformaRowDto;
    static constexpr std::string_view table = "proformas";
    static constexpr auto columns = std::make_tuple(
        column("id", &R::id), column("numero", &R::numero), column("client", &R::client),
        column("client_type", &R::client_type).coalesced("'particulier'"),
        column("phone", &R::phone).coalesced("''"), column("address", &R::address).coalesced("''"),
        column("nif", &R::nif).coalesced("''"), column("rc", &R::rc).coalesced("''"),
        column("ai", &R::ai).coalesced("''"), column("nis", &R::nis).coalesced("''"),
        column("date", &R::date),
        column("total", &R::total).read_as("CAST(total AS REAL) AS total"),
        column("status", &R::status), column("items_json", &R::items_json).coalesced("'[]'"),
        column("notes", &R::notes).coalesced("''"),
        column("payment_mode", &R::payment_mode)
            .read_as("COALESCE(NULLIF(trim(payment_mode), ''), 'especes') AS payment_mode"),
        column("include_stamp", &R::include_stamp, &flag_non_zero)
            .read_as("CASE WHEN COALESCE(include_stamp, 0) = 0 THEN 0 ELSE 1 END AS include_stamp"),
        column("discount_percent", &R::discount_percent)
            .read_as("CAST(COALESCE(discount_percent, 0) AS REAL) AS discount_percent"),
        column("tva_percent", &R::tva_percent)
            .read_as("CAST(COALESCE(tva_percent, 19) AS REAL) AS tva_percent"),
        column("footer_text", &R::footer_text).coalesced("''"),
        column("other_tax_name", &R::other_tax_name).coalesced("''"),
        column("other_tax_percent", &R::other_tax_percent)
            .read_as("CAST(COALESCE(other_tax_percent, 0) AS REAL) AS other_tax_percent"),
        column("timbre_amount", &R::timbre_amount)
            .read_as("CAST(COALESCE(timbre_amount, 0) AS REAL) AS timbre_amount"),
        column("row_version", &R::row_version).coalesced("0"));
};

}  // namespace tolvane::db

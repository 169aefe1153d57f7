#pragma once

// The values that invoice and proforma saves check and normalise alike:
// the client type, the total, the payment mode, the rates and the stamp.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"
#include "common/try.h"
#include "db/rows.h"

namespace tolvane::workspace {

// `text` trimmed of Unicode white space at both ends.
std::string trimmed_text(std::string_view text);

// "particulier" or "entreprise", exactly.
bool is_document_client_type(std::string_view client_type);

// A declared total is finite and above 0.
bool document_total_valid(double total);

// A payment mode as stored: trimmed, one of "aucun", "cheque", "especes",
// "a_terme", "virement", "versement" (case counts), any other text
// "especes".
std::string document_payment_mode(std::string_view mode);

// A rate held to 0..100 (a value that is not a number counts as 0).
double document_rate(double percent);

// A stamp amount below 0, or not a number, is 0; an infinite one is
// "Invalid timbre amount".
Result<double, CommandError> document_stamp(double amount);

inline constexpr std::string_view kInvalidTimbreAmount = "Invalid timbre amount";
inline constexpr std::string_view kInvalidClientType = "Invalid client type";
inline constexpr std::string_view kInvalidDocumentTotal = "Invalid total";

// The three status words of both documents, exactly.
bool is_document_status(std::string_view status);

// An invoice's or a proforma's values as stored, in this order: the
// trimmed status (`invalid_status` when it is not one of the three words),
// the trimmed client type, the total, the payment mode, the rates, the
// footer and tax name, the stamp; then every other text trimmed.
template <class Document>
Status<CommandError> normalise_document(Document& d, std::string_view invalid_status) {
    d.status = trimmed_text(d.status);
    if (!is_document_status(d.status)) return refusal(invalid_status);
    d.client_type = trimmed_text(d.client_type);
    if (!is_document_client_type(d.client_type)) return refusal(kInvalidClientType);
    if (!document_total_valid(d.total)) return refusal(kInvalidDocumentTotal);
    d.payment_mode = document_payment_mode(d.payment_mode);
    d.discount_percent = document_rate(d.discount_percent);
    d.tva_percent = document_rate(d.tva_percent);
    d.footer_text = trimmed_text(d.footer_text);
    d.other_tax_name = trimmed_text(d.other_tax_name);
    d.other_tax_percent = document_rate(d.other_tax_percent);
    TV_TRY(stamp, document_stamp(d.timbre_amount));
    d.timbre_amount = stamp;
    for (std::string* text : {&d.numero, &d.client, &d.phone, &d.address, &d.nif, &d.rc, &d.ai,
                              &d.nis, &d.date, &d.items_json, &d.notes}) {
        *text = trimmed_text(*text);
    }
    return Unit{};
}

// The named values of the columns both documents store (":numero" to
// ":timbre_amount"), `numero` standing for the record's own.
template <class Document>
db::NamedValues document_named_values(const Document& d, std::string numero) {
    return {{"numero", std::move(numero)},
            {"client", d.client},
            {"client_type", d.client_type},
            {"phone", d.phone},
            {"address", d.address},
            {"nif", d.nif},
            {"rc", d.rc},
            {"ai", d.ai},
            {"nis", d.nis},
            {"date", d.date},
            {"total", d.total},
            {"status", d.status},
            {"items_json", d.items_json},
            {"notes", d.notes},
            {"payment_mode", d.payment_mode},
            {"include_stamp", std::int64_t{d.include_stamp ? 1 : 0}},
            {"discount_percent", d.discount_percent},
            {"tva_percent", d.tva_percent},
            {"footer_text", d.footer_text},
            {"other_tax_name", d.other_tax_name},
            {"other_tax_percent", d.other_tax_percent},
            {"timbre_amount", d.timbre_amount}};
}

}  // namespace tolvane::workspace

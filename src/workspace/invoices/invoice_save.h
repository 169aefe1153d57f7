#pragma once

// Invoice saves and deletions: `facture_upsert` creates an invoice with the
// next number of its year or edits a stored one, `facture_delete`
// withdraws one. A paid invoice posts its cash-in movement into the money
// journal (its id kept in `payment_cash_id`); cancelling or deleting it
// withdraws that movement with the moment stored on the invoice.
//
// A paid or cancelled invoice is frozen: only its notes may change, and a
// paid one may still be cancelled. Every write runs with its guards, its
// movement, its audit entry and its read-back in one BEGIN IMMEDIATE
// transaction: a refusal or a failure leaves nothing written, the yearly
// counter included, and a reply of failure never follows a stored change.

#include <cstdint>
#include <string_view>

#include "common/result.h"
#include "db/connection.h"
#include "db/sqlite.h"
#include "workspace/invoices/document_values.h"
#include "workspace/invoices/invoice_records.h"

namespace tolvane::workspace {

inline constexpr std::string_view kFactureNotFound = "Facture not found";
inline constexpr std::string_view kInvalidInvoiceStatus = "Invalid invoice status";
inline constexpr std::string_view kFactureStatusFrozen =
    "Facture validée : le statut n'est plus modifiable (seule l'annulation d'une facture payée "
    "est autorisée).";
inline constexpr std::string_view kFactureFieldsFrozen =
    "Facture validée : les montants et informations fiscales ne sont plus modifiables. Créez un "
    "avoir pour toute correction.";
inline constexpr std::string_view kFactureEditedElsewhere =
    "Cette facture a été modifiée par un autre poste. Rechargez la liste puis réessayez.";

// The lines of a cash-in movement posted for a paid invoice.
inline constexpr std::string_view kFactureCashLabel = "تحصيل فاتورة — ";
inline constexpr std::string_view kFactureCashCategory = "مبيعات";

// The cash method of a paid invoice's movement by its stored payment mode:
// "versement" "بنك", "virement" "تحويل", "cheque" "شيك", any other "نقدي".
std::string_view facture_cash_method(std::string_view payment_mode);

// The declared total against the lines: gross = sum of quantity x unit
// price; the discount (when switched on), the VAT (always) and the other
// tax (when switched on) rounded to the cent over the net; the stamp when
// switched on and above 0. Refused with "Total incohérent : attendu X DZD
// d'après les lignes, reçu Y DZD." when the expected total and the declared
// one differ by more than 0.5 DZD. Lines that cannot be read, or none,
// check nothing.
struct FactureTotals {
    std::string_view items_json;
    double discount_percent = 0.0;
    bool include_discount = false;
    double tva_percent = 0.0;
    double other_tax_percent = 0.0;
    bool include_other_tax = false;
    double timbre_amount = 0.0;
    bool include_stamp = false;
    double total = 0.0;
};
Status<CommandError> facture_total_check(const FactureTotals& totals);

// Command `facture_upsert` {facture}. Checks, before the workspace is
// opened and in this order: the trimmed status ("Invalid invoice status"),
// the trimmed client type ("Invalid client type"), a finite total above 0
// ("Invalid total"); then holds the three rates to 0..100, a stamp below 0
// (or not a number) to 0 ("Invalid timbre amount" when not finite), and
// normalises the payment mode. `id` below 1 creates (totals check, number
// "FAC-<year of the date>-<sequence>", cash-in movement when paid); any
// other id edits the live invoice at the row version given: "Facture not
// found" when there is none (a database error keeps its own text), the
// freeze rules for a stored paid or cancelled invoice, the totals check and
// every field otherwise. Returns the invoice as stored.
Result<FactureRowDto, CommandError> facture_upsert(db::WorkspaceConnection workspace,
                                                   FactureRowDto facture);

// Command `facture_delete` {id}: withdraws the live invoice of that id and
// its cash-in movement with one moment, and writes one audit entry
// "delete"; "Facture not found" when no live invoice has that id.
Status<CommandError> facture_delete(db::Connection& connection, std::int64_t id);

}  // namespace tolvane::workspace

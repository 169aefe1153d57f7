#pragma once

// Shared records of the invoice and proforma tests: a pending invoice and a
// pending proforma with every field set, blank lines (no totals check).

#include "workspace/invoices/invoice_records.h"

namespace tolvane::workspace::invoice_testing {

inline FactureRowDto pending_facture(double total = 1000.0) {
    FactureRowDto f;
    f.client = "Karim";
    f.client_type = "particulier";
    f.phone = "0550";
    f.address = "Oran";
    f.date = "2025-03-04";
    f.total = total;
    f.status = "en_attente";
    f.items_json = "[]";
    f.notes = "n";
    f.payment_mode = "especes";
    return f;
}

inline ProformaRowDto pending_proforma(double total = 1000.0) {
    ProformaRowDto p;
    p.client = "Karim";
    p.client_type = "particulier";
    p.date = "2025-03-01";
    p.total = total;
    p.status = "en_attente";
    p.items_json = "[]";
    p.payment_mode = "especes";
    return p;
}

}  // namespace tolvane::workspace::invoice_testing

#pragma once

// The invoices' slice of the command table.

#include <span>

#include "app/glue.h"

namespace tolvane::workspace {

// factures_list_page and proformas_list_page {filters, page, pageSize},
// facture_upsert {facture}, facture_delete {id}, proforma_upsert
// {proforma}, proforma_delete {id}.
std::span<const app::CommandRow> invoices_commands();

}  // namespace tolvane::workspace

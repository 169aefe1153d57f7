#pragma once

// The goods receipts' slice of the command table.

#include <span>

#include "app/glue.h"

namespace tolvane::workspace {

// inventory_receipts_list_page {filters, page, pageSize},
// inventory_receipt_upsert {receipt}, inventory_receipt_delete {id},
// inventory_receipt_validate {id, payment}, inventory_receipt_cancel {id},
// the attachments' inventory_receipt_doc_pdf_* {id, ...} and
// inventory_supplier_receipt_* {kind, id, ...}, read_file_base64 {path},
// open_pdf_bytes {fileName, dataBase64}.
std::span<const app::CommandRow> receipts_commands();

}  // namespace tolvane::workspace

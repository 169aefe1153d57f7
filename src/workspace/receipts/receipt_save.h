#pragma once

// Goods receipt saves, deletions and the list. None of them moves stock,
// cash or debts: a receipt reaches the stock only when it is validated
// (receipt_validation.h). Besides `inventory_receipts` a save may find or
// make its supplier in the register and a creation advances the document
// counter; a deletion writes one audit entry.

#include <cstdint>
#include <string_view>

#include "common/result.h"
#include "db/connection.h"
#include "db/list_page.h"
#include "db/sqlite.h"
#include "workspace/receipts/receipt_records.h"

namespace tolvane::workspace {

inline constexpr std::string_view kReceiptSupplierRequired = "Le fournisseur est requis.";
inline constexpr std::string_view kReceiptInvalidTotal = "Total invalide.";
inline constexpr std::string_view kReceiptNotFound = "Bon de réception introuvable.";
inline constexpr std::string_view kReceiptLockedValidated =
    "Bon de réception déjà validé : modification impossible.";
inline constexpr std::string_view kReceiptEditedElsewhere =
    "Ce bon de réception a été modifié par un autre poste. Rechargez la liste puis réessayez.";
inline constexpr std::string_view kReceiptDeleteValidated =
    "RECEIPT_VALIDATED: bon de réception validé, suppression impossible (stock déjà appliqué).";

// Command `inventory_receipt_upsert` {receipt}. Checks, before the
// workspace is opened: the trimmed supplier name ("Le fournisseur est
// requis."), a finite total of 0 or more ("Total invalide."). The stored
// status is "annulee" when the trimmed status is exactly that, else
// "brouillon" (never "valide"). A supplier id below 1 is resolved by name
// and phone through the register, outside the transaction (a supplier made
// there stays whatever becomes of the save). Texts are stored trimmed, an
// empty items text as "[]". `id` below 1 creates the receipt numbered
// "BR-<year of the date>-<sequence>"; any other id rewrites the live
// receipt at the row version given, unless it is validated. The status
// test, the write and the read-back of the reply run in one transaction.
Result<InventoryReceiptRowDto, CommandError> inventory_receipt_upsert(
    db::WorkspaceConnection workspace, InventoryReceiptRowDto receipt);

// Command `inventory_receipt_delete` {id}: stamps the live receipt's
// `deleted_at` unless it is validated, with one audit entry "delete", the
// status test and the write in one transaction.
Status<CommandError> inventory_receipt_delete(db::Connection& connection, std::int64_t id);

// Command `inventory_receipts_list_page` {filters, page, pageSize}: one
// page of live receipts, newest (the highest id) first, searched in the
// number, the supplier and the notes, filtered by status unless it is
// empty or "all". Page size held to 1..100, a page below 2 read as 1.
Result<db::ListPage<InventoryReceiptRowDto>, CommandError> inventory_receipts_list_page(
    db::Connection& connection, InventoryReceiptsListFiltersDto filters, std::int64_t page,
    std::int64_t page_size);

}  // namespace tolvane::workspace

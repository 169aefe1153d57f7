#pragma once

// Purchase order saves, deletions and the list. Saving or deleting an order
// never touches stock, cash, debts or the supplier register; besides
// `purchase_orders` a creation writes only the document counter and a
// deletion one audit entry.

#include <cstdint>
#include <string_view>

#include "common/result.h"
#include "db/connection.h"
#include "db/list_page.h"
#include "db/sqlite.h"
#include "workspace/purchase_orders/purchase_order_records.h"

namespace tolvane::workspace {

inline constexpr std::string_view kInvalidPurchaseOrderStatus = "Invalid purchase order status";
inline constexpr std::string_view kPurchaseOrderSupplierRequired = "Le fournisseur est requis.";
inline constexpr std::string_view kPurchaseOrderInvalidTotal = "Invalid total";
inline constexpr std::string_view kPurchaseOrderNotFound = "Bon de commande introuvable.";
inline constexpr std::string_view kPurchaseOrderEditedElsewhere =
    "Ce bon de commande a été modifié par un autre poste. Rechargez la liste puis réessayez.";

// Command `purchase_order_upsert` {purchaseOrder}. Checks, before the
// workspace is opened and in this order: the trimmed status, one of the
// four words exactly ("Invalid purchase order status"), the trimmed
// supplier name ("Le fournisseur est requis."), a finite total above 0
// ("Invalid total"; stored as sent). A supplier id below 1 is stored as 0
// and the texts are stored trimmed. `id` 0 or less creates the order with
// the number "BC-<year of the date>-<sequence>" (the number and version
// sent are not used); any other id edits the live order at the row version
// given, its trimmed number included: the conflict sentence when another
// station saved it first, "Bon de commande introuvable." when none is live.
// The write and its read-back run in one transaction, so a failed creation
// keeps neither the row nor its number.
Result<PurchaseOrderRowDto, CommandError> purchase_order_upsert(db::WorkspaceConnection workspace,
                                                                PurchaseOrderRowDto order);

// Command `purchase_order_delete` {id}: stamps the live order's
// `deleted_at` whatever its status and writes one audit entry "delete" in
// the same transaction; "Bon de commande introuvable." when no live order
// has that id.
Status<CommandError> purchase_order_delete(db::Connection& connection, std::int64_t id);

// Command `purchase_orders_list_page` {filters, page, pageSize}: one page
// of live orders, newest (the highest id) first. The search, trimmed and
// lower-cased (Unicode), is found in the number, the supplier's name or
// the notes (lower-cased by SQL, ASCII letters only); the status filter,
// trimmed, keeps the orders whose status equals it in any ASCII letter
// case, unless it is empty or exactly "all". Page size held to 1..100, a
// page below 2 read as 1; an offset past the end gives no rows and the
// full count.
Result<db::ListPage<PurchaseOrderRowDto>, CommandError> purchase_orders_list_page(
    db::Connection& connection, PurchaseOrdersListFiltersDto filters, std::int64_t page,
    std::int64_t page_size);

}  // namespace tolvane::workspace

#pragma once

// Changes to sales already in the register: `sale_upsert` writes one line
// (a new one with every effect of a ticket line, or an edit of a stored
// one whose quantity change is carried to the stock it was sold from),
// `sale_ticket_set_customer` names the customer of a ticket's rows, and
// `sale_delete` undoes a sale. Each runs in one BEGIN IMMEDIATE
// transaction on the command's own connection; a failure leaves nothing
// changed, and a reply of failure never follows a stored change (the
// read-back of `sale_upsert` runs before the commit).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "db/sqlite.h"
#include "workspace/sales/sale_records.h"

namespace tolvane::workspace {

inline constexpr std::string_view kSaleNotFound = "Sale not found";
inline constexpr std::string_view kSaleCreditLocked =
    "Vente à crédit : modification impossible (dette liée). Annulez la vente puis recréez-la.";

// Command `sale_upsert` {sale}. An id of 0 or less writes a new line with
// `sale_line_insert` (no ticket checks). Otherwise edits the live sale of
// that id: "Sale not found" when none is live, the credit text for a
// credit sale (delete it and sell again); the stock of the source stored in
// the row moves by the change of quantity (whatever source the request
// names), the cost of goods is priced again at today's buy price, and the
// item, quantity, unit price, total (quantity x unit price to the cent),
// day and customer are rewritten, texts trimmed. The stored row.
Result<SaleRowDto, CommandError> sale_upsert(db::Connection& connection, SaleRowDto sale);

// Command `sale_ticket_set_customer` {saleIds, customerName, customerPhone}:
// the trimmed name and phone (empty texts clear them) on each live sale of
// the list; ids of missing or deleted sales are passed over. The ticket's
// debt keeps the texts it was created with.
Status<CommandError> sale_ticket_set_customer(db::Connection& connection,
                                              std::vector<std::int64_t> sale_ids,
                                              std::string customer_name,
                                              std::string customer_phone);

// Command `sale_delete` {id}: gives the stock back, withdraws the ticket's
// debt (whatever it has received) and down payment when this line holds
// them, soft-deletes the sale, all with one moment, and writes the audit
// entry "delete" "sale" "qty={} kind={} pos_debt_id={} acompte_id={}".
// "Sale not found" when no live sale has that id.
Status<CommandError> sale_delete(db::Connection& connection, std::int64_t id);

}  // namespace tolvane::workspace

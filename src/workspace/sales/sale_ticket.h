#pragma once

// The point-of-sale ticket: `sale_ticket_commit` writes every line of a
// ticket into the sales register in one BEGIN IMMEDIATE transaction, each
// line taking its quantity from its stock source and recording its cost of
// goods; a credit ticket also leaves a customer debt for its unpaid part
// and a cash-in movement for its down payment, both linked from the line
// that finalises it (`pos_debt_id`, `pos_acompte_cash_id`), so that the
// deletion of that line withdraws them again.
//
// Money: amounts are rounded to the cent with halves away from zero, a
// value that is not finite counting as 0. A credit ticket may leave up to
// 0.5 DZD unaccounted either way.

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "db/connection.h"
#include "db/sqlite.h"
#include "workspace/sales/sale_records.h"

namespace tolvane::workspace {

inline constexpr std::string_view kTicketEmpty = "Ticket vide.";
inline constexpr std::string_view kTicketLinesMustBeNew =
    "Les lignes de ticket doivent être des créations.";
inline constexpr std::string_view kTicketInvalidQuantity = "Quantité invalide.";
inline constexpr std::string_view kSaleDebtDescriptionRequired = "Debt description required";
// The label of a down payment, followed by the customer's name (or the
// debt's description when the name is blank).
inline constexpr std::string_view kSaleDownPaymentLabel = "تحصيل POS — ";

// The total of a line: quantity x unit price rounded to the cent.
double sale_line_total(std::int64_t quantity, double unit_price);

// The total a new line stores: the `total` it was sent with when that is
// finite, not below 0 and within quantity x 0.005 of quantity x unit price
// (a screen's own rounding of a line is kept), else `sale_line_total`.
double sale_line_total_kept(const SaleRowDto& line);

// A credit amount as the ticket counts it: the value when it is finite and
// above 0, else 0.
double sale_credit_amount(double value);

// The refusal of a credit ticket whose debt and down payment miss its total
// by more than 0.5 DZD: "Ticket à crédit incohérent : dette {debt} +
// acompte {paid} ≠ total {total}." with two decimals each.
std::string sale_credit_mismatch(double debt, double paid, double total);

// Writes one new line with its effects, on the caller's connection inside
// its write transaction: the stock of its source taken (only when it names
// both a kind and an id; then both are stored, else an empty kind and a
// NULL id), its cost of goods, the row (texts trimmed, `recorded_at` the
// local moment) and, for a line marked both credit and finalising, the
// down payment posted into the money journal ("دخول", cash, category
// "زبائن", note the description) and, for a debt above 0, the ticket's
// debt (a blank description is "Debt description required"), always a
// debt of its own; both ids linked from the row. The new row's id.
Result<std::int64_t, CommandError> sale_line_insert(db::Connection& connection,
                                                    const SaleRowDto& line);

// The live sale row `id`; the layer's "Query returned no rows" when there
// is none.
Result<SaleRowDto, CommandError> sale_row_by_id(db::Connection& connection, std::int64_t id);

// Command `sale_ticket_commit` {lines}. Checked before the workspace is
// opened, in this order: no line is "Ticket vide."; the first line with an
// id above 0 is "Les lignes de ticket doivent être des créations.", one
// with a quantity below 1 "Quantité invalide." (each line's id before its
// quantity); a finalising credit line whose debt and down payment miss the
// ticket total is the mismatch text. Then every line is written in ticket
// order and read back inside the transaction: a line's failure, or a read
// that fails, leaves nothing of the ticket stored. The rows as stored, in
// line order.
Result<std::vector<SaleRowDto>, CommandError> sale_ticket_commit(db::WorkspaceConnection workspace,
                                                                 std::vector<SaleRowDto> lines);

}  // namespace tolvane::workspace

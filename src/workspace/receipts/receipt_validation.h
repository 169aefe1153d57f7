#pragma once

// The two steps that move a goods receipt's lines and money: validation
// puts the lines into the stock of goods and spare parts, pays the supplier
// what was paid at reception and books the rest as his debt; cancellation
// takes all of it back, or refuses with a coded reason. Stock and money
// move only through their owners' operations (goods, parts, debts, the
// money journal), each step in one BEGIN IMMEDIATE transaction on the
// command's connection.

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/result.h"
#include "db/sqlite.h"
#include "workspace/receipts/receipt_records.h"

namespace tolvane::workspace {

inline constexpr std::string_view kReceiptAlreadyValidated = "Bon de réception déjà validé.";
inline constexpr std::string_view kReceiptCancelledNoValidation =
    "Bon de réception annulé : validation impossible.";
inline constexpr std::string_view kReceiptLinesUnreadable = "Lignes illisibles: ";
inline constexpr std::string_view kReceiptNoLines = "Aucune ligne à réceptionner.";
inline constexpr std::string_view kReceiptGoodUnnamed = "Une ligne produit n'a pas de désignation.";
inline constexpr std::string_view kReceiptPartUnnamed =
    "Une ligne pièce détachée n'a pas de désignation.";

inline constexpr std::string_view kReceiptNotValidated =
    "RECEIPT_NOT_VALIDATED: seul un bon validé peut être annulé.";
inline constexpr std::string_view kReceiptChangedElsewhere =
    "RECEIPT_NOT_VALIDATED: ce bon vient d'être modifié par un autre poste.";
inline constexpr std::string_view kReceiptLegacy =
    "RECEIPT_LEGACY: bon validé par une version antérieure, annulation automatique impossible.";
inline constexpr std::string_view kReceiptDebtPaid =
    "RECEIPT_DEBT_PAID: la dette fournisseur a déjà reçu un règlement.";

// Command `inventory_receipt_validate` {id, payment}. Inside one
// transaction: loads the live receipt (the layer's no-row text when there
// is none) and refuses a validated one ("Bon de réception déjà validé.") or
// a cancelled one, unreadable lines ("Lignes illisibles: {reader's text}")
// and no line at all; then each line of 1 unit or more, in order, restocks
// the row its stock id names or creates one (refused without a
// designation) and keeps the new id in the line; with a payment and a total
// above 0.5 DZD, the part paid (at most the total) above 0.5 DZD is paid to
// the supplier and the rest above 0.5 DZD becomes his open debt; the
// receipt becomes "valide" with its lines and links. The final write
// requires the receipt not validated and changing one row, so that two
// validations never both move the stock and the money. The receipt as
// stored is the reply, read back before the commit.
Result<InventoryReceiptRowDto, CommandError> inventory_receipt_validate(
    db::Connection& connection, std::int64_t id, std::optional<ReceiptValidatePayment> payment);

// Command `inventory_receipt_cancel` {id}. Tests, outside any transaction
// and again inside it on what is stored then: the receipt is validated
// (RECEIPT_NOT_VALIDATED), its lines and links were recorded
// (RECEIPT_LEGACY), every stock row it filled is live (RECEIPT_STOCK_GONE)
// and still holds each line's quantity (RECEIPT_STOCK_CONSUMED), and its
// debt has received no payment, spread payments included
// (RECEIPT_DEBT_PAID). Then, in one transaction, lowers each row by its
// line (never below 0), withdraws the payment's movement and rows and the
// debt with one moment, sets the receipt "annulee" with its links reset and
// its version raised, and writes a "cancel" audit entry. The receipt as
// stored is the reply, read back before the commit.
Result<InventoryReceiptRowDto, CommandError> inventory_receipt_cancel(db::Connection& connection,
                                                                      std::int64_t id);

}  // namespace tolvane::workspace

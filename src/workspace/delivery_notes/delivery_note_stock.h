#pragma once

// The stock a delivery note holds. A live note saved as delivered ("livre")
// takes the quantities of its stock lines out of the goods and parts stock
// and is marked with `stock_applied` = 1; any other status, and a deleted
// note, holds nothing. What a later save or the deletion gives back is
// decided by the flag, never by the stored status.
//
// The stock moves through the goods and parts areas' stock writes, on the
// caller's connection inside the write transaction it holds (BEGIN
// IMMEDIATE, so the quantities checked are the ones written); none of these
// opens a transaction, and a refusal leaves the caller to roll back.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/result.h"
#include "db/sqlite.h"
#include "workspace/delivery_notes/delivery_note_records.h"

namespace tolvane::workspace {

// The stock flag and the items text of a live note.
struct DeliveryNoteStockState {
    bool applied = false;
    std::string items_json;
};

// The stock state of the live note `id`; nothing when no live note has it.
// A failing read is the database's text, never "no note".
Result<std::optional<DeliveryNoteStockState>, CommandError> delivery_note_stock_state(
    db::Connection& connection, std::int64_t id);

// Gives each line back, in order, to its live good or part; a line whose
// item is missing or deleted is skipped. A stock that would leave the
// 64-bit range is refused (nothing of that line stored).
Status<CommandError> delivery_note_stock_revert(db::Connection& connection,
                                                std::span<const DeliveryNoteStockLine> lines);

// A save's stock: gives back the previous lines when the note held them,
// then, when the new status is exactly "livre", checks and takes each new
// line in order against the stock left by the lines before it and by the
// give-back: "Produit introuvable (id N)" / "Pièce introuvable (id N)" for
// an item that is missing or deleted, "Stock insuffisant pour le produit
// (id N) : A disponible(s), Q demandé(s)" (for a part "pour la pièce")
// when the stock is short. The new flag: 1 when the lines were taken
// (an empty list included), 0 for any other status.
Result<std::int64_t, CommandError> delivery_note_stock_apply(db::Connection& connection,
                                                             bool previously_applied,
                                                             std::string_view previous_items,
                                                             std::string_view new_status,
                                                             std::string_view new_items);

}  // namespace tolvane::workspace

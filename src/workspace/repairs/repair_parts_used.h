#pragma once

// The spare parts a repair consumes, kept in one text column
// (`repairs.parts_used`), and the stock movements that tie that text to the
// `parts` table.
//
// The text: "-" for no parts, else items joined by " | ", each the part's
// name, a blank, the letter x and the quantity, then "#" and the part's id
// when the line refers to a part of the stock ("Ecran x1#12 | Nappe x2").
// There is no escaping: a "|" inside a name ends the item there. The reader
// accepts that form and more (an upper-case X, blanks around the quantity
// and the id, a quantity left off); every reader of the text in the program
// goes through `parse_parts_used`.
//
// While a repair is live and not cancelled, the quantities of its items are
// out of stock. The parts are found, their stock stored and their buy price
// read through the parts area (`workspace/parts/parts_stock.h`), which alone
// writes `parts`. The stock operations run on the caller's connection inside
// the write transaction it holds; none begins, commits or rolls back, and a
// failure leaves the adjustments already made for the caller's rollback.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "db/sqlite.h"

namespace tolvane::workspace {

// One item of a `parts_used` text.
struct PartsUsedItem {
    // Trimmed of Unicode white space, never empty.
    std::string name;
    // At least 1.
    std::int64_t quantity = 1;
    // Present only when above 0.
    std::optional<std::int64_t> part_id;

    friend bool operator==(const PartsUsedItem&, const PartsUsedItem&) = default;
};

// The items of a text, in text order; never fails. The text and each piece
// between "|" are trimmed and empty pieces skipped; a whole text of "-"
// holds no items. A piece is read with the last " x" in it, else the last
// " X": the text after it, trimmed, is the quantity (ASCII digits within
// the 64-bit range, 0 read as 1), optionally followed by "#" and an id (a
// signed decimal kept only above 0; an unreadable id leaves the item
// without one); the text before it, trimmed and not empty, is the name. A
// piece that neither separator reads is one item named by the whole piece,
// quantity 1, without id.
std::vector<PartsUsedItem> parse_parts_used(std::string_view text);

// The stored form of a text: trimmed, "-" when nothing is left.
std::string parts_used_normalize(std::string_view text);

// Refusal of a take that the part's stock cannot cover.
// "Stock insuffisant pour la pièce « {name} » : {held} disponible(s),
// {asked} demandé(s)".
std::string parts_stock_short_message(std::string_view name, std::int64_t held,
                                      std::uint64_t asked);

// Adds `delta` to the quantity of one live part, found by `part_id` (the
// name is not consulted then), else as the oldest live part whose name,
// trimmed and folded by SQL, equals `name` trimmed and lower-cased
// (Unicode). A part not found, or an empty name without id, changes
// nothing and succeeds; so does a delta of 0. A take larger than the
// quantity is refused with the short-stock message (named by `name`), and
// a sum beyond the 64-bit range with `kStockQuantityOutOfRange`; nothing is
// written then. Only `quantity` is written (the part's row version stays).
Status<CommandError> part_stock_adjust(db::Connection& connection, std::string_view name,
                                       std::optional<std::int64_t> part_id, std::int64_t delta);

// Gives every item of `old_text` back to stock, then takes every item of
// `new_text`, in text order; the first failure stops the walk and is the
// result. A text saved unchanged takes exactly what it gave back, and each
// take is checked against the stock as it stands after every give-back.
Status<CommandError> repair_parts_stock_sync(db::Connection& connection, std::string_view old_text,
                                             std::string_view new_text);

// The buy cost of the items of `text` (not rounded): for each item, the buy
// price of its live part by id, or, without id, the highest buy price among
// the live parts of its name (both sides folded by SQL), times its
// quantity. An item whose part is not found adds nothing; an item whose id
// names a deleted part is not looked up by name.
Result<double, CommandError> repair_parts_cost(db::Connection& connection, std::string_view text);

}  // namespace tolvane::workspace

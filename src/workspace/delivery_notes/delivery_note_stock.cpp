/*
 * Moves goods and parts stock for delivery notes. Callers read a live note's stored flag and
 * items, then either apply a save, which gives back the old lines and takes the new ones, or only
 * revert, as a deletion does. Each line's kind picks the stock table and the wording of refusals.
 * Nothing here opens a transaction or undoes a partial move, so these calls belong inside the
 * caller's write transaction.
 */
#include "workspace/delivery_notes/delivery_note_stock.h"

#include <string>
#include <vector>

#include "common/try.h"
#include "db/live_row.h"
#include "workspace/goods/goods.h"
#include "workspace/goods/stock_writes.h"
#include "workspace/parts/parts_stock.h"

namespace tolvane::workspace {

namespace {

// A NULL flag reads as not applied and NULL items as an empty array, so such a row gives nothing
// back.
constexpr std::string_view kStockStateSql =
    "SELECT COALESCE(stock_applied, 0), COALESCE(items_json, '[]')\n"
    "FROM delivery_notes\n"
    "WHERE id = ?1 AND " TV_LIVE_ROW;

// The words of one stock table in the refusals of a take.
struct TakeWords {
    const StockTable* table;
    std::string_view missing;    // "... introuvable (id "
    std::string_view item_name;  // "pour le produit", "pour la pièce"
};

const TakeWords kGoodWords{&kGoodsStock, "Produit introuvable (id ", "pour le produit"};
const TakeWords kPartWords{&kPartsStock, "Pièce introuvable (id ", "pour la pièce"};

// Whatever is not "good" is treated as a part; this holds because the items parser lets through
// only those two kinds.
const TakeWords& words_of(std::string_view kind) {
    return kind == kDeliveryLineGood ? kGoodWords : kPartWords;
}

Status<CommandError> take_line(db::Connection& connection, const DeliveryNoteStockLine& line) {
    const TakeWords& words = words_of(line.kind);
    TV_TRY(outcome, stock_take_reporting(connection, *words.table, line.source_id, line.quantity));
    switch (outcome.kind) {
        case StockTakeOutcome::Kind::taken:
            return Unit{};
        case StockTakeOutcome::Kind::missing:
            return refusal(std::string(words.missing) + std::to_string(line.source_id) + ")");
        case StockTakeOutcome::Kind::short_of_stock:
            break;
    }
    // Reached only when stock is short. For good 7 with 2 left and 5 asked: "Stock insuffisant
    // pour le produit (id 7) : 2 disponible(s), 5 demandé(s)".
    return refusal("Stock insuffisant " + std::string(words.item_name) + " (id " +
                   std::to_string(line.source_id) + ") : " + std::to_string(outcome.available) +
                   " disponible(s), " + std::to_string(line.quantity) + " demandé(s)");
}

}  // namespace

// An empty optional means no live note has that id, which callers turn into their own refusal; an
// error means the read failed.
Result<std::optional<DeliveryNoteStockState>, CommandError> delivery_note_stock_state(
    db::Connection& connection, std::int64_t id) {
    TV_TRY(stmt, lift(connection.prepare_cached(kStockStateSql)));
    const db::SqlValue by_id[] = {id};
    return lift(db::query_optional<DeliveryNoteStockState>(
        stmt, by_id, [](const db::Statement& row) -> db::DbResult<DeliveryNoteStockState> {
            DeliveryNoteStockState state;
            auto applied = row.column_int64(0);
            if (!applied) return std::move(applied).error();
            state.applied = *applied != 0;
            auto items = row.column_text(1);
            if (!items) return std::move(items).error();
            state.items_json = std::move(items).value();
            return state;
        }));
}

Status<CommandError> delivery_note_stock_revert(db::Connection& connection,
                                                std::span<const DeliveryNoteStockLine> lines) {
    for (const DeliveryNoteStockLine& line : lines) {
        TV_CHECK(stock_sale_restore(connection, *words_of(line.kind).table, line.source_id,
                                    line.quantity));
    }
    return Unit{};
}

Result<std::int64_t, CommandError> delivery_note_stock_apply(db::Connection& connection,
                                                             bool previously_applied,
                                                             std::string_view previous_items,
                                                             std::string_view new_status,
                                                             std::string_view new_items) {
    // Giving back comes before taking, so a note can reuse its own units. If it holds 5 and the
    // edit asks for 8 with 3 left in stock, the 5 return first and the 8 can be taken.
    if (previously_applied) {
        TV_TRY(held, delivery_note_items_parse(previous_items));
        TV_CHECK(delivery_note_stock_revert(connection, held));
    }
    // The result is the flag to store: 0 here, as a note in any other status holds no stock; 1
    // once the new lines are taken, even when there are none.
    if (new_status != kDeliveryDelivered) return std::int64_t{0};
    TV_TRY(lines, delivery_note_items_parse(new_items));
    // Lines are taken one by one, so repeats of an item add up: with 5 in stock, two lines of 3
    // fail on the second, which finds 2. The first take is left for the caller's transaction to
    // undo.
    for (const DeliveryNoteStockLine& line : lines) TV_CHECK(take_line(connection, line));
    return std::int64_t{1};
}

}  // namespace tolvane::workspace

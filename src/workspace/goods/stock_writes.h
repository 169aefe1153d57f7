#pragma once

// The stock writes that goods and spare parts share, written once for both
// tables: the stock of an edited row (absolute, or by the difference from
// the stock its screen started from), the absolute stock that another area
// sets, and the restock of a goods receipt that fills an empty price or
// supplier. Each runs on the caller's connection inside whatever
// transaction it holds and opens none.
//
// The table is named by its owner's `StockTable` (`kGoodsStock` in goods.h,
// `kPartsStock` in parts_stock.h). A table that keeps a status word beside
// its stock (goods) has the word of its stock stored after every write
// here, read back from the row as it is then.
//
// A change whose result would leave the signed 64-bit range is refused with
// `kStockQuantityOutOfRange` before anything is written.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "db/sqlite.h"

namespace tolvane::workspace {

// A stock table as its owner describes it: a table with the columns `id`,
// `quantity`, `buy_price`, `sell_price`, `supplier_id` and `deleted_at`.
struct StockTable {
    std::string_view table;
    // The refusal of a restock of a row that is missing or deleted.
    std::string_view restock_not_found;
    // The word stored in `status` for a stock; null for a table that keeps
    // no status word.
    std::string_view (*status_word)(std::int64_t stock) = nullptr;
};

// The stock of row `id`, live or not; "Query returned no rows" for no
// row, and a stored value that is not an integer fails as the layer's
// strict reader does.
Result<std::int64_t, CommandError> stock_read(db::Connection& connection, const StockTable& table,
                                              std::int64_t id);

// Stores `quantity` as the stock of row `id`, live or not (a missing row
// changes nothing and succeeds). Only the stock and the status word are
// written.
Status<CommandError> stock_quantity_set(db::Connection& connection, const StockTable& table,
                                        std::int64_t id, std::int64_t quantity);

// The stock of an edited row `id`: without `expected`, `quantity` raised to
// 0; with it, the stock the row holds now moved by `quantity` - `expected`
// (both raised to 0), never below 0, so that a sale made while the screen
// was open is kept. The stock after the write, read back.
Result<std::int64_t, CommandError> stock_edit_quantity(db::Connection& connection,
                                                       const StockTable& table, std::int64_t id,
                                                       std::int64_t quantity,
                                                       std::optional<std::int64_t> expected);

// Adds `quantity` (0 when below) to the stock of the live row `id`, sets
// its supplier when `supplier_id` is above 0, and fills a buy or sell price
// that is 0 or less with the given price when that is above 0; the row
// version stays. The table's `restock_not_found` for no live row.
Status<CommandError> stock_restock(db::Connection& connection, const StockTable& table,
                                   std::int64_t id, std::int64_t quantity, std::int64_t supplier_id,
                                   double buy_price, double sell_price);

// ---------------------------------------------------------------------------
// The stock moved by a sale line. A sale writes only the stock (and, for a
// table with one, the status word of the new stock): never the row version,
// the prices or the supplier. The read and the absolute write are two
// statements, consistent because the caller holds the write lock (BEGIN
// IMMEDIATE) from before the read to its commit.

// The refusals of a sale's take, in the words of the stock that is sold
// from.
struct SaleStockRefusals {
    std::string_view not_found;
    std::string_view insufficient;
};

// Takes `quantity` (1 or more, the caller checks) from the live row `id`:
// `refusals.not_found` when no live row has that id, `refusals.insufficient`
// when the stored stock is below the quantity (a negative stock refuses
// every take).
Status<CommandError> stock_sale_take(db::Connection& connection, const StockTable& table,
                                     std::int64_t id, std::int64_t quantity,
                                     const SaleStockRefusals& refusals);

// What a take that reports its findings found: the live row's stock was
// taken from, or there is no live row, or its stock was short of the
// quantity (`available` is then the stock found).
struct StockTakeOutcome {
    enum class Kind { taken, missing, short_of_stock };
    Kind kind = Kind::taken;
    std::int64_t available = 0;
};

// The take of `stock_sale_take` for a caller that words its own refusals
// with the figures: takes `quantity` (1 or more, the caller checks) from the
// live row `id` when its stock covers it, and otherwise writes nothing and
// says why. Only the stock and, for a table with one, its status word are
// written.
Result<StockTakeOutcome, CommandError> stock_take_reporting(db::Connection& connection,
                                                            const StockTable& table,
                                                            std::int64_t id, std::int64_t quantity);

// Gives `quantity` back to the live row `id`; a missing or deleted row
// takes nothing and succeeds. A stock that would leave the 64-bit range is
// `kStockQuantityOutOfRange`, nothing stored.
Status<CommandError> stock_sale_restore(db::Connection& connection, const StockTable& table,
                                        std::int64_t id, std::int64_t quantity);

// ---------------------------------------------------------------------------
// The stock a cancelled goods receipt takes back.

// The stock of the live row `id` as a whole number (NULL as 0, a real or a
// numeric text cut to its integer part); nothing when no live row has it.
Result<std::optional<std::int64_t>, CommandError> stock_live_quantity(db::Connection& connection,
                                                                      const StockTable& table,
                                                                      std::int64_t id);

// Lowers the stock of the live row `id` by `quantity` (0 when below), never
// below 0, and stores the status word of the new stock for a table that
// keeps one; only the stock and the word are written. A missing or deleted
// row changes nothing and succeeds.
Status<CommandError> stock_receipt_withdraw(db::Connection& connection, const StockTable& table,
                                            std::int64_t id, std::int64_t quantity);

// The buy price of the live row `id`; nothing when no live row has it.
Result<std::optional<double>, CommandError> stock_live_buy_price(db::Connection& connection,
                                                                 const StockTable& table,
                                                                 std::int64_t id);

// ---------------------------------------------------------------------------
// The display name of a stock item's supplier receipt PDF
// (`supplier_receipt_pdf`), which only the attachments write. None of them
// touches the row version.

// The stored name of row `id` (NULL as ""), of the live row only when
// `live_only`; nothing when there is no such row.
Result<std::optional<std::string>, CommandError> stock_attachment_name_read(
    db::Connection& connection, const StockTable& table, std::int64_t id, bool live_only);

// Stores `name` on the live row `id`; the count of rows changed (0 for no
// live row).
Result<std::int64_t, CommandError> stock_attachment_name_set(db::Connection& connection,
                                                             const StockTable& table,
                                                             std::int64_t id,
                                                             std::string_view name);

// Blanks the name of row `id`, live or not; a missing row changes nothing.
Status<CommandError> stock_attachment_name_clear(db::Connection& connection,
                                                 const StockTable& table, std::int64_t id);

}  // namespace tolvane::workspace

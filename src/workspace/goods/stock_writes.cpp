/*
 * Reads and changes the stock columns of whichever table a StockTable names, with the table name
 * spliced into the SQL and the values bound. Edits, absolute sets and restocks write first and
 * then have the status word recomputed from the row as read back. Sales, returns and withdrawals
 * instead read the live row, compute the new stock in C++ and store stock and word in one
 * statement, which relies on the caller's write lock between the two steps. Errors return early
 * through TV_TRY and TV_CHECK, and nothing here rolls back, so undoing an earlier write is left to
 * the caller's transaction.
 */
#include "workspace/goods/stock_writes.h"

#include <algorithm>
#include <string>

#include "common/try.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "workspace/goods/stock_rules.h"

namespace tolvane::workspace {

namespace {

using db::Connection;
using db::NamedValues;
using db::SqlValue;

// The statement `before` <table> `after`.
std::string on_table(std::string_view before, const StockTable& table, std::string_view after) {
    // SQL can't bind a table name as a parameter, so it has to be part of the text. The pieces
    // around it must bring their own spaces.
    return std::string(before) + std::string(table.table) + std::string(after);
}

// A count of 0 is a success at this level; a caller that must tell a missing row apart has to look
// at the count itself.
Result<std::int64_t, CommandError> changed_rows(Connection& connection, const std::string& sql,
                                                const NamedValues& values) {
    return lift(db::execute_named(connection, sql, values));
}

// Reads the stock back and, for a table with a status word, stores the
// word of it; the stock.
Result<std::int64_t, CommandError> settle(Connection& connection, const StockTable& table,
                                          std::int64_t id) {
    // This read fails when the row doesn't exist, so settle must only run where a row is known to
    // be there or where that error is the wanted answer.
    TV_TRY(stock, stock_read(connection, table, id));
    if (table.status_word != nullptr) {
        const NamedValues values{{"status", std::string(table.status_word(stock))}, {"id", id}};
        TV_CHECK(changed_rows(connection,
                              on_table("UPDATE ", table, " SET status = :status WHERE id = :id"),
                              values));
    }
    return stock;
}

// The count of rows changed.
Result<std::int64_t, CommandError> set_quantity(Connection& connection, const StockTable& table,
                                                std::int64_t id, std::int64_t quantity) {
    // The row is matched by id alone, so a deleted row is written too; callers that need a live
    // row must check before they get here.
    const NamedValues values{{"quantity", quantity}, {"id", id}};
    return changed_rows(
        connection, on_table("UPDATE ", table, " SET quantity = :quantity WHERE id = :id"), values);
}

// The stock of the live row `id`, nothing when there is none.
Result<std::optional<std::int64_t>, CommandError> live_stock(Connection& connection,
                                                             const StockTable& table,
                                                             std::int64_t id) {
    // TV_LIVE_ROW is joined to the text as an adjacent string literal. A missing or deleted row
    // comes back as an empty optional rather than an error, so each caller decides what it means.
    TV_TRY(probe, lift(connection.prepare_cached(on_table("SELECT quantity FROM ", table,
                                                          " WHERE id = ?1 AND " TV_LIVE_ROW))));
    const SqlValue by_id[] = {id};
    return lift(db::query_optional<std::int64_t>(
        probe, by_id, [](const db::Statement& row) { return row.column_int64(0); }));
}

// Stores `stock` as the quantity of row `id` and, for a table with a
// status word, the word of that stock in the same statement.
Status<CommandError> store_sale_stock(Connection& connection, const StockTable& table,
                                      std::int64_t id, std::int64_t stock) {
    // The new stock is already known here, so no read back is needed, unlike in settle. Neither
    // branch checks for a live row or reports the count: the caller has just found the row.
    if (table.status_word == nullptr) {
        TV_CHECK(set_quantity(connection, table, id, stock));
        return Unit{};
    }
    const NamedValues values{
        {"quantity", stock}, {"status", std::string(table.status_word(stock))}, {"id", id}};
    TV_CHECK(changed_rows(
        connection,
        on_table("UPDATE ", table, " SET quantity = :quantity, status = :status WHERE id = :id"),
        values));
    return Unit{};
}

}  // namespace

Result<std::int64_t, CommandError> stock_read(Connection& connection, const StockTable& table,
                                              std::int64_t id) {
    const SqlValue by_id[] = {id};
    return lift(db::query_int64(connection,
                                on_table("SELECT quantity FROM ", table, " WHERE id = ?1"), by_id));
}

Status<CommandError> stock_quantity_set(Connection& connection, const StockTable& table,
                                        std::int64_t id, std::int64_t quantity) {
    TV_TRY(changed, set_quantity(connection, table, id, quantity));
    // The count guards the read back: without it, a missing row would turn from a quiet success
    // into the error of stock_read.
    if (changed > 0 && table.status_word != nullptr) TV_CHECK(settle(connection, table, id));
    return Unit{};
}

Result<std::int64_t, CommandError> stock_edit_quantity(Connection& connection,
                                                       const StockTable& table, std::int64_t id,
                                                       std::int64_t quantity,
                                                       std::optional<std::int64_t> expected) {
    const std::int64_t wanted = std::max<std::int64_t>(quantity, 0);
    if (!expected) {
        // The count is dropped on purpose of the next step: for a missing row this changes
        // nothing, and the read in settle then returns the error.
        TV_CHECK(set_quantity(connection, table, id, wanted));
        return settle(connection, table, id);
    }
    // Both sides are at least 0, so the subtraction can't overflow. Example: the screen opened at
    // 10 and 7 was typed, giving -3; if a sale has since left 8, the row ends at 5.
    const std::int64_t difference = wanted - std::max<std::int64_t>(*expected, 0);
    TV_TRY(stock, stock_read(connection, table, id));
    // Only the range is tested and the sum is thrown away, since the UPDATE adds again in SQL. The
    // check has to come first because SQLite turns an overflowing integer sum into a real.
    if (!checked_stock_add(stock, difference)) return refusal(kStockQuantityOutOfRange);
    const NamedValues values{{"difference", difference}, {"id", id}};
    // The two-argument MAX is the scalar one and stops the stock at 0: a row holding 1 with a
    // difference of -3 stores 0, not -2.
    TV_CHECK(changed_rows(
        connection,
        on_table("UPDATE ", table, " SET quantity = MAX(0, quantity + :difference) WHERE id = :id"),
        values));
    // The value returned is the one read back, which can differ from the quantity asked for
    // because of the difference and the floor at 0.
    return settle(connection, table, id);
}

Status<CommandError> stock_restock(Connection& connection, const StockTable& table, std::int64_t id,
                                   std::int64_t quantity, std::int64_t supplier_id,
                                   double buy_price, double sell_price) {
    const std::int64_t added = std::max<std::int64_t>(quantity, 0);
    // The stock is read first so that a sum beyond the 64-bit range is
    // refused instead of being stored as a real.
    TV_TRY(probe, lift(connection.prepare_cached(on_table("SELECT quantity FROM ", table,
                                                          " WHERE id = ?1 AND " TV_LIVE_ROW))));
    const SqlValue by_id[] = {id};
    TV_TRY(stock, lift(db::query_optional<std::int64_t>(
                      probe, by_id, [](const db::Statement& row) { return row.column_int64(0); })));
    // No live row is refused before the range check, which needs a stock to add to.
    if (!stock) return refusal(table.restock_not_found);
    if (!checked_stock_add(*stock, added)) return refusal(kStockQuantityOutOfRange);

    // Negative inputs become 0, which the CASE conditions below read as "not given", so the row
    // keeps its own supplier or price.
    const NamedValues values{{"added", added},
                             {"supplier_id", std::max<std::int64_t>(supplier_id, 0)},
                             {"buy_price", std::max(buy_price, 0.0)},
                             {"sell_price", std::max(sell_price, 0.0)},
                             {"id", id}};
    // The supplier is replaced whenever one is given, but a price is only filled in. Example: a
    // row with buy price 0 and sell price 120, restocked at 80 and 150, ends with 80 and 120. A
    // restock of 0 pieces can still fill these columns.
    TV_TRY(changed,
           changed_rows(connection,
                        on_table("UPDATE ", table,
                                 " SET quantity = quantity + :added, "
                                 "supplier_id = CASE WHEN :supplier_id > 0 THEN :supplier_id "
                                 "ELSE supplier_id END, "
                                 "buy_price = CASE WHEN buy_price <= 0 AND :buy_price > 0 "
                                 "THEN :buy_price ELSE buy_price END, "
                                 "sell_price = CASE WHEN sell_price <= 0 AND :sell_price > 0 "
                                 "THEN :sell_price ELSE sell_price END "
                                 "WHERE id = :id AND " TV_LIVE_ROW),
                        values));
    // The UPDATE repeats the live-row condition, so a count of 0 gets the same refusal as the read
    // above.
    if (changed == 0) return refusal(table.restock_not_found);
    if (table.status_word != nullptr) TV_CHECK(settle(connection, table, id));
    return Unit{};
}

Status<CommandError> stock_sale_take(Connection& connection, const StockTable& table,
                                     std::int64_t id, std::int64_t quantity,
                                     const SaleStockRefusals& refusals) {
    // The stock is moved by stock_take_reporting; this function only turns its outcome into the
    // caller's refusals and drops the figures.
    TV_TRY(outcome, stock_take_reporting(connection, table, id, quantity));
    switch (outcome.kind) {
        case StockTakeOutcome::Kind::missing:
            return refusal(refusals.not_found);
        case StockTakeOutcome::Kind::short_of_stock:
            return refusal(refusals.insufficient);
        case StockTakeOutcome::Kind::taken:
            break;
    }
    return Unit{};
}

Result<StockTakeOutcome, CommandError> stock_take_reporting(Connection& connection,
                                                            const StockTable& table,
                                                            std::int64_t id, std::int64_t quantity) {
    TV_TRY(stock, live_stock(connection, table, id));
    if (!stock) return StockTakeOutcome{StockTakeOutcome::Kind::missing, 0};
    // Comparing before subtracting keeps the stock from going below 0. With 5 in stock, taking 5
    // leaves 0, while taking 6 writes nothing and reports 5 as available.
    if (*stock < quantity) return StockTakeOutcome{StockTakeOutcome::Kind::short_of_stock, *stock};
    // Both are at least the quantity taken, which is above 0: no wrap.
    TV_CHECK(store_sale_stock(connection, table, id, *stock - quantity));
    // For a take that succeeded, the figure is the stock left afterwards, not the stock found: 5
    // less 3 reports 2.
    return StockTakeOutcome{StockTakeOutcome::Kind::taken, *stock - quantity};
}

Status<CommandError> stock_sale_restore(Connection& connection, const StockTable& table,
                                        std::int64_t id, std::int64_t quantity) {
    TV_TRY(stock, live_stock(connection, table, id));
    // Returning success lets the caller carry on when the item was deleted after its sale.
    if (!stock) return Unit{};
    // The checked sum is itself the value stored, so the range test and the write can't disagree.
    const std::optional<std::int64_t> restored = checked_stock_add(*stock, quantity);
    if (!restored) return refusal(kStockQuantityOutOfRange);
    return store_sale_stock(connection, table, id, *restored);
}

Result<std::optional<std::int64_t>, CommandError> stock_live_quantity(Connection& connection,
                                                                      const StockTable& table,
                                                                      std::int64_t id) {
    // The conversion is done in SQL, so a NULL or a real never reaches the integer reader. An
    // empty optional therefore means only that there is no live row.
    TV_TRY(probe, lift(connection.prepare_cached(
                      on_table("SELECT CAST(COALESCE(quantity, 0) AS INTEGER) FROM ", table,
                               " WHERE id = ?1 AND " TV_LIVE_ROW))));
    const SqlValue by_id[] = {id};
    return lift(db::query_optional<std::int64_t>(
        probe, by_id, [](const db::Statement& row) { return row.column_int64(0); }));
}

Status<CommandError> stock_receipt_withdraw(Connection& connection, const StockTable& table,
                                            std::int64_t id, std::int64_t quantity) {
    // This reads through the converting query rather than live_stock, so a stored 7.9 counts as 7,
    // and withdrawing 2 writes back the integer 5.
    TV_TRY(stock, stock_live_quantity(connection, table, id));
    if (!stock) return Unit{};
    const std::int64_t taken = std::max<std::int64_t>(quantity, 0);
    // Both sides are at least 0 where the difference is taken: no wrap.
    const std::int64_t left = *stock <= taken ? 0 : *stock - taken;
    // Withdrawing 5 from 3 stores 0. A negative stock also ends at 0, even when nothing is
    // withdrawn, because it is never above the amount taken.
    return store_sale_stock(connection, table, id, left);
}

Result<std::optional<double>, CommandError> stock_live_buy_price(Connection& connection,
                                                                 const StockTable& table,
                                                                 std::int64_t id) {
    // The price is read without COALESCE or CAST, unlike the quantity above, so the column value
    // reaches column_double as stored.
    TV_TRY(probe, lift(connection.prepare_cached(on_table("SELECT buy_price FROM ", table,
                                                          " WHERE id = ?1 AND " TV_LIVE_ROW))));
    const SqlValue by_id[] = {id};
    return lift(db::query_optional<double>(
        probe, by_id, [](const db::Statement& row) { return row.column_double(0); }));
}

Result<std::optional<std::string>, CommandError> stock_attachment_name_read(
    Connection& connection, const StockTable& table, std::int64_t id, bool live_only) {
    // COALESCE makes a NULL name an empty string, which keeps "row without a name" apart from "no
    // such row", the empty optional. Both endings are whole literals, so live_only selects between
    // two fixed statements for each table.
    TV_TRY(read, lift(connection.prepare_cached(
                     on_table("SELECT COALESCE(supplier_receipt_pdf, '') FROM ", table,
                              live_only ? " WHERE id = ?1 AND " TV_LIVE_ROW : " WHERE id = ?1"))));
    const SqlValue by_id[] = {id};
    return lift(db::query_optional<std::string>(
        read, by_id, [](const db::Statement& row) { return row.column_text(0); }));
}

// The live-row condition is in the UPDATE itself, so no read comes first and the returned count is
// how the caller learns that the name wasn't stored.
Result<std::int64_t, CommandError> stock_attachment_name_set(Connection& connection,
                                                             const StockTable& table,
                                                             std::int64_t id,
                                                             std::string_view name) {
    const NamedValues values{{"name", std::string(name)}, {"id", id}};
    return changed_rows(connection,
                        on_table("UPDATE ", table,
                                 " SET supplier_receipt_pdf = :name WHERE id = :id AND " TV_LIVE_ROW),
                        values);
}

// There is no live-row condition, so the name of a deleted row can be cleared too. The count is
// dropped, which makes a repeated call succeed just the same.
Status<CommandError> stock_attachment_name_clear(Connection& connection, const StockTable& table,
                                                 std::int64_t id) {
    const NamedValues values{{"id", id}};
    TV_CHECK(changed_rows(
        connection, on_table("UPDATE ", table, " SET supplier_receipt_pdf = '' WHERE id = :id"),
        values));
    return Unit{};
}

}  // namespace tolvane::workspace

/*
 * Moves the stock and money of a goods receipt on validation and takes them back on cancellation.
 * A validation turns the stored JSON lines into stock rows, writes each row's id back into its
 * line, then saves those lines on the receipt together with the ids of the cash movement and debt
 * it recorded. A cancellation depends on exactly that saved state: reversal_of reads it back,
 * tests it without writing, and hands over the lines and links to undo. The stock, money and
 * receipt writes of either step share one write transaction, so their order matters only inside
 * it.
 */
#include "workspace/receipts/receipt_validation.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "common/clock.h"
#include "common/local_time.h"
#include "common/text.h"
#include "common/try.h"
#include "db/audit.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "db/write_transaction.h"
#include "workspace/cash/money_journal.h"
#include "workspace/debts/supplier_payables.h"
#include "workspace/goods/goods.h"
#include "workspace/goods/stock_writes.h"
#include "workspace/parts/parts.h"
#include "workspace/parts/parts_stock.h"
#include "workspace/receipts/receipt_save.h"

namespace tolvane::workspace {

namespace {

using db::Connection;

// What stays owed or paid of 0.5 DZD or less is not recorded.
constexpr double kMoneyThreshold = 0.5;

// Opens the description of the supplier's debt; record_money adds a space and the receipt's number
// when there is one, so number 12 gives "بون استلام 12".
constexpr std::string_view kDebtDescription = "بون استلام";

// The write of a validation; the status condition and the count of changed
// rows keep a second validation from going through.
constexpr std::string_view kValidateSql =
    "UPDATE inventory_receipts SET status = 'valide', validated_at = :validated_at, "
    "items_json = :items_json, validation_cash_id = :cash_id, validation_debt_id = :debt_id, "
    "validation_paid_dzd = :paid, validation_schema = :schema "
    "WHERE id = :id AND " TV_LIVE_ROW " AND COALESCE(trim(status), '') != 'valide'";

// A NULL column reads as 0, which the cancellation takes as "nothing recorded", so the three
// columns can be read as plain integers. The column order is the one read_links relies on.
constexpr std::string_view kLinksSql =
    "SELECT COALESCE(validation_cash_id, 0), COALESCE(validation_debt_id, 0), "
    "COALESCE(validation_schema, 0) FROM inventory_receipts WHERE id = ?1";

// COALESCE keeps a live receipt without a status apart from a missing one: the first gives an
// empty text, the second no row, and the cancellation refuses them with different messages.
constexpr std::string_view kCancelStatusSql =
    "SELECT COALESCE(trim(status), '') FROM inventory_receipts WHERE id = ?1 AND " TV_LIVE_ROW;

// Has no status condition of its own, so it may run only after the status was tested under the
// same write lock. The lines in items_json keep their stock ids, while the links and the schema go
// back to 0.
constexpr std::string_view kCancelSql =
    "UPDATE inventory_receipts SET status = 'annulee', validated_at = '', "
    "validation_cash_id = 0, validation_debt_id = 0, validation_paid_dzd = 0, "
    "validation_schema = 0, row_version = row_version + 1 WHERE id = :id";

// Returns an owned string, since the row fields and bound values filled from it must not depend on
// a view.
std::string validation_trimmed(std::string_view text) { return std::string(trim_white_space(text)); }

// Both steps read the lines through here, so unreadable JSON gives the same refusal with the
// reader's own message after the prefix.
Result<std::vector<ReceiptLine>, CommandError> read_lines(const InventoryReceiptRowDto& receipt) {
    auto lines = receipt_lines_from_json(receipt.items_json);
    if (!lines) return refusal(std::string(kReceiptLinesUnreadable) + lines.error().message);
    return std::move(*lines);
}

// The cancellation must choose the table by the same test as receive_line, or a line's id would be
// looked up among the rows of the other kind.
const StockTable& stock_of(const ReceiptLine& line) {
    return receipt_line_is_part(line) ? kPartsStock : kGoodsStock;
}

// ---------------------------------------------------------------------------
// Validation.

// Puts one line of 1 unit or more into stock; the id of a row it created.
Result<std::int64_t, CommandError> receive_line(Connection& connection, const ReceiptLine& line,
                                                std::int64_t supplier_id, const std::string& day) {
    const bool part = receipt_line_is_part(line);
    // A line that already names a stock row adds to that row and keeps its id. Its prices are
    // passed on as they stand; the floor of 0 and the designation test below concern new rows
    // only.
    if (line.stock_id >= 1) {
        if (part) {
            TV_CHECK(part_restock(connection, line.stock_id, line.quantity, supplier_id,
                                  line.buy_price, line.sell_price));
        } else {
            TV_CHECK(good_restock(connection, line.stock_id, line.quantity, supplier_id,
                                  line.buy_price, line.sell_price));
        }
        return line.stock_id;
    }
    const std::string designation = receipt_line_designation(line);
    // A negative price becomes 0 on a new row: -5 is stored as 0, 120 stays 120.
    const double buy = std::max(line.buy_price, 0.0);
    const double sell = std::max(line.sell_price, 0.0);
    if (part) {
        // Tested before the insert, as a new row takes its name from the designation alone. A
        // restocked line never gets here and may go without one.
        if (designation.empty()) return refusal(kReceiptPartUnnamed);
        PartItemDto row;
        row.name = designation;
        row.compatible_with = validation_trimmed(line.compatible_with);
        row.type = validation_trimmed(line.part_type);
        row.location = validation_trimmed(line.location);
        row.barcode = validation_trimmed(line.barcode);
        row.quantity = line.quantity;
        row.buy_price = buy;
        row.sell_price = sell;
        row.supplier_id = supplier_id;
        return part_insert(connection, row);
    }
    if (designation.empty()) return refusal(kReceiptGoodUnnamed);
    GoodsItemDto row;
    row.product_name = designation;
    row.brand = validation_trimmed(line.brand);
    row.model = validation_trimmed(line.model);
    row.category = validation_trimmed(line.category);
    row.barcode = validation_trimmed(line.barcode);
    row.imei = validation_trimmed(line.imei);
    row.color = validation_trimmed(line.color);
    row.ram = validation_trimmed(line.ram);
    row.storage = validation_trimmed(line.storage);
    row.cpu = validation_trimmed(line.cpu);
    row.gpu = validation_trimmed(line.gpu);
    row.battery_health = validation_trimmed(line.battery_health);
    row.quantity = line.quantity;
    row.buy_price = buy;
    row.sell_price = sell;
    // The receipt's day goes on a new goods row only; the part row above is filled without a date.
    row.date = day;
    row.supplier_id = supplier_id;
    return lift(good_insert(connection, row));
}

// What record_money wrote. The zeros are also what the receipt stores when there was no payment
// argument or an amount was too small to record.
struct MoneyLinks {
    std::int64_t cash_id = 0;
    std::int64_t debt_id = 0;
    double paid = 0.0;
};

// Splits the total into a payment and a debt, each recorded only above the threshold. For a total
// of 100, 30 paid now gives a payment of 30 and a debt of 70; 99.7 gives a payment and no debt, as
// about 0.3 is left; 150 is cut to 100 and leaves no debt.
Result<MoneyLinks, CommandError> record_money(Connection& connection,
                                              const InventoryReceiptRowDto& receipt,
                                              const ReceiptValidatePayment& payment,
                                              std::int64_t supplier_id, const std::string& day) {
    MoneyLinks links;
    const double total = receipt.total;
    // A NaN total records nothing, as a total of 0.5 or less does.
    if (!(total > kMoneyThreshold)) return links;
    // The NaN test has to come first: std::max(NaN, 0.0) gives NaN back, and std::min(total, NaN)
    // then gives the total, so an unusable amount would be recorded as full payment. A negative
    // amount counts as 0.
    const double paid_now = std::isnan(payment.paid_now) ? 0.0 : std::max(payment.paid_now, 0.0);
    const double paid = std::min(total, paid_now);
    if (paid > kMoneyThreshold) {
        TV_TRY(cash_id, supplier_receipt_payment_insert(
                            connection, supplier_id, receipt.supplier, paid, day,
                            payment.payment_method, payment.payment_account, payment.note));
        links.cash_id = cash_id;
        links.paid = paid;
    }
    // The rest is taken from the amount paid even when that was too small to record: with 0.4 paid
    // on 100, no payment is written, links.paid stays 0 and the debt is 99.6.
    const double rest = std::max(total - paid, 0.0);
    if (rest > kMoneyThreshold) {
        const std::string numero = validation_trimmed(receipt.numero);
        const std::string description =
            numero.empty() ? std::string(kDebtDescription)
                           : std::string(kDebtDescription) + " " + numero;
        // Without a due date the debt falls due on the receipt's day.
        const std::string due = validation_trimmed(payment.due_date);
        TV_TRY(debt_id, supplier_debt_insert(connection, supplier_id, receipt.supplier,
                                             receipt.phone, rest, due.empty() ? day : due,
                                             description));
        links.debt_id = debt_id;
    }
    return links;
}

// ---------------------------------------------------------------------------
// Cancellation.

// The links a validation left on the receipt.
struct ValidationLinks {
    std::int64_t cash_id = 0;
    std::int64_t debt_id = 0;
    std::int64_t schema = 0;
};

// Columns are read by position, in the order of kLinksSql, and the first one that fails ends the
// read with the database's error. A receipt that is no longer there gives the layer's no-row error
// rather than empty links, which would pass for a receipt without recorded links.
Result<ValidationLinks, CommandError> read_links(Connection& connection, std::int64_t id) {
    TV_TRY(stmt, lift(connection.prepare_cached(kLinksSql)));
    const db::SqlValue by_id[] = {id};
    TV_TRY(links, lift(db::query_optional<ValidationLinks>(
                      stmt, by_id, [](const db::Statement& row) -> db::DbResult<ValidationLinks> {
                          auto cash = row.column_int64(0);
                          if (!cash) return std::move(cash).error();
                          auto debt = row.column_int64(1);
                          if (!debt) return std::move(debt).error();
                          auto schema = row.column_int64(2);
                          if (!schema) return std::move(schema).error();
                          return ValidationLinks{*cash, *debt, *schema};
                      })));
    if (!links) return to_command_error(db::no_rows_error());
    return *links;
}

// The name of a line in the stock refusals: its designation, else "#" and
// its stock id.
std::string line_label(const ReceiptLine& line) {
    std::string designation = receipt_line_designation(line);
    if (!designation.empty()) return designation;
    return "#" + std::to_string(line.stock_id);
}

// What a cancellation takes back, once every test has passed.
struct Reversal {
    std::vector<ReceiptLine> lines;  // the lines of 1 unit or more
    ValidationLinks links;
};

// The tests of a cancellation on the validated receipt as it is stored
// now: its links, its lines, the stock they filled and the debt.
Result<Reversal, CommandError> reversal_of(Connection& connection,
                                           const InventoryReceiptRowDto& receipt) {
    Reversal reversal;
    TV_TRY(links, read_links(connection, receipt.id));
    reversal.links = links;
    TV_TRY(lines, read_lines(receipt));
    for (ReceiptLine& line : lines) {
        // Validation skips lines below 1 and may leave them without a stock id. Kept here, such a
        // line would make the next test refuse the whole receipt as legacy.
        if (line.quantity >= 1) reversal.lines.push_back(std::move(line));
    }
    // Validation saves a stock id on each line of 1 unit or more, so a line without one cannot be
    // traced to the row it filled.
    for (const ReceiptLine& line : reversal.lines) {
        if (line.stock_id <= 0) return refusal(kReceiptLegacy);
    }
    if (links.schema <= 0) return refusal(kReceiptLegacy);
    for (const ReceiptLine& line : reversal.lines) {
        TV_TRY(stock, stock_live_quantity(connection, stock_of(line), line.stock_id));
        if (!stock) {
            return refusal("RECEIPT_STOCK_GONE: l'article « " + line_label(line) +
                           " » n'existe plus.");
        }
        // An exact match passes: 5 in stock covers a line of 5, while 4 is refused with "4 en
        // stock, 5 à retirer".
        if (*stock < line.quantity) {
            return refusal("RECEIPT_STOCK_CONSUMED: « " + line_label(line) + " » — " +
                           std::to_string(*stock) + " en stock, " +
                           std::to_string(line.quantity) + " à retirer.");
        }
    }
    if (links.debt_id >= 1) {
        TV_TRY(paid_into, supplier_debt_has_payments(connection, links.debt_id));
        if (paid_into) return refusal(kReceiptDebtPaid);
    }
    return reversal;
}

// The tests before the transaction, on the receipt as loaded.
Status<CommandError> precheck(Connection& connection, const InventoryReceiptRowDto& receipt) {
    if (trim_white_space(receipt.status) != kReceiptValidated) return refusal(kReceiptNotValidated);
    TV_CHECK(reversal_of(connection, receipt));
    return Unit{};
}

}  // namespace

Result<InventoryReceiptRowDto, CommandError> inventory_receipt_validate(
    Connection& connection, std::int64_t id, std::optional<ReceiptValidatePayment> payment) {
    return db::in_write_transaction(
        connection, [&]() -> Result<InventoryReceiptRowDto, CommandError> {
            // Loaded and tested under the write lock: a validation that
            // committed meanwhile is seen here.
            TV_TRY(receipt, lift(inventory_receipt_load_by_id(connection, id)));
            const std::string_view status = trim_white_space(receipt.status);
            // Only these two statuses stop a validation; a receipt with any other status, an empty
            // one included, goes on.
            if (status == kReceiptValidated) return refusal(kReceiptAlreadyValidated);
            if (status == kReceiptCancelled) return refusal(kReceiptCancelledNoValidation);
            TV_TRY(lines, read_lines(receipt));
            if (lines.empty()) return refusal(kReceiptNoLines);
            // An id below 1 becomes 0, so the stock, payment and debt calls all receive the same
            // value for "no supplier".
            const std::int64_t supplier_id = receipt.supplier_id >= 1 ? receipt.supplier_id : 0;
            // One day serves the new goods rows, the payment and the default due date; a receipt
            // without a date takes today's local date, such as 2024-03-09.
            std::string day = validation_trimmed(receipt.date);
            if (day.empty()) day = format_local_time(clock::now(), "%Y-%m-%d");

            // The loop works on references because the id must land in `lines` itself, which is
            // saved below. A line below 1 is not received but stays in the saved list as it was.
            for (ReceiptLine& line : lines) {
                if (line.quantity < 1) continue;
                TV_TRY(stock_id, receive_line(connection, line, supplier_id, day));
                line.stock_id = stock_id;
            }
            // Without a payment argument neither a payment nor a debt is recorded, and the receipt
            // is saved with zero links.
            MoneyLinks links;
            if (payment) {
                TV_TRY(recorded, record_money(connection, receipt, *payment, supplier_id, day));
                links = recorded;
            }
            // Built after the stock and money writes, since the JSON must hold the new stock ids
            // and the links the new record ids.
            const db::NamedValues values{
                {"validated_at", db::local_rfc3339(clock::now())},
                {"items_json", receipt_lines_to_json(lines)},
                {"cash_id", links.cash_id},
                {"debt_id", links.debt_id},
                {"paid", links.paid},
                {"schema", kReceiptValidationSchema},
                {"id", id}};
            TV_TRY(changed, lift(db::execute_named(connection, kValidateSql, values)));
            if (changed != 1) return refusal(kReceiptAlreadyValidated);
            return lift(inventory_receipt_load_by_id(connection, id));
        });
}

Result<InventoryReceiptRowDto, CommandError> inventory_receipt_cancel(Connection& connection,
                                                                      std::int64_t id) {
    // The tests first without the write lock, so that a refusal never waits
    // for it; they run again below on what is stored under the lock.
    TV_TRY(loaded, lift(inventory_receipt_load_by_id(connection, id)));
    TV_CHECK(precheck(connection, loaded));
    return db::in_write_transaction(
        connection, [&]() -> Result<InventoryReceiptRowDto, CommandError> {
            {
                TV_TRY(stmt, lift(connection.prepare_cached(kCancelStatusSql)));
                const db::SqlValue by_id[] = {id};
                // A failed read is the database's text; only no live row
                // is "not found".
                TV_TRY(status, lift(db::query_optional<std::string>(
                                   stmt, by_id,
                                   [](const db::Statement& row) { return row.column_text(0); })));
                if (!status) return refusal(kReceiptNotFound);
                // The first tests found the receipt validated, so another status here means it
                // changed in between, hence a message of its own.
                if (trim_white_space(*status) != kReceiptValidated) {
                    return refusal(kReceiptChangedElsewhere);
                }
            }
            TV_TRY(receipt, lift(inventory_receipt_load_by_id(connection, id)));
            // Finishes every test before the first withdrawal and supplies the lines and links
            // that the steps below undo.
            TV_TRY(reversal, reversal_of(connection, receipt));

            for (const ReceiptLine& line : reversal.lines) {
                TV_CHECK(
                    stock_receipt_withdraw(connection, stock_of(line), line.stock_id, line.quantity));
            }
            const std::string moment = db::local_rfc3339(clock::now());
            // The movement and the supplier's payment rows are both found by the cash id; an id of
            // 0 means there is nothing to withdraw.
            if (reversal.links.cash_id >= 1) {
                TV_CHECK(manual_cash_soft_delete(connection, reversal.links.cash_id, moment));
                TV_CHECK(supplier_receipt_payment_withdraw(connection, reversal.links.cash_id,
                                                           moment));
            }
            if (reversal.links.debt_id >= 1) {
                TV_CHECK(supplier_debt_withdraw(connection, reversal.links.debt_id, moment));
            }
            const db::NamedValues by_id{{"id", id}};
            TV_CHECK(lift(db::execute_named(connection, kCancelSql, by_id)));
            // The ids come from `reversal`, as the update above has just reset them on the
            // receipt. A receipt with movement 12 and no debt gives "stock retiré, caisse #12,
            // dette #0".
            const std::string details = "stock retiré, caisse #" +
                                        std::to_string(reversal.links.cash_id) + ", dette #" +
                                        std::to_string(reversal.links.debt_id);
            TV_CHECK(db::audit_log_append(connection, db::AuditAction::Cancel,
                                          db::AuditEntity::InventoryReceipt, id, details));
            return lift(inventory_receipt_load_by_id(connection, id));
        });
}

}  // namespace tolvane::workspace

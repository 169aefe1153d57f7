/*
 * Changes or undoes stored sales while keeping the stock, the linked money records and the
 * register in step. An edit and a deletion both start from `StoredSale`, read inside the write
 * transaction, so the source and the earlier quantity come from the row and not from the request.
 * An edit then moves stock, prices the cost, updates the row and reads it back; a deletion returns
 * stock, withdraws the debt and down payment, marks the row and logs it. A step that fails returns
 * its error at once, and that error is what rolls back the steps before it.
 */
#include "workspace/sales/sale_edit.h"

#include <optional>
#include <string>
#include <utility>

#include "common/clock.h"
#include "common/text.h"
#include "common/try.h"
#include "db/audit.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "db/write_transaction.h"
#include "workspace/cash/money_journal.h"
#include "workspace/debts/sale_debts.h"
#include "workspace/goods/stock_rules.h"
#include "workspace/sales/sale_stock.h"
#include "workspace/sales/sale_ticket.h"

namespace tolvane::workspace {

namespace {

// What an edit or a deletion needs of the stored sale.
struct StoredSale {
    std::int64_t quantity = 0;
    std::string source_kind;
    std::int64_t source_id = 0;
    bool is_credit = false;
    std::int64_t pos_debt_id = 0;
    std::int64_t pos_acompte_cash_id = 0;
};

}  // namespace

}  // namespace tolvane::workspace

template <>
struct tolvane::db::Row<tolvane::workspace::StoredSale> {
    using R = tolvane::workspace::StoredSale;
    // NULL links become 0 and a NULL kind an empty text, so the code below tests plain values:
    // `source_id > 0` means the line has a source, and a debt or cash id of 0 means no link.
    static constexpr auto columns = std::make_tuple(
        column("quantity", &R::quantity), column("source_kind", &R::source_kind).coalesced("''"),
        column("source_id", &R::source_id).coalesced("0"),
        column("is_credit", &R::is_credit, &flag_non_zero).coalesced("0"),
        column("pos_debt_id", &R::pos_debt_id).coalesced("0"),
        column("pos_acompte_cash_id", &R::pos_acompte_cash_id).coalesced("0"));
};

namespace tolvane::workspace {

namespace {

// The live-row test makes a deleted sale look missing, so a second deletion is refused before it
// could give the stock back again.
const std::string kStoredSaleSql = "SELECT " + db::select_list<StoredSale>() +
                                   " FROM sales_register WHERE id = ?1 AND " TV_LIVE_ROW;

// The source, the credit flag and the links are not set here, so an edit cannot move a line to
// another stock.
constexpr std::string_view kSaleEditSql =
    "UPDATE sales_register SET item = :item, quantity = :quantity, unit_price = :unit_price, "
    "total = :total, date = :date, customer_name = :customer_name, "
    "customer_phone = :customer_phone, cogs_dzd = :cogs_dzd WHERE id = :id AND " TV_LIVE_ROW;

constexpr std::string_view kSaleCustomerSql =
    "UPDATE sales_register SET customer_name = :customer_name, customer_phone = :customer_phone "
    "WHERE id = :id AND " TV_LIVE_ROW;

// No live-row test: `sale_delete` has already read the row as live in the same transaction.
constexpr std::string_view kSaleSoftDeleteSql =
    "UPDATE sales_register SET deleted_at = :deleted_at WHERE id = :id";

std::string trimmed_text_of(std::string_view text) { return std::string(trim_white_space(text)); }

Result<std::optional<StoredSale>, CommandError> stored_sale(db::Connection& connection,
                                                            std::int64_t id) {
    const db::SqlValue by_id[] = {id};
    return lift(db::query_one<StoredSale>(connection, kStoredSaleSql, by_id));
}

Result<SaleRowDto, CommandError> edit_sale(db::Connection& connection, const SaleRowDto& sale) {
    TV_TRY(stored, stored_sale(connection, sale.id));
    if (!stored) return refusal(kSaleNotFound);
    if (stored->is_credit) return refusal(kSaleCreditLocked);
    if (stored->source_id > 0 && !stored->source_kind.empty()) {
        // Only the difference moves: going from 5 to 8 gives 3 and takes 3 more, going from 5 to 2
        // gives -3 and returns 3.
        std::int64_t change = 0;
        if (__builtin_sub_overflow(sale.quantity, stored->quantity, &change)) {
            return refusal(kStockQuantityOutOfRange);
        }
        if (change > 0) {
            TV_CHECK(sale_stock_take(connection, stored->source_kind, stored->source_id, change));
        } else if (change < 0) {
            TV_CHECK(
                sale_stock_restore(connection, stored->source_kind, stored->source_id, -change));
        }
    }
    // The cost covers the whole new quantity, not the change: going from 2 to 5 at a buy price of
    // 100 stores 500, so the units sold earlier are priced again too.
    TV_TRY(cogs,
           sale_cogs_compute(connection, stored->source_kind, stored->source_id, sale.quantity));
    // The total is worked out from quantity and unit price; the `total` carried by the request is
    // not used.
    const db::NamedValues values{{"item", trimmed_text_of(sale.item)},
                                 {"quantity", sale.quantity},
                                 {"unit_price", sale.unit_price},
                                 {"total", sale_line_total(sale.quantity, sale.unit_price)},
                                 {"date", trimmed_text_of(sale.date)},
                                 {"customer_name", trimmed_text_of(sale.customer_name)},
                                 {"customer_phone", trimmed_text_of(sale.customer_phone)},
                                 {"cogs_dzd", cogs},
                                 {"id", sale.id}};
    TV_TRY(changed, lift(db::execute_named(connection, kSaleEditSql, values)));
    // Stock may already have moved by now; returning a refusal undoes that move with the
    // transaction.
    if (changed == 0) return refusal(kSaleNotFound);
    return sale_row_by_id(connection, sale.id);
}

}  // namespace

Result<SaleRowDto, CommandError> sale_upsert(db::Connection& connection, SaleRowDto sale) {
    return db::in_write_transaction(connection, [&]() -> Result<SaleRowDto, CommandError> {
        if (sale.id > 0) return edit_sale(connection, sale);
        TV_TRY(id, sale_line_insert(connection, sale));
        return sale_row_by_id(connection, id);
    });
}

Status<CommandError> sale_ticket_set_customer(db::Connection& connection,
                                              std::vector<std::int64_t> sale_ids,
                                              std::string customer_name,
                                              std::string customer_phone) {
    // An empty list succeeds without opening a transaction.
    if (sale_ids.empty()) return Unit{};
    const std::string name = trimmed_text_of(customer_name);
    const std::string phone = trimmed_text_of(customer_phone);
    return db::in_write_transaction(connection, [&]() -> Status<CommandError> {
        // The number of changed rows is not looked at, which is how missing ids pass; a database
        // error on a later id also undoes the rows before it.
        for (std::int64_t id : sale_ids) {
            const db::NamedValues values{
                {"customer_name", name}, {"customer_phone", phone}, {"id", id}};
            TV_CHECK(lift(db::execute_named(connection, kSaleCustomerSql, values)));
        }
        return Unit{};
    });
}

Status<CommandError> sale_delete(db::Connection& connection, std::int64_t id) {
    return db::in_write_transaction(connection, [&]() -> Status<CommandError> {
        TV_TRY(stored, stored_sale(connection, id));
        if (!stored) return refusal(kSaleNotFound);
        // The whole stored quantity goes back; for a line with no source the call does nothing and
        // succeeds.
        TV_CHECK(sale_stock_restore(connection, stored->source_kind, stored->source_id,
                                    stored->quantity));
        const std::string moment = db::local_rfc3339(clock::now());
        TV_CHECK(debt_withdraw_for_sale(connection, stored->pos_debt_id, moment));
        TV_CHECK(manual_cash_soft_delete(connection, stored->pos_acompte_cash_id, moment));
        const db::NamedValues values{{"deleted_at", moment}, {"id", id}};
        TV_CHECK(lift(db::execute_named(connection, kSaleSoftDeleteSql, values)));
        // A cash line of two goods gives "qty=2 kind=good pos_debt_id=0 acompte_id=0".
        const std::string details = "qty=" + std::to_string(stored->quantity) +
                                    " kind=" + stored->source_kind +
                                    " pos_debt_id=" + std::to_string(stored->pos_debt_id) +
                                    " acompte_id=" + std::to_string(stored->pos_acompte_cash_id);
        // Appending inside the transaction ties the two together: if the entry cannot be written,
        // the deletion is undone.
        return db::audit_log_append(connection, db::AuditAction::Delete, db::AuditEntity::Sale, id,
                                    details);
    });
}

}  // namespace tolvane::workspace

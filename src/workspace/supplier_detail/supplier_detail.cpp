/*
 * Answers the supplier month view by reading the supplier, its outstanding total and six lists of
 * live rows, then working out the figures in memory. The month is settled first and the supplier
 * loaded next, since its name is needed to find orders and receipts that carry no supplier id. The
 * loops over the lists add up the all-time and month figures, each with its own rule on which
 * statuses count. The same lists are then merged into one dated movement list, and only after that
 * moved into the reply. The first step that fails ends the view with its error.
 */
#include "workspace/supplier_detail/supplier_detail.h"

#include <algorithm>
#include <utility>

#include "common/clock.h"
#include "common/local_time.h"
#include "common/text.h"
#include "common/try.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "workspace/debts/supplier_payables.h"
#include "workspace/purchase_orders/purchase_order_records.h"
#include "workspace/suppliers/suppliers.h"

namespace tolvane::workspace {

namespace {

using db::Connection;

// The optional columns are coalesced because the row is read strictly: a NULL method, account,
// note or debt id would otherwise fail the whole view. The column order must stay that of the
// payment record's fields.
constexpr std::string_view kPaymentsSql =
    "SELECT id, amount, paid_at, COALESCE(payment_method, ''), COALESCE(payment_account, ''), "
    "COALESCE(note, ''), COALESCE(debt_id, 0) FROM supplier_debt_payments "
    "WHERE supplier_id = ?1 AND " TV_LIVE_ROW " ORDER BY paid_at DESC, id DESC";

// Paid debts are listed too; their status is looked at only when the open debts are counted.
constexpr std::string_view kDebtsSql =
    "SELECT id, amount, due_date, status, COALESCE(description, '') FROM debts "
    "WHERE COALESCE(supplier_id, 0) = ?1 AND debt_type = 'مورد' AND " TV_LIVE_ROW
    " ORDER BY id DESC";

// Rows of the supplier's id, or of no supplier id and the supplier's name.
#define TV_OF_THE_SUPPLIER                                                       \
    "(COALESCE(supplier_id, 0) = ?1 OR (COALESCE(supplier_id, 0) = 0 AND " \
    "lower(trim(supplier)) = ?2))"

// ?1 is the supplier id and ?2 the lower-cased name, so both must be bound. The outer parentheses
// of the supplier condition keep the live-row test in force for a match by name as well as by id.
// The cast lets a total stored as numeric text be read as a double.
constexpr std::string_view kPurchaseOrdersSql =
    "SELECT id, numero, date, COALESCE(expected_date, ''), CAST(total AS REAL), status "
    "FROM purchase_orders WHERE " TV_LIVE_ROW " AND " TV_OF_THE_SUPPLIER
    " ORDER BY date DESC, id DESC";

// Receipts of every status come back; the figures count the validated ones only, while the list
// and the movements show them all.
constexpr std::string_view kReceiptsSql =
    "SELECT id, numero, date, CAST(total AS REAL), status, COALESCE(receipt_pdf, '') AS "
    "receipt_pdf FROM inventory_receipts WHERE " TV_LIVE_ROW " AND " TV_OF_THE_SUPPLIER
    " ORDER BY date DESC, id DESC";

// Goods are matched by supplier id alone, so a row without one is not found by the supplier's
// name.
constexpr std::string_view kGoodsSql =
    "SELECT id, product_name, brand, model, quantity, buy_price, date FROM goods "
    "WHERE supplier_id = ?1 AND " TV_LIVE_ROW " ORDER BY date DESC, id DESC";

// Parts are read without a date, hence the order by id and the absence of any month figure for
// them.
constexpr std::string_view kPartsSql =
    "SELECT id, name, COALESCE(part_type, ''), quantity, buy_price, COALESCE(location, '') "
    "FROM parts WHERE supplier_id = ?1 AND " TV_LIVE_ROW " ORDER BY id DESC";

// A debt with this status, once trimmed, is not open; any other text, blank included, counts as
// open.
constexpr std::string_view kPaidDebt = "مسدد";
constexpr std::string_view kReceiptValidated = "valide";

// The first `count` characters of a UTF-8 text (the whole text when
// shorter).
std::string_view first_characters(std::string_view text, std::size_t count) {
    // Each turn takes one leading byte and then its continuation bytes (10xxxxxx), so the cut
    // never falls inside a character: one character of "é1" is two bytes. The result points into
    // `text` and must not outlive it.
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size() && seen < count; ++seen) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return text.substr(0, at);
}

// Counts the bytes that are not UTF-8 continuation bytes, one per character: "é1" has three bytes
// and gives 2.
std::size_t character_count(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// max(quantity, 0) x max(price, 0), in floating point (a 64-bit quantity
// never wraps).
double stock_value(std::int64_t quantity, double price) {
    // The clamps make a negative quantity or price worth nothing instead of lowering the sum: 3 at
    // 12.5 gives 37.5, -2 at 12.5 gives 0.
    return static_cast<double>(std::max<std::int64_t>(quantity, 0)) * std::max(price, 0.0);
}

std::string times_quantity(std::int64_t quantity) { return "x" + std::to_string(quantity); }

std::string trimmed_or(std::string_view text, std::string_view fallback) {
    const std::string_view trimmed = trim_white_space(text);
    return std::string(trimmed.empty() ? fallback : trimmed);
}

// Compares the parsed status, not the stored text, so the spelling rules stay with
// purchase_order_status_of.
bool is_cancelled(const SupplierDetailPurchaseOrder& order) {
    return purchase_order_status_of(order.status) == PurchaseOrderStatus::Cancelled;
}

// Byte for byte after trimming: " valide " counts, "Valide" does not.
bool is_validated(const SupplierDetailReceipt& receipt) {
    return trim_white_space(receipt.status) == kReceiptValidated;
}

template <class T>
Result<std::vector<T>, CommandError> rows_of(Connection& connection, std::string_view sql,
                                             std::span<const db::SqlValue> params) {
    // The row description of T decides how the columns are read; `lift` carries a database error
    // over to the command's error type.
    return lift(db::query_all<T>(connection, sql, params));
}

}  // namespace

Result<std::string, CommandError> supplier_month_resolve(const std::optional<std::string>& month) {
    // A missing month becomes an empty view, so null and blank text take the same path to the
    // current month.
    const std::string_view trimmed = month ? trim_white_space(*month) : std::string_view{};
    if (trimmed.empty()) return format_local_time(clock::now(), "%Y-%m");
    // The length is tested first, which keeps the look at index 4 in range. "2024-05" passes;
    // "2024-5", with six bytes, is refused.
    if (trimmed.size() == 7 && trimmed[4] == '-') return std::string(trimmed);
    return refusal(kMonthFormatRefused);
}

bool supplier_date_in_month(std::string_view date, std::string_view month) {
    const std::string_view trimmed = trim_white_space(date);
    // A shorter text would come back whole from first_characters and could equal a month of seven
    // bytes but fewer characters, such as "abcd-é".
    if (character_count(trimmed) < 7) return false;
    return first_characters(trimmed, 7) == month;
}

std::vector<SupplierMovement> supplier_movements_build(
    const std::vector<SupplierDetailPayment>& payments,
    const std::vector<SupplierDetailDebt>& debts,
    const std::vector<SupplierDetailPurchaseOrder>& purchase_orders,
    const std::vector<SupplierDetailReceipt>& receipts,
    const std::vector<SupplierDetailGood>& goods, const std::vector<SupplierDetailPart>& parts) {
    std::vector<SupplierMovement> out;
    out.reserve(payments.size() + debts.size() + purchase_orders.size() + receipts.size() +
                goods.size() + parts.size());
    // Cuts a date with a time to its day, "2024-05-17 09:30" to "2024-05-17", so rows of one day
    // tie on date and are ordered by id. The text is not trimmed here.
    auto day = [](std::string_view date) { return std::string(first_characters(date, 10)); };
    for (const auto& p : payments) {
        out.push_back({"payment", day(p.paid_at), trimmed_or(p.note, "Paiement fournisseur"),
                       p.amount, p.id, p.payment_method});
    }
    for (const auto& d : debts) {
        out.push_back({"debt", day(d.due_date), trimmed_or(d.description, "Créance fournisseur"),
                       d.amount, d.id, d.status});
    }
    for (const auto& o : purchase_orders) {
        out.push_back({"purchase_order", day(o.date), o.numero, o.total, o.id, o.status});
    }
    for (const auto& r : receipts) {
        const std::string label =
            trim_white_space(r.numero).empty() ? std::string("Bon de réception") : r.numero;
        out.push_back({"receipt", day(r.date), label, r.total, r.id, r.status});
    }
    for (const auto& g : goods) {
        out.push_back({"good", day(g.date), g.product_name + " " + g.brand + " " + g.model,
                       stock_value(g.quantity, g.buy_price), g.id, times_quantity(g.quantity)});
    }
    for (const auto& p : parts) {
        const std::string label = trim_white_space(p.part_type).empty()
                                      ? p.name
                                      : p.name + " (" + p.part_type + ")";
        // The empty date sorts below every other text, so parts come after all dated lines and are
        // the first to be lost to the cut.
        out.push_back({"part", "", label, stock_value(p.quantity, p.buy_price), p.id,
                       times_quantity(p.quantity)});
    }
    // Ids come from different tables and can be equal; the stable sort then keeps the order in
    // which the lists were appended above.
    std::stable_sort(out.begin(), out.end(),
                     [](const SupplierMovement& a, const SupplierMovement& b) {
                         if (a.date != b.date) return a.date > b.date;
                         return a.ref_id > b.ref_id;
                     });
    // The cut must follow the sort, or it would drop lines by kind instead of the oldest ones.
    if (out.size() > kSupplierMovementsKept) out.resize(kSupplierMovementsKept);
    return out;
}

Result<SupplierDetail, CommandError> supplier_detail(Connection& connection,
                                                     std::int64_t supplier_id,
                                                     std::optional<std::string> month) {
    SupplierDetail view;
    TV_TRY(resolved, supplier_month_resolve(month));
    view.month = std::move(resolved);
    TV_TRY(supplier, supplier_load_by_id(connection, supplier_id));
    view.supplier = std::move(supplier);
    // The amount owed is reported once, in the view's own `outstanding`, set just below.
    view.supplier.outstanding = 0.0;
    TV_TRY(outstanding, supplier_outstanding_total(connection, supplier_id));
    view.outstanding = outstanding;

    const std::string name_key = unicode_lower(trim_white_space(view.supplier.name));
    const db::SqlValue by_id[] = {supplier_id};
    const db::SqlValue by_id_or_name[] = {supplier_id, name_key};
    TV_TRY(payments, rows_of<SupplierDetailPayment>(connection, kPaymentsSql, by_id));
    TV_TRY(debts, rows_of<SupplierDetailDebt>(connection, kDebtsSql, by_id));
    TV_TRY(orders,
           rows_of<SupplierDetailPurchaseOrder>(connection, kPurchaseOrdersSql, by_id_or_name));
    TV_TRY(receipts, rows_of<SupplierDetailReceipt>(connection, kReceiptsSql, by_id_or_name));
    TV_TRY(goods, rows_of<SupplierDetailGood>(connection, kGoodsSql, by_id));
    TV_TRY(parts, rows_of<SupplierDetailPart>(connection, kPartsSql, by_id));

    // The month figures are a subset of the all-time ones: with payments of 100 on 2024-05-03 and
    // 40 on 2024-04-30, month 2024-05 gives 100 paid this month and 140 in all.
    const std::string& m = view.month;
    for (const auto& p : payments) {
        view.paid_all_time += p.amount;
        if (supplier_date_in_month(p.paid_at, m)) view.paid_this_month += p.amount;
    }
    for (const auto& o : orders) {
        // A cancelled order is left out of both counts and both totals, yet stays in the list and
        // the movements.
        if (is_cancelled(o)) continue;
        ++view.purchase_orders_count_all;
        view.purchase_orders_total_all += o.total;
        if (supplier_date_in_month(o.date, m)) {
            ++view.purchase_orders_count_month;
            view.purchase_orders_total_month += o.total;
        }
    }
    for (const auto& r : receipts) {
        if (!is_validated(r)) continue;
        ++view.receipts_count_all;
        view.receipts_total_all += r.total;
        if (supplier_date_in_month(r.date, m)) {
            ++view.receipts_count_month;
            view.receipts_total_month += r.total;
        }
    }
    for (const auto& g : goods) {
        view.goods_stock_value += stock_value(g.quantity, g.buy_price);
        if (supplier_date_in_month(g.date, m)) ++view.goods_added_month;
    }
    view.goods_count = static_cast<std::int64_t>(goods.size());
    for (const auto& p : parts) view.parts_stock_value += stock_value(p.quantity, p.buy_price);
    view.parts_count = static_cast<std::int64_t>(parts.size());
    view.open_debts_count = std::count_if(debts.begin(), debts.end(), [](const auto& d) {
        return trim_white_space(d.status) != kPaidDebt;
    });

    // The movements are built from the six lists while they are still whole; the moves that follow
    // empty them.
    view.movements = supplier_movements_build(payments, debts, orders, receipts, goods, parts);
    view.payments = std::move(payments);
    view.debts = std::move(debts);
    view.purchase_orders = std::move(orders);
    view.receipts = std::move(receipts);
    view.goods = std::move(goods);
    view.parts = std::move(parts);
    return view;
}

}  // namespace tolvane::workspace

/*
 * Defines the data that the supplier month view passes from the database to its JSON reply. Each
 * of the six row records has a row description for reading and a JSON description for writing; the
 * movement line and the view are computed, so they have only the latter. A query's SELECT list,
 * the row description and the struct must agree on the order of the values. Adding a field to a
 * row record therefore means changing all of them together, and the JSON description too if the
 * reply is to show it.
 */
#pragma once

// The records of the supplier month view: the six row records with their
// row descriptions (read strictly, column i into field i: a text needs a
// stored text, an integer a stored integer, a double a stored integer or
// real), the movement line, and the view itself. Each is written to JSON
// with its keys in field order.

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/decode.h"
#include "db/rows.h"
#include "workspace/suppliers/suppliers_records.h"

namespace tolvane::workspace {

// A live payment to the supplier; `debt_id` 0 for one that settles no debt
// (a payment made at a receipt's validation).
struct SupplierDetailPayment {
    std::int64_t id = 0;
    double amount = 0.0;
    // Kept as stored; the month test trims it, and the movement line takes its first ten
    // characters.
    std::string paid_at;
    // Empty when none is stored. It fills the `status` of the payment's movement line.
    std::string payment_method;
    std::string payment_account;
    std::string note;
    std::int64_t debt_id = 0;
};

// A live "مورد" debt of the supplier; `amount` is what remains of it.
struct SupplierDetailDebt {
    std::int64_t id = 0;
    double amount = 0.0;
    // Dates the debt's movement line only; no month figure looks at it.
    std::string due_date;
    std::string status;
    std::string description;
};

// A live purchase order of any status, found by the supplier's id or, without one, by its name.
// Cancelled orders are listed here but not counted in the view's figures.
struct SupplierDetailPurchaseOrder {
    std::int64_t id = 0;
    std::string numero;
    std::string date;
    // Empty when the order has none.
    std::string expected_date;
    double total = 0.0;
    std::string status;
};

// A live receipt, matched to the supplier in the same way as a purchase order. Only those whose
// trimmed status is "valide" enter the counts and totals.
struct SupplierDetailReceipt {
    std::int64_t id = 0;
    // When blank, the movement line shows "Bon de réception" in its place.
    std::string numero;
    std::string date;
    double total = 0.0;
    std::string status;
    // The attached PDF's display name, empty when none.
    std::string receipt_pdf;
};

// A live goods row carrying the supplier's id. Its worth is quantity times buy price, with a
// negative value of either taken as 0.
struct SupplierDetailGood {
    std::int64_t id = 0;
    std::string product_name;
    std::string brand;
    std::string model;
    std::int64_t quantity = 0;
    double buy_price = 0.0;
    // Decides whether the row counts in the view's `goods_added_month`.
    std::string date;
};

// A live part carrying the supplier's id. It has no date, so it never enters a month figure and
// its movement line is undated.
struct SupplierDetailPart {
    std::int64_t id = 0;
    std::string name;
    // Empty when none is stored; otherwise added to the movement label in parentheses, as in "name
    // (type)".
    std::string part_type;
    std::int64_t quantity = 0;
    double buy_price = 0.0;
    std::string location;
};

// One line of the merged movement list; `ref_id` is the source row's id in
// its own table, `date` at most ten characters.
struct SupplierMovement {
    // One of "payment", "debt", "purchase_order", "receipt", "good" or "part". It tells which
    // table `ref_id` belongs to, so only the two together identify a row. supplier_movements_build
    // fills this struct by position: `kind`, `date` and `label` are all texts, and swapping them
    // here would still compile.
    std::string kind;
    std::string date;
    std::string label;
    // The payment, debt, order or receipt amount; for goods and parts, the stock value.
    double amount = 0.0;
    std::int64_t ref_id = 0;
    // Not a status for every kind: a payment puts its payment method here, goods and parts their
    // quantity, such as "x3".
    std::string status;
};

// One supplier's month view. The lists hold every row, whatever the month
// and the status; the month selects only the month figures.
struct SupplierDetail {
    // As loaded, its `outstanding` 0.
    SupplierDto supplier;
    // The month after resolving, so a request without one gets back the month that was used.
    std::string month;
    // Comes from supplier_outstanding_total, not from adding up `debts` below.
    double outstanding = 0.0;
    double paid_this_month = 0.0;
    double paid_all_time = 0.0;
    // The four order figures leave out cancelled orders, so the count can be smaller than the
    // `purchase_orders` list.
    std::int64_t purchase_orders_count_month = 0;
    double purchase_orders_total_month = 0.0;
    std::int64_t purchase_orders_count_all = 0;
    double purchase_orders_total_all = 0.0;
    // The four receipt figures take validated receipts only; the `receipts` list holds the others
    // as well.
    std::int64_t receipts_count_month = 0;
    double receipts_total_month = 0.0;
    std::int64_t receipts_count_all = 0;
    double receipts_total_all = 0.0;
    // Number of live rows, not of pieces: a row with quantity 0 still counts.
    std::int64_t goods_count = 0;
    double goods_stock_value = 0.0;
    // Counts rows too: one row of 20 pieces dated in the month adds 1.
    std::int64_t goods_added_month = 0;
    std::int64_t parts_count = 0;
    double parts_stock_value = 0.0;
    // Debts whose trimmed status is not "مسدد", whatever their due date.
    std::int64_t open_debts_count = 0;
    std::vector<SupplierDetailPayment> payments;
    std::vector<SupplierDetailDebt> debts;
    std::vector<SupplierDetailPurchaseOrder> purchase_orders;
    std::vector<SupplierDetailReceipt> receipts;
    std::vector<SupplierDetailGood> goods;
    std::vector<SupplierDetailPart> parts;
    // At most 300 lines, while the six lists above are complete; sums must be taken from those,
    // not from here.
    std::vector<SupplierMovement> movements;
};

}  // namespace tolvane::workspace

namespace tolvane::decode {

template <>
struct Record<workspace::SupplierDetailPayment> {
    using R = workspace::SupplierDetailPayment;
    static constexpr std::string_view name = "SupplierDetailPayment";
    // The keys are the reply's contract with its readers: renaming a C++ member is free, but
    // changing a quoted key changes the JSON.
    static constexpr auto fields = std::make_tuple(
        field("id", &R::id), field("amount", &R::amount), field("paidAt", &R::paid_at),
        field("paymentMethod", &R::payment_method), field("paymentAccount", &R::payment_account),
        field("note", &R::note), field("debtId", &R::debt_id));
};

template <>
struct Record<workspace::SupplierDetailDebt> {
    using R = workspace::SupplierDetailDebt;
    static constexpr std::string_view name = "SupplierDetailDebt";
    static constexpr auto fields =
        std::make_tuple(field("id", &R::id), field("amount", &R::amount),
                        field("dueDate", &R::due_date), field("status", &R::status),
                        field("description", &R::description));
};

template <>
struct Record<workspace::SupplierDetailPurchaseOrder> {
    using R = workspace::SupplierDetailPurchaseOrder;
    static constexpr std::string_view name = "SupplierDetailPurchaseOrder";
    static constexpr auto fields = std::make_tuple(
        field("id", &R::id), field("numero", &R::numero), field("date", &R::date),
        field("expectedDate", &R::expected_date), field("total", &R::total),
        field("status", &R::status));
};

template <>
struct Record<workspace::SupplierDetailReceipt> {
    using R = workspace::SupplierDetailReceipt;
    static constexpr std::string_view name = "SupplierDetailReceipt";
    static constexpr auto fields = std::make_tuple(
        field("id", &R::id), field("numero", &R::numero), field("date", &R::date),
        field("total", &R::total), field("status", &R::status),
        field("receiptPdf", &R::receipt_pdf));
};

template <>
struct Record<workspace::SupplierDetailGood> {
    using R = workspace::SupplierDetailGood;
    static constexpr std::string_view name = "SupplierDetailGood";
    static constexpr auto fields = std::make_tuple(
        field("id", &R::id), field("productName", &R::product_name), field("brand", &R::brand),
        field("model", &R::model), field("quantity", &R::quantity),
        field("buyPrice", &R::buy_price), field("date", &R::date));
};

template <>
struct Record<workspace::SupplierDetailPart> {
    using R = workspace::SupplierDetailPart;
    static constexpr std::string_view name = "SupplierDetailPart";
    static constexpr auto fields = std::make_tuple(
        field("id", &R::id), field("name", &R::name), field("partType", &R::part_type),
        field("quantity", &R::quantity), field("buyPrice", &R::buy_price),
        field("location", &R::location));
};

template <>
struct Record<workspace::SupplierMovement> {
    using R = workspace::SupplierMovement;
    static constexpr std::string_view name = "SupplierMovement";
    // `refId` and `kind` both have to stay in the reply, since ids repeat from one table to
    // another.
    static constexpr auto fields = std::make_tuple(
        field("kind", &R::kind), field("date", &R::date), field("label", &R::label),
        field("amount", &R::amount), field("refId", &R::ref_id), field("status", &R::status));
};

template <>
struct Record<workspace::SupplierDetail> {
    using R = workspace::SupplierDetail;
    static constexpr std::string_view name = "SupplierDetail";
    // `outstanding` appears here at the top level and again inside `supplier`, where it is 0; the
    // figure to read is this one.
    static constexpr auto fields = std::make_tuple(
        field("supplier", &R::supplier), field("month", &R::month),
        field("outstanding", &R::outstanding), field("paidThisMonth", &R::paid_this_month),
        field("paidAllTime", &R::paid_all_time),
        field("purchaseOrdersCountMonth", &R::purchase_orders_count_month),
        field("purchaseOrdersTotalMonth", &R::purchase_orders_total_month),
        field("purchaseOrdersCountAll", &R::purchase_orders_count_all),
        field("purchaseOrdersTotalAll", &R::purchase_orders_total_all),
        field("receiptsCountMonth", &R::receipts_count_month),
        field("receiptsTotalMonth", &R::receipts_total_month),
        field("receiptsCountAll", &R::receipts_count_all),
        field("receiptsTotalAll", &R::receipts_total_all), field("goodsCount", &R::goods_count),
        field("goodsStockValue", &R::goods_stock_value),
        field("goodsAddedMonth", &R::goods_added_month), field("partsCount", &R::parts_count),
        field("partsStockValue", &R::parts_stock_value),
        field("openDebtsCount", &R::open_debts_count), field("payments", &R::payments),
        field("debts", &R::debts), field("purchaseOrders", &R::purchase_orders),
        field("receipts", &R::receipts), field("goods", &R::goods), field("parts", &R::parts),
        field("movements", &R::movements));
};

}  // namespace tolvane::decode

// The row descriptions name the columns only to read them: each query of
// the view writes its own SELECT list, in the order of the fields.
namespace tolvane::db {

template <>
struct Row<workspace::SupplierDetailPayment> {
    using R = workspace::SupplierDetailPayment;
    // Must follow the SELECT list of kPaymentsSql. Method, account and note are neighbouring
    // texts, so a swap on one side alone would raise no read error and put each value under the
    // wrong name.
    static constexpr auto columns = std::make_tuple(
        column("id", &R::id), column("amount", &R::amount), column("paid_at", &R::paid_at),
        column("payment_method", &R::payment_method),
        column("payment_account", &R::payment_account), column("note", &R::note),
        column("debt_id", &R::debt_id));
};

template <>
struct Row<workspace::SupplierDetailDebt> {
    using R = workspace::SupplierDetailDebt;
    // Same order as kDebtsSql, which coalesces only the description: a NULL in another of these
    // columns fails the view.
    static constexpr auto columns = std::make_tuple(
        column("id", &R::id), column("amount", &R::amount), column("due_date", &R::due_date),
        column("status", &R::status), column("description", &R::description));
};

template <>
struct Row<workspace::SupplierDetailPurchaseOrder> {
    using R = workspace::SupplierDetailPurchaseOrder;
    // Same order as kPurchaseOrdersSql. `date` and `expected_date` are both texts, so exchanging
    // them would move orders to another month without any error.
    static constexpr auto columns = std::make_tuple(
        column("id", &R::id), column("numero", &R::numero), column("date", &R::date),
        column("expected_date", &R::expected_date), column("total", &R::total),
        column("status", &R::status));
};

template <>
struct Row<workspace::SupplierDetailReceipt> {
    using R = workspace::SupplierDetailReceipt;
    // Same order as kReceiptsSql, where `total` comes before `status`, unlike `numero` and `date`
    // which open the list.
    static constexpr auto columns = std::make_tuple(
        column("id", &R::id), column("numero", &R::numero), column("date", &R::date),
        column("total", &R::total), column("status", &R::status),
        column("receipt_pdf", &R::receipt_pdf));
};

template <>
struct Row<workspace::SupplierDetailGood> {
    using R = workspace::SupplierDetailGood;
    // Same order as kGoodsSql. Nothing there is coalesced, so each of these columns needs a stored
    // value.
    static constexpr auto columns = std::make_tuple(
        column("id", &R::id), column("product_name", &R::product_name),
        column("brand", &R::brand), column("model", &R::model),
        column("quantity", &R::quantity), column("buy_price", &R::buy_price),
        column("date", &R::date));
};

template <>
struct Row<workspace::SupplierDetailPart> {
    using R = workspace::SupplierDetailPart;
    // Same order as kPartsSql, which turns a missing type or location into empty text but leaves
    // name, quantity and price as stored.
    static constexpr auto columns = std::make_tuple(
        column("id", &R::id), column("name", &R::name), column("part_type", &R::part_type),
        column("quantity", &R::quantity), column("buy_price", &R::buy_price),
        column("location", &R::location));
};

}  // namespace tolvane::db

// The schema lists that span the business and the document tables.

#include "db/schema.h"

#include <iterator>

#include "db/live_row.h"
#include "db/numbering.h"

namespace tolvane::db::schema {
namespace {

constexpr std::string_view soft_delete_tables[] = {
    "repairs",
    "repair_payments",
    "employees",
    "employee_salary_payments",
    "employee_salary_deductions",
    "employee_attendance",
    "supplier_debt_payments",
    "customer_debt_payments",
    "sales_register",
    "goods",
    "parts",
    "suppliers",
    "manual_cash",
    "debts",
    "factures",
    "proformas",
    "delivery_notes",
    "purchase_orders",
};

constexpr std::string_view row_version_tables[] = {
    "factures",  "repairs",   "proformas",       "delivery_notes",
    "suppliers", "employees", "purchase_orders", "inventory_receipts",
    "goods",     "parts",     "debts",
};

constexpr NumericType R = NumericType::Real;
constexpr NumericType I = NumericType::Integer;

constexpr NumericColumn numeric_columns[] = {
    {"inventory_receipts", "total", R},
    {"inventory_receipts", "discount_percent", R},
    {"inventory_receipts", "tva_percent", R},
    {"inventory_receipts", "other_tax_percent", R},
    {"inventory_receipts", "timbre_amount", R},
    {"inventory_receipts", "supplier_id", I},
    {"inventory_receipts", "row_version", I},

    {"factures", "total", R},
    {"factures", "discount_percent", R},
    {"factures", "tva_percent", R},
    {"factures", "other_tax_percent", R},
    {"factures", "timbre_amount", R},
    {"factures", "include_stamp", I},
    {"factures", "include_discount", I},
    {"factures", "include_other_tax", I},
    {"factures", "payment_cash_id", I},
    {"factures", "stock_applied", I},
    {"factures", "row_version", I},

    {"proformas", "total", R},
    {"proformas", "discount_percent", R},
    {"proformas", "tva_percent", R},
    {"proformas", "other_tax_percent", R},
    {"proformas", "timbre_amount", R},
    {"proformas", "include_stamp", I},
    {"proformas", "row_version", I},

    {"purchase_orders", "total", R},
    {"purchase_orders", "supplier_id", I},
    {"purchase_orders", "row_version", I},

    {"delivery_notes", "total", R},
    {"delivery_notes", "stock_applied", I},
    {"delivery_notes", "row_version", I},

    {"goods", "buy_price", R},
    {"goods", "sell_price", R},
    {"goods", "quantity", I},
    {"goods", "supplier_id", I},
    {"goods", "row_version", I},

    {"parts", "buy_price", R},
    {"parts", "sell_price", R},
    {"parts", "quantity", I},
    {"parts", "supplier_id", I},
    {"parts", "row_version", I},

    {"sales_register", "unit_price", R},
    {"sales_register", "total", R},
    {"sales_register", "cogs_dzd", R},
    {"sales_register", "quantity", I},
    {"sales_register", "source_id", I},
    {"sales_register", "is_credit", I},
    {"sales_register", "pos_debt_id", I},
    {"sales_register", "pos_acompte_cash_id", I},

    {"repairs", "parts_cost_dzd", R},
    {"repairs", "estimated_duration_days", I},
    {"repairs", "acc_charger", I},
    {"repairs", "acc_case", I},
    {"repairs", "acc_sim", I},
    {"repairs", "acc_sd", I},
    {"repairs", "acc_box", I},
    {"repairs", "row_version", I},

    {"repair_payments", "amount", R},
    {"repair_payments", "repair_id", I},

    {"manual_cash", "amount", R},

    {"debts", "amount", R},
    {"debts", "supplier_id", I},
    {"debts", "source_repair_id", I},
    {"debts", "creation_manual_cash_id", I},

    {"employees", "base_salary", R},
    {"employees", "bonus_per_repair", R},
    {"employees", "commission_percent", R},
    {"employees", "row_version", I},

    {"employee_salary_payments", "amount", R},
    {"employee_salary_payments", "employee_id", I},
    {"employee_salary_payments", "manual_cash_id", I},

    {"employee_attendance", "employee_id", I},
    {"employee_attendance", "auto_closed", I},

    {"customer_debt_payments", "amount", R},
    {"customer_debt_payments", "debt_id", I},
    {"customer_debt_payments", "manual_cash_id", I},

    {"supplier_debt_payments", "amount", R},
    {"supplier_debt_payments", "debt_id", I},
    {"supplier_debt_payments", "supplier_id", I},
    {"supplier_debt_payments", "manual_cash_id", I},
};
static_assert(std::size(numeric_columns) == 80);

constexpr std::string_view stored_doc_type(DocumentType type) {
    for (const auto& info : kDocumentTypes) {
        if (info.type == type) return info.stored;
    }
    return {};
}

constexpr NumberedTable numbered_tables[] = {
    {"factures", stored_doc_type(DocumentType::Facture)},
    {"proformas", stored_doc_type(DocumentType::Proforma)},
    {"delivery_notes", stored_doc_type(DocumentType::DeliveryNote)},
    {"purchase_orders", stored_doc_type(DocumentType::PurchaseOrder)},
    {"inventory_receipts", stored_doc_type(DocumentType::InventoryReceipt)},
};

}  // namespace

constexpr std::span<const std::string_view> kSoftDeleteTables = soft_delete_tables;
constexpr std::span<const std::string_view> kRowVersionTables = row_version_tables;
constexpr std::span<const NumericColumn> kNumericColumns = numeric_columns;
constexpr std::span<const NumberedTable> kNumberedTables = numbered_tables;

// The partial indexes of the live rows, on the live-row condition that the
// lists' statements write (db/live_row.h).
constexpr std::string_view kAliveRowIndexes =
    "\n"
    "CREATE INDEX IF NOT EXISTS idx_repairs_alive_id\n"
    "    ON repairs(id DESC) WHERE " TV_LIVE_ROW ";\n"
    "CREATE INDEX IF NOT EXISTS idx_sales_alive_id\n"
    "    ON sales_register(id DESC) WHERE " TV_LIVE_ROW ";\n"
    "CREATE INDEX IF NOT EXISTS idx_manual_alive_date\n"
    "    ON manual_cash(date DESC) WHERE " TV_LIVE_ROW ";\n"
    "CREATE INDEX IF NOT EXISTS idx_rp_alive_repair\n"
    "    ON repair_payments(repair_id) WHERE " TV_LIVE_ROW ";\n"
    "CREATE INDEX IF NOT EXISTS idx_factures_alive_id\n"
    "    ON factures(id DESC) WHERE " TV_LIVE_ROW ";\n"
    "CREATE INDEX IF NOT EXISTS idx_proformas_alive_id\n"
    "    ON proformas(id DESC) WHERE " TV_LIVE_ROW ";\n"
    "CREATE INDEX IF NOT EXISTS idx_delivery_notes_alive_id\n"
    "    ON delivery_notes(id DESC) WHERE " TV_LIVE_ROW ";\n"
    "CREATE INDEX IF NOT EXISTS idx_debts_alive_id\n"
    "    ON debts(id DESC) WHERE " TV_LIVE_ROW ";\n"
    "CREATE INDEX IF NOT EXISTS idx_debts_source_repair\n"
    "    ON debts(source_repair_id)\n"
    "    WHERE " TV_LIVE_ROW " AND COALESCE(source_repair_id, 0) > 0;\n"
    "CREATE INDEX IF NOT EXISTS idx_goods_alive_id\n"
    "    ON goods(id DESC) WHERE " TV_LIVE_ROW ";\n"
    "CREATE INDEX IF NOT EXISTS idx_parts_alive_id\n"
    "    ON parts(id DESC) WHERE " TV_LIVE_ROW ";\n"
    "CREATE INDEX IF NOT EXISTS idx_suppliers_alive_id\n"
    "    ON suppliers(id DESC) WHERE " TV_LIVE_ROW ";\n"
    "CREATE INDEX IF NOT EXISTS idx_purchase_orders_alive_id\n"
    "    ON purchase_orders(id DESC) WHERE " TV_LIVE_ROW ";\n";

// The date indexes of the day figures (db/day_rows.h) on the tables whose
// date had none, and the index of the live repairs that the repairs' light
// read would refuse (normally empty: the list and the figures with no
// filter ask it whether to count in the engine, without a pass over every
// repair); the repairs, the sales lines and the manual cash have
// theirs since the base indexes and step 52. With them the index that
// answers the paid sums of every repair (repair_paid_totals) without a
// lookup of each payment, its entries in the order of idx_rp_alive_repair
// (repair, then id), so each sum adds its payments in the same order. Only
// indexes: a file without them reads the same figures, more slowly.
constexpr std::string_view kDayIndexes =
    "\n"
    "CREATE INDEX IF NOT EXISTS idx_rp_alive_date\n"
    "    ON repair_payments(date) WHERE " TV_LIVE_ROW ";\n"
    "CREATE INDEX IF NOT EXISTS idx_rp_alive_paid\n"
    "    ON repair_payments(repair_id, id, amount, deleted_at) WHERE " TV_LIVE_ROW ";\n"
    "CREATE INDEX IF NOT EXISTS idx_debts_alive_created\n"
    "    ON debts(created_at) WHERE " TV_LIVE_ROW ";\n"
    "CREATE INDEX IF NOT EXISTS idx_factures_alive_date\n"
    "    ON factures(date) WHERE " TV_LIVE_ROW ";\n"
    "CREATE INDEX IF NOT EXISTS idx_proformas_alive_date\n"
    "    ON proformas(date) WHERE " TV_LIVE_ROW ";\n"
    "CREATE INDEX IF NOT EXISTS idx_delivery_notes_alive_date\n"
    "    ON delivery_notes(date) WHERE " TV_LIVE_ROW ";\n"
    "CREATE INDEX IF NOT EXISTS idx_purchase_orders_alive_date\n"
    "    ON purchase_orders(date) WHERE " TV_LIVE_ROW ";\n"
    "CREATE INDEX IF NOT EXISTS idx_repairs_light_refused\n"
    "    ON repairs(id) WHERE " TV_LIVE_ROW " AND " TV_REPAIR_LIGHT_REFUSED ";\n";

// idx_supplier_debt_pay_manual exists since the table was created (without
// a condition), so its statement here leaves that index as it is.
constexpr std::string_view kCashLinkIndexes = R"sql(
CREATE INDEX IF NOT EXISTS idx_debts_creation_cash
    ON debts(creation_manual_cash_id) WHERE creation_manual_cash_id > 0;
CREATE INDEX IF NOT EXISTS idx_supplier_debt_pay_manual
    ON supplier_debt_payments(manual_cash_id) WHERE manual_cash_id > 0;
CREATE INDEX IF NOT EXISTS idx_sales_acompte_cash
    ON sales_register(pos_acompte_cash_id) WHERE pos_acompte_cash_id > 0;
CREATE INDEX IF NOT EXISTS idx_factures_payment_cash
    ON factures(payment_cash_id) WHERE payment_cash_id > 0;
CREATE INDEX IF NOT EXISTS idx_salary_pay_manual
    ON employee_salary_payments(manual_cash_id) WHERE manual_cash_id > 0;
)sql";

}  // namespace tolvane::db::schema

#pragma once

// The schema of workspace.db at version 24, as the migration pass builds it:
// the CREATE batches of the create steps, the columns that the column steps
// add to older tables, and the index batches. A new file gets each table from
// its CREATE statement and then every added column in step order, so the
// column order of a new file is fixed here; an older file receives the same
// columns, possibly in another order.
//
// Business tables are written in schema_business.cpp, documents and shared
// tables in schema_documents.cpp, and the lists that span both (the soft
// delete, row version and live-row steps, the type normalisation) in
// schema.cpp.

#include <span>
#include <string_view>

// A live repair that the repairs' light read refuses: a column it reads as a
// text holding a number, a blob or a NULL that does not read as empty, or
// an estimated duration that is not a whole number. Written with built-in
// functions only, so that it can be an index's condition
// (idx_repairs_light_refused) that any tool writing the file evaluates.
#define TV_REPAIR_LIGHT_REFUSED                                                             \
    "(typeof(client) != 'text' OR typeof(phone) != 'text' OR typeof(device) != 'text' OR " \
    "typeof(issue) != 'text' OR typeof(employee) NOT IN ('text', 'null') OR "               \
    "typeof(status) != 'text' OR typeof(date) != 'text' OR typeof(price) != 'text' OR "    \
    "typeof(barcode) NOT IN ('text', 'null') OR "                                           \
    "typeof(COALESCE(estimated_duration_days, 0)) != 'integer')"

namespace tolvane::db::schema {

// A column that a step adds with "ALTER TABLE <table> ADD COLUMN <name>
// <declaration>" when the table does not have it yet.
struct ColumnSpec {
    std::string_view name;
    std::string_view declaration;
};

// The columns one step adds to one table, in the order they are added.
struct TableColumns {
    std::string_view table;
    std::span<const ColumnSpec> columns;
};

// The column declarations that both table files use.
inline constexpr std::string_view kEmptyText = "TEXT NOT NULL DEFAULT ''";
inline constexpr std::string_view kZeroInteger = "INTEGER NOT NULL DEFAULT 0";
inline constexpr std::string_view kZeroReal = "REAL NOT NULL DEFAULT 0";

// ---- business tables (schema_business.cpp) ----

// Step 1: the tables of the first version, in creation order.
extern const std::string_view kCreateRepairs;
extern const std::string_view kCreateRepairPayments;
extern const std::string_view kCreateEmployees;
extern const std::string_view kCreateSalesRegister;
extern const std::string_view kCreateManualCash;
extern const std::string_view kCreateGoods;
extern const std::string_view kCreateParts;
extern const std::string_view kCreateDebts;
// idx_repairs_date, idx_payments_repair, idx_sales_date, idx_goods_name,
// idx_parts_name.
extern const std::string_view kBaseIndexes;
// The customer register and idx_customers_name.
extern const std::string_view kCreateCustomers;
// Fills the customer register from the repairs (last statement of step 1).
extern const std::string_view kFillCustomersFromRepairs;

extern const std::string_view kCreateCashRegisterSettings;      // step 10, with row 1
extern const std::string_view kCreateEmployeeSalaryPayments;    // step 14
extern const std::string_view kCreateEmployeeSalaryDeductions;  // step 15
extern const std::string_view kCreateEmployeeAttendance;        // step 18
extern const std::string_view kCreateSupplierDebtPayments;      // step 19
extern const std::string_view kCreateCustomerDebtPayments;      // step 20
// Step 17, after the badge codes are filled.
extern const std::string_view kCreateEmployeeBadgeIndex;

extern const TableColumns kRepairAccessoryColumns;        // step 3
extern const TableColumns kRepairDeviceColumns;           // step 4
extern const TableColumns kCashSessionColumns;            // step 11
extern const TableColumns kSalaryPaymentCashColumn;       // step 16
extern const TableColumns kEmployeeBadgeColumn;           // step 17
extern const TableColumns kRepairPaymentMethodColumns;    // step 21
extern const TableColumns kManualCashAccountColumn;       // step 22
extern const TableColumns kSupplierPaymentAccountColumn;  // step 23
extern const TableColumns kManualCashRecordedColumn;      // step 24
extern const TableColumns kManualCashCategoryColumn;      // step 25
extern const TableColumns kRepairPaymentRecordedColumn;   // step 26
extern const TableColumns kSalesRecordedColumn;           // step 27
extern const TableColumns kSalesSourceColumns;            // step 31
extern const TableColumns kSalesCustomerColumns;          // step 32
extern const TableColumns kSalesCreditColumn;             // step 33
extern const TableColumns kGoodsBatteryColumn;            // step 34
extern const TableColumns kEmployeeCommissionColumn;      // step 36
extern const TableColumns kDebtCreatedColumn;             // step 37
extern const TableColumns kDebtSourceRepairColumn;        // step 38
extern const TableColumns kDebtSupplierColumn;            // step 39
extern const TableColumns kDebtCreationCashColumn;        // step 40
extern const TableColumns kGoodsSupplierColumn;           // step 41
extern const TableColumns kPartsSupplierColumn;           // step 42
extern const TableColumns kGoodsReceiptPdfColumn;         // step 43
extern const TableColumns kPartsReceiptPdfColumn;         // step 44
extern const TableColumns kSalesPosLinkColumns;           // step 47
extern const TableColumns kRepairStatusChangedColumn;     // step 53
extern const TableColumns kRepairPartsCostColumn;         // step 54
extern const TableColumns kSalesCogsColumn;               // step 55

// ---- documents and shared tables (schema_documents.cpp) ----

extern const std::string_view kCreateFactures;           // step 1
extern const std::string_view kCreateProformas;          // step 1
extern const std::string_view kCreateDeliveryNotes;      // step 1
extern const std::string_view kCreatePurchaseOrders;     // steps 1 and 8
extern const std::string_view kCreateDashboardAccounts;  // step 1
extern const std::string_view kCreateStoreProfile;       // step 12, with row 1
extern const std::string_view kCreateSuppliers;          // step 28
extern const std::string_view kCreateAppMeta;            // step 38
extern const std::string_view kCreateInventoryReceipts;  // step 45
extern const std::string_view kCreateAuditLog;           // step 48
extern const std::string_view kCreateDocumentCounters;   // step 49
extern const std::string_view kCreateLanRequestLog;      // step 60
// Step 62, after deleted_at.
extern const std::string_view kCreateDashboardAccountsLiveIndex;
// Step 63: idx_receipts_validation_cash (the mark of a completed pass) and
// idx_receipts_validation_debt.
extern const std::string_view kCreateReceiptValidationIndexes;

extern const TableColumns kFactureDetailColumns;           // step 5
extern const TableColumns kProformaDetailColumns;          // step 6
extern const TableColumns kDeliveryNoteDetailColumns;      // step 7
extern const TableColumns kPurchaseOrderDetailColumns;     // step 8
extern const TableColumns kStoreProfileEmailColumn;        // step 13
extern const TableColumns kSupplierIdentityColumns;        // step 29
extern const TableColumns kReceiptTaxColumns;              // step 46
extern const TableColumns kFactureStockColumn;             // step 56
extern const TableColumns kFacturePaymentCashColumn;       // step 57
extern const TableColumns kDashboardAccountDeletedColumn;  // step 62
extern const TableColumns kReceiptValidationColumns;       // step 63

// The name of the index whose presence, at version 24, marks a completed pass.
inline constexpr std::string_view kCompletedPassIndex = "idx_receipts_validation_cash";

// ---- lists that span both groups (schema.cpp) ----

// Step 30: the tables that get `deleted_at` and idx_<table>_deleted_at.
extern const std::span<const std::string_view> kSoftDeleteTables;
inline constexpr ColumnSpec kDeletedAtColumn{"deleted_at", "TEXT NOT NULL DEFAULT ''"};

// Step 51: the tables that get `row_version`, in order.
extern const std::span<const std::string_view> kRowVersionTables;
inline constexpr ColumnSpec kRowVersionColumn{"row_version", "INTEGER NOT NULL DEFAULT 0"};

// Step 52: the live-row indexes.
extern const std::string_view kAliveRowIndexes;
// Step 52 as well, after them: the date indexes of the day figures. A file
// of version 24 whose pass completed before they existed gets them when it
// is opened; it is valid without them. The last of them marks their batch.
extern const std::string_view kDayIndexes;
inline constexpr std::string_view kDayIndexesMark = "idx_repairs_light_refused";
// Step 59: the partial indexes on the cash movement links.
extern const std::string_view kCashLinkIndexes;

// Step 58: the columns whose stored texts are made numbers, by table, REAL
// columns first.
enum class NumericType { Real, Integer };
struct NumericColumn {
    std::string_view table;
    std::string_view column;
    NumericType type;
};
extern const std::span<const NumericColumn> kNumericColumns;

// Step 50: the numbered document tables, in order, with the `doc_type` of
// their counters.
struct NumberedTable {
    std::string_view table;
    std::string_view doc_type;
};
extern const std::span<const NumberedTable> kNumberedTables;

}  // namespace tolvane::db::schema

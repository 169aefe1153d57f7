// The operational tables: repairs and their payments, the customer register,
// debts and their payments, goods and spare parts, the sales register, manual
// cash movements, the cash drawer and the staff tables.

#include "db/schema.h"

namespace tolvane::db::schema {

// Supplies the migration pass with the SQL and column lists for the repair, cash, stock, debt and
// staff tables; nothing here runs SQL itself. CREATE batches use IF NOT EXISTS, so repeating one
// leaves an existing table as it is, and a later change to a table has to come through a column
// step. Each column step is a TableColumns value that pairs a table name with an array from the
// unnamed namespace, and several tables can share one array. The constants get external linkage
// from their extern declarations in the header, without which a namespace-scope constexpr would
// stay local to this file.
constexpr std::string_view kCreateRepairs = R"sql(
CREATE TABLE IF NOT EXISTS repairs (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    client TEXT NOT NULL,
    phone TEXT NOT NULL,
    device TEXT NOT NULL,
    issue TEXT NOT NULL,
    price TEXT NOT NULL,
    parts_used TEXT NOT NULL DEFAULT '-',
    employee TEXT NOT NULL DEFAULT '',
    status TEXT NOT NULL,
    date TEXT NOT NULL,
    barcode TEXT NOT NULL DEFAULT ''
);
)sql";

// The cascade removes a repair's payments with the repair, but SQLite applies it only on
// connections that have foreign key enforcement switched on. The CHECK refuses zero and negative
// amounts, so a refund cannot be stored here as a negative payment.
constexpr std::string_view kCreateRepairPayments = R"sql(
CREATE TABLE IF NOT EXISTS repair_payments (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    repair_id INTEGER NOT NULL,
    amount REAL NOT NULL CHECK (amount > 0),
    date TEXT NOT NULL,
    note TEXT NOT NULL DEFAULT '',
    FOREIGN KEY (repair_id) REFERENCES repairs(id) ON DELETE CASCADE
);
)sql";

constexpr std::string_view kCreateEmployees = R"sql(
CREATE TABLE IF NOT EXISTS employees (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    phone TEXT NOT NULL DEFAULT '',
    pay_type TEXT NOT NULL CHECK (pay_type IN ('daily', 'monthly')),
    base_salary REAL NOT NULL DEFAULT 0,
    bonus_per_repair REAL NOT NULL DEFAULT 0
);
)sql";

// The total is stored on its own and no constraint ties it to quantity times unit price, so code
// that changes one must keep the others in step. A free item passes, for example quantity 2, unit
// price 0, total 0, while quantity 0 is refused.
constexpr std::string_view kCreateSalesRegister = R"sql(
CREATE TABLE IF NOT EXISTS sales_register (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    item TEXT NOT NULL,
    quantity INTEGER NOT NULL CHECK (quantity > 0),
    unit_price REAL NOT NULL CHECK (unit_price >= 0),
    total REAL NOT NULL CHECK (total >= 0),
    date TEXT NOT NULL
);
)sql";

// Since the amount must be above zero, its sign cannot tell money in from money out. No CHECK
// limits entry_type, so the table accepts whatever text the writer gives.
constexpr std::string_view kCreateManualCash = R"sql(
CREATE TABLE IF NOT EXISTS manual_cash (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    entry_type TEXT NOT NULL,
    label TEXT NOT NULL,
    amount REAL NOT NULL CHECK (amount > 0),
    date TEXT NOT NULL,
    payment_method TEXT NOT NULL DEFAULT '',
    note TEXT NOT NULL DEFAULT ''
);
)sql";

// battery_health is already part of this statement, although step 34 lists it too. In a new file
// it therefore stands before date, while an older file that gets it from the step has it at the
// end, so rows must be read by column name and not by position.
constexpr std::string_view kCreateGoods = R"sql(
CREATE TABLE IF NOT EXISTS goods (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    product_name TEXT NOT NULL,
    brand TEXT NOT NULL,
    model TEXT NOT NULL,
    category TEXT NOT NULL,
    quantity INTEGER NOT NULL DEFAULT 0,
    buy_price REAL NOT NULL DEFAULT 0,
    sell_price REAL NOT NULL DEFAULT 0,
    barcode TEXT NOT NULL DEFAULT '',
    imei TEXT NOT NULL DEFAULT '',
    status TEXT NOT NULL,
    color TEXT NOT NULL DEFAULT '',
    ram TEXT NOT NULL DEFAULT '',
    storage TEXT NOT NULL DEFAULT '',
    cpu TEXT NOT NULL DEFAULT '',
    gpu TEXT NOT NULL DEFAULT '',
    battery_health TEXT NOT NULL DEFAULT '',
    date TEXT NOT NULL
);
)sql";

// A part inserted without a barcode holds '-', where goods use an empty text. A test for a missing
// barcode that compares with '' alone would take such a part as having one.
constexpr std::string_view kCreateParts = R"sql(
CREATE TABLE IF NOT EXISTS parts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    compatible_with TEXT NOT NULL DEFAULT '-',
    part_type TEXT NOT NULL DEFAULT '',
    location TEXT NOT NULL DEFAULT '',
    quantity INTEGER NOT NULL DEFAULT 0,
    buy_price REAL NOT NULL DEFAULT 0,
    sell_price REAL NOT NULL DEFAULT 0,
    barcode TEXT NOT NULL DEFAULT '-'
);
)sql";

// The CHECK also applies to updates: lowering the amount of a debt to 0 fails, so a fully paid
// debt cannot be expressed by this column.
constexpr std::string_view kCreateDebts = R"sql(
CREATE TABLE IF NOT EXISTS debts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    debt_type TEXT NOT NULL,
    name TEXT NOT NULL,
    phone TEXT NOT NULL DEFAULT '',
    amount REAL NOT NULL CHECK (amount > 0),
    due_date TEXT NOT NULL,
    status TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT ''
);
)sql";

// The tables must exist before this batch runs, because IF NOT EXISTS covers the index name only
// and a missing table is still an error. Besides lookups, idx_payments_repair spares the cascade a
// full scan of repair_payments when a repair is deleted.
constexpr std::string_view kBaseIndexes = R"sql(
CREATE INDEX IF NOT EXISTS idx_repairs_date ON repairs(date DESC);
CREATE INDEX IF NOT EXISTS idx_payments_repair ON repair_payments(repair_id);
CREATE INDEX IF NOT EXISTS idx_sales_date ON sales_register(date DESC);
CREATE INDEX IF NOT EXISTS idx_goods_name ON goods(product_name);
CREATE INDEX IF NOT EXISTS idx_parts_name ON parts(name);
)sql";

// The UNIQUE phone is what the OR IGNORE of the fill statement acts on, and its implicit index
// serves that statement's search for known phones. Two customers cannot share a number, but they
// can share a name.
constexpr std::string_view kCreateCustomers = R"sql(
CREATE TABLE IF NOT EXISTS customers (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    phone TEXT NOT NULL UNIQUE,
    created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);
CREATE INDEX IF NOT EXISTS idx_customers_name ON customers(name);
)sql";

// Deleted repairs count too; for a phone that already has a register row
// nothing changes. Known phones are left out of the insert rather than only
// ignored by it: an ignored row would still use up an id of the register's
// sequence on every pass.
constexpr std::string_view kFillCustomersFromRepairs = R"sql(
INSERT OR IGNORE INTO customers (name, phone)
SELECT DISTINCT trim(client), trim(phone) FROM repairs
WHERE length(trim(phone)) > 0 AND length(trim(client)) > 0
  AND NOT EXISTS (SELECT 1 FROM customers c WHERE c.phone = trim(repairs.phone));
)sql";

// The CHECK on id allows a single row, and the insert creates it with every other column at its
// default, so a new column here needs a default as well. On a repeated run the insert is ignored
// and the stored balances stay as they are.
constexpr std::string_view kCreateCashRegisterSettings = R"sql(
CREATE TABLE IF NOT EXISTS cash_register_settings (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    opening_balance_dzd REAL NOT NULL DEFAULT 0,
    is_session_open INTEGER NOT NULL DEFAULT 0 CHECK (is_session_open IN (0, 1)),
    session_opened_at TEXT NOT NULL DEFAULT '',
    last_closed_at TEXT NOT NULL DEFAULT '',
    last_counted_physical_dzd REAL NOT NULL DEFAULT 0,
    last_expected_dzd REAL NOT NULL DEFAULT 0,
    last_difference_dzd REAL NOT NULL DEFAULT 0
);
INSERT OR IGNORE INTO cash_register_settings (id) VALUES (1);
)sql";

// The foreign key has no delete action: with enforcement on, an employee who has payment rows
// cannot be deleted, even if those rows are marked in deleted_at.
constexpr std::string_view kCreateEmployeeSalaryPayments = R"sql(
CREATE TABLE IF NOT EXISTS employee_salary_payments (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    employee_id INTEGER NOT NULL,
    amount REAL NOT NULL CHECK (amount > 0),
    paid_at TEXT NOT NULL,
    note TEXT NOT NULL DEFAULT '',
    period_month TEXT NOT NULL DEFAULT '',
    deleted_at TEXT NOT NULL DEFAULT '',
    FOREIGN KEY (employee_id) REFERENCES employees(id)
);
CREATE INDEX IF NOT EXISTS idx_employee_salary_employee ON employee_salary_payments(employee_id);
CREATE INDEX IF NOT EXISTS idx_employee_salary_paid_at ON employee_salary_payments(paid_at DESC);
)sql";

// created_at defaults to an empty text and not to the current time, so an insert that leaves it
// out records no creation time.
constexpr std::string_view kCreateEmployeeSalaryDeductions = R"sql(
CREATE TABLE IF NOT EXISTS employee_salary_deductions (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    employee_id INTEGER NOT NULL,
    amount REAL NOT NULL CHECK (amount > 0),
    reason TEXT NOT NULL DEFAULT '',
    applied_at TEXT NOT NULL,
    period_month TEXT NOT NULL DEFAULT '',
    created_at TEXT NOT NULL DEFAULT '',
    deleted_at TEXT NOT NULL DEFAULT '',
    FOREIGN KEY (employee_id) REFERENCES employees(id)
);
CREATE INDEX IF NOT EXISTS idx_employee_deduction_employee ON employee_salary_deductions(employee_id);
CREATE INDEX IF NOT EXISTS idx_employee_deduction_period ON employee_salary_deductions(period_month);
)sql";

// No constraint makes employee and day unique, so one person can have several rows for the same
// date. The first index starts with employee_id and does not help a search by date over all
// employees, which is why work_date has its own.
constexpr std::string_view kCreateEmployeeAttendance = R"sql(
CREATE TABLE IF NOT EXISTS employee_attendance (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    employee_id INTEGER NOT NULL,
    work_date TEXT NOT NULL,
    check_in_at TEXT NOT NULL,
    check_out_at TEXT NOT NULL DEFAULT '',
    auto_closed INTEGER NOT NULL DEFAULT 0,
    deleted_at TEXT NOT NULL DEFAULT '',
    FOREIGN KEY (employee_id) REFERENCES employees(id)
);
CREATE INDEX IF NOT EXISTS idx_attendance_employee_date ON employee_attendance(employee_id, work_date);
CREATE INDEX IF NOT EXISTS idx_attendance_work_date ON employee_attendance(work_date);
)sql";

// The link columns default to 0, an id that AUTOINCREMENT does not hand out, to mean no linked
// row. They carry no foreign keys, since with enforcement on a 0 would be refused for want of a
// parent row, so the code that deletes a debt or a cash movement must look after these links
// itself.
constexpr std::string_view kCreateSupplierDebtPayments = R"sql(
CREATE TABLE IF NOT EXISTS supplier_debt_payments (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    supplier_id INTEGER NOT NULL DEFAULT 0,
    debt_id INTEGER NOT NULL DEFAULT 0,
    amount REAL NOT NULL CHECK (amount > 0),
    paid_at TEXT NOT NULL,
    payment_method TEXT NOT NULL DEFAULT '',
    note TEXT NOT NULL DEFAULT '',
    manual_cash_id INTEGER NOT NULL DEFAULT 0,
    deleted_at TEXT NOT NULL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS idx_supplier_debt_pay_supplier ON supplier_debt_payments(supplier_id);
CREATE INDEX IF NOT EXISTS idx_supplier_debt_pay_manual ON supplier_debt_payments(manual_cash_id);
)sql";

constexpr std::string_view kCreateCustomerDebtPayments = R"sql(
CREATE TABLE IF NOT EXISTS customer_debt_payments (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    debt_id INTEGER NOT NULL DEFAULT 0,
    amount REAL NOT NULL CHECK (amount > 0),
    paid_at TEXT NOT NULL,
    payment_method TEXT NOT NULL DEFAULT '',
    payment_account TEXT NOT NULL DEFAULT '',
    note TEXT NOT NULL DEFAULT '',
    manual_cash_id INTEGER NOT NULL DEFAULT 0,
    deleted_at TEXT NOT NULL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS idx_customer_debt_pay_debt ON customer_debt_payments(debt_id);
CREATE INDEX IF NOT EXISTS idx_customer_debt_pay_manual ON customer_debt_payments(manual_cash_id);
)sql";

// Non-blank codes are unique over all rows, deleted ones included.
constexpr std::string_view kCreateEmployeeBadgeIndex =
    "CREATE UNIQUE INDEX IF NOT EXISTS idx_employees_badge_code ON employees(badge_code) "
    "WHERE trim(badge_code) <> ''";

namespace {

// SQLite accepts an added NOT NULL column only with a default that is not NULL. The 0 also
// satisfies the CHECK for repairs already stored, and each CHECK names its own column, so a rename
// has to change both texts.
constexpr ColumnSpec repair_accessories[] = {
    {"acc_charger", "INTEGER NOT NULL DEFAULT 0 CHECK (acc_charger IN (0, 1))"},
    {"acc_case", "INTEGER NOT NULL DEFAULT 0 CHECK (acc_case IN (0, 1))"},
    {"acc_sim", "INTEGER NOT NULL DEFAULT 0 CHECK (acc_sim IN (0, 1))"},
    {"acc_sd", "INTEGER NOT NULL DEFAULT 0 CHECK (acc_sd IN (0, 1))"},
    {"acc_box", "INTEGER NOT NULL DEFAULT 0 CHECK (acc_box IN (0, 1))"},
};
// INTEGER affinity does not force whole numbers: '3' is stored as the integer 3, but 2.5 stays a
// real, and such a row then meets TV_REPAIR_LIGHT_REFUSED.
constexpr ColumnSpec repair_device[] = {
    {"brand", kEmptyText},
    {"imei", kEmptyText},
    {"color", kEmptyText},
    {"device_passcode", kEmptyText},
    {"deposit", kEmptyText},
    {"notes", kEmptyText},
    {"estimated_duration_days", kZeroInteger},
};
constexpr ColumnSpec cash_session[] = {
    {"session_opening_physical_dzd", kZeroReal},
    {"session_opening_net_dzd", kZeroReal},
};
constexpr ColumnSpec manual_cash_id[] = {{"manual_cash_id", kZeroInteger}};
// ADD COLUMN cannot declare a column UNIQUE, so uniqueness comes from idx_employees_badge_code.
// Its condition leaves out blank codes, otherwise two employees with the default would already
// collide.
constexpr ColumnSpec badge_code[] = {{"badge_code", kEmptyText}};
constexpr ColumnSpec payment_method_account[] = {
    {"payment_method", kEmptyText},
    {"payment_account", kEmptyText},
};
constexpr ColumnSpec payment_account[] = {{"payment_account", kEmptyText}};
// Shared by manual_cash, repair_payments and sales_register, so an edit reaches all three. Rows
// stored before the column read as an empty text, which readers must take as time unknown.
constexpr ColumnSpec recorded_at[] = {{"recorded_at", kEmptyText}};
constexpr ColumnSpec category[] = {{"category", kEmptyText}};
// source_id may be NULL, unlike the links that use 0, so sales without a source are found with IS
// NULL and not by comparing with 0.
constexpr ColumnSpec sales_source[] = {
    {"source_kind", kEmptyText},
    {"source_id", "INTEGER"},
};
constexpr ColumnSpec sales_customer[] = {
    {"customer_name", kEmptyText},
    {"customer_phone", kEmptyText},
};
constexpr ColumnSpec is_credit[] = {{"is_credit", kZeroInteger}};
constexpr ColumnSpec battery_health[] = {{"battery_health", kEmptyText}};
constexpr ColumnSpec commission_percent[] = {{"commission_percent", kZeroReal}};
constexpr ColumnSpec created_at[] = {{"created_at", kEmptyText}};
// Nullable like source_id of the sales: a debt that came from no repair holds NULL.
constexpr ColumnSpec source_repair_id[] = {{"source_repair_id", "INTEGER"}};
// Used for debts, goods and parts alike; 0 means that no supplier is linked.
constexpr ColumnSpec supplier_id[] = {{"supplier_id", kZeroInteger}};
constexpr ColumnSpec creation_manual_cash_id[] = {{"creation_manual_cash_id", kZeroInteger}};
constexpr ColumnSpec supplier_receipt_pdf[] = {{"supplier_receipt_pdf", kEmptyText}};
constexpr ColumnSpec pos_links[] = {
    {"pos_debt_id", kZeroInteger},
    {"pos_acompte_cash_id", kZeroInteger},
};
constexpr ColumnSpec status_changed_at[] = {{"status_changed_at", kEmptyText}};
// -1: no parts cost was recorded (every repair older than the column).
constexpr ColumnSpec parts_cost[] = {{"parts_cost_dzd", "REAL NOT NULL DEFAULT -1"}};
// -1: no cost recorded; readers fall back on the item's buy price.
constexpr ColumnSpec cogs[] = {{"cogs_dzd", "REAL NOT NULL DEFAULT -1"}};

}  // namespace

// The span only points at the array, which is valid for the whole run because the array has static
// storage. The table name must match the CREATE statement, as nothing checks it at compile time.
constexpr TableColumns kRepairAccessoryColumns{"repairs", repair_accessories};
constexpr TableColumns kRepairDeviceColumns{"repairs", repair_device};
constexpr TableColumns kCashSessionColumns{"cash_register_settings", cash_session};
constexpr TableColumns kSalaryPaymentCashColumn{"employee_salary_payments", manual_cash_id};
constexpr TableColumns kEmployeeBadgeColumn{"employees", badge_code};
constexpr TableColumns kRepairPaymentMethodColumns{"repair_payments", payment_method_account};
constexpr TableColumns kManualCashAccountColumn{"manual_cash", payment_account};
constexpr TableColumns kSupplierPaymentAccountColumn{"supplier_debt_payments", payment_account};
constexpr TableColumns kManualCashRecordedColumn{"manual_cash", recorded_at};
constexpr TableColumns kManualCashCategoryColumn{"manual_cash", category};
constexpr TableColumns kRepairPaymentRecordedColumn{"repair_payments", recorded_at};
constexpr TableColumns kSalesRecordedColumn{"sales_register", recorded_at};
constexpr TableColumns kSalesSourceColumns{"sales_register", sales_source};
constexpr TableColumns kSalesCustomerColumns{"sales_register", sales_customer};
constexpr TableColumns kSalesCreditColumn{"sales_register", is_credit};
constexpr TableColumns kGoodsBatteryColumn{"goods", battery_health};
constexpr TableColumns kEmployeeCommissionColumn{"employees", commission_percent};
constexpr TableColumns kDebtCreatedColumn{"debts", created_at};
constexpr TableColumns kDebtSourceRepairColumn{"debts", source_repair_id};
constexpr TableColumns kDebtSupplierColumn{"debts", supplier_id};
constexpr TableColumns kDebtCreationCashColumn{"debts", creation_manual_cash_id};
constexpr TableColumns kGoodsSupplierColumn{"goods", supplier_id};
constexpr TableColumns kPartsSupplierColumn{"parts", supplier_id};
constexpr TableColumns kGoodsReceiptPdfColumn{"goods", supplier_receipt_pdf};
constexpr TableColumns kPartsReceiptPdfColumn{"parts", supplier_receipt_pdf};
// Both links start at 0, so sales stored before step 47 read as having neither a debt nor a cash
// movement attached.
constexpr TableColumns kSalesPosLinkColumns{"sales_register", pos_links};
constexpr TableColumns kRepairStatusChangedColumn{"repairs", status_changed_at};
constexpr TableColumns kRepairPartsCostColumn{"repairs", parts_cost};
constexpr TableColumns kSalesCogsColumn{"sales_register", cogs};

}  // namespace tolvane::db::schema

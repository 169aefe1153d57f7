// The commercial documents (invoices, proformas, delivery notes, purchase
// orders, inventory receipts), suppliers, operator accounts, the shop profile
// and the shared bookkeeping tables (counters, audit log, key/value texts,
// LAN replay log).

#include "db/schema.h"

namespace tolvane::db::schema {
namespace {

// Supplies the migration pass with the SQL and column lists for documents, suppliers, accounts,
// the shop profile and the bookkeeping tables. The four oldest document tables are created with a
// few core columns and get their client, tax and item details from column steps, while inventory
// receipts start out with most of theirs. Shared declarations keep the same column alike across
// those tables. Order matters where an index names a column that a step adds: the live-account and
// receipt validation indexes fail if they run before their columns exist.
constexpr std::string_view kOneInteger = "INTEGER NOT NULL DEFAULT 1";
// Documents stored before the column was added also read as 19 percent, since SQLite gives
// existing rows the default. Changing this text affects only files that do not have the column
// yet, because a step leaves an existing column alone.
constexpr std::string_view kTvaReal = "REAL NOT NULL DEFAULT 19";
// An empty JSON array lets readers parse items_json without a special case, where an empty text
// would not be valid JSON. kCreateInventoryReceipts writes the same default out by hand, so the
// two must be changed together.
constexpr std::string_view kEmptyItems = "TEXT NOT NULL DEFAULT '[]'";
constexpr std::string_view kParticulier = "TEXT NOT NULL DEFAULT 'particulier'";
constexpr std::string_view kEspeces = "TEXT NOT NULL DEFAULT 'especes'";

}  // namespace

// Nothing here makes numero unique, so the schema alone does not stop two invoices from having the
// same number. SQLite cannot alter a CHECK in place: allowing a further status means rebuilding
// the table in files that already have it, as editing this text reaches new files only.
constexpr std::string_view kCreateFactures = R"sql(
CREATE TABLE IF NOT EXISTS factures (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    numero TEXT NOT NULL,
    client TEXT NOT NULL,
    date TEXT NOT NULL,
    total REAL NOT NULL CHECK (total > 0),
    status TEXT NOT NULL CHECK (status IN ('payee', 'en_attente', 'annulee'))
);
)sql";

constexpr std::string_view kCreateProformas = R"sql(
CREATE TABLE IF NOT EXISTS proformas (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    numero TEXT NOT NULL,
    client TEXT NOT NULL,
    date TEXT NOT NULL,
    total REAL NOT NULL CHECK (total > 0),
    status TEXT NOT NULL CHECK (status IN ('payee', 'en_attente', 'annulee'))
);
)sql";

// The accepted statuses differ from those of invoices: 'payee' is refused here and 'livre' is
// refused there, so status code cannot be shared without a mapping. A note still needs a total
// above zero.
constexpr std::string_view kCreateDeliveryNotes = R"sql(
CREATE TABLE IF NOT EXISTS delivery_notes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    numero TEXT NOT NULL,
    client TEXT NOT NULL,
    date TEXT NOT NULL,
    total REAL NOT NULL CHECK (total > 0),
    status TEXT NOT NULL CHECK (status IN ('livre', 'en_preparation', 'annulee'))
);
)sql";

// Run by steps 1 and 8; IF NOT EXISTS makes the second run do nothing when the table is there. The
// supplier is kept as text, and step 8 adds supplier_id beside it with 0 for orders that have no
// link.
constexpr std::string_view kCreatePurchaseOrders = R"sql(
CREATE TABLE IF NOT EXISTS purchase_orders (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    numero TEXT NOT NULL,
    supplier TEXT NOT NULL,
    date TEXT NOT NULL,
    total REAL NOT NULL CHECK (total > 0),
    status TEXT NOT NULL CHECK (status IN ('brouillon', 'envoye', 'recu', 'annulee'))
);
)sql";

// login_code is unique over all rows, deleted accounts included.
constexpr std::string_view kCreateDashboardAccounts = R"sql(
CREATE TABLE IF NOT EXISTS dashboard_accounts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    display_name TEXT NOT NULL,
    login_code TEXT NOT NULL UNIQUE,
    pin_hash TEXT NOT NULL,
    is_admin INTEGER NOT NULL DEFAULT 0 CHECK (is_admin IN (0, 1)),
    permissions_json TEXT NOT NULL DEFAULT '{}',
    active INTEGER NOT NULL DEFAULT 1 CHECK (active IN (0, 1)),
    created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);
)sql";

// Holds one row, created with defaults so that later code can update it without first checking for
// it. updated_at gets its default on insert only; SQLite does not refresh it, so each update must
// set it.
constexpr std::string_view kCreateStoreProfile = R"sql(
CREATE TABLE IF NOT EXISTS store_profile (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    store_name TEXT NOT NULL DEFAULT '',
    nif TEXT NOT NULL DEFAULT '',
    rc TEXT NOT NULL DEFAULT '',
    ai TEXT NOT NULL DEFAULT '',
    nis TEXT NOT NULL DEFAULT '',
    address TEXT NOT NULL DEFAULT '',
    phone TEXT NOT NULL DEFAULT '',
    fax TEXT NOT NULL DEFAULT '',
    email TEXT NOT NULL DEFAULT '',
    logo_ext TEXT NOT NULL DEFAULT '',
    updated_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);
INSERT OR IGNORE INTO store_profile (id) VALUES (1);
)sql";

constexpr std::string_view kCreateSuppliers = R"sql(
CREATE TABLE IF NOT EXISTS suppliers (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    phone TEXT NOT NULL DEFAULT '',
    email TEXT NOT NULL DEFAULT '',
    address TEXT NOT NULL DEFAULT '',
    notes TEXT NOT NULL DEFAULT '',
    created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
    deleted_at TEXT NOT NULL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS idx_suppliers_name ON suppliers(name);
)sql";

// The primary key allows one value per key, so writing a key that exists needs an update or a
// replacing insert.
constexpr std::string_view kCreateAppMeta = R"sql(
CREATE TABLE IF NOT EXISTS app_meta (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL DEFAULT ''
);
)sql";

// Unlike the other document tables: no CHECK constraints, an empty default
// number, and deleted_at from the start.
constexpr std::string_view kCreateInventoryReceipts = R"sql(
CREATE TABLE IF NOT EXISTS inventory_receipts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    numero TEXT NOT NULL DEFAULT '',
    supplier_id INTEGER NOT NULL DEFAULT 0,
    supplier TEXT NOT NULL DEFAULT '',
    phone TEXT NOT NULL DEFAULT '',
    address TEXT NOT NULL DEFAULT '',
    nif TEXT NOT NULL DEFAULT '',
    rc TEXT NOT NULL DEFAULT '',
    ai TEXT NOT NULL DEFAULT '',
    nis TEXT NOT NULL DEFAULT '',
    date TEXT NOT NULL DEFAULT '',
    total REAL NOT NULL DEFAULT 0,
    status TEXT NOT NULL DEFAULT 'brouillon',
    items_json TEXT NOT NULL DEFAULT '[]',
    notes TEXT NOT NULL DEFAULT '',
    receipt_pdf TEXT NOT NULL DEFAULT '',
    validated_at TEXT NOT NULL DEFAULT '',
    created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
    deleted_at TEXT NOT NULL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS idx_inventory_receipts_supplier ON inventory_receipts(supplier_id);
)sql";

// Entries refer to their subject by entity and entity_id without a foreign key, since one column
// cannot reference several tables; an entry therefore stays when its subject is deleted. The
// second index also serves a search by entity alone.
constexpr std::string_view kCreateAuditLog = R"sql(
CREATE TABLE IF NOT EXISTS audit_log (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    at TEXT NOT NULL,
    actor TEXT NOT NULL DEFAULT '',
    action TEXT NOT NULL,
    entity TEXT NOT NULL,
    entity_id INTEGER NOT NULL DEFAULT 0,
    details TEXT NOT NULL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS idx_audit_at ON audit_log(at DESC);
CREATE INDEX IF NOT EXISTS idx_audit_entity ON audit_log(entity, entity_id);
)sql";

// The key pairs type and year, so each type counts separately in each year: a type can stand at 57
// for one year and at 3 for the next. A row inserted without last_seq starts at 0.
constexpr std::string_view kCreateDocumentCounters = R"sql(
CREATE TABLE IF NOT EXISTS document_counters (
    doc_type TEXT NOT NULL,
    year INTEGER NOT NULL,
    last_seq INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (doc_type, year)
);
)sql";

// A second plain insert with the same request_id fails on the primary key, so a repeated request
// cannot get a second entry. The index on at supports searches by age.
constexpr std::string_view kCreateLanRequestLog = R"sql(
CREATE TABLE IF NOT EXISTS lan_request_log (
    request_id TEXT PRIMARY KEY,
    at TEXT NOT NULL,
    result_json TEXT NOT NULL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS idx_lan_request_at ON lan_request_log(at);
)sql";

constexpr std::string_view kCreateDashboardAccountsLiveIndex =
    "CREATE INDEX IF NOT EXISTS idx_dashboard_accounts_live "
    "ON dashboard_accounts(deleted_at, active)";

// Both indexes leave out receipts whose link is 0. SQLite uses a partial index only when the query
// implies its condition, so a lookup should state validation_cash_id > 0 beside the comparison
// with an id. The first index name must stay equal to kCompletedPassIndex, and creating that index
// before the rest of the work would mark an unfinished pass as complete.
constexpr std::string_view kCreateReceiptValidationIndexes = R"sql(
CREATE INDEX IF NOT EXISTS idx_receipts_validation_cash
    ON inventory_receipts(validation_cash_id) WHERE validation_cash_id > 0;
CREATE INDEX IF NOT EXISTS idx_receipts_validation_debt
    ON inventory_receipts(validation_debt_id) WHERE validation_debt_id > 0;
)sql";

namespace {

// Invoices that predate these columns get all three include flags set to 1 while the discount,
// other tax and stamp amounts are 0. A reader must therefore not take a set flag as proof of an
// amount.
constexpr ColumnSpec facture_details[] = {
    {"client_type", kParticulier},
    {"phone", kEmptyText},
    {"address", kEmptyText},
    {"nif", kEmptyText},
    {"rc", kEmptyText},
    {"ai", kEmptyText},
    {"nis", kEmptyText},
    {"items_json", kEmptyItems},
    {"notes", kEmptyText},
    {"payment_mode", kEspeces},
    {"include_stamp", kOneInteger},
    {"include_discount", kOneInteger},
    {"include_other_tax", kOneInteger},
    {"discount_percent", kZeroReal},
    {"tva_percent", kTvaReal},
    {"footer_text", kEmptyText},
    {"other_tax_name", kEmptyText},
    {"other_tax_percent", kZeroReal},
    {"timbre_amount", kZeroReal},
};
// Shorter than the invoice list: include_discount and include_other_tax do not exist for
// proformas, so a query written for both tables fails if it names them.
constexpr ColumnSpec proforma_details[] = {
    {"client_type", kParticulier},
    {"phone", kEmptyText},
    {"address", kEmptyText},
    {"nif", kEmptyText},
    {"rc", kEmptyText},
    {"ai", kEmptyText},
    {"nis", kEmptyText},
    {"items_json", kEmptyItems},
    {"notes", kEmptyText},
    {"payment_mode", kEspeces},
    {"include_stamp", kOneInteger},
    {"discount_percent", kZeroReal},
    {"tva_percent", kTvaReal},
    {"footer_text", kEmptyText},
    {"other_tax_name", kEmptyText},
    {"other_tax_percent", kZeroReal},
    {"timbre_amount", kZeroReal},
};
// stock_applied is limited to 0 and 1 here, while the invoice column of the same name, added by
// step 56, has no CHECK and relies on its writers.
constexpr ColumnSpec delivery_note_details[] = {
    {"client_type", kParticulier},
    {"phone", kEmptyText},
    {"address", kEmptyText},
    {"nif", kEmptyText},
    {"rc", kEmptyText},
    {"ai", kEmptyText},
    {"nis", kEmptyText},
    {"items_json", kEmptyItems},
    {"notes", kEmptyText},
    {"ref_document", kEmptyText},
    {"driver_name", kEmptyText},
    {"vehicle", kEmptyText},
    {"stock_applied", "INTEGER NOT NULL DEFAULT 0 CHECK (stock_applied IN (0, 1))"},
};
constexpr ColumnSpec purchase_order_details[] = {
    {"supplier_id", kZeroInteger},
    {"phone", kEmptyText},
    {"address", kEmptyText},
    {"nif", kEmptyText},
    {"rc", kEmptyText},
    {"ai", kEmptyText},
    {"nis", kEmptyText},
    {"expected_date", kEmptyText},
    {"items_json", kEmptyItems},
    {"notes", kEmptyText},
};
constexpr ColumnSpec email[] = {{"email", kEmptyText}};
// Columns are added from left to right, row by row. rc comes before nif here but after it in the
// document tables, so copying these fields by position would swap the two.
constexpr ColumnSpec supplier_identity[] = {
    {"rc", kEmptyText},        {"nif", kEmptyText},  {"ai", kEmptyText},  {"nis", kEmptyText},
    {"phone_fix", kEmptyText}, {"bank", kEmptyText}, {"rib", kEmptyText},
};
constexpr ColumnSpec receipt_taxes[] = {
    {"discount_percent", kZeroReal},  {"tva_percent", kTvaReal},    {"other_tax_name", kEmptyText},
    {"other_tax_percent", kZeroReal}, {"timbre_amount", kZeroReal},
};
constexpr ColumnSpec stock_applied[] = {{"stock_applied", kZeroInteger}};
constexpr ColumnSpec payment_cash_id[] = {{"payment_cash_id", kZeroInteger}};
// The accounts get this column in step 62, and the empty text means not deleted. Existing accounts
// thus stay live when the column arrives.
constexpr ColumnSpec deleted_at[] = {{"deleted_at", kEmptyText}};
// Receipts from before step 63 read 0 in all four columns, which keeps them out of both partial
// indexes.
constexpr ColumnSpec receipt_validation[] = {
    {"validation_cash_id", kZeroInteger},
    {"validation_debt_id", kZeroInteger},
    {"validation_paid_dzd", kZeroReal},
    {"validation_schema", kZeroInteger},
};

}  // namespace

constexpr TableColumns kFactureDetailColumns{"factures", facture_details};
constexpr TableColumns kProformaDetailColumns{"proformas", proforma_details};
constexpr TableColumns kDeliveryNoteDetailColumns{"delivery_notes", delivery_note_details};
constexpr TableColumns kPurchaseOrderDetailColumns{"purchase_orders", purchase_order_details};
constexpr TableColumns kStoreProfileEmailColumn{"store_profile", email};
constexpr TableColumns kSupplierIdentityColumns{"suppliers", supplier_identity};
// Needs the table from step 45. Unlike invoices, receipts have no include flags, so only the
// percentages and the stamp amount say what applies.
constexpr TableColumns kReceiptTaxColumns{"inventory_receipts", receipt_taxes};
constexpr TableColumns kFactureStockColumn{"factures", stock_applied};
constexpr TableColumns kFacturePaymentCashColumn{"factures", payment_cash_id};
constexpr TableColumns kDashboardAccountDeletedColumn{"dashboard_accounts", deleted_at};
// Must be applied before kCreateReceiptValidationIndexes, whose statements name two of these
// columns.
constexpr TableColumns kReceiptValidationColumns{"inventory_receipts", receipt_validation};

}  // namespace tolvane::db::schema

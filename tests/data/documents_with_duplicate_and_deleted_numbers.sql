-- A file from the version before numbers were made unique: documents already
-- soft-deleted, a counter table that knows some years, live invoices sharing
-- a number, deleted documents holding the highest numbers of their year,
-- receipts that name their supplier without linking it, an operator account
-- that was deleted, and the repair-debt job already done.

CREATE TABLE factures (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    numero TEXT NOT NULL,
    client TEXT NOT NULL,
    date TEXT NOT NULL,
    total REAL NOT NULL CHECK (total > 0),
    status TEXT NOT NULL CHECK (status IN ('payee', 'en_attente', 'annulee')),
    deleted_at TEXT NOT NULL DEFAULT ''
);
CREATE TABLE proformas (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    numero TEXT NOT NULL,
    client TEXT NOT NULL,
    date TEXT NOT NULL,
    total REAL NOT NULL CHECK (total > 0),
    status TEXT NOT NULL CHECK (status IN ('payee', 'en_attente', 'annulee')),
    deleted_at TEXT NOT NULL DEFAULT ''
);
CREATE TABLE delivery_notes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    numero TEXT NOT NULL,
    client TEXT NOT NULL,
    date TEXT NOT NULL,
    total REAL NOT NULL CHECK (total > 0),
    status TEXT NOT NULL CHECK (status IN ('livre', 'en_preparation', 'annulee')),
    deleted_at TEXT NOT NULL DEFAULT ''
);
CREATE TABLE purchase_orders (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    numero TEXT NOT NULL,
    supplier TEXT NOT NULL,
    date TEXT NOT NULL,
    total REAL NOT NULL CHECK (total > 0),
    status TEXT NOT NULL CHECK (status IN ('brouillon', 'envoye', 'recu', 'annulee')),
    deleted_at TEXT NOT NULL DEFAULT ''
);
CREATE TABLE suppliers (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    phone TEXT NOT NULL DEFAULT '',
    email TEXT NOT NULL DEFAULT '',
    address TEXT NOT NULL DEFAULT '',
    notes TEXT NOT NULL DEFAULT '',
    created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
    deleted_at TEXT NOT NULL DEFAULT ''
);
CREATE INDEX idx_suppliers_name ON suppliers(name);
CREATE TABLE inventory_receipts (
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
CREATE INDEX idx_inventory_receipts_supplier ON inventory_receipts(supplier_id);
CREATE TABLE document_counters (
    doc_type TEXT NOT NULL,
    year INTEGER NOT NULL,
    last_seq INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (doc_type, year)
);
CREATE TABLE dashboard_accounts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    display_name TEXT NOT NULL,
    login_code TEXT NOT NULL UNIQUE,
    pin_hash TEXT NOT NULL,
    is_admin INTEGER NOT NULL DEFAULT 0 CHECK (is_admin IN (0, 1)),
    permissions_json TEXT NOT NULL DEFAULT '{}',
    active INTEGER NOT NULL DEFAULT 1 CHECK (active IN (0, 1)),
    created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
    deleted_at TEXT NOT NULL DEFAULT ''
);
CREATE TABLE debts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    debt_type TEXT NOT NULL,
    name TEXT NOT NULL,
    phone TEXT NOT NULL DEFAULT '',
    amount REAL NOT NULL CHECK (amount > 0),
    due_date TEXT NOT NULL,
    status TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    deleted_at TEXT NOT NULL DEFAULT '',
    created_at TEXT NOT NULL DEFAULT '',
    source_repair_id INTEGER
);
CREATE TABLE app_meta (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL DEFAULT ''
);

INSERT INTO factures (id, numero, client, date, total, status, deleted_at) VALUES
    (1, 'FAC-2024-007', 'Amine', '2024-02-01', 1000, 'payee', ''),
    (2, 'FAC-2024-012', 'Sara', '2024-03-01', 2000, 'en_attente', ''),
    (3, 'FAC-2024-005', 'Karim', '2024-01-15', 500, 'payee', ''),
    (9, 'FAC-2024-005', 'Omar', '2024-01-16', 600, 'en_attente', ''),
    (10, 'FAC-2024-030', 'Nadia', '2024-04-01', 900, 'annulee', '2024-04-02T10:00:00+01:00'),
    (11, 'FAC-2024-005', 'Rania', '2024-01-17', 300, 'payee', '2024-01-18T10:00:00+01:00'),
    (12, 'FAC-2026-002', 'Yacine', '2026-01-05', 400, 'payee', '2026-01-06T10:00:00+01:00');
INSERT INTO proformas (id, numero, client, date, total, status, deleted_at) VALUES
    (1, 'PRO-2024-015', 'Amine', '2024-02-01', 1000, 'en_attente', ''),
    (2, 'PRO-2024-025', 'Sara', '2024-02-02', 1000, 'en_attente', '2024-02-03T10:00:00+01:00'),
    (3, 'PRO-2025-004', 'Sara', '2025-02-02', 1000, 'en_attente', '');
INSERT INTO delivery_notes (id, numero, client, date, total, status) VALUES
    (1, 'BL-2024-002', 'Amine', '2024-02-01', 1000, 'livre');
INSERT INTO purchase_orders (id, numero, supplier, date, total, status) VALUES
    (1, 'BC-2024-003', 'Fournisseur A', '2024-02-01', 1000, 'envoye');
INSERT INTO document_counters (doc_type, year, last_seq) VALUES
    ('proforma', 2024, 20),
    ('facture', 2023, 41);

INSERT INTO suppliers (id, name, deleted_at) VALUES
    (1, 'Fournisseur A', '2024-01-01T10:00:00+01:00'),
    (2, 'fournisseur a', ''),
    (3, 'Grossiste B', '');
INSERT INTO inventory_receipts (id, numero, supplier_id, supplier, date, total, deleted_at) VALUES
    (1, 'BR-2024-004', 0, ' Fournisseur A ', '2024-03-01', 5000, ''),
    (2, 'BR-2024-005', 0, 'Inconnu', '2024-03-02', 3000, ''),
    (3, 'BR-2024-009', 0, 'Fournisseur A', '2024-03-03', 1000, '2024-03-04T10:00:00+01:00'),
    (4, 'BR-2024-006', 3, 'Fournisseur A', '2024-03-05', 2000, '');

INSERT INTO dashboard_accounts (id, display_name, login_code, pin_hash, is_admin, active, deleted_at)
    VALUES (1, 'Ancien', 'ancien-supprime-20240101100000',
            '$2b$12$abcdefghijklmnopqrstuu5tbc0MgykNgMNFDe3iE7x5wPj/bZpNG', 1, 0,
            '2024-01-01T10:00:00+01:00');

INSERT INTO debts (id, debt_type, name, amount, due_date, status, created_at, source_repair_id)
    VALUES (1, 'زبون', 'Amine', 1500, '2024-06-30', 'غير مدفوع', '2024-06-01', 0);
INSERT INTO app_meta (key, value) VALUES ('repair_debt_backfill_v1', 'done');

PRAGMA user_version = 21;

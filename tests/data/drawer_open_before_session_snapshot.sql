-- A file from the version that first kept the cash drawer: its settings row
-- has no session snapshot columns yet, a session is open, and the money
-- tables have neither soft delete nor the credit flag of later versions.

CREATE TABLE repairs (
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
CREATE TABLE repair_payments (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    repair_id INTEGER NOT NULL,
    amount REAL NOT NULL CHECK (amount > 0),
    date TEXT NOT NULL,
    note TEXT NOT NULL DEFAULT '',
    FOREIGN KEY (repair_id) REFERENCES repairs(id) ON DELETE CASCADE
);
CREATE TABLE sales_register (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    item TEXT NOT NULL,
    quantity INTEGER NOT NULL CHECK (quantity > 0),
    unit_price REAL NOT NULL CHECK (unit_price >= 0),
    total REAL NOT NULL CHECK (total >= 0),
    date TEXT NOT NULL
);
CREATE TABLE manual_cash (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    entry_type TEXT NOT NULL,
    label TEXT NOT NULL,
    amount REAL NOT NULL CHECK (amount > 0),
    date TEXT NOT NULL,
    payment_method TEXT NOT NULL DEFAULT '',
    note TEXT NOT NULL DEFAULT ''
);
CREATE TABLE cash_register_settings (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    opening_balance_dzd REAL NOT NULL DEFAULT 0,
    is_session_open INTEGER NOT NULL DEFAULT 0 CHECK (is_session_open IN (0, 1)),
    session_opened_at TEXT NOT NULL DEFAULT '',
    last_closed_at TEXT NOT NULL DEFAULT '',
    last_counted_physical_dzd REAL NOT NULL DEFAULT 0,
    last_expected_dzd REAL NOT NULL DEFAULT 0,
    last_difference_dzd REAL NOT NULL DEFAULT 0
);

INSERT INTO repairs (id, client, phone, device, issue, price, status, date) VALUES
    (1, 'Amine', '0555112233', 'iPhone 11', 'écran', '2000', 'قيد الانتظار', '2024-06-01');
INSERT INTO repair_payments (repair_id, amount, date) VALUES
    (1, 500, '2024-06-01'),
    (1, 300, '2024-06-01');
INSERT INTO sales_register (item, quantity, unit_price, total, date) VALUES
    ('Coque', 2, 500, 1000, '2024-06-01'),
    ('Câble', 1, 250, 250, '2024-06-01');
INSERT INTO manual_cash (entry_type, label, amount, date) VALUES
    (' دخول ', 'Apport', 2000, '2024-06-01'),
    ('خروج', 'Loyer', 700, '2024-06-01');
INSERT INTO cash_register_settings (id, opening_balance_dzd, is_session_open, session_opened_at)
    VALUES (1, 5000, 1, '2024-06-01T08:00:00+01:00');

PRAGMA user_version = 9;

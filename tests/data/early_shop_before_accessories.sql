-- A shop file from the first version: the tables of that version only, each
-- with its first columns (no accessories, no soft delete, no recording
-- moments, no badge codes, goods without battery health), schema version 0,
-- and the data that later versions rewrite: old repair status words, amounts
-- typed with the letter O, old goods category words, duplicate invoice
-- numbers, employees whose generated badge codes would collide, and no
-- operator account.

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
CREATE TABLE employees (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    phone TEXT NOT NULL DEFAULT '',
    pay_type TEXT NOT NULL CHECK (pay_type IN ('daily', 'monthly')),
    base_salary REAL NOT NULL DEFAULT 0,
    bonus_per_repair REAL NOT NULL DEFAULT 0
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
CREATE TABLE goods (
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
    date TEXT NOT NULL
);
CREATE TABLE parts (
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
CREATE TABLE debts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    debt_type TEXT NOT NULL,
    name TEXT NOT NULL,
    phone TEXT NOT NULL DEFAULT '',
    amount REAL NOT NULL CHECK (amount > 0),
    due_date TEXT NOT NULL,
    status TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT ''
);
CREATE TABLE factures (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    numero TEXT NOT NULL,
    client TEXT NOT NULL,
    date TEXT NOT NULL,
    total REAL NOT NULL CHECK (total > 0),
    status TEXT NOT NULL CHECK (status IN ('payee', 'en_attente', 'annulee'))
);
CREATE TABLE proformas (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    numero TEXT NOT NULL,
    client TEXT NOT NULL,
    date TEXT NOT NULL,
    total REAL NOT NULL CHECK (total > 0),
    status TEXT NOT NULL CHECK (status IN ('payee', 'en_attente', 'annulee'))
);
CREATE TABLE delivery_notes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    numero TEXT NOT NULL,
    client TEXT NOT NULL,
    date TEXT NOT NULL,
    total REAL NOT NULL CHECK (total > 0),
    status TEXT NOT NULL CHECK (status IN ('livre', 'en_preparation', 'annulee'))
);
CREATE TABLE purchase_orders (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    numero TEXT NOT NULL,
    supplier TEXT NOT NULL,
    date TEXT NOT NULL,
    total REAL NOT NULL CHECK (total > 0),
    status TEXT NOT NULL CHECK (status IN ('brouillon', 'envoye', 'recu', 'annulee'))
);
CREATE INDEX idx_repairs_date ON repairs(date DESC);
CREATE INDEX idx_payments_repair ON repair_payments(repair_id);
CREATE INDEX idx_sales_date ON sales_register(date DESC);
CREATE INDEX idx_goods_name ON goods(product_name);
CREATE INDEX idx_parts_name ON parts(name);
CREATE TABLE customers (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    phone TEXT NOT NULL UNIQUE,
    created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);
CREATE INDEX idx_customers_name ON customers(name);
CREATE TABLE dashboard_accounts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    display_name TEXT NOT NULL,
    login_code TEXT NOT NULL UNIQUE,
    pin_hash TEXT NOT NULL,
    is_admin INTEGER NOT NULL DEFAULT 0 CHECK (is_admin IN (0, 1)),
    permissions_json TEXT NOT NULL DEFAULT '{}',
    active INTEGER NOT NULL DEFAULT 1 CHECK (active IN (0, 1)),
    created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);

INSERT INTO repairs (id, client, phone, device, issue, price, status, date) VALUES
    (1, ' Amine ', ' 0555112233 ', 'iPhone 11', 'écran cassé', '15OO', '🔥 تم الانتظار', '2024-05-03'),
    (2, 'Sara', '0666000000', 'Galaxy A52', 'batterie', ' 2oo ', '✅ تم الإصلاح', '2024-05-04'),
    (3, 'Karim', '  ', 'Redmi 9', 'connecteur', '1.5OO', ' جاهز ', '2024-05-05'),
    (4, 'Nadia', '0777000000', 'Nokia 3310', 'clavier', '1 5OO', 'قيد الانتظار', '2024-05-06'),
    (5, 'Yacine', '0799000000', 'Pixel 6', 'caméra', '3000', 'جاهز', '2024-05-07');
-- The customer register already knows this phone under another name.
INSERT INTO customers (id, name, phone, created_at) VALUES
    (1, 'Sara B.', '0666000000', '2024-01-01 10:00:00');

INSERT INTO repair_payments (id, repair_id, amount, date) VALUES
    (4217, 1, 500, '2024-05-03'),
    (4218, 2, 200, '2024-05-04 14:30:00.123456789');
INSERT INTO sales_register (id, item, quantity, unit_price, total, date) VALUES
    (1, 'Coque', 2, 500, 1000, '2024-05-03');
INSERT INTO manual_cash (id, entry_type, label, amount, date) VALUES
    (1, 'دخول', 'Apport', 10000, ' 2024-05-01 ');

INSERT INTO goods (id, product_name, brand, model, category, quantity, status, date) VALUES
    (1, 'Galaxy S21', 'Samsung', 'S21', 'هواتف', 1, 'متوفر', '2024-04-01'),
    (2, 'ThinkPad', 'Lenovo', 'T480', ' لاب توب ', 1, 'متوفر', '2024-04-02'),
    (3, 'Latitude', 'Dell', '5490', 'لاب' || char(8204) || 'توب', 1, 'متوفر', '2024-04-03'),
    (4, 'GTX 1060', 'Nvidia', '1060', 'كرت الشاشة', 1, 'متوفر', '2024-04-04'),
    (5, 'iPhone X', 'Apple', 'X', 'هاتف', 1, 'متوفر', '2024-04-05');

INSERT INTO debts (id, debt_type, name, amount, due_date, status) VALUES
    (1, 'زبون', 'Amine', 1500, '2024-06-30', 'غير مدفوع'),
    (2, 'زبون', 'Sara', 800, '', 'غير مدفوع');

INSERT INTO factures (id, numero, client, date, total, status) VALUES
    (1, 'FAC-2024-007', 'Amine', '2024-02-01', 1000, 'payee'),
    (2, 'FAC-2024-012', 'Sara', '2024-03-01', 2000, 'en_attente'),
    (3, 'FAC-2024-005', 'Karim', '2024-01-15', 500, 'payee'),
    (4, 'FAC-2025-003', 'Nadia', '2025-01-10', 700, 'payee'),
    (5, '2024-001', 'Yacine', '2024-01-02', 100, 'payee'),
    (6, 'FAC-24X-001', 'Yacine', '2024-01-03', 100, 'payee'),
    (7, 'FAC-1999-004', 'Yacine', '1999-01-03', 100, 'payee'),
    (9, 'FAC-2024-005', 'Omar', '2024-01-16', 600, 'en_attente');

-- Ids 1 and 10001, 2 and 10002 end in the same four digits.
INSERT INTO employees (id, name, pay_type, base_salary) VALUES
    (1, 'Ali', 'monthly', 40000),
    (2, 'Badr', 'daily', 1500),
    (10001, 'Chafik', 'monthly', 35000),
    (10002, 'Djamel', 'daily', 1200);

PRAGMA user_version = 0;

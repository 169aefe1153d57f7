#pragma once

// The one generated shop of the tests and the benchmarks: suppliers, goods,
// spare parts, operator accounts, invoices and proformas, goods receipts, employees, repairs and their
// payments, and, when asked for, the customer register, the sales register
// and the debts with their payments, written into a migrated workspace. The same seed and size
// always give the same rows; the seed shifts which name, brand, client... each row takes, so two
// seeds give two different shops of the same size. Benchmarks fill it at a large size, tests at
// kSmallShop.
//
// Every row follows from its index (the n-th row of a kind, from 0) by the
// rules written beside each kind below, so a test can tell what a query
// over the shop must find.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"
#include "db/sqlite.h"

namespace tolvane::shop {

struct ShopSize {
    // Goods row i (id i + 1), with n = (i + seed) % 12 the row's goods kind:
    // product_name kGoodsNames[n], brand kGoodsBrands[(i + seed) % 7],
    // model kGoodsModels[n], category kGoodsCategories[n] as stored, except
    // that every row with i % 10 == 7 of a kind that has an older spelling
    // stores that spelling instead (legacy_goods_category); quantity i % 9
    // and the stock status word of that quantity (goods_status_word);
    // buy price kGoodsBuyPrices[n] + 50 * (i % 5), plus 0.5 when i % 11 == 3,
    // and the sale price a quarter above it, to 50 dinars (sale_price);
    // barcode empty when i % 3 == 0, else goods_barcode(i); IMEI (phones
    // only) goods_imei(i); colour, memory, storage, processor, graphics
    // chip and battery health as a shop writes them for the row's kind;
    // supplier i % 4 (0: none), and the receipt "BR-<id>.pdf" when it has
    // one and i % 7 == 1; row version i % 3; date stock_date(i); every 50th
    // id deleted.
    int goods = 0;
    // Spare part row i (id i + 1), with n = (i + seed) % 16 the row's part
    // kind: name kPartNames[n], part type kPartTypes[n], compatibility
    // kPartFits[n] ("-" for a generic part), location kPartLocations
    // [(i + seed) % 9] (the last one empty); quantity i % 7, or 40 when
    // i % 13 == 5; buy price kPartBuyPrices[n] + 25 * (i % 4) and the sale
    // price 60 % above it, to 50 dinars (sale_price); barcode "-"
    // when i % 4 == 0, empty when i % 4 == 1, else part_barcode(i); supplier
    // i % 5 (0: none, 4: the closed supplier), and the receipt "BR-P<id>.pdf"
    // when it has one and i % 6 == 1; row version i % 2; every 40th id
    // deleted.
    int parts = 0;
    // Besides the seeded administrator: account i is "<name> <i + 1>",
    // login code "<code><i + 1>" with the names and codes of kAccountRoles
    // [(i + seed) % 3], PIN kShopPin; every third (i % 3 == 2) inactive.
    int accounts = 0;
    // Invoice i (id i + 1): dated document_date(i), numbered FAC-<year of
    // the date>-<sequence>, the sequence restarting at 1 each year (the
    // yearly counters of document_counters hold the last one); a company
    // (client type entreprise, kInvoiceClients[(i / 4 + seed) % 4], its NIF,
    // RC, AI and NIS) when i % 4 == 3, else the person repair_client_name(c)
    // (particulier), c = (5 * i + seed % kLedgerCustomers) %
    // kLedgerCustomers, phone repair_client_phone(c); 1 + i % 3 lines sold
    // from the live goods (the second from the live parts), each
    // {description, quantity 1 + (i + j) % 2, unitPrice the row's sale
    // price, sourceKind "goods" or "part", sourceId}; payment mode
    // kDocumentPaymentModes[(i + seed) % 6], the stamp of 100 only for
    // "especes"; discount 5 % when i % 7 == 0, VAT 19 %, no other tax, the
    // total recomputed from the lines as the save's totals check does;
    // status invoice_status_word(i); every 25th id deleted. Each paid
    // invoice's cash-in movement follows the manual movements in
    // manual_cash ("دخول", "تحصيل فاتورة — <client>", its total and date,
    // the method of its payment mode, category "مبيعات"), linked from the
    // live invoice by payment_cash_id and withdrawn with a deleted one.
    int invoices = 0;
    // Proforma i: the invoice's rules with the series PRO (c = 9 * i + ...),
    // status proforma_status_word(i), every 30th id deleted, no movement.
    int proformas = 0;
    // Employee i (id i + 1): kEmployeeNames[(i + seed) % 5] and its number,
    // phone "0550 40 00 <i % 100, two digits>", pay type monthly when
    // i % 5 >= 3 (base 30000 + 1000 * (i % 3)), else daily (base
    // 1500 + 100 * (i % 4)); bonus per repair 100 * (i % 3); commission
    // 2.5 * (i % 4) percent; badge "EMP-" and the last four digits of the id.
    int employees = 0;
    // Salary payment j (needs employees): employee j % employees, amount
    // 5000 + 500 * (j % 4), paid on salary_day(j), period month empty when
    // j % 3 == 0 (the month of its date) else the date's month; note
    // "avance" when j % 4 == 1; its outgoing movement follows every other
    // movement in manual_cash ("خروج", "راتب — <name> — <month>", the
    // amount, the day, method and category "رواتب"), linked by
    // manual_cash_id; every 10th payment (j % 10 == 9) withdrawn with its
    // movement.
    int salary_payments = 0;
    // Salary deduction j (needs employees): employee (j + 1) % employees,
    // amount 1000 + 250 * (j % 3), reason kDeductionReasons[j % 3], applied
    // on salary_day(j + 5), no period month; every 8th (j % 8 == 7)
    // withdrawn.
    int salary_deductions = 0;
    // Repair row i (id i + 1), with k = i + seed: the customer c =
    // repair_customer(i, seed) (name repair_client_name(c), phone
    // repair_client_phone(c)); device, brand and IMEI kind kRepairDevices
    // [k % 12] (IMEI repair_imei(i) for phones, empty when i % 4 == 1);
    // fault kRepairIssues[(3 * i + seed) % 12]; colour kRepairColors
    // [k % 8]; status repair_status_word(i); date repair_date(i); price
    // repair_price_text(i, seed) (the value repair_price_dzd(i, seed)); the
    // technician: none when i % 6 == 5 or the shop has no employees, else
    // the name of employee i % employees; parts used repair_parts_used(i,
    // seed, parts); deposit "1000" when i % 4 == 0, "0" otherwise, and "0"
    // on a cancelled repair; barcode repair_barcode(i, seed), empty when
    // i % 10 == 9; parts cost -1 (not computed), 0 when cancelled; status
    // change time empty while waiting, else 1 + i % 5 days after the date
    // at 17:30 (+01:00); estimated duration i % 4 days, 30 when i % 50 == 49;
    // accessories charger i % 3 == 0, case i % 4 == 1, SIM i % 2 == 0, SD
    // i % 7 == 3, box i % 11 == 5; unlock code "1234" when i % 5 == 0, the
    // pattern "p:0-4-8-5" when i % 5 == 1, else empty; row version i % 3;
    // every 60th id deleted.
    //
    // Its payments (repair_payments), in repair order: a deposit of 1000 on
    // the repair's date when i % 4 == 0, withdrawn with the cancellation of a
    // cancelled repair; a delivered repair is then paid its balance (half of
    // it when i % 7 == 3) on the day of its status change; a repaired one
    // pays half its price the day after its date when i % 2 == 0 and it had
    // no deposit. A deleted repair has no payment. Payment j (0 first) takes
    // the method repair_payment_method(i, j).
    int repairs = 0;
    // Customer register row i (id i + 1): customer c = i, name
    // repair_client_name(c), phone repair_client_phone(c) (the first
    // kRepairCustomers are the repairs' customers, the others only came to
    // buy or owe), created at register_created_at(i).
    int customers = 0;
    // Sales-register line i (id i + 1): the customer sale_customer(i, seed)
    // (none, blank name and phone, when i % 5 == 4: a passer-by), item
    // kGoodsNames[(i + seed) % 12], quantity 2 when i % 6 == 0, else 1, unit
    // price sale_price(kGoodsBuyPrices[n], 0.25) and its total; date
    // sale_date(i); a credit line (is_credit 1) when sale_is_credit(i), with
    // its point-of-sale debt (see debts); every 70th id deleted.
    int sales = 0;
    // Manual debt row i (id i + 1): a supplier's debt when i % 4 == 3 (type
    // kDebtSupplier, supplier (i / 4) % 3 + 1 by name, phone and id), else a
    // customer's (type kDebtCustomer, customer debt_customer(i, seed));
    // amount debt_amount(i, seed); created on debt_day(i), due 30 days
    // later (60 for a supplier); status debt_status_word(i); description
    // kDebtNotes[(i + seed) % 6]; every 90th id deleted.
    //
    // Then one point-of-sale debt per live credit line with a customer, in
    // line order (ids from debts + 1): the line's customer, its total, the
    // description "POS vente #<line id>", created on the line's day, due 30
    // days later, status by the k-th such debt: paid when k % 3 == 0, partly
    // paid when k % 3 == 1, else open. The line's pos_debt_id points at it.
    //
    // Payments, in debt order (customer debts into customer_debt_payments,
    // supplier debts into supplier_debt_payments with the supplier's id): a
    // paid debt is paid in two halves 7 and 20 days after its creation when
    // i % 3 == 0, else in full after 7 days; a partly paid one a quarter of
    // it after 7 days; an open one nothing. A deleted debt has no payment.
    // Payment j (0 first) takes the method repair_payment_method(i, j).
    int debts = 0;
    // Repair payments at the counter, after the repairs' own (needs
    // repairs): payment i on repair (7 * i) % repairs + 1, amount 500 + 100
    // * (i % 30), on day cash_day(i), recorded that day at cash_time(i)
    // (+01:00), the method repair_payment_method(i, 0), no note; every 50th
    // withdrawn.
    int counter_payments = 0;
    // Manual cash movement i (id i + 1): money out (kCashOut) when i % 3 ==
    // 2, else in; label and category kManualLabels[k] and
    // kManualCategories[k] with k = (i + seed) % 6 for money in, 6 + (i +
    // seed) % 4 for money out; amount 200 + 50 * (i % 40); method
    // repair_payment_method(i, 1) (its account beside it); on day
    // cash_day(i), recorded at cash_time(i) (+01:00); every 40th withdrawn.
    int manual_cash = 0;
    // More suppliers after the four of every shop: row i (id 5 + i) is
    // "<kSupplierFirms[(i + seed) % 6]> <i + 1>", phone "05" + 8 digits from
    // i ("0550 <i in 6 digits>" spaced as the counter types it), e-mail
    // "achats<i + 1>@fournisseur.dz", address kSupplierTowns[i % 5], NIF
    // "NIF" + the id in 12 digits, RC "RC-16/<id>"; every 30th (i % 30 ==
    // 29) deleted.
    int extra_suppliers = 0;
    // Purchase order j (id j + 1): dated document_date(j), numbered
    // BC-<year>-<sequence> as the invoices (the counters of
    // "purchase_order" hold the last one); supplier s = 1 + j % (4 +
    // extra_suppliers) by name, phone and address, its id stored except
    // when j % 9 == 8 (the order names it by name only); expected three
    // days after its date when j % 2 == 0, else empty; total 1000 + 250 *
    // (j % 40); status kPurchaseOrderStatuses[j % 4]; one line
    // {description, quantity, unitPrice} that makes the total; every 45th
    // id (j % 45 == 44) deleted.
    int purchase_orders = 0;
    // Delivery note i (id i + 1), written after every other row: dated
    // document_date(i), numbered BL-<year of the date>-<sequence> as the
    // invoices are (with their yearly counter); a company when i % 4 == 3
    // (kInvoiceClients[(i / 4 + seed) % 4], its NIF, RC, AI and NIS), else
    // the person repair_client_name(c), c = (11 * i + seed % kLedgerCustomers)
    // % kLedgerCustomers, phone repair_client_phone(c); 1 + i % 3 lines, line
    // j taken from the live goods when j is even and from the live parts when
    // it is odd (item (7 * i + 3 * j + seed) % count), each {description,
    // quantity 1 + (i + j) % 2, unit "U", unitPrice the item's sale price,
    // sourceKind "good" or "part", sourceId}, the total their sum to the
    // cent; status delivery_note_status_word(i); reference "FAC-<year>-<i %
    // 1000 + 1, three digits>" when i % 3 == 0, else empty; driver
    // kDeliveryDrivers[(i + seed) % 3]; every 35th id deleted. A live
    // delivered note holds its lines (stock_applied 1): the goods and parts
    // quantities above are the stock left after the deliveries.
    int delivery_notes = 0;
    // Goods receipt j (id j + 1): dated document_date(j), numbered
    // BR-<year>-<sequence> as the invoices (the counters of
    // "inventory_receipt" hold the last one); supplier s = 1 + j % (4 +
    // extra_suppliers) by name, phone and address, its id stored; status
    // receipt_status_word(j); 1 + j % 3 lines, line k a goods line
    // (kind "good") when k is even and a spare-part line (kind "part") when
    // odd, quantity 1 + (j + k) % 3, the buy and sale prices of its kind
    // (kGoodsBuyPrices / kPartBuyPrices of n = (j + k + seed) % the kinds,
    // sale_price at 0.25 and 0.6) and its names; a validated receipt's
    // lines carry the stock id of a live row (receipt_line_stock_id), a
    // draft's or a cancelled one's stock id 0 (a new item); total the sum
    // of quantity times buy price, VAT 19 %, no discount, stamp or other
    // tax; notes "Livraison <j + 1>" when j % 4 == 0, else empty; the PDF
    // "BR-<id>.pdf" when j % 6 == 1; a validated one validated at its date
    // " 10:00:00" with the schema marker 24 (its stock and money are not
    // moved: the goods and parts rows already count them); every 40th id
    // (j % 40 == 39) deleted.
    int inventory_receipts = 0;
};

// A few rows of each kind, for tests.
inline constexpr ShopSize kSmallShop{.goods = 100,
                                     .parts = 80,
                                     .accounts = 3,
                                     .invoices = 30,
                                     .proformas = 20,
                                     .employees = 5,
                                     .repairs = 120};
// A shop of some years, for benchmarks and volume tests.
inline constexpr ShopSize kLargeShop{.goods = 20000,
                                     .parts = 20000,
                                     .accounts = 12,
                                     .invoices = 5000,
                                     .proformas = 3000,
                                     .employees = 40,
                                     .repairs = 100000};
// The large shop with the customers' side of the counter: the register,
// some three years of sales lines and of debts.
inline constexpr ShopSize kLedgerShop = [] {
    ShopSize size = kLargeShop;
    size.customers = 1500;
    size.sales = 50000;
    size.debts = 20000;
    return size;
}();
// The ledger shop with the counter's money: 100 000 more repair payments and
// 20 000 manual cash movements, for the cashbook and the drawer.
inline constexpr ShopSize kCashbookShop = [] {
    ShopSize size = kLedgerShop;
    size.counter_payments = 100000;
    size.manual_cash = 20000;
    return size;
}();
// The receipts screen's shop: 10 000 goods receipts over the suppliers
// screen's suppliers, goods and parts.
inline constexpr ShopSize kReceiptShop{.goods = 2000,
                                       .parts = 2000,
                                       .extra_suppliers = 200 - 4,
                                       .inventory_receipts = 10000};
// The suppliers screen's shop: 2 000 suppliers, 10 000 purchase orders,
// 10 000 goods receipts, the goods and parts bought from the first ones and
// 20 000 debts (a quarter of them the suppliers'), without repairs.
inline constexpr ShopSize kSupplierShop{.goods = 2000,
                                        .parts = 2000,
                                        .debts = 20000,
                                        .extra_suppliers = 2000 - 4,
                                        .purchase_orders = 10000,
                                        .inventory_receipts = 10000};
// The small shop with a few register rows, sales lines and debts.
inline constexpr ShopSize kSmallLedgerShop = [] {
    ShopSize size = kSmallShop;
    size.customers = 40;
    size.sales = 200;
    size.debts = 90;
    return size;
}();

// The three live suppliers every shop has (ids 1 to 3), and a fourth one
// (id 4) that the shop has since deleted; spare parts still point at it.
inline constexpr std::string_view kSupplierNames[] = {"Sonelgaz Mobile", "مؤسسة النور للهواتف",
                                                      "Électro Bab Ezzouar"};
inline constexpr std::string_view kClosedSupplierName = "Atlas Pièces Détachées";
inline constexpr std::int64_t kClosedSupplierId = 4;
// The firms and towns of the generated extra suppliers.
inline constexpr std::string_view kSupplierFirms[] = {"SARL Mobitech", "مؤسسة الريان",
                                                      "EURL Pièces Express", "شركة الأفق",
                                                      "Grossiste Tizi", "Import Sahel"};
inline constexpr std::string_view kSupplierTowns[] = {"Alger", "وهران", "Constantine", "سطيف",
                                                      "Blida"};
// The purchase-order status words, in the order of their rule.
inline constexpr std::string_view kPurchaseOrderStatuses[] = {"brouillon", "envoye", "recu",
                                                              "annulee"};

// The goods kinds: name, model, stored category and base purchase price in
// dinars, one index for the four.
inline constexpr std::string_view kGoodsNames[] = {
    "Écran LCD iPhone 13 Pro Max",
    "شاشة سامسونج أصلية",
    "Batterie Xiaomi Redmi Note 11",
    "كرت شاشة AMD Radeon RX 6600",
    "Coque silicone Galaxy S21",
    "سماعة بلوتوث لاسلكية",
    "Carte graphique RTX 3060 12 Go",
    "Vitre arrière Huawei P30",
    "iPhone 12 reconditionné",
    "Samsung Galaxy A52",
    "هاتف أوبو رينو ٨",
    "PC portable HP EliteBook",
};
inline constexpr std::string_view kGoodsModels[] = {
    "A2643",    "SM-A536 OLED", "BN5D",  "RX6600 8G", "SM-G991", "TWS i12",
    "GV-N3060", "ELE-L29",      "A2403", "SM-A525F",  "CPH2359", "840 G6",
};
// The four stored category words: phone, laptop, graphics card, accessories.
inline constexpr std::string_view kCategoryPhone = "هاتف";
inline constexpr std::string_view kCategoryLaptop = "لابتوب";
inline constexpr std::string_view kCategoryGraphicsCard = "كرت شاشة";
inline constexpr std::string_view kCategoryAccessories = "ملحقات";
inline constexpr std::string_view kGoodsCategories[] = {
    kCategoryAccessories, kCategoryAccessories, kCategoryAccessories,  kCategoryGraphicsCard,
    kCategoryAccessories, kCategoryAccessories, kCategoryGraphicsCard, kCategoryAccessories,
    kCategoryPhone,       kCategoryPhone,       kCategoryPhone,        kCategoryLaptop,
};
inline constexpr double kGoodsBuyPrices[] = {14500, 9800, 2600,  52000, 600,   1200,
                                             68000, 1500, 72000, 48000, 61000, 89000};
inline constexpr std::string_view kGoodsBrands[] = {"Apple",   "سامسونج", "Xiaomi", "هواوي",
                                                    "Samsung", "Oppo",    "HP"};

// The spare-part kinds: name, part type, the devices it fits ("-": any)
// and base purchase price in dinars, one index for the four.
inline constexpr std::string_view kPartNames[] = {
    "Écran OLED iPhone 11",      "شاشة سامسونج A12 مع الإطار",  "Batterie iPhone XR",
    "بطارية هواوي Y9 2019",      "Connecteur de charge Type-C", "مقبس شحن سامسونج A30",
    "Nappe power Redmi Note 9",  "كاميرا خلفية iPhone 8",       "Haut-parleur Galaxy A51",
    "ميكروفون أوبو A15",         "Vitre caméra iPhone 12",      "زر الصوت شاومي",
    "Carte mère Redmi 9A 32 Go", "Écouteur interne Huawei P20", "Clavier HP ProBook 450 G5",
    "ذاكرة RAM DDR4 8 جيجا",
};
inline constexpr std::string_view kPartTypes[] = {
    "Écran",        "شاشة",     "Batterie", "بطارية", "Connecteur", "موصل",     "Nappe",   "كاميرا",
    "Haut-parleur", "ميكروفون", "Vitre",    "أزرار",  "Carte mère", "Écouteur", "Clavier", "ذاكرة",
};
inline constexpr std::string_view kPartFits[] = {
    "iPhone 11",
    "Galaxy A12 / A12s",
    "iPhone XR",
    "Huawei Y9 2019",
    "-",
    "Galaxy A30 / A50",
    "Redmi Note 9",
    "iPhone 8",
    "Galaxy A51",
    "Oppo A15 / A16",
    "iPhone 12 / 12 Mini",
    "-",
    "Redmi 9A",
    "Huawei P20",
    "HP ProBook 450 G5 / 455 G5",
    "PC portable",
};
inline constexpr double kPartBuyPrices[] = {11000, 4200, 2300, 1800, 250,  400, 350,  1600,
                                            500,   300,  200,  150,  6500, 450, 3200, 4800};
inline constexpr std::string_view kPartLocations[] = {
    "Tiroir A1", "Tiroir A2", "Tiroir B1",    "Tiroir B3", "رف 1",
    "رف 2",      "Vitrine",   "خزانة المخزن", "",
};

struct AccountRole {
    std::string_view name;
    std::string_view code;
    bool admin;
};
inline constexpr AccountRole kAccountRoles[] = {
    {"Caisse", "caisse", false}, {"Technicien", "tech", false}, {"Gérante", "gerante", true}};
// The companies that invoices and proformas are made out to.
inline constexpr std::string_view kInvoiceClients[] = {"SARL Nour Télécom", "شركة الأمل للهواتف",
                                                       "EURL Bab Ezzouar Info", "مؤسسة الفجر"};
// The payment modes the documents take, in the order of their rule.
inline constexpr std::string_view kDocumentPaymentModes[] = {"especes",   "cheque",  "virement",
                                                             "versement", "a_terme", "especes"};
inline constexpr std::string_view kEmployeeNames[] = {"Samir", "ياسمينة", "Omar", "Léa Martin",
                                                     "رشيد"};
// The reasons of the generated salary deductions.
inline constexpr std::string_view kDeductionReasons[] = {"غياب", "Avance sur salaire", "كسر شاشة"};

// The PIN of every generated account.
inline constexpr std::string_view kShopPin = "2580";

// The rules that the rows above refer to, for the tests that compute what a
// query must find.

// The stored stock status word of a quantity: "نفد" at 0 or less,
// "كمية منخفضة" at 1 or 2, "متوفر" at 3 or more.
std::string_view goods_status_word(std::int64_t quantity);
// The older spelling that goods row `i` of `category` stores in place of the
// category word (when i % 10 == 7): " هواتف " for phones, "لاب" U+200C "توب"
// when i % 20 == 7 and "لاب توب" otherwise for laptops, "كرت الشاشة" for graphics
// cards; the word itself otherwise, and for accessories.
std::string_view legacy_goods_category(int i, std::string_view category);
// EAN-13 barcodes (Algerian prefix 613, a valid check digit): goods row i is
// "6131" and i in 8 digits, spare part row i "6132" and i in 8 digits,
// then the check digit.
std::string goods_barcode(int i);
std::string part_barcode(int i);
// A 15-digit IMEI with its Luhn check digit, "35" and 12 digits from i.
std::string goods_imei(int i);
// `buy` raised by `margin` (0.25: a quarter), to the nearest 50 dinars.
double sale_price(double buy, double margin);
// The business date of goods row i, "%Y-%m-%d": 2024-01-01 plus i / 30
// days (a shop enters some thirty goods a day).
std::string stock_date(int i);

// Repairs.

// The stored status words: waiting, repaired, delivered, cancelled.
inline constexpr std::string_view kRepairWaiting = "قيد الانتظار";
inline constexpr std::string_view kRepairRepaired = "تم الإصلاح";
inline constexpr std::string_view kRepairDelivered = "تم التسليم";
inline constexpr std::string_view kRepairCancelled = "تم الإلغاء";

// The devices brought in, with their brand; the first seven are phones.
struct RepairDevice {
    std::string_view device;
    std::string_view brand;
    bool phone;
};
inline constexpr RepairDevice kRepairDevices[] = {
    {"iPhone 11", "Apple", true},
    {"Galaxy A12", "Samsung", true},
    {"Redmi Note 9", "Xiaomi", true},
    {"Huawei Y9 2019", "Huawei", true},
    {"Oppo A15", "Oppo", true},
    {"iPhone XR", "Apple", true},
    {"Condor Allure M3", "Condor", true},
    {"HP ProBook 450 G5", "HP", false},
    {"Lenovo ThinkPad T480", "Lenovo", false},
    {"iPad 9", "Apple", false},
    {"PlayStation 4 Slim", "PlayStation", false},
    {"Galaxy Tab A7", "Samsung", false},
};
// Faults as the counter writes them: catalogue words in Arabic or French,
// and a few of the shop's own.
inline constexpr std::string_view kRepairIssues[] = {
    "شاشة مكسورة",
    "Écran cassé",
    "بطارية ضعيفة",
    "Ne charge pas",
    "لا يشحن",
    "مشكلة في البرمجيات",
    "Problème audio",
    "كاميرا لا تعمل",
    "جهاز لا يعمل",
    "Vitre arrière fêlée",
    "Clavier HS, touches collées",
    "واي فاي لا يعمل",
};
inline constexpr std::string_view kRepairColors[] = {"أسود", "Noir", "أبيض", "Bleu",
                                                     "ذهبي", "",     "Gris", "Midnight"};
// Customers: even ones have an Arabic name, odd ones a French one.
inline constexpr std::string_view kArabicFirstNames[] = {"محمد", "فاطمة", "أمين",       "خديجة",
                                                         "يوسف", "سارة",  "عبد القادر", "مريم"};
inline constexpr std::string_view kArabicLastNames[] = {"بن علي", "قاسمي", "بلقاسم", "منصوري",
                                                        "زروقي",  "حداد",  "بوزيد",  "شريف"};
inline constexpr std::string_view kFrenchFirstNames[] = {"Karim",   "Nadia", "Yacine", "Élodie",
                                                         "Sofiane", "Lyes",  "Amel",   "Mehdi"};
inline constexpr std::string_view kFrenchLastNames[] = {
    "Benali", "Haddad", "Boudiaf", "Martin", "Meziane", "Aït Ahmed", "Rahmani", "Durand"};
// How many customers the repairs share.
inline constexpr int kRepairCustomers = 997;

// The customer of repair row i: (7 * i + seed) % kRepairCustomers.
int repair_customer(int i, std::uint32_t seed);
// Customer c: kArabicFirstNames[c / 2 % 8] " " kArabicLastNames[c / 16 % 8]
// when c is even, the French lists alike when it is odd.
std::string repair_client_name(int c);
// "0" then 5, 6 or 7 (c % 3), then eight digits of c: one phone per customer.
std::string repair_client_phone(int c);
// The status of repair row i by i % 20: 0-11 delivered, 12-14 repaired,
// 16-17 cancelled, 15, 18 and 19 waiting.
std::string_view repair_status_word(int i);
// 2023-01-01 plus i / 90 days: 100 000 repairs cover a little over three
// years.
std::string repair_date(int i);
// The day of salary row j: the 28th of month 1 + j % 12 of 2024.
std::string salary_day(int j);
// 1500 + 500 * ((7 * i + seed) % 20) dinars, written with a blank before
// the hundreds ("4 500") when i % 9 == 4, else in plain digits.
std::int64_t repair_price_dzd(int i, std::uint32_t seed);
std::string repair_price_text(int i, std::uint32_t seed);
// "-" when i % 3 == 0 or the repair is cancelled; else the spare part of
// id 1 + (5 * i) % parts (when the shop has parts) as "<name> x<q>#<id>"
// with q 1 + i % 2, and, when i % 3 == 2, " | Colle B-7000 x1" (a part
// named only).
std::string repair_parts_used(int i, std::uint32_t seed, int parts);
// "QX-", eight digits, "-" and a number from 100 to 999, as the screen
// makes it.
std::string repair_barcode(int i, std::uint32_t seed);
// A 15-digit IMEI with its Luhn check digit, "86" and 12 digits from i.
std::string repair_imei(int i);
// The payment method and account of payment j (0 first) of repair i:
// cash, "CCP" with "0012345678 clé 90", or "Virement" with "BNA 00400123",
// by (i + j) % 3.
struct RepairPaymentMethod {
    std::string_view method;
    std::string_view account;
};
RepairPaymentMethod repair_payment_method(int i, int j);

// The counter's money (counter_payments, manual_cash).

// The stored directions of a manual movement.
inline constexpr std::string_view kCashIn = "دخول";
inline constexpr std::string_view kCashOut = "خروج";
// Labels and categories of the manual movements: six kinds of money in,
// then four of money out.
inline constexpr std::string_view kManualLabels[] = {
    "Vente accessoire", "Recharge Flexy",   "بيع شاحن",       "Réparation express", "Apport caisse",
    "Acompte client",   "Facture Sonelgaz", "Loyer du local", "شراء قطع غيار",      "Transport"};
inline constexpr std::string_view kManualCategories[] = {
    "Vente", "Flexy",       "مبيعات", "Réparations", "Apport",
    "زبائن", "Électricité", "Loyer",  "موردين",      "Transport"};
// Day i of the counter's money, "YYYY-MM-DD": 2024-01-01 plus i % 1000.
std::string cash_day(int i);
// Its time of day "HH:MM:SS": 08:00:00 plus 37 * i seconds, within ten
// hours.
std::string cash_time(int i);

// Customers, sales and debts.

// The stored debt words: types customer and supplier, statuses open,
// partly paid and paid.
inline constexpr std::string_view kDebtCustomer = "زبون";
inline constexpr std::string_view kDebtSupplier = "مورد";
inline constexpr std::string_view kDebtOpen = "مفتوح";
inline constexpr std::string_view kDebtPartlyPaid = "مسدد جزئيا";
inline constexpr std::string_view kDebtPaid = "مسدد";
// What the counter writes beside a manual debt.
inline constexpr std::string_view kDebtNotes[] = {
    "Reste écran iPhone", "باقي ثمن الهاتف",    "Facture fournisseur", "",
    "دين قديم",           "Avance sur commande"};
// The customers that sales lines and debts are drawn from: the repairs'
// customers and some who never brought a device.
inline constexpr int kLedgerCustomers = 1400;

// "%Y-%m-%d %H:%M:%S" of register row i: 2023-01-01 plus i / 2 days, at
// 09:00.
std::string register_created_at(int i);
// The customer of sales line i: (11 * i + seed) % kLedgerCustomers, or -1
// (no customer) when i % 5 == 4.
int sale_customer(int i, std::uint32_t seed);
// A credit line when i % 10 == 3 (always with a customer).
bool sale_is_credit(int i);
// "%Y-%m-%d %H:%M:%S": 2023-01-01 plus i / 45 days (50 000 lines cover
// some three years), at 09:00 plus 7 minutes per line of the day.
std::string sale_date(int i);
// The customer of manual debt i (a customer's): (13 * i + seed) %
// kLedgerCustomers.
int debt_customer(int i, std::uint32_t seed);
// 2000 + 500 * ((3 * i + seed) % 37) dinars for a customer, 20000 + 2500 *
// ((i + seed) % 40) for a supplier (i % 4 == 3).
double debt_amount(int i, std::uint32_t seed);
// Days since 1970-01-01 of manual debt i's creation: 2023-01-01 plus i / 18
// (20 000 debts cover some three years).
std::int64_t debt_day(int i);
// By i % 10: 0-5 paid, 6-7 partly paid, 8-9 open.
std::string_view debt_status_word(int i);

// Invoices and proformas.

// Document i's date, "%Y-%m-%d": 2017-01-01 plus i / 6 days (20 000
// invoices cover some nine years).
std::string document_date(int i);
// By i % 10: 0-5 payee, 6-8 en_attente, 9 annulee.
std::string_view invoice_status_word(int i);
// By i % 5: 0-2 en_attente, 3 payee, 4 annulee.
std::string_view proforma_status_word(int i);
// By i % 5: 0-2 livre, 3 en_preparation, 4 annulee.
std::string_view delivery_note_status_word(int i);
// By j % 5: 0-2 valide, 3 brouillon, 4 annulee.
std::string_view receipt_status_word(int j);
// The stock id that line k of validated receipt j names: the goods row
// 1 + (7 * j + 3 * k) % goods for a goods line, the spare part 1 + (7 * j
// + 3 * k) % parts for a part line, the id before it when that one is
// deleted; 0 when the shop has none of that kind.
std::int64_t receipt_line_stock_id(int j, int k, const ShopSize& size);
// Who drove the deliveries (the last one: nobody named).
inline constexpr std::string_view kDeliveryDrivers[] = {"Amine Belkacem", "سائق المحل", ""};

struct ShopPlan {
    std::uint32_t seed = 0;
    ShopSize size = kSmallShop;
};

// Writes the shop into `connection` (a migrated workspace holding no
// business rows yet) in one write transaction: all or nothing. A failure
// is the engine's text, naming the kind of row.
Status<> fill_shop(db::Connection& connection, const ShopPlan& plan);

}  // namespace tolvane::shop

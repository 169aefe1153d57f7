/*
 * Fills a database with a made-up shop for tests. Row values follow from the row's index and the
 * plan's seed through small modulo rules, so a test can recompute what a row holds with the rule
 * functions that stand outside the unnamed namespaces. fill_shop runs the fill functions in one
 * transaction and stops at the first failure. Their order matters: documents read the stored goods
 * and parts, orders and receipts read the suppliers, and many links are computed instead of looked
 * up, on the assumption that the tables start empty and ids follow insertion order from 1.
 */
#include "support/shop/shop.h"

#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/calendar_day.h"
#include "common/json.h"
#include "common/pin_hash.h"

namespace tolvane::shop {
namespace {

template <std::size_t N>
std::string_view pick(const std::string_view (&list)[N], int i, std::uint32_t seed) {
    // The index wraps round the list, and the seed shifts where it starts: with 8 entries, i = 9
    // and seed = 1 give entry 2. The cast comes first so that the sum is made in std::size_t.
    return list[(static_cast<std::size_t>(i) + seed) % N];
}

Status<> failed(std::string_view kind, db::DbError error) {
    // The kind goes in front of the database's text, so a failed fill says which table it was
    // working on.
    return Failure{std::string(kind) + ": " + db::sql_error_text(std::move(error))};
}

// The values of one row and the texts they point into.
template <std::size_t N>
struct Row {
    // Five slots whatever N is; the goods and the extra suppliers use them all. A value made from
    // a slot is a view, so a fill has to write the text first and take the view afterwards:
    // assigning the slot again can leave the view dangling.
    std::string texts[5];
    db::SqlValue values[N];
};

// Prepares `sql` and runs it once for each row, whose values `fill(i, row)`
// writes into one row that lives across the whole loop.
template <std::size_t N, class Fill>
Status<> insert_rows(db::Connection& db, std::string_view kind, std::string_view sql, int rows,
                     Fill&& fill) {
    auto insert = db.prepare(sql);
    if (!insert) return failed(kind, std::move(insert).error());
    Row<N> row;
    for (int i = 0; i < rows; ++i) {
        // The row is not cleared between rounds. A fill has to write all N values each time, or
        // the one from the row before would go in again.
        fill(i, row);
        if (auto bound = insert->bind_all(row.values); !bound) {
            return failed(kind, std::move(bound).error());
        }
        if (auto done = insert->execute(); !done) return failed(kind, std::move(done).error());
    }
    return ok_status();
}

Status<> exec(db::Connection& db, std::string_view kind, std::string_view sql) {
    if (auto done = db.exec(sql); !done) return failed(kind, std::move(done).error());
    return ok_status();
}

struct SupplierRow {
    std::string_view name;
    std::string_view phone;
    std::string_view address;
};

Status<> fill_suppliers(db::Connection& db) {
    // Rows get their ids in order, so in an empty table the closed supplier, listed last, receives
    // kClosedSupplierId. The UPDATE below names that id as a literal 4, and the rules for goods,
    // parts and debts count on 1 to 3 being the open suppliers.
    static_assert(std::size(kSupplierNames) + 1 == kClosedSupplierId);
    const SupplierRow rows[] = {
        {kSupplierNames[0], "0550 12 34 56", "12 rue Hassiba Ben Bouali, Alger"},
        {kSupplierNames[1], "0661 98 76 54", "حي 1200 مسكن، باب الزوار"},
        {kSupplierNames[2], "021 52 41 30", "Centre commercial Bab Ezzouar, local 14"},
        {kClosedSupplierName, "0770 40 11 22", "Boulevard de l'ALN, Oran"},
    };
    auto filled = insert_rows<3>(db, "suppliers",
                                 "INSERT INTO suppliers (name, phone, address) VALUES (?1, ?2, ?3)",
                                 static_cast<int>(std::size(rows)), [&rows](int i, Row<3>& row) {
                                     row.values[0] = rows[i].name;
                                     row.values[1] = rows[i].phone;
                                     row.values[2] = rows[i].address;
                                 });
    if (!filled) return filled;
    return exec(db, "suppliers",
                "UPDATE suppliers SET deleted_at = '2025-03-02T09:30:00+01:00' WHERE id = 4");
}

// These lists are read in parallel with one index, so an entry added to one and forgotten in
// another must stop the build. The brands are absent here because they are picked by their own
// length.
static_assert(std::size(kGoodsModels) == std::size(kGoodsNames));
static_assert(std::size(kGoodsCategories) == std::size(kGoodsNames));
static_assert(std::size(kGoodsBuyPrices) == std::size(kGoodsNames));
static_assert(std::size(kPartTypes) == std::size(kPartNames));
static_assert(std::size(kPartFits) == std::size(kPartNames));
static_assert(std::size(kPartBuyPrices) == std::size(kPartNames));

const char* const kColors[] = {"Noir", "أزرق", "Blanc", "ذهبي", ""};
const char* const kPhoneRam[] = {"4 Go", "6 Go", "8 Go", "٨ جيجا"};
const char* const kStorages[] = {"64 Go", "128 Go", "٢٥٦ جيجا", "512 Go", ""};

// `prefix` (12 digits with `i`) and the EAN-13 check digit.
std::string ean13(std::string_view prefix, int i) {
    char digits[16];
    // The precision takes four bytes of the prefix, which therefore needs at least four characters
    // but no terminating null. The row index fills the other eight digits and has to be
    // non-negative.
    std::snprintf(digits, sizeof digits, "%.4s%08d", prefix.data(), i % 100000000);
    int sum = 0;
    // Weights alternate 1, 3 from the left. Prefix 6131 with i = 0 gives 613100000000 and a sum of
    // 6 + 3 + 3 + 3 = 15, so the check digit is 5 and the code 6131000000005. The outer % 10 below
    // turns a 10 into 0 when the sum is already a multiple of ten.
    for (int d = 0; d < 12; ++d) sum += (digits[d] - '0') * (d % 2 == 0 ? 1 : 3);
    return std::string(digits, 12) + static_cast<char>('0' + (10 - sum % 10) % 10);
}

// Days since 1970-01-01 as "%Y-%m-%d" (the proleptic Gregorian calendar).
std::string civil_date(std::int64_t days) {
    // Shifts day 0 to 0000-03-01. With years that begin in March the leap day is the last day of a
    // year, which keeps the month arithmetic below free of leap cases. Day 19358 becomes 738826
    // here and comes out as 2023-01-01.
    days += 719468;
    // An era is 400 years, or 146097 days. C++ division rounds towards zero, so negative days are
    // lowered first to get the floor. 738826 falls in era 5, with 8341 days left over.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    // Takes out the leap days before dividing by 365: (8341 - 5) / 365 = 22, the 22nd year of the
    // era counted from 0.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March = 0, and 153 days span five of them. Day 306 of the year gives month
    // 10, which is January, and the next line gives day 306 - 306 + 1 = 1.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February still belong to the March year before, so the calendar year is one
    // more: 22 + 2000 + 1 = 2023.
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day));
    return text;
}

// The 14 digits and their Luhn check digit: from the right, every first,
// third... digit doubled.
std::string with_luhn_digit(const char* digits) {
    int sum = 0;
    for (int d = 13; d >= 0; --d) {
        int v = digits[d] - '0';
        // The check digit will stand to the right of these 14, so the last of them is the first to
        // be doubled. A doubled value above 9 loses 9, which equals adding its two digits: 7
        // becomes 14 and then 5.
        if ((13 - d) % 2 == 0) v = v * 2 > 9 ? v * 2 - 9 : v * 2;
        sum += v;
    }
    return std::string(digits, 14) + static_cast<char>('0' + (10 - sum % 10) % 10);
}

std::string percent(int value) { return std::to_string(value) + "%"; }

// The characteristics of goods row i of kind n: colour, memory, storage,
// processor, graphics chip, battery health (texts[3] holds a battery figure).
void fill_characteristics(int i, std::size_t n, std::size_t k, Row<20>& row) {
    // `k` is the row index plus the seed and `n` the position in the goods lists. A characteristic
    // that a category does not set stays an empty view and is stored as empty text.
    std::string_view category = kGoodsCategories[n];
    std::string_view color, ram, storage, cpu, gpu;
    // The slot still holds the battery figure of the row before, and categories without a battery
    // would store it again.
    row.texts[3].clear();
    if (category == kCategoryPhone) {
        color = kColors[k % 5];
        ram = kPhoneRam[k % 4];
        storage = kStorages[k % 5];
        // A used phone has its battery measured; a new one is left blank.
        if (i % 2 == 0) row.texts[3] = percent(80 + i % 21);
    } else if (category == kCategoryLaptop) {
        color = "Gris argent";
        ram = i % 2 == 0 ? "8 Go" : "16 Go";
        storage = i % 2 == 0 ? "256 Go SSD" : "512 Go SSD";
        cpu = i % 2 == 0 ? "Intel Core i5-8365U" : "Intel Core i7-8665U";
        gpu = "Intel UHD 620";
        // Every laptop row has a figure, from 70% to 100%, whereas only the even phone rows have
        // one.
        row.texts[3] = percent(70 + i % 31);
    } else if (category == kCategoryGraphicsCard) {
        ram = n % 2 == 0 ? "12 Go GDDR6" : "8 Go GDDR6";
        gpu = n % 2 == 0 ? "GeForce RTX 3060" : "Radeon RX 6600";
    } else if (n == 4 || n == 5) {
        color = kColors[k % 5];  // cases and headsets come in colours
    }
    // Places 10 to 15 are the parameters ?11 to ?16, the gap that fill_goods leaves between its
    // own values 0 to 9 and 16 to 19.
    row.values[10] = color;
    row.values[11] = ram;
    row.values[12] = storage;
    row.values[13] = cpu;
    row.values[14] = gpu;
    row.values[15] = std::string_view(row.texts[3]);
}

Status<> fill_goods(db::Connection& db, const ShopPlan& plan) {
    const std::uint32_t seed = plan.seed;
    auto filled = insert_rows<20>(
        db, "goods",
        "INSERT INTO goods (product_name, brand, model, category, quantity, buy_price, "
        "sell_price, barcode, imei, status, color, ram, storage, cpu, gpu, battery_health, date, "
        "supplier_id, supplier_receipt_pdf, row_version) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
        "?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20)",
        plan.size.goods, [seed](int i, Row<20>& row) {
            const std::size_t k = static_cast<std::size_t>(i) + seed;
            const std::size_t n = k % std::size(kGoodsNames);
            const std::string_view category = kGoodsCategories[n];
            // Runs from 0 to 8, so the rows cover all three words of goods_status_word: none left,
            // one or two, and more.
            const std::int64_t quantity = i % 9;
            const std::int64_t supplier = i % 4;  // 0: no supplier
            const double buy = kGoodsBuyPrices[n] + 50.0 * (i % 5);
            // Each third row has no barcode. Slot 3 is skipped in these lines because
            // fill_characteristics keeps the battery figure there.
            row.texts[0] = i % 3 == 0 ? "" : goods_barcode(i);
            row.texts[1] = category == kCategoryPhone ? goods_imei(i) : "";
            row.texts[2] = stock_date(i);
            // A receipt needs a supplier as well as its turn in the cycle of seven: i = 1 gets
            // "BR-2.pdf", while i = 8 has no supplier and stays blank.
            row.texts[4] = supplier > 0 && i % 7 == 1 ? "BR-" + std::to_string(i + 1) + ".pdf" : "";
            row.values[0] = kGoodsNames[n];
            row.values[1] = pick(kGoodsBrands, i, seed);
            row.values[2] = kGoodsModels[n];
            // One row in ten carries an older spelling of its category, so that code reading the
            // goods meets both forms.
            row.values[3] = i % 10 == 7 ? legacy_goods_category(i, category) : category;
            row.values[4] = quantity;
            // Some prices have half a unit, to exercise fractions. The sale price below is
            // computed from the amount without that half.
            row.values[5] = i % 11 == 3 ? buy + 0.5 : buy;
            row.values[6] = sale_price(buy, 0.25);
            row.values[7] = std::string_view(row.texts[0]);
            row.values[8] = std::string_view(row.texts[1]);
            row.values[9] = goods_status_word(quantity);
            fill_characteristics(i, n, k, row);
            row.values[16] = std::string_view(row.texts[2]);
            row.values[17] = supplier;
            row.values[18] = std::string_view(row.texts[4]);
            row.values[19] = static_cast<std::int64_t>(i % 3);
        });
    // With ids counting from 1, the UPDATE below marks 50, 100 and so on. receipt_line_stock_id
    // steps around the same interval, so the two have to change together.
    if (!filled) return filled;
    // A few deleted rows, as a shop has.
    return exec(db, "goods",
                "UPDATE goods SET deleted_at = '2025-06-01T10:00:00+01:00' WHERE id % 50 = 0");
}

Status<> fill_parts(db::Connection& db, const ShopPlan& plan) {
    const std::uint32_t seed = plan.seed;
    auto filled = insert_rows<11>(
        db, "parts",
        "INSERT INTO parts (name, compatible_with, part_type, location, quantity, buy_price, "
        "sell_price, barcode, supplier_id, supplier_receipt_pdf, row_version) VALUES (?1, ?2, ?3, "
        "?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
        plan.size.parts, [seed](int i, Row<11>& row) {
            const std::size_t n = (static_cast<std::size_t>(i) + seed) % std::size(kPartNames);
            const std::int64_t supplier = i % 5;  // 0: none, 4: the closed supplier
            const double buy = kPartBuyPrices[n] + 25.0 * (i % 4);
            // A missing barcode takes two forms, a dash and an empty text; the other half of the
            // rows have a real code.
            row.texts[0] = i % 4 == 0 ? "-" : i % 4 == 1 ? "" : part_barcode(i);
            row.texts[1] =
                supplier > 0 && i % 6 == 1 ? "BR-P" + std::to_string(i + 1) + ".pdf" : "";
            row.values[0] = kPartNames[n];
            row.values[1] = kPartFits[n];
            row.values[2] = kPartTypes[n];
            row.values[3] = pick(kPartLocations, i, seed);
            // Rows 5, 18, 31 and so on hold a large stock of 40; the others hold 0 to 6, so parts
            // that have run out occur too.
            row.values[4] = static_cast<std::int64_t>(i % 13 == 5 ? 40 : i % 7);
            row.values[5] = buy;
            row.values[6] = sale_price(buy, 0.6);
            row.values[7] = std::string_view(row.texts[0]);
            row.values[8] = supplier;
            row.values[9] = std::string_view(row.texts[1]);
            row.values[10] = static_cast<std::int64_t>(i % 2);
        });
    if (!filled) return filled;
    // Ids 40, 80 and so on. receipt_line_stock_id and the documents, which sell live parts only,
    // depend on this mark being set before they run.
    return exec(db, "parts",
                "UPDATE parts SET deleted_at = '2025-05-20T16:45:00+01:00' WHERE id % 40 = 0");
}

// One bcrypt hash of the shop's PIN for the whole process: each costs a
// quarter of a second.
Result<std::string> shop_pin_hash() {
    // The static is initialized once, even with several threads, and keeps a failure as well as a
    // hash. The cost is the one in force at the first call; changing the stored cost later in the
    // process does not alter it.
    static const Result<std::string> hash = pin_hash::hash_pin(kShopPin, pin_hash::stored_cost());
    return hash;
}

Status<> fill_accounts(db::Connection& db, const ShopPlan& plan) {
    // Returns before hashing, so a plan without accounts does not pay for bcrypt.
    if (plan.size.accounts == 0) return ok_status();
    auto hash = shop_pin_hash();
    if (!hash) return Failure{"accounts: " + hash.error().message};
    // The rows' values point into this text. It belongs to the local `hash`, which lives until
    // insert_rows has returned.
    const std::string& pin_hash = *hash;
    const std::uint32_t seed = plan.seed;
    return insert_rows<5>(
        db, "accounts",
        "INSERT INTO dashboard_accounts (display_name, login_code, pin_hash, is_admin, active) "
        "VALUES (?1, ?2, ?3, ?4, ?5)",
        plan.size.accounts, [&pin_hash, seed](int i, Row<5>& row) {
            const AccountRole& role =
                kAccountRoles[(static_cast<std::size_t>(i) + seed) % std::size(kAccountRoles)];
            // The number is the row index plus one and goes into both name and code, which keeps
            // accounts of the same role apart.
            row.texts[0] = std::string(role.name) + " " + std::to_string(i + 1);
            row.texts[1] = std::string(role.code) + std::to_string(i + 1);
            row.values[0] = std::string_view(row.texts[0]);
            row.values[1] = std::string_view(row.texts[1]);
            row.values[2] = std::string_view(pin_hash);
            row.values[3] = std::int64_t{role.admin ? 1 : 0};
            // Each third account is inactive, beginning with i = 2.
            row.values[4] = std::int64_t{i % 3 == 2 ? 0 : 1};
        });
}

// What a document line may sell: the live goods and spare parts by id, with
// their sale prices.
struct Sellable {
    // Starts as the table's name; fill_documents replaces it with the word that its lines store as
    // "sourceKind".
    std::string kind;
    std::int64_t id = 0;
    std::string name;
    double price = 0.0;
};

Result<std::vector<Sellable>, Failure> sellables(db::Connection& db, std::string_view kind,
                                                 std::string_view sql) {
    // The query has to deliver id, name and sale price in columns 0, 1 and 2. An empty table gives
    // an empty list, not a failure.
    auto select = db.prepare(sql);
    // failed() builds a Status, and its error is taken out again because this function returns a
    // different Result type.
    if (!select) return failed(kind, std::move(select).error()).error();
    std::vector<Sellable> out;
    while (true) {
        auto stepped = select->step();
        if (!stepped) return failed(kind, std::move(stepped).error()).error();
        if (!*stepped) break;
        Sellable item;
        item.kind = std::string(kind);
        auto id = select->column_int64(0);
        auto name = select->column_text(1);
        auto price = select->column_double(2);
        if (!id) return failed(kind, std::move(id).error()).error();
        if (!name) return failed(kind, std::move(name).error()).error();
        if (!price) return failed(kind, std::move(price).error()).error();
        item.id = *id;
        item.name = std::move(*name);
        item.price = *price;
        out.push_back(std::move(item));
    }
    return out;
}

// The document rules of one kind: its table and series, its counts and the
// picks of its clients and statuses.
struct DocumentSeries {
    std::string_view kind;
    std::string_view table;
    std::string_view doc_type;
    std::string_view prefix;
    int rows = 0;
    // Multiplies the row index before it is reduced to a customer, so invoices and proformas with
    // the same index can go to different customers.
    int client_step = 0;
    // The n-th, 2n-th and further rows are soft-deleted. It is used as a divisor, so its default
    // of 0 suits an empty series only, for which fill_documents returns early.
    int deleted_every = 0;
    bool switches = false;  // the invoice's discount and other-tax switches
    // Has no default: each series has to name its status rule.
    std::string_view (*status)(int i);
};

// Lines, rates and total of document i, as the screen writes and the
// invoice's totals check recomputes them.
struct DocumentBody {
    std::string items_json;
    double total = 0.0;
    double discount_percent = 0.0;
    bool include_stamp = false;
    double timbre_amount = 0.0;
};

// Rounds halves away from zero. document_body applies it at each stage, not just to the end sum,
// because rounding once at the end can differ by a cent.
double round_cents(double value) { return std::round(value * 100.0) / 100.0; }

DocumentBody document_body(int i, std::uint32_t seed, const std::vector<Sellable>& goods,
                           const std::vector<Sellable>& parts, std::string_view mode) {
    DocumentBody body;
    json::Array lines;
    double gross = 0.0;
    // One to three lines; the second comes from the parts when there are any.
    const int count = 1 + i % 3;
    for (int j = 0; j < count; ++j) {
        const std::vector<Sellable>& from =
            (j == 1 && !parts.empty()) || goods.empty() ? parts : goods;
        json::Object line;
        double quantity = 1 + (i + j) % 2;
        // Used by labour lines only, from 1500 to 3500 in steps of 250. A line that finds an item
        // takes the item's sale price.
        double price = 1500.0 + 250 * ((i + j + seed) % 9);
        std::string description = "Main d'œuvre réparation";
        if (!from.empty()) {
            const Sellable& item =
                from[(static_cast<std::size_t>(7 * i + 3 * j) + seed) % from.size()];
            description = item.name;
            price = item.price;
            line.emplace_back("description", json::Value(description));
            line.emplace_back("quantity", json::Value(quantity));
            line.emplace_back("unitPrice", json::Value(price));
            // The source fields tie the line to a stock row by kind and id. A labour line leaves
            // them out because there is no row to point to.
            line.emplace_back("sourceKind", json::Value(item.kind));
            line.emplace_back("sourceId", json::Value(static_cast<long long>(item.id)));
        } else {
            line.emplace_back("description", json::Value(description));
            line.emplace_back("quantity", json::Value(quantity));
            line.emplace_back("unitPrice", json::Value(price));
        }
        gross += quantity * price;
        lines.emplace_back(std::move(line));
    }
    body.items_json = json::write(json::Value(std::move(lines)));
    body.discount_percent = i % 7 == 0 ? 5.0 : 0.0;
    // The stamp of 100 goes with cash payment, "especes", and is zero for the other modes.
    body.include_stamp = mode == "especes";
    body.timbre_amount = body.include_stamp ? 100.0 : 0.0;
    // The discount comes off first, tax is taken on what remains, and the stamp is added untaxed.
    // A gross of 10000 with 5% off gives 9500, tax of 1805 and, with the stamp, a total of 11405.
    const double net = round_cents(gross - round_cents(body.discount_percent * gross / 100.0));
    const double tva = round_cents(19.0 * net / 100.0);
    body.total = round_cents(net + tva + body.timbre_amount);
    return body;
}

// Writes the documents of one series, numbered per year of their dates,
// and its yearly counters.
// The next number of a yearly series, "<prefix>-<year>-<sequence>" (three
// digits at least): the sequence starts again at 1 with each new year of the
// date. `year` and `sequence` hold the series' last number.
std::string next_document_number(std::string_view prefix, const std::string& date,
                                 std::int64_t& year, std::int64_t& sequence) {
    // The date has to begin with a four-digit year and dates must not go back a year: returning to
    // an earlier year would restart its sequence and repeat numbers.
    const std::int64_t this_year = std::stoll(date.substr(0, 4));
    // Callers start with year 0, which no document date has, so the first call always opens a
    // year. The first invoice becomes FAC-2017-001.
    if (this_year != year) {
        year = this_year;
        sequence = 0;
    }
    ++sequence;
    char number[48];
    // The explicit length is needed because a string_view need not end in a null. Three digits are
    // a minimum width: number 1000 is written in full.
    std::snprintf(number, sizeof number, "%.*s-%lld-%03lld", static_cast<int>(prefix.size()),
                  prefix.data(), static_cast<long long>(year), static_cast<long long>(sequence));
    return number;
}

Status<> fill_documents(db::Connection& db, const ShopPlan& plan, const DocumentSeries& series) {
    // An empty series stops here, before any query and before its zero divisor could be used.
    if (series.rows == 0) return ok_status();
    // Soft-deleted rows are left out, so fill_goods and fill_parts have to be finished, their
    // deletions included. The fixed order by id makes the picks repeatable.
    auto goods = sellables(db, "goods",
                           "SELECT id, product_name, sell_price FROM goods WHERE "
                           "COALESCE(deleted_at, '') = '' ORDER BY id");
    if (!goods) return goods.error();
    auto parts = sellables(db, "parts",
                           "SELECT id, name, sell_price FROM parts WHERE "
                           "COALESCE(deleted_at, '') = '' ORDER BY id");
    if (!parts) return parts.error();
    // From here on the kind is what a line stores, so the parts change from the table's plural to
    // "part".
    for (Sellable& g : *goods) g.kind = "goods";
    for (Sellable& p : *parts) p.kind = "part";

    // A table name cannot be a bound parameter, so it is joined into the text; it comes from the
    // constants of the two series below. The tax rate of 19 is a literal here and has to agree
    // with the 19.0 in document_body.
    std::string insert_sql = std::string("INSERT INTO ") + std::string(series.table) +
                             " (numero, client, client_type, phone, address, nif, rc, ai, nis, "
                             "date, total, status, items_json, notes, payment_mode, include_stamp, "
                             "discount_percent, tva_percent, footer_text, timbre_amount, "
                             "deleted_at" +
                             (series.switches ? ", include_discount, include_other_tax" : "") +
                             ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, "
                             "?14, ?15, ?16, ?17, 19, ?18, ?19, ?20" +
                             (series.switches ? ", ?21, 0" : "") + ")";
    auto insert = db.prepare(insert_sql);
    if (!insert) return failed(series.kind, std::move(insert).error());
    // The upsert makes the counter row take the series' last number whether or not the year
    // already has one.
    auto counter = db.prepare(
        "INSERT INTO document_counters (doc_type, year, last_seq) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (doc_type, year) DO UPDATE SET last_seq = excluded.last_seq");
    if (!counter) return failed(series.kind, std::move(counter).error());

    std::int64_t year = 0;
    std::int64_t sequence = 0;
    // Declared outside the loop and rewritten per row; the values below are views into these
    // strings, which stay unchanged until the row has been inserted.
    std::string date, numero, client, phone, nif, rc, ai, nis, deleted_at;
    for (int i = 0; i < series.rows; ++i) {
        date = document_date(i);
        numero = next_document_number(series.prefix, date, year, sequence);
        // One client in four is a company. Only companies get the four registration texts; for c =
        // 5 the first two are 000116000005 and 16/00-100005B19.
        const bool company = i % 4 == 3;
        // Both parts are reduced, so `c` lies in the range of the ledger's customers and feeds the
        // same name and phone functions as repairs, sales and debts.
        const int c = (series.client_step * i + static_cast<int>(plan.seed % kLedgerCustomers)) %
                      kLedgerCustomers;
        client =
            company ? std::string(pick(kInvoiceClients, i / 4, plan.seed)) : repair_client_name(c);
        phone = repair_client_phone(c);
        nif = company ? "0001" + std::to_string(16000000 + c) : "";
        rc = company ? "16/00-" + std::to_string(100000 + c) + "B19" : "";
        ai = company ? std::to_string(16010000 + c) : "";
        nis = company ? "1980" + std::to_string(16000000 + c) : "";
        const std::string_view mode = kDocumentPaymentModes[(i + plan.seed) % 6];
        const DocumentBody body = document_body(i, plan.seed, *goods, *parts, mode);
        // i + 1 is the row's id in a fresh table. With 25 for the invoices, id 25 is deleted
        // although it is paid, a case that fill_invoice_payments has to handle.
        deleted_at = (i + 1) % series.deleted_every == 0 ? date + "T18:00:00+01:00" : "";
        const db::SqlValue values[] = {
            std::string_view(numero),
            std::string_view(client),
            company ? "entreprise" : "particulier",
            std::string_view(phone),
            std::string_view(company ? "Zone d'activité, Rouiba" : "حي النصر، وهران"),
            std::string_view(nif),
            std::string_view(rc),
            std::string_view(ai),
            std::string_view(nis),
            std::string_view(date),
            body.total,
            series.status(i),
            std::string_view(body.items_json),
            std::string_view(i % 6 == 1 ? "Livraison sous 48 h" : ""),
            mode,
            std::int64_t{body.include_stamp ? 1 : 0},
            body.discount_percent,
            std::string_view("Merci pour votre confiance"),
            body.timbre_amount,
            std::string_view(deleted_at),
            std::int64_t{1},
        };
        // The array always has 21 values. The last one is the invoice's discount switch ?21; the
        // proforma statement ends at ?20, so the span hides it there.
        const std::span<const db::SqlValue> bound(values, series.switches ? 21 : 20);
        if (auto done = insert->bind_all(bound); !done) {
            return failed(series.kind, std::move(done).error());
        }
        if (auto done = insert->execute(); !done)
            return failed(series.kind, std::move(done).error());
        // Looks ahead to the next document's date, so the counter is written once per year, with
        // that year's last number. With six documents a day, i = 2189 is the last of 2017 and
        // stores 2190; i = 2190 starts 2018 at 001.
        const bool year_ends =
            i + 1 == series.rows || document_date(i + 1).substr(0, 4) != date.substr(0, 4);
        if (year_ends) {
            const db::SqlValue last[] = {series.doc_type, year, sequence};
            if (auto done = counter->bind_all(last); !done) {
                return failed(series.kind, std::move(done).error());
            }
            if (auto done = counter->execute(); !done) {
                return failed(series.kind, std::move(done).error());
            }
        }
    }
    return ok_status();
}

Status<> fill_invoices(db::Connection& db, const ShopPlan& plan) {
    return fill_documents(db, plan,
                          {.kind = "invoices",
                           .table = "factures",
                           .doc_type = "facture",
                           .prefix = "FAC",
                           .rows = plan.size.invoices,
                           .client_step = 5,
                           .deleted_every = 25,
                           .switches = true,
                           .status = &invoice_status_word});
}

Status<> fill_proformas(db::Connection& db, const ShopPlan& plan) {
    return fill_documents(db, plan,
                          {.kind = "proformas",
                           .table = "proformas",
                           .doc_type = "proforma",
                           .prefix = "PRO",
                           .rows = plan.size.proformas,
                           .client_step = 9,
                           .deleted_every = 30,
                           .switches = false,
                           .status = &proforma_status_word});
}

// The delivery notes, numbered per year of their dates, with their yearly
// counters; see ShopSize::delivery_notes.
Status<> fill_delivery_notes(db::Connection& db, const ShopPlan& plan) {
    // Repeats the scheme of fill_documents for a table with other columns: a reference, a driver,
    // a vehicle and a stock flag instead of rates and payment mode.
    const int rows = plan.size.delivery_notes;
    if (rows == 0) return ok_status();
    auto goods = sellables(db, "goods",
                           "SELECT id, product_name, sell_price FROM goods WHERE "
                           "COALESCE(deleted_at, '') = '' ORDER BY id");
    if (!goods) return goods.error();
    auto parts = sellables(db, "parts",
                           "SELECT id, name, sell_price FROM parts WHERE "
                           "COALESCE(deleted_at, '') = '' ORDER BY id");
    if (!parts) return parts.error();
    auto insert = db.prepare(
        "INSERT INTO delivery_notes (numero, client, client_type, phone, address, nif, rc, ai, "
        "nis, date, total, status, items_json, notes, ref_document, driver_name, vehicle, "
        "stock_applied, deleted_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
        "?13, ?14, ?15, ?16, ?17, ?18, ?19)");
    if (!insert) return failed("delivery_notes", std::move(insert).error());
    auto counter = db.prepare(
        "INSERT INTO document_counters (doc_type, year, last_seq) VALUES ('delivery_note', ?1, ?2) "
        "ON CONFLICT (doc_type, year) DO UPDATE SET last_seq = excluded.last_seq");
    if (!counter) return failed("delivery_notes", std::move(counter).error());

    std::int64_t year = 0;
    std::int64_t sequence = 0;
    std::string date, numero, client, phone, nif, rc, ai, nis, items, ref, deleted_at;
    for (int i = 0; i < rows; ++i) {
        date = document_date(i);
        numero = next_document_number("BL", date, year, sequence);
        const bool company = i % 4 == 3;
        // The factor 11, against 5 and 9 in the other two series, gives the notes their own order
        // of customers.
        const int c = (11 * i + static_cast<int>(plan.seed % kLedgerCustomers)) % kLedgerCustomers;
        client =
            company ? std::string(pick(kInvoiceClients, i / 4, plan.seed)) : repair_client_name(c);
        phone = repair_client_phone(c);
        nif = company ? "0001" + std::to_string(16000000 + c) : "";
        rc = company ? "16/00-" + std::to_string(100000 + c) + "B19" : "";
        ai = company ? std::to_string(16010000 + c) : "";
        nis = company ? "1980" + std::to_string(16000000 + c) : "";

        json::Array lines;
        double total = 0.0;
        for (int j = 0; j < 1 + i % 3; ++j) {
            const bool from_goods = j % 2 == 0;
            const std::vector<Sellable>& from = from_goods ? *goods : *parts;
            if (from.empty()) continue;
            const Sellable& item =
                from[(static_cast<std::size_t>(7 * i + 3 * j) + plan.seed) % from.size()];
            const double quantity = 1 + (i + j) % 2;
            json::Object line;
            line.emplace_back("description", json::Value(item.name));
            line.emplace_back("quantity", json::Value(quantity));
            line.emplace_back("unit", json::Value("U"));
            line.emplace_back("unitPrice", json::Value(item.price));
            line.emplace_back("sourceKind", json::Value(from_goods ? "good" : "part"));
            line.emplace_back("sourceId", json::Value(static_cast<long long>(item.id)));
            lines.emplace_back(std::move(line));
            total += quantity * item.price;
        }
        items = json::write(json::Value(std::move(lines)));
        total = round_cents(total);
        // A note whose lines were all dropped, or whose items cost nothing, gets a fixed total.
        // Written as a negation, the test also catches a NaN.
        if (!(total > 0)) total = 1000.0;
        // Created blank in each round, so notes without a reference do not inherit one.
        char reference[48] = "";
        if (i % 3 == 0) {
            // A text in the form of an invoice number with the note's year; i = 0 refers to
            // FAC-2017-001. It is built from the index and not looked up among the invoices.
            std::snprintf(reference, sizeof reference, "FAC-%lld-%03d",
                          static_cast<long long>(year), i % 1000 + 1);
        }
        ref = reference;
        const std::string_view status = delivery_note_status_word(i);
        // Also decides stock_applied below, which is 1 for a delivered note that is not deleted.
        // As 35 is a multiple of 5, a deleted note always falls on the cancelled slot of
        // delivery_note_status_word.
        const bool deleted = (i + 1) % 35 == 0;
        deleted_at = deleted ? date + "T18:00:00+01:00" : "";
        const db::SqlValue values[] = {
            std::string_view(numero),
            std::string_view(client),
            company ? "entreprise" : "particulier",
            std::string_view(phone),
            std::string_view(company ? "Zone d'activité, Rouiba" : "حي النصر، وهران"),
            std::string_view(nif),
            std::string_view(rc),
            std::string_view(ai),
            std::string_view(nis),
            std::string_view(date),
            total,
            status,
            std::string_view(items),
            std::string_view(i % 6 == 1 ? "Livraison sous 48 h" : ""),
            std::string_view(ref),
            pick(kDeliveryDrivers, i, plan.seed),
            std::string_view(i % 2 == 0 ? "16-123-45" : ""),
            std::int64_t{status == "livre" && !deleted ? 1 : 0},
            std::string_view(deleted_at),
        };
        if (auto done = insert->bind_all(values); !done) {
            return failed("delivery_notes", std::move(done).error());
        }
        if (auto done = insert->execute(); !done) {
            return failed("delivery_notes", std::move(done).error());
        }
        // As in fill_documents, the counter waits for the last note of each year.
        const bool year_ends = i + 1 == rows || document_date(i + 1).substr(0, 4) != date.substr(0, 4);
        if (year_ends) {
            const db::SqlValue last[] = {year, sequence};
            if (auto done = counter->bind_all(last); !done) {
                return failed("delivery_notes", std::move(done).error());
            }
            if (auto done = counter->execute(); !done) {
                return failed("delivery_notes", std::move(done).error());
            }
        }
    }
    return ok_status();
}

// The cash-in movement of every paid invoice, after the manual movements
// (whose ids follow their index), linked from the invoice; a deleted
// invoice's movement was withdrawn with it.
Status<> fill_invoice_payments(db::Connection& db, const ShopPlan& plan) {
    if (plan.size.invoices == 0) return ok_status();
    auto last = db.prepare("SELECT COALESCE(MAX(id), 0) FROM manual_cash");
    if (!last) return failed("invoice payments", std::move(last).error());
    // Has to be read before the INSERT: it is the base from which the new movements' ids are
    // counted. fill_manual_cash must have run by then, so that its rows keep the ids from 1.
    auto before = db::query_int64(*last, {});
    if (!before) return failed("invoice payments", std::move(before).error());
    // One movement per paid invoice, in id order and with the invoice's own deletion mark. Deleted
    // invoices take part as well, which the numbering in the UPDATE relies on.
    if (auto done = exec(db, "invoice payments", R"sql(
INSERT INTO manual_cash (entry_type, label, amount, date, payment_method, note, payment_account,
                         recorded_at, category, deleted_at)
SELECT 'دخول', 'تحصيل فاتورة — ' || client, total, date,
       CASE payment_mode WHEN 'versement' THEN 'بنك' WHEN 'virement' THEN 'تحويل'
                         WHEN 'cheque' THEN 'شيك' ELSE 'نقدي' END,
       '', '', date || 'T10:00:00+01:00', 'مبيعات', deleted_at
FROM factures WHERE status = 'payee' ORDER BY id
)sql");
        !done) {
        return done;
    }
    // The movements went in in invoice order: the k-th paid invoice holds
    // the k-th new id.
    auto link = db.prepare(R"sql(
WITH paid AS (SELECT id, ROW_NUMBER() OVER (ORDER BY id) AS k FROM factures WHERE status = 'payee')
UPDATE factures SET payment_cash_id = ?1 + paid.k FROM paid
WHERE factures.id = paid.id AND COALESCE(factures.deleted_at, '') = ''
)sql");
    if (!link) return failed("invoice payments", std::move(link).error());
    // With 100 movements before, invoices 1 to 6 link to 101 to 106, and the next paid one, id 11,
    // to 107. The UPDATE numbers deleted paid invoices too, since they own a movement, but does
    // not link them; leaving them out of the count would shift the later links.
    const db::SqlValue base[] = {*before};
    if (auto bound = link->bind_all(base); !bound) {
        return failed("invoice payments", std::move(bound).error());
    }
    if (auto done = link->execute(); !done)
        return failed("invoice payments", std::move(done).error());
    return ok_status();
}

// Employee e's name: its first name and its number.
std::string employee_name(int e, std::uint32_t seed) {
    // Repairs and salary labels store the name as text, so they have to call this with the same
    // seed to match the employees table. Employee `e` has the id e + 1.
    return std::string(pick(kEmployeeNames, e, seed)) + " " + std::to_string(e + 1);
}

Status<> fill_employees(db::Connection& db, const ShopPlan& plan) {
    const std::uint32_t seed = plan.seed;
    auto filled = insert_rows<6>(
        db, "employees",
        "INSERT INTO employees (name, phone, pay_type, base_salary, bonus_per_repair, "
        "commission_percent) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
        plan.size.employees, [seed](int i, Row<6>& row) {
            // Of each five employees the last two are paid monthly. The base salary depends on
            // this: 30000 to 32000 a month or 1500 to 1800 a day.
            const bool monthly = i % 5 >= 3;
            char phone[24];
            std::snprintf(phone, sizeof phone, "0550 40 00 %02d", i % 100);
            row.texts[0] = employee_name(i, seed);
            row.texts[1] = phone;
            row.values[0] = std::string_view(row.texts[0]);
            row.values[1] = std::string_view(row.texts[1]);
            row.values[2] = std::string_view(monthly ? "monthly" : "daily");
            row.values[3] = monthly ? 30000.0 + 1000.0 * (i % 3) : 1500.0 + 100.0 * (i % 4);
            row.values[4] = 100.0 * (i % 3);
            row.values[5] = 2.5 * (i % 4);
        });
    if (!filled) return filled;
    // The badge needs the id, which exists only after the insert. The last four characters of the
    // padded text are used, so id 12 becomes EMP-0012; codes that are already set are kept.
    return exec(db, "employee badges",
                "UPDATE employees SET badge_code = 'EMP-' || substr('0000' || id, -4) "
                "WHERE trim(badge_code) = ''");
}

std::string salary_day(int j) {
    char text[16];
    // The 28th exists in every month. The year is fixed, so payment 12 falls in January again.
    std::snprintf(text, sizeof text, "2024-%02d-28", 1 + j % 12);
    return text;
}

// The payments and their movements, after every other movement, then the
// deductions.
Status<> fill_salaries(db::Connection& db, const ShopPlan& plan) {
    const int staff = plan.size.employees;
    // Without staff there is nobody to pay, and `staff` is a divisor below, for the deductions
    // too.
    if (staff <= 0) return ok_status();
    // ?3 is the day and serves twice, as the date and as the start of recorded_at.
    auto cash = db.prepare(
        "INSERT INTO manual_cash (entry_type, label, amount, date, payment_method, note, "
        "recorded_at, category, payment_account, deleted_at) VALUES ('خروج', ?1, ?2, ?3, "
        "'رواتب', ?4, ?3 || 'T18:00:00+01:00', 'رواتب', '', ?5)");
    if (!cash) return failed("salary movements", std::move(cash).error());
    auto payment = db.prepare(
        "INSERT INTO employee_salary_payments (employee_id, amount, paid_at, note, period_month, "
        "deleted_at, manual_cash_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    if (!payment) return failed("salary payments", std::move(payment).error());
    for (int j = 0; j < plan.size.salary_payments; ++j) {
        const int e = j % staff;
        const double amount = 5000.0 + 500.0 * (j % 4);
        const std::string day = salary_day(j);
        const std::string month = day.substr(0, 7);
        const std::string label = "راتب — " + employee_name(e, plan.seed) + " — " + month;
        const std::string_view note = j % 4 == 1 ? "avance" : "";
        // A withdrawn payment marks both rows, movement and payment, with the same time, so the
        // cashbook and the salary list agree.
        const std::string withdrawn = j % 10 == 9 ? day + "T19:00:00+01:00" : "";
        const db::SqlValue movement[] = {std::string_view(label), amount, std::string_view(day),
                                         note, std::string_view(withdrawn)};
        // The movement has to go in before its payment: the payment's last value is
        // last_insert_rowid(), which at that moment is the movement's id.
        if (auto bound = cash->bind_all(movement); !bound)
            return failed("salary movements", std::move(bound).error());
        if (auto done = cash->execute(); !done)
            return failed("salary movements", std::move(done).error());
        const db::SqlValue row[] = {static_cast<std::int64_t>(e + 1),
                                    amount,
                                    std::string_view(day),
                                    note,
                                    j % 3 == 0 ? std::string_view() : std::string_view(month),
                                    std::string_view(withdrawn),
                                    db.last_insert_rowid()};
        if (auto bound = payment->bind_all(row); !bound)
            return failed("salary payments", std::move(bound).error());
        if (auto done = payment->execute(); !done)
            return failed("salary payments", std::move(done).error());
    }
    return insert_rows<5>(
        db, "salary deductions",
        "INSERT INTO employee_salary_deductions (employee_id, amount, reason, applied_at, "
        "deleted_at) VALUES (?1, ?2, ?3, ?4, ?5)",
        plan.size.salary_deductions, [staff](int j, Row<5>& row) {
            // Five months ahead of the payment with the same index: j = 0 falls in June.
            row.texts[0] = salary_day(j + 5);
            row.texts[1] = j % 8 == 7 ? row.texts[0] + "T12:00:00+01:00" : "";
            // Starts one employee further than the payments do: with a staff of 3 the ids run 2,
            // 3, 1.
            row.values[0] = static_cast<std::int64_t>((j + 1) % staff + 1);
            row.values[1] = 1000.0 + 250.0 * (j % 3);
            row.values[2] = kDeductionReasons[j % 3];
            row.values[3] = std::string_view(row.texts[0]);
            row.values[4] = std::string_view(row.texts[1]);
        });
}

// The texts of one repair row, which its values point into.
struct RepairTexts {
    // Nine texts, more than the five slots of Row, which is why fill_repairs has its own loop
    // instead of insert_rows.
    std::string client, phone, price, parts_used, employee, date, barcode, imei, changed_at;
};

// Days since 1970-01-01 of repair row i's date.
std::int64_t repair_day(int i) {
    constexpr std::int64_t kFirstDay = 19358;  // 2023-01-01
    // Ninety repairs a day: i = 89 is still 2023-01-01 and i = 90 the day after. Payments, status
    // changes and barcodes count from this day as well.
    return kFirstDay + i / 90;
}

Status<> fill_repairs(db::Connection& db, const ShopPlan& plan) {
    const std::uint32_t seed = plan.seed;
    auto insert = db.prepare(
        "INSERT INTO repairs (client, phone, device, issue, price, parts_used, employee, status, "
        "date, barcode, acc_charger, acc_case, acc_sim, acc_sd, acc_box, brand, imei, color, "
        "device_passcode, deposit, notes, estimated_duration_days, parts_cost_dzd, "
        "status_changed_at, row_version, deleted_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
        "?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, ?25, ?26)");
    if (!insert) return failed("repairs", std::move(insert).error());
    // Both live across the loop. Each round rewrites the texts first and then all 26 values, which
    // are views into them.
    RepairTexts t;
    db::SqlValue values[26];
    for (int i = 0; i < plan.size.repairs; ++i) {
        const std::size_t k = static_cast<std::size_t>(i) + seed;
        const RepairDevice& device = kRepairDevices[k % std::size(kRepairDevices)];
        const std::string_view status = repair_status_word(i);
        const bool cancelled = status == kRepairCancelled;
        const int customer = repair_customer(i, seed);
        t.client = repair_client_name(customer);
        t.phone = repair_client_phone(customer);
        t.price = repair_price_text(i, seed);
        // Gets the number of parts so that it names ids that exist; the names are recomputed by
        // the rule of fill_parts and not read from the table.
        t.parts_used = repair_parts_used(i, seed, plan.size.parts);
        // Each sixth repair has no employee, nor has any when the plan has no staff, which also
        // avoids a remainder by zero.
        t.employee = plan.size.employees > 0 && i % 6 != 5
                         ? employee_name(i % plan.size.employees, seed)
                         : std::string();
        t.date = repair_date(i);
        t.barcode = i % 10 == 9 ? std::string() : repair_barcode(i, seed);
        // Only phones have one, and a quarter of the rows leave it out even then.
        t.imei = device.phone && i % 4 != 1 ? repair_imei(i) : std::string();
        // Empty while the repair waits. Otherwise it is one to five days after the intake, the
        // same day on which fill_repair_payments books the balance or withdraws a deposit.
        t.changed_at = status == kRepairWaiting
                           ? std::string()
                           : civil_date(repair_day(i) + 1 + i % 5) + "T17:30:00+01:00";
        values[0] = std::string_view(t.client);
        values[1] = std::string_view(t.phone);
        values[2] = device.device;
        values[3] =
            kRepairIssues[(3 * static_cast<std::size_t>(i) + seed) % std::size(kRepairIssues)];
        values[4] = std::string_view(t.price);
        values[5] = std::string_view(t.parts_used);
        values[6] = std::string_view(t.employee);
        values[7] = status;
        values[8] = std::string_view(t.date);
        values[9] = std::string_view(t.barcode);
        // The accessory flags use different periods, 3, 4, 2, 7 and 11, so that many combinations
        // occur.
        values[10] = std::int64_t{i % 3 == 0};
        values[11] = std::int64_t{i % 4 == 1};
        values[12] = std::int64_t{i % 2 == 0};
        values[13] = std::int64_t{i % 7 == 3};
        values[14] = std::int64_t{i % 11 == 5};
        values[15] = device.brand;
        values[16] = std::string_view(t.imei);
        values[17] = kRepairColors[k % std::size(kRepairColors)];
        values[18] = std::string_view(i % 5 == 0 ? "1234" : i % 5 == 1 ? "p:0-4-8-5" : "");
        // The same condition decides the payment of 1000 in fill_repair_payments. A cancelled
        // repair shows "0" here, while its deposit exists there as a withdrawn payment; i = 16 is
        // the first such case.
        values[19] = std::string_view(i % 4 == 0 && !cancelled ? "1000" : "0");
        values[20] = std::string_view(
            i % 8 == 3 ? (i % 16 == 3 ? "Client pressé, rappeler" : "يرجى الاتصال قبل الإصلاح")
                       : "");
        // One repair in fifty is given 30 days, the others 0 to 3.
        values[21] = std::int64_t{i % 50 == 49 ? 30 : i % 4};
        values[22] = cancelled ? 0.0 : -1.0;
        values[23] = std::string_view(t.changed_at);
        values[24] = static_cast<std::int64_t>(i % 3);
        // Ids 60, 120 and so on are deleted; fill_repair_payments skips the same rows by repeating
        // this test.
        values[25] = std::string_view((i + 1) % 60 == 0 ? "2025-06-01T10:00:00+01:00" : "");
        if (auto bound = insert->bind_all(values); !bound) {
            return failed("repairs", std::move(bound).error());
        }
        if (auto done = insert->execute(); !done) return failed("repairs", std::move(done).error());
    }
    return ok_status();
}

Status<> fill_repair_payments(db::Connection& db, const ShopPlan& plan) {
    const std::uint32_t seed = plan.seed;
    auto insert = db.prepare(
        "INSERT INTO repair_payments (repair_id, amount, date, note, payment_method, "
        "payment_account, recorded_at, deleted_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    if (!insert) return failed("repair_payments", std::move(insert).error());
    std::string date, recorded_at, deleted_at;
    // Works from the rules alone and does not read the repairs back, so repair i has to have the
    // id i + 1 and each condition shared with fill_repairs has to stay equal.
    for (int i = 0; i < plan.size.repairs; ++i) {
        if ((i + 1) % 60 == 0) continue;  // a deleted repair has no payment
        const std::string_view status = repair_status_word(i);
        const bool cancelled = status == kRepairCancelled;
        const double price = static_cast<double>(repair_price_dzd(i, seed));
        const bool deposit = i % 4 == 0;
        // Counts the payments within one repair. It moves the method on, so a deposit and the
        // balance of the same repair are paid in different ways.
        int j = 0;
        const auto pay = [&](double amount, std::int64_t day, std::string_view note,
                             bool withdrawn) -> Status<> {
            const RepairPaymentMethod method = repair_payment_method(i, j++);
            date = civil_date(day);
            recorded_at = date + "T10:15:00+01:00";
            // The withdrawal carries the moment at which fill_repairs says the status changed to
            // cancelled.
            deleted_at = withdrawn ? civil_date(repair_day(i) + 1 + i % 5) + "T17:30:00+01:00" : "";
            const db::SqlValue values[] = {std::int64_t{i + 1},
                                           amount,
                                           std::string_view(date),
                                           note,
                                           method.method,
                                           method.account,
                                           std::string_view(recorded_at),
                                           std::string_view(deleted_at)};
            if (auto bound = insert->bind_all(values); !bound) {
                return failed("repair_payments", std::move(bound).error());
            }
            if (auto done = insert->execute(); !done) {
                return failed("repair_payments", std::move(done).error());
            }
            return ok_status();
        };
        const std::int64_t day = repair_day(i);
        if (deposit) {
            if (auto done = pay(1000, day, "Acompte (1er versement)", cancelled); !done)
                return done;
        }
        if (status == kRepairDelivered) {
            // The lowest price is 1500, so a balance of at least 500 is left after a deposit. With
            // seed 0, repair 0 costs 1500 and is paid as 1000 and then 500.
            const double balance = price - (deposit ? 1000 : 0);
            // One delivery in seven is paid only by half, which leaves delivered repairs with
            // money still due. With seed 0, i = 3 costs 2000 and pays 1000.
            const double amount = i % 7 == 3 ? balance / 2 : balance;
            if (auto done = pay(amount, day + 1 + i % 5, "تسليم الجهاز", false); !done) return done;
        } else if (status == kRepairRepaired && i % 2 == 0 && !deposit) {
            // Among the repaired slots 12 to 14 of repair_status_word only 14 gets here: 12 has a
            // deposit and 13 is odd.
            if (auto done = pay(price / 2, day + 1, "", false); !done) return done;
        }
    }
    return ok_status();
}

constexpr std::int64_t kLedgerFirstDay = 19358;  // 2023-01-01

Status<> fill_customers(db::Connection& db, const ShopPlan& plan) {
    return insert_rows<3>(db, "customers",
                          "INSERT INTO customers (name, phone, created_at) VALUES (?1, ?2, ?3)",
                          plan.size.customers, [](int i, Row<3>& row) {
                              // The index is the customer number that repairs, sales and debts
                              // compute, so their names and phones match customer id i + 1 as long
                              // as the plan has that many customers.
                              row.texts[0] = repair_client_name(i);
                              row.texts[1] = repair_client_phone(i);
                              row.texts[2] = register_created_at(i);
                              row.values[0] = std::string_view(row.texts[0]);
                              row.values[1] = std::string_view(row.texts[1]);
                              row.values[2] = std::string_view(row.texts[2]);
                          });
}

// The point-of-sale debts follow the manual ones: the k-th live credit line
// with a customer owns debt id debts + 1 + k.
bool sale_has_pos_debt(int i) { return sale_is_credit(i) && (i + 1) % 70 != 0; }

Status<> fill_sales(db::Connection& db, const ShopPlan& plan) {
    const std::uint32_t seed = plan.seed;
    // Counts across rows and is captured by reference, so the rows have to be filled in index
    // order.
    std::int64_t pos_debts = 0;
    return insert_rows<12>(
        db, "sales_register",
        "INSERT INTO sales_register (item, quantity, unit_price, total, date, recorded_at, "
        "customer_name, customer_phone, is_credit, pos_debt_id, source_kind, deleted_at) VALUES "
        "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
        plan.size.sales, [seed, &pos_debts, &plan](int i, Row<12>& row) {
            const std::size_t n = (static_cast<std::size_t>(i) + seed) % std::size(kGoodsNames);
            const int customer = sale_customer(i, seed);
            const std::int64_t quantity = i % 6 == 0 ? 2 : 1;
            // Price and quantity are worked out again in fill_debts for the debt's amount, so a
            // change here has to be made there too.
            const double unit = sale_price(kGoodsBuyPrices[n], 0.25);
            const bool credit = sale_is_credit(i);
            std::int64_t pos_debt = 0;
            // The debt is written later, by fill_debts, so its id is predicted: manual debts take
            // the first ids. With 20 of them, sale 3 gets debt 21 and sale 13 gets debt 22.
            if (sale_has_pos_debt(i)) pos_debt = plan.size.debts + 1 + pos_debts++;
            // A negative customer number marks an anonymous sale, which must not reach the name
            // function.
            row.texts[0] = customer < 0 ? "" : repair_client_name(customer);
            row.texts[1] = customer < 0 ? "" : repair_client_phone(customer);
            row.texts[2] = sale_date(i);
            row.texts[3] = (i + 1) % 70 == 0 ? "2025-06-01T10:00:00+01:00" : "";
            row.values[0] = kGoodsNames[n];
            row.values[1] = quantity;
            row.values[2] = unit;
            row.values[3] = unit * static_cast<double>(quantity);
            row.values[4] = std::string_view(row.texts[2]);
            // Date and recording time come from the same text.
            row.values[5] = std::string_view(row.texts[2]);
            row.values[6] = std::string_view(row.texts[0]);
            row.values[7] = std::string_view(row.texts[1]);
            row.values[8] = std::int64_t{credit ? 1 : 0};
            row.values[9] = pos_debt;
            row.values[10] = std::string_view("goods");
            row.values[11] = std::string_view(row.texts[3]);
        });
}

// One debt as written, with what its payments need.
struct DebtPlan {
    int index = 0;  // the rule index of its payments
    bool supplier = false;
    std::int64_t supplier_id = 0;
    std::string name, phone, description;
    double amount = 0;
    std::int64_t day = 0;
    std::string_view status;
    bool deleted = false;
};

// The phones of suppliers 1 to 3 as fill_suppliers writes them; the two lists have to stay equal
// and in the same order.
const std::string_view kSupplierPhones[] = {"0550 12 34 56", "0661 98 76 54", "021 52 41 30"};

DebtPlan manual_debt(int i, std::uint32_t seed) {
    DebtPlan debt;
    debt.index = i;
    // One debt in four is owed to a supplier. debt_amount repeats this test to choose its range of
    // amounts.
    debt.supplier = i % 4 == 3;
    if (debt.supplier) {
        // Supplier debts stand at i = 3, 7, 11, so i / 4 numbers them and the remainder goes round
        // the three open suppliers. The closed one is not reached.
        const int s = (i / 4) % 3;
        debt.supplier_id = s + 1;
        debt.name = std::string(kSupplierNames[s]);
        debt.phone = std::string(kSupplierPhones[s]);
    } else {
        const int c = debt_customer(i, seed);
        debt.name = repair_client_name(c);
        debt.phone = repair_client_phone(c);
    }
    debt.description = std::string(kDebtNotes[(static_cast<std::size_t>(i) + seed) % 6]);
    debt.amount = debt_amount(i, seed);
    debt.day = debt_day(i);
    debt.status = debt_status_word(i);
    debt.deleted = (i + 1) % 90 == 0;
    return debt;
}

std::int64_t sale_day(int i) { return kLedgerFirstDay + i / 45; }

Status<> write_debt(db::Statement& insert, const DebtPlan& debt) {
    const std::string created = civil_date(debt.day);
    // Suppliers give 60 days and customers get 30.
    const std::string due = civil_date(debt.day + (debt.supplier ? 60 : 30));
    const db::SqlValue values[] = {
        debt.supplier ? kDebtSupplier : kDebtCustomer,
        std::string_view(debt.name),
        std::string_view(debt.phone),
        debt.amount,
        std::string_view(due),
        debt.status,
        std::string_view(debt.description),
        std::string_view(created),
        debt.supplier_id,
        std::string_view(debt.deleted ? "2025-06-01T10:00:00+01:00" : "")};
    if (auto bound = insert.bind_all(values); !bound) {
        return failed("debts", std::move(bound).error());
    }
    if (auto done = insert.execute(); !done) return failed("debts", std::move(done).error());
    return ok_status();
}

Status<> write_debt_payments(db::Statement& customer_pay, db::Statement& supplier_pay,
                             std::int64_t debt_id, const DebtPlan& debt) {
    // An open debt has no payment by definition, and a deleted one gets none either. The caller
    // still counts its id.
    if (debt.deleted || debt.status == kDebtOpen) return ok_status();
    int j = 0;
    const auto pay = [&](double amount, std::int64_t day) -> Status<> {
        const RepairPaymentMethod method = repair_payment_method(debt.index, j++);
        const std::string paid_at = civil_date(day) + "T11:00:00+01:00";
        const std::string_view note = debt.supplier ? "Règlement fournisseur" : "دفعة من الزبون";
        db::Statement& insert = debt.supplier ? supplier_pay : customer_pay;
        // The two tables take different parameter lists, the supplier's beginning with the
        // supplier id, so each is built and bound in its own branch. `paid_at` stands outside the
        // lambda because its text has to exist until the statement has run.
        const db::DbStatus bound = [&] {
            if (debt.supplier) {
                const db::SqlValue values[] = {
                    debt.supplier_id, debt_id,        amount, std::string_view(paid_at),
                    method.method,    method.account, note};
                return insert.bind_all(values);
            }
            const db::SqlValue values[] = {debt_id,       amount,         std::string_view(paid_at),
                                           method.method, method.account, note};
            return insert.bind_all(values);
        }();
        const std::string_view kind =
            debt.supplier ? "supplier_debt_payments" : "customer_debt_payments";
        if (!bound) return failed(kind, db::DbStatus(bound).error());
        if (auto done = insert.execute(); !done) return failed(kind, std::move(done).error());
        return ok_status();
    };
    if (debt.status == kDebtPaid) {
        // A paid debt is settled in two halves, on days 7 and 20, when its index is a multiple of
        // three, and otherwise at once on day 7. Either way the payments add up to the full
        // amount.
        if (debt.index % 3 == 0) {
            if (auto done = pay(debt.amount / 2, debt.day + 7); !done) return done;
            return pay(debt.amount / 2, debt.day + 20);
        }
        return pay(debt.amount, debt.day + 7);
    }
    // What remains is the partly paid case: one payment of a quarter, so a debt of 4000 has 3000
    // left.
    return pay(debt.amount / 4, debt.day + 7);
}

Status<> fill_debts(db::Connection& db, const ShopPlan& plan) {
    // Sales alone are enough to go on, because credit sales create debts of their own.
    if (plan.size.debts == 0 && plan.size.sales == 0) return ok_status();
    const std::uint32_t seed = plan.seed;
    auto insert = db.prepare(
        "INSERT INTO debts (debt_type, name, phone, amount, due_date, status, description, "
        "created_at, supplier_id, deleted_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    if (!insert) return failed("debts", std::move(insert).error());
    auto customer_pay = db.prepare(
        "INSERT INTO customer_debt_payments (debt_id, amount, paid_at, payment_method, "
        "payment_account, note) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    if (!customer_pay) return failed("customer_debt_payments", std::move(customer_pay).error());
    auto supplier_pay = db.prepare(
        "INSERT INTO supplier_debt_payments (supplier_id, debt_id, amount, paid_at, "
        "payment_method, payment_account, note) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    if (!supplier_pay) return failed("supplier_debt_payments", std::move(supplier_pay).error());
    // Counted along with the inserts and not read back, which is right only if the table was
    // empty. It goes up for every debt, including those without payments.
    std::int64_t id = 0;
    for (int i = 0; i < plan.size.debts; ++i) {
        const DebtPlan debt = manual_debt(i, seed);
        if (auto done = write_debt(*insert, debt); !done) return done;
        if (auto done = write_debt_payments(*customer_pay, *supplier_pay, ++id, debt); !done)
            return done;
    }
    int k = 0;
    for (int i = 0; i < plan.size.sales; ++i) {
        // The same test as in fill_sales, in the same order; the ids stored there as pos_debt_id
        // depend on it.
        if (!sale_has_pos_debt(i)) continue;
        const int c = sale_customer(i, seed);
        const std::int64_t quantity = i % 6 == 0 ? 2 : 1;
        const std::size_t n = (static_cast<std::size_t>(i) + seed) % std::size(kGoodsNames);
        DebtPlan debt;
        debt.index = k;
        debt.name = repair_client_name(c);
        debt.phone = repair_client_phone(c);
        debt.description = "POS vente #" + std::to_string(i + 1);
        debt.amount = sale_price(kGoodsBuyPrices[n], 0.25) * static_cast<double>(quantity);
        debt.day = sale_day(i);
        // Goes round by the number of the debt, not of the sale: paid, partly paid, open.
        debt.status = k % 3 == 0 ? kDebtPaid : k % 3 == 1 ? kDebtPartlyPaid : kDebtOpen;
        ++k;
        if (auto done = write_debt(*insert, debt); !done) return done;
        // Index 1 so that a paid point-of-sale debt is paid in one go.
        debt.index = 1 + 3 * k;
        // The id runs on from the manual debts and so meets the number that the sale already
        // holds. As 1 + 3k leaves 1 when divided by three, the single payment of such a debt uses
        // the second entry of repair_payment_method.
        if (auto done = write_debt_payments(*customer_pay, *supplier_pay, ++id, debt); !done)
            return done;
    }
    return ok_status();
}

}  // namespace

// Two customers join per day. The date and time are separated by a blank, not by a T as in the
// payment times.
std::string register_created_at(int i) { return civil_date(kLedgerFirstDay + i / 2) + " 09:00:00"; }

int sale_customer(int i, std::uint32_t seed) {
    // Each fifth sale is anonymous; callers have to test for the negative number before they ask
    // for a name.
    if (i % 5 == 4) return -1;
    // The product is made in 64 bits, so a large index does not overflow before the remainder
    // brings it back into range.
    return static_cast<int>((11 * static_cast<std::int64_t>(i) + seed) % kLedgerCustomers);
}

bool sale_is_credit(int i) { return i % 10 == 3; }

std::string sale_date(int i) {
    // The 45 sales of a day are 7 minutes apart, from 09:00 to 14:08. The 45 has to match
    // sale_day, or times would start again within a day.
    const int minutes = 9 * 60 + 7 * (i % 45);
    char time[16];
    std::snprintf(time, sizeof time, " %02d:%02d:00", minutes / 60, minutes % 60);
    return civil_date(sale_day(i)) + time;
}

int debt_customer(int i, std::uint32_t seed) {
    return static_cast<int>((13 * static_cast<std::int64_t>(i) + seed) % kLedgerCustomers);
}

double debt_amount(int i, std::uint32_t seed) {
    // A signed 64-bit copy: added to an int as it stands, the 32-bit seed would make the sum
    // unsigned and let it wrap.
    const std::int64_t s = seed;
    // Supplier debts run from 20000 to 117500 in steps of 2500; customer debts, below, from 2000
    // to 20000 in steps of 500.
    if (i % 4 == 3) return static_cast<double>(20000 + 2500 * ((i + s) % 40));
    return static_cast<double>(2000 + 500 * ((3 * static_cast<std::int64_t>(i) + s) % 37));
}

// Eighteen manual debts a day.
std::int64_t debt_day(int i) { return kLedgerFirstDay + i / 18; }

std::string_view debt_status_word(int i) {
    // Of ten debts, six are paid, two partly paid and two open.
    const int slot = i % 10;
    if (slot < 6) return kDebtPaid;
    return slot < 8 ? kDebtPartlyPaid : kDebtOpen;
}

int repair_customer(int i, std::uint32_t seed) {
    return static_cast<int>((7 * static_cast<std::int64_t>(i) + seed) % kRepairCustomers);
}

std::string repair_client_name(int c) {
    // Takes lists of exactly eight entries, so a list of another length does not compile instead
    // of being read past its end.
    const auto at = [](const std::string_view(&list)[8], int index) { return list[index % 8]; };
    // Even numbers get an Arabic name and odd ones a French name. The first name changes with each
    // step of two and the last name with each step of 16, so c and c + 128 share a name.
    if (c % 2 == 0) {
        return std::string(at(kArabicFirstNames, c / 2)) + " " +
               std::string(at(kArabicLastNames, c / 16));
    }
    return std::string(at(kFrenchFirstNames, c / 2)) + " " +
           std::string(at(kFrenchLastNames, c / 16));
}

std::string repair_client_phone(int c) {
    char text[16];
    // Begins with 05, 06 or 07 and has ten digits as long as c stays below about 11000: c = 1
    // gives 0610210959. Numbers differ between customers even where names repeat.
    std::snprintf(text, sizeof text, "0%d%08d", 5 + c % 3, 10203040 + c * 7919);
    return text;
}

std::string_view repair_status_word(int i) {
    // Slots 0 to 11 are delivered, 12 to 14 repaired, 16 and 17 cancelled. Slot 15 falls through
    // to waiting together with 18 and 19.
    const int slot = i % 20;
    if (slot < 12) return kRepairDelivered;
    if (slot < 15) return kRepairRepaired;
    if (slot == 16 || slot == 17) return kRepairCancelled;
    return kRepairWaiting;
}

std::string repair_date(int i) { return civil_date(repair_day(i)); }

std::int64_t repair_price_dzd(int i, std::uint32_t seed) {
    // From 1500 to 11000 in steps of 500. The whole thousands are never zero, which the grouped
    // form in repair_price_text relies on.
    return 1500 + 500 * ((7 * static_cast<std::int64_t>(i) + seed) % 20);
}

std::string repair_price_text(int i, std::uint32_t seed) {
    const std::int64_t price = repair_price_dzd(i, seed);
    // One price in nine is written with a blank between the thousands, as "5 500" for i = 4 with
    // seed 0, so readers of the column have to cope with both forms. The padding keeps 3000 from
    // becoming "3 0".
    if (i % 9 != 4) return std::to_string(price);
    char text[32];
    std::snprintf(text, sizeof text, "%lld %03lld", static_cast<long long>(price / 1000),
                  static_cast<long long>(price % 1000));
    return text;
}

std::string repair_parts_used(int i, std::uint32_t seed, int parts) {
    // A dash stands for no parts. Cancelled repairs always have it, so they take nothing from the
    // stock.
    if (i % 3 == 0 || repair_status_word(i) == kRepairCancelled) return "-";
    std::string text;
    if (parts > 0) {
        const int id = 1 + (5 * i) % parts;
        // The rule by which fill_parts named row id - 1, so name and id agree. With 100 parts, i =
        // 1 gives part 6 and the text "<name> x2#6".
        const std::size_t n = (static_cast<std::size_t>(id - 1) + seed) % std::size(kPartNames);
        text = std::string(kPartNames[n]) + " x" + std::to_string(1 + i % 2) + "#" +
               std::to_string(id);
    }
    // Adds an item without an id, meaning one that is not tied to a stock row. With i = 2 and 100
    // parts the text is "<name> x1#11 | Colle B-7000 x1"; without parts the separator is left out.
    if (i % 3 == 2) text += std::string(text.empty() ? "" : " | ") + "Colle B-7000 x1";
    return text.empty() ? "-" : text;
}

std::string repair_barcode(int i, std::uint32_t seed) {
    // The milliseconds of the ticket's day at some moment of the afternoon.
    const std::int64_t ms = repair_day(i) * 86400000 + 50400000 + 61 * 1000 * (i % 90);
    char text[32];
    std::snprintf(text, sizeof text, "QX-%08lld-%lld", static_cast<long long>(ms % 100000000),
                  static_cast<long long>(100 + (37 * static_cast<std::int64_t>(i) + seed) % 900));
    return text;
}

std::string repair_imei(int i) {
    char digits[16];
    // The index is added to a 12-digit serial, so neighbouring rows differ in the last digits: i =
    // 0 gives 864017520000000 and i = 1 gives 864017520000018, check digit included.
    std::snprintf(digits, sizeof digits, "86%012lld", 401752000000LL + i);
    return with_luhn_digit(digits);
}

RepairPaymentMethod repair_payment_method(int i, int j) {
    // `i` is the row and `j` the payment within it, so successive payments move through the three
    // methods. Cash, the first, has no account.
    switch ((i + j) % 3) {
        case 0:
            return {"نقدي", ""};
        case 1:
            return {"CCP", "0012345678 clé 90"};
        default:
            return {"Virement", "BNA 00400123"};
    }
}

std::string_view goods_status_word(std::int64_t quantity) {
    // The low-stock word covers 1 and 2; zero and below count as sold out.
    if (quantity <= 0) return "نفد";
    return quantity <= 2 ? "كمية منخفضة" : "متوفر";
}

std::string_view legacy_goods_category(int i, std::string_view category) {
    // The old spellings differ in blanks around the word or in its wording. Laptops alternate:
    // with i ending in 7, i = 7 has a zero-width non-joiner between the two halves and i = 17 an
    // ordinary blank.
    if (category == kCategoryPhone) return " هواتف ";
    if (category == kCategoryLaptop) return i % 20 == 7 ? "لاب\u200cتوب" : "لاب توب";
    if (category == kCategoryGraphicsCard) return "كرت الشاشة";
    return category;
}

std::string goods_barcode(int i) { return ean13("6131", i); }
std::string part_barcode(int i) { return ean13("6132", i); }

std::string goods_imei(int i) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "35%012lld", 209311000000LL + i);
    return with_luhn_digit(digits);
}

// Adds the margin and rounds to the nearest 50: 1010 with 0.25 is 1262.5 and becomes 1250. Goods,
// sales and their debts pass 0.25 and parts 0.6; tests that recompute a price need the same
// margin.
double sale_price(double buy, double margin) { return std::round(buy * (1 + margin) / 50) * 50; }

std::string stock_date(int i) {
    constexpr std::int64_t kFirstDay = 19723;  // 2024-01-01
    // Thirty goods rows come in per day.
    return civil_date(kFirstDay + i / 30);
}

namespace {

Status<> fill_counter_payments(db::Connection& db, const ShopPlan& plan) {
    // The number of repairs is a divisor below, so a plan without repairs has no counter payments
    // either.
    if (plan.size.counter_payments == 0 || plan.size.repairs == 0) return ok_status();
    auto insert = db.prepare(
        "INSERT INTO repair_payments (repair_id, amount, date, note, payment_method, "
        "payment_account, recorded_at, deleted_at) VALUES (?1, ?2, ?3, '', ?4, ?5, ?6, ?7)");
    if (!insert) return failed("repair_payments", std::move(insert).error());
    std::string date, recorded_at, deleted_at;
    for (int i = 0; i < plan.size.counter_payments; ++i) {
        const RepairPaymentMethod method = repair_payment_method(i, 0);
        date = cash_day(i);
        recorded_at = date + "T" + cash_time(i) + "+01:00";
        deleted_at = (i + 1) % 50 == 0 ? date + "T19:00:00+01:00" : "";
        // Steps of seven spread the payments over the repairs, whatever the state of each repair.
        // The product is 64 bits wide because of the LL.
        const db::SqlValue values[] = {std::int64_t{(7LL * i) % plan.size.repairs + 1},
                                       500.0 + 100 * (i % 30),
                                       std::string_view(date),
                                       method.method,
                                       method.account,
                                       std::string_view(recorded_at),
                                       std::string_view(deleted_at)};
        if (auto bound = insert->bind_all(values); !bound) {
            return failed("repair_payments", std::move(bound).error());
        }
        if (auto done = insert->execute(); !done) {
            return failed("repair_payments", std::move(done).error());
        }
    }
    return ok_status();
}

Status<> fill_manual_cash(db::Connection& db, const ShopPlan& plan) {
    if (plan.size.manual_cash == 0) return ok_status();
    auto insert = db.prepare(
        "INSERT INTO manual_cash (entry_type, label, amount, date, payment_method, note, "
        "payment_account, recorded_at, category, deleted_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, '', ?6, ?7, ?8, ?9)");
    if (!insert) return failed("manual_cash", std::move(insert).error());
    std::string date, recorded_at, deleted_at;
    for (int i = 0; i < plan.size.manual_cash; ++i) {
        // One movement in three is money out.
        const bool out = i % 3 == 2;
        // Labels and categories share this index: entries 0 to 5 belong to money in and 6 to 9 to
        // money out. Moving an entry across that border would give it the wrong direction.
        const std::size_t k = out ? 6 + (i + plan.seed) % 4 : (i + plan.seed) % 6;
        // The 1 shifts the method by one against the counter payment with the same index.
        const RepairPaymentMethod method = repair_payment_method(i, 1);
        date = cash_day(i);
        recorded_at = date + "T" + cash_time(i) + "+01:00";
        // cash_time stays before 18:00, so a withdrawal at 19:00 is later than the movement it
        // cancels.
        deleted_at = (i + 1) % 40 == 0 ? date + "T19:00:00+01:00" : "";
        const db::SqlValue values[] = {
            out ? kCashOut : kCashIn,      kManualLabels[k],     200.0 + 50 * (i % 40),
            std::string_view(date),        method.method,        method.account,
            std::string_view(recorded_at), kManualCategories[k], std::string_view(deleted_at)};
        if (auto bound = insert->bind_all(values); !bound) {
            return failed("manual_cash", std::move(bound).error());
        }
        if (auto done = insert->execute(); !done) {
            return failed("manual_cash", std::move(done).error());
        }
    }
    return ok_status();
}

}  // namespace

Status<> fill_extra_suppliers(db::Connection& db, const ShopPlan& plan) {
    const int rows = plan.size.extra_suppliers;
    if (rows == 0) return ok_status();
    auto filled = insert_rows<7>(
        db, "suppliers",
        "INSERT INTO suppliers (name, phone, email, address, nif, rc, deleted_at) VALUES (?1, ?2, "
        "?3, ?4, ?5, ?6, ?7)",
        rows, [&plan](int i, Row<7>& row) {
            // The four rows of fill_suppliers come first, so this table continues at id 5; the two
            // registration texts are built from the predicted id.
            const std::int64_t id = 5 + i;
            char phone[32];
            std::snprintf(phone, sizeof phone, "0550 %06d", i % 1000000);
            char nif[32];
            std::snprintf(nif, sizeof nif, "NIF%012lld", static_cast<long long>(id));
            row.texts[0] = std::string(pick(kSupplierFirms, i, plan.seed)) + " " +
                           std::to_string(i + 1);
            row.texts[1] = phone;
            row.texts[2] = "achats" + std::to_string(i + 1) + "@fournisseur.dz";
            row.texts[3] = nif;
            row.texts[4] = "RC-16/" + std::to_string(id);
            row.values[0] = std::string_view(row.texts[0]);
            row.values[1] = std::string_view(row.texts[1]);
            row.values[2] = std::string_view(row.texts[2]);
            row.values[3] = kSupplierTowns[i % std::size(kSupplierTowns)];
            row.values[4] = std::string_view(row.texts[3]);
            row.values[5] = std::string_view(row.texts[4]);
            // The last of each thirty is deleted. Orders and receipts may still name it, since
            // they read all suppliers.
            row.values[6] = std::string_view(i % 30 == 29 ? "2025-03-02T09:30:00+01:00" : "");
        });
    return filled;
}

Status<> fill_purchase_orders(db::Connection& db, const ShopPlan& plan) {
    const int rows = plan.size.purchase_orders;
    if (rows == 0) return ok_status();
    struct Party {
        std::string name, phone, address;
    };
    std::vector<Party> parties;
    {
        // Reads deleted suppliers too. The list position then equals the id minus one, which the
        // supplier_id below relies on. The block ends the query before the inserts begin.
        auto read = db.prepare("SELECT name, phone, address FROM suppliers ORDER BY id");
        if (!read) return failed("purchase_orders", std::move(read).error());
        while (true) {
            auto stepped = read->step();
            if (!stepped) return failed("purchase_orders", std::move(stepped).error());
            if (!*stepped) break;
            auto name = read->column_text(0);
            auto phone = read->column_text(1);
            auto address = read->column_text(2);
            if (!name) return failed("purchase_orders", std::move(name).error());
            if (!phone) return failed("purchase_orders", std::move(phone).error());
            if (!address) return failed("purchase_orders", std::move(address).error());
            parties.push_back({std::move(*name), std::move(*phone), std::move(*address)});
        }
    }
    auto insert = db.prepare(
        "INSERT INTO purchase_orders (numero, supplier_id, supplier, phone, address, date, "
        "expected_date, total, status, items_json, notes, deleted_at) VALUES (?1, ?2, ?3, ?4, ?5, "
        "?6, ?7, ?8, ?9, ?10, '', ?11)");
    if (!insert) return failed("purchase_orders", std::move(insert).error());
    auto counter = db.prepare(
        "INSERT INTO document_counters (doc_type, year, last_seq) VALUES ('purchase_order', ?1, "
        "?2) ON CONFLICT (doc_type, year) DO UPDATE SET last_seq = excluded.last_seq");
    if (!counter) return failed("purchase_orders", std::move(counter).error());
    std::int64_t year = 0;
    std::int64_t sequence = 0;
    std::string date, expected, numero, items;
    for (int j = 0; j < rows; ++j) {
        date = document_date(j);
        numero = next_document_number("BC", date, year, sequence);
        // Divides by the number of suppliers, which is not zero after fill_suppliers.
        const std::size_t s = static_cast<std::size_t>(j) % parties.size();
        // Each ninth order has no supplier id but keeps the name, phone and address as text.
        const std::int64_t supplier_id = j % 9 == 8 ? 0 : static_cast<std::int64_t>(s) + 1;
        // Even orders are expected three days after their date. The parse result is used unchecked
        // because document_date wrote the text itself.
        expected = j % 2 == 0 ? civil_date(*parse_calendar_day(date) + 3) : "";
        const double total = 1000.0 + 250.0 * (j % 40);
        // The total is chosen first and the unit price derived from it: for j = 1 the total is
        // 1250 and the quantity 2, so the line shows 625.00.
        const int quantity = 1 + j % 4;
        char line[160];
        std::snprintf(line, sizeof line,
                      R"([{"description":"Lot %d","quantity":%d,"unitPrice":%.2f}])", j + 1,
                      quantity, total / quantity);
        items = line;
        const db::SqlValue values[] = {
            std::string_view(numero),          supplier_id,
            std::string_view(parties[s].name), std::string_view(parties[s].phone),
            std::string_view(parties[s].address), std::string_view(date),
            std::string_view(expected),        total,
            kPurchaseOrderStatuses[j % 4],     std::string_view(items),
            std::string_view(j % 45 == 44 ? "2025-03-02T09:30:00+01:00" : ""),
        };
        if (auto bound = insert->bind_all(values); !bound) {
            return failed("purchase_orders", std::move(bound).error());
        }
        if (auto done = insert->execute(); !done) {
            return failed("purchase_orders", std::move(done).error());
        }
        // Written after each order and not just at the end of a year; the upsert leaves the last
        // number of the year in place, so the result is the same as in fill_documents.
        const db::SqlValue last[] = {year, sequence};
        if (auto bound = counter->bind_all(last); !bound) {
            return failed("purchase_orders", std::move(bound).error());
        }
        if (auto done = counter->execute(); !done) {
            return failed("purchase_orders", std::move(done).error());
        }
    }
    return ok_status();
}

namespace {

// Goods receipts: the lines' items text as the receipt screen writes it.
void append_json_text(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        // Quotes and backslashes are escaped and everything else is copied as it is, so the text
        // must not contain control characters such as line breaks.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

void append_json_field(std::string& out, std::string_view key, std::string_view text) {
    // The text has to end in an open object or a complete field, and must not be empty, as back()
    // needs a character. Right after the brace no comma is written.
    if (out.back() != '{') out += ',';
    append_json_text(out, key);
    out += ':';
    append_json_text(out, text);
}

void append_json_number(std::string& out, std::string_view key, double value) {
    char number[48];
    // Seventeen significant digits bring a double back exactly when it is read, and a whole number
    // such as 1500 still prints as 1500. The comma is unconditional, so a number cannot be an
    // object's first field.
    std::snprintf(number, sizeof number, "%.17g", value);
    out += ',';
    append_json_text(out, key);
    out += ':';
    out += number;
}

}  // namespace

Status<> fill_inventory_receipts(db::Connection& db, const ShopPlan& plan) {
    const int rows = plan.size.inventory_receipts;
    if (rows == 0) return ok_status();
    struct Party {
        std::string name, phone, address;
    };
    std::vector<Party> parties;
    {
        // As for the purchase orders, deleted suppliers are read too, so that position and id stay
        // in step.
        auto read = db.prepare("SELECT name, phone, address FROM suppliers ORDER BY id");
        if (!read) return failed("inventory_receipts", std::move(read).error());
        while (true) {
            auto stepped = read->step();
            if (!stepped) return failed("inventory_receipts", std::move(stepped).error());
            if (!*stepped) break;
            auto name = read->column_text(0);
            auto phone = read->column_text(1);
            auto address = read->column_text(2);
            if (!name) return failed("inventory_receipts", std::move(name).error());
            if (!phone) return failed("inventory_receipts", std::move(phone).error());
            if (!address) return failed("inventory_receipts", std::move(address).error());
            parties.push_back({std::move(*name), std::move(*phone), std::move(*address)});
        }
    }
    auto insert = db.prepare(
        "INSERT INTO inventory_receipts (numero, supplier_id, supplier, phone, address, date, "
        "total, discount_percent, tva_percent, timbre_amount, status, items_json, notes, "
        "receipt_pdf, validated_at, validation_schema, deleted_at) VALUES (?1, ?2, ?3, ?4, ?5, "
        "?6, ?7, 0, 19, 0, ?8, ?9, ?10, ?11, ?12, ?13, ?14)");
    if (!insert) return failed("inventory_receipts", std::move(insert).error());
    auto counter = db.prepare(
        "INSERT INTO document_counters (doc_type, year, last_seq) VALUES ('inventory_receipt', "
        "?1, ?2) ON CONFLICT (doc_type, year) DO UPDATE SET last_seq = excluded.last_seq");
    if (!counter) return failed("inventory_receipts", std::move(counter).error());
    std::int64_t year = 0;
    std::int64_t sequence = 0;
    std::string date, numero, items, notes, pdf, validated_at;
    for (int j = 0; j < rows; ++j) {
        date = document_date(j);
        numero = next_document_number("BR", date, year, sequence);
        const std::size_t s = static_cast<std::size_t>(j) % parties.size();
        const std::string_view status = receipt_status_word(j);
        // Only a validated receipt has entered the stock: it alone gets stock ids on its lines and
        // a validation time.
        const bool validated = status == "valide";
        items = "[";
        double total = 0.0;
        for (int k = 0; k <= j % 3; ++k) {
            // Even lines bring goods and odd ones parts, the same split that receipt_line_stock_id
            // makes from `k`.
            const bool part = k % 2 == 1;
            const int quantity = 1 + (j + k) % 3;
            // The seed is reduced first, because the whole of it might not fit into an int.
            const int base = j + k + static_cast<int>(plan.seed % 1000);
            if (k > 0) items += ',';
            items += '{';
            append_json_field(items, "kind", part ? "part" : "good");
            double buy = 0.0;
            double sell = 0.0;
            if (part) {
                const std::size_t n = static_cast<std::size_t>(base) % std::size(kPartNames);
                buy = kPartBuyPrices[n];
                sell = sale_price(buy, 0.6);
                append_json_field(items, "name", kPartNames[n]);
                append_json_field(items, "partType", kPartTypes[n]);
                append_json_field(items, "compatibleWith", kPartFits[n]);
            } else {
                const std::size_t n = static_cast<std::size_t>(base) % std::size(kGoodsNames);
                buy = kGoodsBuyPrices[n];
                sell = sale_price(buy, 0.25);
                append_json_field(items, "productName", kGoodsNames[n]);
                append_json_field(items, "brand",
                                  kGoodsBrands[static_cast<std::size_t>(base) %
                                               std::size(kGoodsBrands)]);
                append_json_field(items, "model", kGoodsModels[n]);
                append_json_field(items, "category", kGoodsCategories[n]);
            }
            // Zero says that the line has no stock row yet, as on drafts and cancelled receipts.
            const std::int64_t stock_id = validated ? receipt_line_stock_id(j, k, plan.size) : 0;
            append_json_number(items, "stockId", static_cast<double>(stock_id));
            append_json_number(items, "quantity", quantity);
            append_json_number(items, "buyPrice", buy);
            append_json_number(items, "sellPrice", sell);
            items += '}';
            // The sum of the buy prices alone. The 19 stored as the tax rate by the INSERT is not
            // added to it.
            total += quantity * buy;
        }
        items += ']';
        notes = j % 4 == 0 ? "Livraison " + std::to_string(j + 1) : "";
        pdf = j % 6 == 1 ? "BR-" + std::to_string(j + 1) + ".pdf" : "";
        validated_at = validated ? date + " 10:00:00" : "";
        const db::SqlValue values[] = {
            std::string_view(numero),
            static_cast<std::int64_t>(s) + 1,
            std::string_view(parties[s].name),
            std::string_view(parties[s].phone),
            std::string_view(parties[s].address),
            std::string_view(date),
            total,
            status,
            std::string_view(items),
            std::string_view(notes),
            std::string_view(pdf),
            std::string_view(validated_at),
            static_cast<std::int64_t>(validated ? 24 : 0),
            std::string_view(j % 40 == 39 ? "2025-03-02T09:30:00+01:00" : ""),
        };
        if (auto bound = insert->bind_all(values); !bound) {
            return failed("inventory_receipts", std::move(bound).error());
        }
        if (auto done = insert->execute(); !done) {
            return failed("inventory_receipts", std::move(done).error());
        }
        const db::SqlValue last[] = {year, sequence};
        if (auto bound = counter->bind_all(last); !bound) {
            return failed("inventory_receipts", std::move(bound).error());
        }
        if (auto done = counter->execute(); !done) {
            return failed("inventory_receipts", std::move(done).error());
        }
    }
    return ok_status();
}

std::string document_date(int i) {
    constexpr std::int64_t kFirstDay = 17167;  // 2017-01-01
    // Six documents a day, shared by the series with yearly numbers. Dates never go back as the
    // index grows, which next_document_number needs.
    return civil_date(kFirstDay + i / 6);
}

std::string_view invoice_status_word(int i) {
    // Of ten invoices, six are paid, three pending and one cancelled. fill_invoice_payments
    // selects the first word in SQL, so a change of spelling has to reach that query.
    const int k = i % 10;
    return k < 6 ? "payee" : k < 9 ? "en_attente" : "annulee";
}

std::string_view proforma_status_word(int i) {
    const int k = i % 5;
    return k < 3 ? "en_attente" : k == 3 ? "payee" : "annulee";
}

std::string_view receipt_status_word(int j) {
    const int k = j % 5;
    return k < 3 ? "valide" : k == 3 ? "brouillon" : "annulee";
}

std::int64_t receipt_line_stock_id(int j, int k, const ShopSize& size) {
    const bool part = k % 2 == 1;
    const int count = part ? size.parts : size.goods;
    if (count == 0) return 0;
    // Every 40th part and every 50th good is deleted; the row before it is
    // live.
    const int every = part ? 40 : 50;
    // Picks among all rows and then steps back from a deleted one: with 200 goods, j = 7 and k = 0
    // give id 50, which becomes 49. The result stays at 1 or more, because only multiples of
    // `every` are lowered.
    std::int64_t id = 1 + (7 * static_cast<std::int64_t>(j) + 3 * k) % count;
    if (id % every == 0) --id;
    return id;
}

std::string_view delivery_note_status_word(int i) {
    const int k = i % 5;
    return k < 3 ? "livre" : k == 3 ? "en_preparation" : "annulee";
}

std::string cash_day(int i) {
    constexpr std::int64_t kFirstDay = 19723;  // 2024-01-01
    // Starts again after 1000 days, so from i = 1000 on a higher id no longer means a later date.
    return civil_date(kFirstDay + i % 1000);
}

std::string cash_time(int i) {
    // Steps of 37 seconds inside the ten hours from 08:00, so the time stays below 18:00. i = 1
    // gives 08:00:37, and i = 1000 wraps to 08:16:40.
    const unsigned seconds = 8u * 3600u + (37u * static_cast<unsigned>(i)) % (10u * 3600u);
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", seconds / 3600u, seconds / 60u % 60u,
                  seconds % 60u);
    return text;
}

Status<> fill_shop(db::Connection& connection, const ShopPlan& plan) {
    // Takes the write lock at once instead of at the first insert. The commit is reached only when
    // every step succeeded.
    auto tx = db::Transaction::begin_immediate(connection);
    if (!tx) return failed("transaction", std::move(tx).error());
    // The plus turns the lambda into a plain function pointer, so all entries of the list have one
    // type. Keep the order: goods and parts before the documents that sell them, manual cash
    // before invoice payments and salaries, whose movements follow it, and the extra suppliers
    // before the orders and receipts that read them.
    for (auto step :
         {+[](db::Connection&db, const ShopPlan&) { return fill_suppliers(db); }, &fill_goods,
          &fill_parts, &fill_accounts, &fill_invoices, &fill_employees, &fill_repairs,
          &fill_repair_payments, &fill_customers, &fill_sales, &fill_debts, &fill_counter_payments,
          &fill_manual_cash, &fill_proformas, &fill_invoice_payments, &fill_salaries,
          &fill_extra_suppliers, &fill_purchase_orders, &fill_inventory_receipts,
          &fill_delivery_notes}) {
        if (auto done = step(connection, plan); !done) return done;
    }
    if (auto committed = tx->commit(); !committed) {
        return failed("commit", std::move(committed).error());
    }
    return ok_status();
}

}  // namespace tolvane::shop

/*
 * Builds one customer's list of repairs and sales. customer_history loads the paid totals of
 * repairs, then takes one of two paths: a phone selects rows by phone, while a blank one falls
 * back on the repair id held in the group key and on the customer's name. Both paths run their
 * queries through gather, which turns rows into a common entry type and appends them to one
 * vector, sorted once at the end. The row readers take columns by position, so a select list and
 * its reader have to change together.
 */
#include "workspace/customers/customer_history.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/text.h"
#include "common/try.h"
#include "common/utf8.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "workspace/customers/customer_directory.h"
#include "workspace/repairs/repair_payments.h"

namespace tolvane::workspace {

namespace {

// What tells a lone repair's group: its phone and its client.
struct LoneRepairRow {
    std::string phone;
    std::string client;
};

}  // namespace

}  // namespace tolvane::workspace

// The anonymous namespace is closed and reopened around this specialization so that it is declared
// before kLoneRepairSql uses it. The same columns give the select list and the reading of the row.
template <>
struct tolvane::db::Row<tolvane::workspace::LoneRepairRow> {
    using R = tolvane::workspace::LoneRepairRow;
    static constexpr auto columns =
        std::make_tuple(column("phone", &R::phone), column("client", &R::client));
};

namespace tolvane::workspace {

namespace {

using db::SqlValue;
using db::Statement;

// trim() on the column lets a phone stored with spaces around it match the value bound to ?1,
// which customer_history has already trimmed.
constexpr std::string_view kRepairsByPhoneSql =
    "SELECT id, date, device, issue, status, price FROM repairs\n"
    "  WHERE " TV_LIVE_ROW
    " AND trim(phone) = ?1\n"
    "  ORDER BY date DESC, id DESC";
constexpr std::string_view kRepairByIdSql =
    "SELECT id, date, device, issue, status, price, phone FROM repairs\n"
    "  WHERE " TV_LIVE_ROW " AND id = ?1";
// COALESCE turns a missing source_kind into empty text, which sale_kind then files under
// "sale_other".
constexpr std::string_view kSalesByPhoneSql =
    "SELECT id, item, quantity, total, date, COALESCE(source_kind, '') as sk\n"
    "  FROM sales_register\n"
    "  WHERE " TV_LIVE_ROW
    " AND trim(customer_phone) = ?1\n"
    "  ORDER BY date DESC, id DESC";
// Only lines with a blank phone qualify: a line that carries a phone belongs to that phone's
// history, even under the same name.
constexpr std::string_view kSalesByNameSql =
    "SELECT id, item, quantity, total, date, COALESCE(source_kind, '') as sk\n"
    "  FROM sales_register\n"
    "  WHERE " TV_LIVE_ROW
    "\n"
    "  AND trim(customer_phone) = ''\n"
    "  AND lower(trim(customer_name)) = lower(?1)\n"
    "  ORDER BY date DESC, id DESC";
const std::string kLoneRepairSql = "SELECT " + db::select_list<LoneRepairRow>() +
                                   " FROM repairs WHERE " TV_LIVE_ROW " AND id = ?1";

constexpr std::string_view kSeparator = " \u00B7 ";

// Cuts a timestamp to its day, so "2024-03-05T14:20" gives "2024-03-05". The final sort relies on
// this to treat entries of one day as equal in date.
std::string day_of(const std::string& date) {
    return std::string(utf8::first_characters(date, 10));
}

// A repair row (id, date, device, issue, status, price) as an entry.
struct RepairEntryReader {
    // Borrowed, not owned: the map has to outlive the reader. customer_history holds it as a local
    // for the whole call.
    const RepairPaidTotals* paid;
    db::DbResult<CustomerHistoryEntry> operator()(const Statement& row) const {
        CustomerHistoryEntry entry;
        TV_TRY(id, row.column_int64(0));
        TV_TRY(date, row.column_text(1));
        TV_TRY(device, row.column_text(2));
        TV_TRY(issue, row.column_text(3));
        TV_TRY(status, row.column_text(4));
        TV_TRY(price, row.column_text(5));
        // Only kRepairByIdSql selects a seventh column, the phone. Its value is dropped, but a
        // failure to read it as text still fails the row.
        if (row.column_count() > 6) TV_CHECK(row.column_text(6));
        entry.kind = "repair";
        entry.id = id;
        entry.date = day_of(date);
        entry.title = std::move(device);
        // The price is joined as the text it was read as: "Screen", "done" and "80" give "Screen ·
        // done · 80".
        entry.subtitle = issue + std::string(kSeparator) + status + std::string(kSeparator) + price;
        const auto found = paid->find(id);
        // The amount is what was paid on the repair, not its price; a repair absent from the
        // totals counts as 0.
        entry.amount = found == paid->end() ? 0.0 : found->second;
        entry.quantity = 1;
        return entry;
    }
};

std::string_view sale_kind(std::string_view source_kind) {
    if (source_kind == "good") return "sale_good";
    if (source_kind == "part") return "sale_part";
    return "sale_other";
}

db::DbResult<CustomerHistoryEntry> read_sale_entry(const Statement& row) {
    CustomerHistoryEntry entry;
    TV_TRY(id, row.column_int64(0));
    TV_TRY(item, row.column_text(1));
    TV_TRY(quantity, row.column_int64(2));
    TV_TRY(total, row.column_double(3));
    TV_TRY(date, row.column_text(4));
    TV_TRY(source_kind, row.column_text(5));
    entry.kind = std::string(sale_kind(source_kind));
    entry.id = id;
    entry.date = day_of(date);
    // Copies item, so it must come before the next line moves item away. Two of "Case" give "×2 ·
    // Case".
    entry.subtitle = "\u00D7" + std::to_string(quantity) + std::string(kSeparator) + item;
    entry.title = std::move(item);
    entry.amount = total;
    entry.quantity = quantity;
    return entry;
}

// Appends after whatever `out` already holds, so successive calls build one list. The rows are
// collected in full first, so a failed query leaves `out` as it was.
template <class Reader>
Status<CommandError> gather(db::Connection& connection, std::string_view sql,
                            std::span<const SqlValue> values, Reader reader,
                            std::vector<CustomerHistoryEntry>& out) {
    TV_TRY(stmt, lift(connection.prepare(sql)));
    TV_TRY(rows, lift(db::query_collect<CustomerHistoryEntry>(stmt, values, reader)));
    for (CustomerHistoryEntry& entry : rows) out.push_back(std::move(entry));
    return Unit{};
}

}  // namespace

Result<std::optional<std::int64_t>, CommandError> customer_group_lone_repair(
    db::Connection& connection, std::int64_t id, std::string_view name) {
    const SqlValue by_id[] = {id};
    TV_TRY(found, lift(db::query_one<LoneRepairRow>(connection, kLoneRepairSql, by_id)));
    // The phone and client tests keep a sales line's id from pulling in an unrelated repair: the
    // key of sale 12 must not bring up repair 12 of another client. The client comparison is
    // case-sensitive, unlike the one for sales by name.
    if (!found || !trim_white_space(found->phone).empty() ||
        trim_white_space(found->client) != trim_white_space(name)) {
        return std::optional<std::int64_t>{};
    }
    return std::optional<std::int64_t>(id);
}

Result<CustomerHistory, CommandError> customer_history(db::Connection& connection,
                                                       std::string group_id,
                                                       std::string customer_phone,
                                                       std::string customer_name) {
    TV_TRY(paid, repair_paid_totals(connection));
    const RepairEntryReader repair_entry{&paid};
    // Both views point into the by-value parameters, which live until the function returns, so
    // they can be bound to the queries below.
    const std::string_view phone = trim_white_space(customer_phone);
    const std::string_view name = trim_white_space(customer_name);
    std::vector<CustomerHistoryEntry> entries;
    if (!phone.empty()) {
        const SqlValue by_phone[] = {phone};
        TV_CHECK(gather(connection, kRepairsByPhoneSql, by_phone, repair_entry, entries));
        TV_CHECK(gather(connection, kSalesByPhoneSql, by_phone, &read_sale_entry, entries));
    } else {
        const std::optional<std::int64_t> key_id = customer_group_repair_id(group_id);
        if (!key_id) return refusal(kHistoryUnknownGroup);
        TV_TRY(repair_id, customer_group_lone_repair(connection, *key_id, name));
        // Finding no repair is not an error here: the group may come from a sales line, and the
        // search by name still runs.
        if (repair_id) {
            const SqlValue by_id[] = {*repair_id};
            TV_CHECK(gather(connection, kRepairByIdSql, by_id, repair_entry, entries));
        }
        // Without this test a blank name would match the phone-less sales that have no name
        // either, whoever made them.
        if (!name.empty()) {
            const SqlValue by_name[] = {name};
            TV_CHECK(gather(connection, kSalesByNameSql, by_name, &read_sale_entry, entries));
        }
    }
    // The queries are ordered separately and by full date, so the joined list needs its own order.
    // Within a day the higher id comes first, whatever the hour: repair 7 from 09:00 precedes
    // repair 5 from 18:00. Repairs and sales come from different tables and can share an id; the
    // stable sort then keeps the repair first, as it was gathered first.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const CustomerHistoryEntry& a, const CustomerHistoryEntry& b) {
                         if (a.date != b.date) return a.date > b.date;
                         return a.id > b.id;
                     });
    return CustomerHistory{std::move(entries)};
}

}  // namespace tolvane::workspace

/*
 * Builds an in-memory summary of each customer from four queries and a map of repair payments,
 * then filters and orders it. customers_directory_build does the reads and hands the rows to
 * customers_directory_merge, which folds them into a hash map under the keys of
 * customer_group_key. customers_filter consumes that map and yields ranked rows, whose order means
 * nothing until customers_sort has run. The order of merging matters, since it settles which
 * spelling of a name or phone is kept.
 */
#include "workspace/customers/customer_directory.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <tuple>

#include "common/calendar_day.h"
#include "common/text.h"
#include "common/try.h"
#include "common/utf8.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "workspace/repairs/repair_payments.h"

namespace tolvane::db {

// These specialisations belong in the template's own namespace and must come before the SQL
// constants below, which instantiate select_list with them.
template <>
struct Row<workspace::DirectoryRepairRow> {
    using R = workspace::DirectoryRepairRow;
    static constexpr auto columns =
        std::make_tuple(column("id", &R::id), column("client", &R::client),
                        column("phone", &R::phone), column("date", &R::date));
};

// A cash line of the sales register: what was received is its total.
template <>
struct Row<workspace::DirectorySaleRow> {
    using R = workspace::DirectorySaleRow;
    // The total column lands in the member that the credit mapping fills from a computed
    // expression, so merging treats both kinds of sale alike.
    static constexpr auto columns =
        std::make_tuple(column("id", &R::id), column("customer_name", &R::customer_name),
                        column("customer_phone", &R::customer_phone), column("date", &R::date),
                        column("total", &R::amount));
};

template <>
struct Row<workspace::DirectoryRegisterRow> {
    using R = workspace::DirectoryRegisterRow;
    static constexpr auto columns =
        std::make_tuple(column("id", &R::id), column("name", &R::name), column("phone", &R::phone),
                        column("created_at", &R::created_at));
};

}  // namespace tolvane::db

namespace tolvane::workspace {

namespace {

// What was received for a credit line of the sales register: its live down
// payment plus the live payments of its debt.
constexpr std::string_view kCreditPaidSql =
    "COALESCE((SELECT mc.amount FROM manual_cash mc\n"
    "    WHERE mc.id = s.pos_acompte_cash_id AND " TV_LIVE_ROW_OF(mc) "), 0.0)\n"
    "  + COALESCE((SELECT SUM(cdp.amount) FROM customer_debt_payments cdp\n"
    "    WHERE s.pos_debt_id > 0 AND cdp.debt_id = s.pos_debt_id\n"
    "    AND " TV_LIVE_ROW_OF(cdp) "), 0.0) AS credit_paid";

// A credit line: the sales register under the alias "s".
struct CreditSaleColumns {
    using R = DirectorySaleRow;
    // Must match the alias in the FROM clause of kCreditRowsSql and the "s." references inside
    // kCreditPaidSql.
    static constexpr std::string_view qualifier = "s";
    // The last column is a computed one. With a live down payment of 50 and live debt payments of
    // 30 and 20 it gives 100; once the down payment is withdrawn it gives 50. Each half has its
    // own COALESCE because a NULL on one side would turn the whole sum into NULL.
    static constexpr auto columns = std::make_tuple(
        db::column("id", &R::id), db::column("customer_name", &R::customer_name),
        db::column("customer_phone", &R::customer_phone), db::column("date", &R::date),
        db::column("credit_paid", &R::amount).read_as(kCreditPaidSql));
};

const std::string kRepairRowsSql = "SELECT " + db::select_list<DirectoryRepairRow>() +
                                   " FROM repairs\nWHERE " TV_LIVE_ROW " ORDER BY id DESC";

// A null is_credit counts as 0 here and in kCashRowsSql, so such a line is read as cash. SQLite's
// trim removes spaces only: a phone made of a tab passes this condition, and customer_group_key
// then falls back to the name and id.
const std::string kCreditRowsSql = "SELECT " +
                                   db::select_list<DirectorySaleRow, CreditSaleColumns>() +
                                   "\nFROM sales_register s\n"
                                   "WHERE " TV_LIVE_ROW_OF(s) "\n"
                                   "  AND COALESCE(s.is_credit, 0) = 1\n"
                                   "  AND length(trim(s.customer_phone)) > 0\n"
                                   "ORDER BY s.id DESC";

const std::string kCashRowsSql = "SELECT " + db::select_list<DirectorySaleRow>() +
                                 " FROM sales_register\n"
                                 "WHERE " TV_LIVE_ROW
                                 "\n"
                                 "  AND COALESCE(is_credit, 0) = 0\n"
                                 "  AND length(trim(customer_phone)) > 0\n"
                                 "ORDER BY id DESC";

// Newest first, like the other sources, so among register names of equal length the most recent
// entry's name stays.
const std::string kRegisterRowsSql =
    "SELECT " + db::select_list<DirectoryRegisterRow>() + " FROM customers ORDER BY id DESC";

// The longest trimmed name wins; an equal length keeps the earlier one.
void take_longer_name(CustomerGroup& group, const std::string& name) {
    // Length is counted in bytes, so "Zoé" (4 bytes in UTF-8) replaces "Ali" (3). The name is
    // stored untrimmed; trimming only serves the comparison.
    if (trim_white_space(name).size() > trim_white_space(group.name).size()) group.name = name;
}

// One repair or sale line into its group.
void merge_row(CustomerGroups& groups, const std::string& name, const std::string& phone,
               const std::string& date, std::int64_t id, double amount, bool repair) {
    std::string key = customer_group_key(phone, name, id);
    // One lookup both finds the group and creates it when the key is new; the flag tells the two
    // cases apart.
    auto [at, created] = groups.try_emplace(std::move(key));
    CustomerGroup& group = at->second;
    if (created) {
        group.name = name;
        group.phone = phone;
        group.last_visit = date;
        group.operations_count = 1;
        group.total_paid = amount;
        // Sale ids come from another table and cannot be ranked against repair ids, so a sale
        // contributes 0. Repairs 12 and 9 followed by sale 40 leave the key at 12.
        group.recency_key = repair ? id : 0;
        return;
    }
    group.operations_count += 1;
    group.total_paid += amount;
    if (repair) group.recency_key = std::max(group.recency_key, id);
    // Compared as text, which follows time only while the dates start with year, month and day in
    // that order.
    if (date > group.last_visit) group.last_visit = date;
    take_longer_name(group, name);
    // The last merged row sets the spelling. Rows that share a phone key differ only in the white
    // space around the phone.
    group.phone = phone;
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// ---------------------------------------------------------------------------
// Group keys.

std::string customer_group_key(std::string_view phone, std::string_view name, std::int64_t id) {
    const std::string_view trimmed_phone = trim_white_space(phone);
    if (!trimmed_phone.empty()) return std::string(trimmed_phone);
    // The id keeps lines without a phone apart even under the same name: "Ali" on repairs 7 and 9
    // gives "Ali-7" and "Ali-9".
    std::string key(trim_white_space(name));
    key += '-';
    key += std::to_string(id);
    return key;
}

std::optional<std::int64_t> customer_group_repair_id(std::string_view group_id) {
    // Searched from the end because a name may hold dashes itself: "Jean-Paul-42" gives 42.
    const std::size_t dash = group_id.rfind('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::string_view rest = trim_white_space(group_id.substr(dash + 1));
    if (rest.empty() || !std::all_of(rest.begin(), rest.end(), is_ascii_digit)) {
        return std::nullopt;
    }
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), id);
    // The text is all digits by now, so this fails only on a number too large for 64 bits, such as
    // 9223372036854775808.
    if (error != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
    return id;
}

// ---------------------------------------------------------------------------
// The build.

CustomerGroups customers_directory_merge(const std::vector<DirectoryRepairRow>& repairs,
                                         const std::vector<DirectorySaleRow>& credit_sales,
                                         const std::vector<DirectorySaleRow>& cash_sales,
                                         const std::vector<DirectoryRegisterRow>& register_rows,
                                         const RepairPaidTotals& paid) {
    CustomerGroups groups;
    // An upper bound, as a row creates at most one group; it spares the map from rehashing during
    // the merge.
    groups.reserve(repairs.size() + credit_sales.size() + cash_sales.size() + register_rows.size());
    for (const DirectoryRepairRow& repair : repairs) {
        const auto found = paid.find(repair.id);
        // A repair with no entry in the paid map still counts as an operation, with nothing
        // received.
        const double amount = found == paid.end() ? 0.0 : found->second;
        merge_row(groups, repair.client, repair.phone, repair.date, repair.id, amount, true);
    }
    // Credit lines go before cash lines, so a cash line's phone spelling replaces that of a credit
    // line.
    for (const auto* sales : {&credit_sales, &cash_sales}) {
        for (const DirectorySaleRow& sale : *sales) {
            merge_row(groups, sale.customer_name, sale.customer_phone, sale.date, sale.id,
                      sale.amount, false);
        }
    }
    for (const DirectoryRegisterRow& entry : register_rows) {
        const std::string_view phone = trim_white_space(entry.phone);
        // Without a phone there is no key to join the entry to repairs or sales, so it is left
        // out.
        if (phone.empty()) continue;
        auto [at, created] = groups.try_emplace(std::string(phone));
        CustomerGroup& group = at->second;
        // A customer known only from the register keeps 0 operations and a paid total of 0, and
        // the day of registration stands in for the last visit.
        if (created) {
            group.name = entry.name;
            group.phone = entry.phone;
            group.last_visit = std::string(utf8::first_characters(entry.created_at, 10));
            // Being negative, the key ranks below groups with sales or repairs on the same day.
            // Among register-only customers the smaller id comes first: -3 is above -8.
            group.recency_key = -entry.id;
            continue;
        }
        // For a customer who already has a group, the register can only lengthen the name and set
        // the phone spelling; counts, totals, visit date and recency stay as the repairs and sales
        // left them.
        take_longer_name(group, entry.name);
        group.phone = entry.phone;
    }
    return groups;
}

Result<CustomerDirectory, CommandError> customers_directory_build(db::Connection& connection) {
    CustomerDirectory directory;
    TV_TRY(paid, repair_paid_totals(connection));
    TV_TRY(repairs, lift(db::query_all<DirectoryRepairRow>(connection, kRepairRowsSql)));
    // Prepared by hand because these rows must be read through CreditSaleColumns and not through
    // the default mapping of DirectorySaleRow, which expects the total column.
    TV_TRY(credit_stmt, lift(connection.prepare(kCreditRowsSql)));
    TV_TRY(credit, lift(db::query_collect<DirectorySaleRow>(
                       credit_stmt, {}, &db::read_row<DirectorySaleRow, CreditSaleColumns>)));
    TV_TRY(cash, lift(db::query_all<DirectorySaleRow>(connection, kCashRowsSql)));
    TV_TRY(register_rows, lift(db::query_all<DirectoryRegisterRow>(connection, kRegisterRowsSql)));
    // The merge reads the row vectors and the paid map by reference, so it must run before they
    // are moved into the directory below.
    directory.groups = customers_directory_merge(repairs, credit, cash, register_rows, paid);
    directory.repairs = std::move(repairs);
    directory.credit_sales = std::move(credit);
    directory.cash_sales = std::move(cash);
    directory.paid = std::move(paid);
    return directory;
}

// ---------------------------------------------------------------------------
// Filter and sort.

std::optional<double> customers_paid_bound(std::string_view text) {
    std::string_view number = trim_white_space(text);
    // from_chars takes a minus sign but no plus.
    if (number.size() > 1 && number.front() == '+' && number[1] != '-' && number[1] != '+') {
        number.remove_prefix(1);
    }
    if (number.empty()) return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Tested before the range error because from_chars also reports where the number ended in that
    // case: "1e999x" is refused here, while "1e999" goes on to strtod.
    if (end != number.data() + number.size()) return std::nullopt;
    // Out of range: what strtod gives for the same decimal text (an
    // infinity or a value next to zero), the whole text having been read.
    if (error == std::errc::result_out_of_range)
        return std::strtod(std::string(number).c_str(), nullptr);
    if (error != std::errc()) return std::nullopt;
    return value;
}

std::optional<std::int64_t> customers_day_of(std::string_view date) {
    // Cutting to ten characters drops the time part, so a full timestamp is read like a plain
    // date.
    return parse_calendar_day_lenient(utf8::first_characters(date, 10));
}

std::vector<RankedCustomerRow> customers_filter(CustomerGroups groups,
                                                const CustomersListFiltersDto& filters,
                                                std::int64_t today) {
    const std::string search = unicode_lower(trim_white_space(filters.search));
    // Zero lets through customers known only from the register, who have no operations.
    std::int64_t minimum_ops = 0;
    if (filters.minimum_ops == "2") minimum_ops = 2;
    if (filters.minimum_ops == "3") minimum_ops = 3;
    std::optional<std::int64_t> window;
    if (filters.visit_window == "30") window = 30;
    if (filters.visit_window == "90") window = 90;
    // Blank or unreadable text gives an empty optional, which sets no condition.
    const std::optional<double> min_paid = customers_paid_bound(filters.min_paid);
    const std::optional<double> max_paid = customers_paid_bound(filters.max_paid);

    std::vector<RankedCustomerRow> out;
    out.reserve(groups.size());
    // Shared by the calls of lower_holds, so its memory is reused from row to row.
    std::string lowered;
    const auto lower_holds = [&](std::string_view text) {
        lowered.clear();
        append_unicode_lower(text, lowered);
        return lowered.find(search) != std::string::npos;
    };
    for (auto& [key, group] : groups) {
        // Hidden ids are compared with the group key, the same string that leaves as the row's id.
        if (std::find(filters.hidden_ids.begin(), filters.hidden_ids.end(), key) !=
            filters.hidden_ids.end()) {
            continue;
        }
        if (!search.empty() && !lower_holds(group.name) && !lower_holds(group.phone)) continue;
        if (group.operations_count < minimum_ops) continue;
        std::string last_visit(utf8::first_characters(group.last_visit, 10));
        if (window) {
            const std::optional<std::int64_t> day = parse_calendar_day_lenient(last_visit);
            // With a visit window set, a group whose last visit cannot be read as a day is
            // dropped; without one it stays.
            if (!day) continue;
            const std::int64_t days = today - *day;
            // Both ends are included. With today at 100 and a window of 30, day 70 is kept, while
            // day 69 is too old and day 101 lies in the future.
            if (days < 0 || days > *window) continue;
        }
        // A nan bound compares false and keeps no row.
        if (min_paid && !(group.total_paid >= *min_paid)) continue;
        // Both bounds are inclusive, so a minimum and a maximum of 50 keep a total of exactly 50.
        if (max_paid && !(group.total_paid <= *max_paid)) continue;
        RankedCustomerRow ranked;
        ranked.recency_key = group.recency_key;
        // Map keys are const and have to be copied, while the name and phone are moved out of the
        // group, which this function owns.
        ranked.row.id = key;
        ranked.row.name = std::move(group.name);
        ranked.row.phone = std::move(group.phone);
        ranked.row.operations_count = group.operations_count;
        ranked.row.total_paid = group.total_paid;
        ranked.row.last_visit = std::move(last_visit);
        out.push_back(std::move(ranked));
    }
    return out;
}

void customers_sort(std::vector<RankedCustomerRow>& rows, std::string_view sort_by) {
    using R = RankedCustomerRow;
    if (sort_by == "recent") {
        std::stable_sort(rows.begin(), rows.end(), [](const R& a, const R& b) {
            // The dates are compared as text, in descending order, so rows with an empty last
            // visit end up last.
            if (a.row.last_visit != b.row.last_visit) return a.row.last_visit > b.row.last_visit;
            return a.recency_key > b.recency_key;
        });
    } else if (sort_by == "paid") {
        std::stable_sort(rows.begin(), rows.end(), [](const R& a, const R& b) {
            return a.row.total_paid > b.row.total_paid;
        });
    } else {
        // Operations come first: rows with 3 operations and 250 paid, 5 and 10, 3 and 100 end up
        // as 5/10, 3/250, 3/100.
        std::stable_sort(rows.begin(), rows.end(), [](const R& a, const R& b) {
            if (a.row.operations_count != b.row.operations_count) {
                return a.row.operations_count > b.row.operations_count;
            }
            return a.row.total_paid > b.row.total_paid;
        });
    }
}

}  // namespace tolvane::workspace

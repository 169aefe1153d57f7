/*
 * Turns the filter texts of a debts query into SQL conditions with bound values, without touching
 * the database. It starts from the live-rows condition and adds the others in a fixed order.
 * Amount texts go through the decimal reader first, so an unreadable bound drops its condition
 * instead of failing the query. The paid-status test stands apart from the filters.
 */
#include "workspace/debts/debt_filters.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/text.h"
#include "workspace/debts/debt_records.h"

namespace tolvane::workspace {

namespace {

// The whole text is one decimal number as strtod reads it, without the
// hexadecimal form and without leading blanks (trimming came first).
std::optional<double> read_decimal(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const unsigned char first = static_cast<unsigned char>(text.front());
    // strtod skips leading white space by itself, so without this test " 5" would count as a whole
    // number.
    if (std::isspace(first)) return std::nullopt;
    for (char c : text) {
        if (c == 'x' || c == 'X' || c == 'p' || c == 'P') return std::nullopt;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use: "12a" and "1.2.3" leave a rest behind and
    // are refused.
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

void add_due_day(db::ListConditions& where, db::FixedSql condition, std::string_view day) {
    const std::string_view trimmed = trim_white_space(day);
    if (trimmed.empty()) return;
    where.add(condition, {std::string(trimmed)});
}

}  // namespace

std::optional<double> parse_amount_bound(std::string_view text) {
    std::string bound(trim_white_space(text));
    if (bound.empty()) return std::nullopt;
    // "1,5" reads as 1.5 and "1,234" as 1.234; "1,234.5" becomes "1.234.5", which read_decimal
    // refuses.
    for (char& c : bound) {
        if (c == ',') c = '.';
    }
    const std::optional<double> value = read_decimal(bound);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

bool debt_status_is_paid(std::string_view status) {
    return trim_white_space(status) == debt_status_text(DebtStatus::Paid);
}

db::ListConditions debts_filter_where(const DebtsListFiltersDto& filters) {
    db::ListConditions where = db::ListConditions::live_rows();
    where.add_search(filters.search, {"name", "COALESCE(phone,'')", "COALESCE(description,'')"});
    where.add_choice("trim(debt_type) = trim(?)", filters.debt_type);
    where.add_choice("trim(status) = trim(?)", filters.status);
    where.add_if("amount >= ?", parse_amount_bound(filters.amount_from));
    where.add_if("amount <= ?", parse_amount_bound(filters.amount_to));
    // Cutting to ten characters drops a time of day, so "2024-05-01 10:30" still falls within an
    // end day of "2024-05-01".
    add_due_day(where, "substr(trim(due_date),1,10) >= substr(trim(?),1,10)",
                filters.due_date_from);
    add_due_day(where, "substr(trim(due_date),1,10) <= substr(trim(?),1,10)", filters.due_date_to);
    return where;
}

}  // namespace tolvane::workspace

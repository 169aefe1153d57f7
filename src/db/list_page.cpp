#include "db/list_page.h"

#include <limits>


namespace tolvane::db {

namespace {

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// The scalar value of the well-formed UTF-8 sequence `s[at, at + len)`, or
// nothing.
std::optional<char32_t> decode_utf8(std::string_view s, std::size_t at, std::size_t len) {
    if (at + len > s.size()) return std::nullopt;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[at + i]); };
    const unsigned char lead = byte(0);
    char32_t c = 0;
    switch (len) {
        case 1:
            if (lead >= 0x80) return std::nullopt;
            return lead;
        case 2:
            if ((lead & 0xE0) != 0xC0) return std::nullopt;
            c = lead & 0x1F;
            break;
        case 3:
            if ((lead & 0xF0) != 0xE0) return std::nullopt;
            c = lead & 0x0F;
            break;
        case 4:
            if ((lead & 0xF8) != 0xF0) return std::nullopt;
            c = lead & 0x07;
            break;
        default:
            return std::nullopt;
    }
    for (std::size_t i = 1; i < len; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    return c;
}

std::size_t lead_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t len = lead_length(static_cast<unsigned char>(text[begin]));
        const auto c = decode_utf8(text, begin, len);
        if (!c || !is_white_space(*c)) break;
        begin += len;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Back up to the lead byte of the last character (at most 4 bytes).
        std::size_t start = end - 1;
        while (start > begin && end - start < 4 &&
               (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
            --start;
        }
        const auto c = decode_utf8(text, start, end - start);
        if (!c || !is_white_space(*c)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::string search_term(std::string_view search) {
    return unicode_lower(trim_white_space(search));
}

PageWindow page_window(std::int64_t page, std::int64_t page_size) {
    PageWindow window;
    window.limit = page_size < 2 ? 1 : (page_size > 100 ? 100 : page_size);
    if (page >= 2) {
        constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
        const std::int64_t pages_before = page - 1;
        window.offset =
            pages_before > kMax / window.limit ? kMax : pages_before * window.limit;
    }
    return window;
}

ListConditions ListConditions::live_rows() {
    ListConditions where;
    where.add("COALESCE(deleted_at, '') = ''");
    return where;
}

ListConditions ListConditions::live_rows_of(FixedSql alias_dot) {
    ListConditions where;
    where.conditions_.push_back("COALESCE(" + std::string(alias_dot.text()) +
                                "deleted_at, '') = ''");
    return where;
}

ListConditions ListConditions::all_rows() {
    ListConditions where;
    where.add("1 = 1");
    return where;
}

void ListConditions::add(FixedSql condition, std::vector<std::string> params) {
    conditions_.emplace_back(condition.text());
    for (std::string& p : params) params_.push_back(std::move(p));
}

void ListConditions::add_contains_any(std::vector<ContainsTest> tests) {
    if (tests.empty()) return;
    std::string sql = "(";
    for (std::size_t i = 0; i < tests.size(); ++i) {
        if (i > 0) sql += " OR ";
        sql += "instr(lower(";
        sql += tests[i].expression.text();
        sql += "), ?) > 0";
        params_.push_back(std::move(tests[i].needle));
    }
    sql += ')';
    conditions_.push_back(std::move(sql));
}

void ListConditions::add_search(std::string_view search,
                                std::initializer_list<FixedSql> expressions) {
    std::string term = search_term(search);
    if (term.empty()) return;
    std::vector<ContainsTest> tests;
    tests.reserve(expressions.size());
    for (const FixedSql& e : expressions) tests.push_back(ContainsTest{e, term});
    add_contains_any(std::move(tests));
}

void ListConditions::add_status(std::string_view status) {
    const std::string_view trimmed = trim_white_space(status);
    if (trimmed.empty() || trimmed == "all") return;
    add("trim(lower(status)) = trim(lower(?))", {std::string(trimmed)});
}

void ListConditions::add_pay_type(std::string_view pay_type) {
    const std::string_view trimmed = trim_white_space(pay_type);
    if (trimmed != "daily" && trimmed != "monthly") return;
    add("pay_type = ?", {std::string(trimmed)});
}

void ListConditions::add_clause(std::optional<SearchClause> clause) {
    if (!clause) return;
    conditions_.push_back(std::move(clause->sql));
    for (std::string& p : clause->params) params_.push_back(std::move(p));
}

std::string ListConditions::sql() const {
    std::string out;
    for (std::size_t i = 0; i < conditions_.size(); ++i) {
        if (i > 0) out += " AND ";
        out += conditions_[i];
    }
    return out;
}

std::vector<SqlValue> ListConditions::values() const {
    std::vector<SqlValue> out;
    out.reserve(params_.size() + 2);
    for (const std::string& p : params_) out.emplace_back(std::string_view(p));
    return out;
}

std::string list_count_sql(const ListQuery& query, const ListConditions& where) {
    std::string sql = "SELECT COUNT(*) FROM ";
    sql += query.from.text();
    if (!where.empty()) {
        sql += " WHERE ";
        sql += where.sql();
    }
    return sql;
}

std::string list_page_sql(const ListQuery& query, const ListConditions& where) {
    std::string sql(query.select.text());
    if (!where.empty()) {
        sql += " WHERE ";
        sql += where.sql();
    }
    sql += " ORDER BY ";
    sql += query.order_id.text();
    sql += " DESC LIMIT ? OFFSET ?";
    return sql;
}

}  // namespace tolvane::db

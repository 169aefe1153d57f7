/*
 * Turns stock input into the forms that are stored, compared or shown: quantities into status
 * words, typed categories into stored ones, queries into tokens, price text into doubles. Each
 * function works on its arguments and constant tables alone, so none depends on call order. The
 * status path goes from quantity to enum to word, which keeps the thresholds in one place and the
 * wording in another. Failure is an empty optional or an empty view, not an exception.
 */
#include "workspace/goods/stock_rules.h"

#include <charconv>
#include <cmath>

#include "common/arithmetic.h"
#include "common/json.h"
#include "common/text.h"
#include "db/text_fold.h"

namespace tolvane::workspace {

namespace {

constexpr std::array<std::pair<GoodsStatus, std::string_view>, 3> kGoodsStatusWords{{
    {GoodsStatus::Out, "نفد"},
    {GoodsStatus::Low, "كمية منخفضة"},
    {GoodsStatus::Available, "متوفر"},
}};

// Trimmed alias -> stored category word, compared whole and byte for byte.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kCategoryAliases{{
    {"هواتف", "هاتف"},
    {"لاب توب", "لابتوب"},
    {"لاب\u200cتوب", "لابتوب"},
    {"كرت الشاشة", "كرت شاشة"},
}};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// [+-]? (digits ('.' digits*)? | '.' digits) ([eE] [+-]? digits)?, whole.
bool is_decimal_number(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t int_digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++int_digits;
    std::size_t frac_digits = 0;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_digit(s[i])) ++i, ++frac_digits;
    }
    // At least one digit is needed on either side of the point: "5." and ".5" pass, while "", "+"
    // and "." are refused.
    if (int_digits + frac_digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exp_digits = 0;
        while (i < s.size() && is_digit(s[i])) ++i, ++exp_digits;
        if (exp_digits == 0) return false;
    }
    return i == s.size();
}

}  // namespace

std::string_view goods_status_text(GoodsStatus status) {
    for (const auto& [value, word] : kGoodsStatusWords) {
        if (value == status) return word;
    }
    // Reached only for a value outside the table, so a new enumerator needs its row there or its
    // word comes back empty.
    return {};
}

GoodsStatus goods_status_for(std::int64_t quantity) {
    if (quantity <= 0) return GoodsStatus::Out;
    if (quantity <= 2) return GoodsStatus::Low;
    return GoodsStatus::Available;
}

std::string_view good_status_for_quantity(std::int64_t quantity) {
    return goods_status_text(goods_status_for(quantity));
}

std::string goods_category_normalize(std::string_view category) {
    // Aliases are compared after trimming, so outer spaces don't hide one, but a doubled inner
    // space does.
    const std::string_view trimmed = trim_white_space(category);
    for (const auto& [alias, word] : kCategoryAliases) {
        if (trimmed == alias) return std::string(word);
    }
    return std::string(trimmed);
}

std::vector<std::string> search_tokens(std::string_view query) {
    return db::search_tokens(db::tv_norm_text(query));
}

std::optional<double> parse_price_filter(std::string_view text) {
    const std::string_view trimmed = trim_white_space(text);
    if (trimmed.empty()) return std::nullopt;
    std::string number(trimmed);
    for (char& c : number) {
        if (c == ',') c = '.';
    }
    // The grammar is checked first because from_chars would also take "inf" and "nan". As commas
    // are already points, "12,5" gives 12.5, while "1,234.5" has become "1.234.5" and is refused.
    if (!is_decimal_number(number)) return std::nullopt;
    // from_chars takes no leading '+'.
    std::string_view digits = number;
    // front() is valid because the check above guarantees a digit, and "+-5" was refused there, so
    // dropping the plus can't uncover a second sign.
    if (digits.front() == '+') digits.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                              std::chars_format::general);
    // A well-formed number can still fail here: "1e999" is out of range for a double and gives
    // nothing.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::string stock_audit_number(double value) {
    std::string text = json::format_double(value);
    // Only a final ".0" is cut, so "1500.0" becomes "1500" and "1499.5" stays.
    if (text.size() > 2 && text.ends_with(".0")) text.resize(text.size() - 2);
    return text;
}

std::optional<std::int64_t> checked_stock_add(std::int64_t stock, std::int64_t change) {
    return checked_add(stock, change);
}

}  // namespace tolvane::workspace

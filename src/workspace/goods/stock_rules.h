#pragma once

// The stock rules that goods and spare parts share: the stock status word
// of a quantity, the goods category words, the search tokens of the stock
// searches, the typed price bounds of the list filters, the numbers of the
// stock audit details, the checked stock change, and the reading of a
// stock record or filter record from a command argument (keys visited in
// ascending byte order).

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/decode.h"
#include "common/json.h"
#include "common/result.h"

namespace tolvane::workspace {

// ---------------------------------------------------------------------------
// Stock status words.

// The three stored stock status words, by quantity.
enum class GoodsStatus { Out, Low, Available };

// "نفد", "كمية منخفضة", "متوفر".
std::string_view goods_status_text(GoodsStatus status);

// The status of a quantity: Out at 0 or less, Low at 1 or 2, Available at 3
// or more.
GoodsStatus goods_status_for(std::int64_t quantity);

// The stored word of `goods_status_for(quantity)`.
std::string_view good_status_for_quantity(std::int64_t quantity);

// ---------------------------------------------------------------------------
// Goods categories.

// The category trimmed of Unicode white space, with its four alias forms
// ("هواتف", "لاب توب", "لاب" U+200C "توب", "كرت الشاشة") replaced by their
// stored words; any other text comes back trimmed. Never fails.
std::string goods_category_normalize(std::string_view category);

// ---------------------------------------------------------------------------
// Searches and filters.

// The search words of a stock search: the query folded with `tv_norm_text`,
// cut at every fold separator, empty pieces dropped, the first 8 kept.
std::vector<std::string> search_tokens(std::string_view query);

// A typed price bound: Unicode white space trimmed, every "," read as ".",
// then the whole text as a decimal number (optional sign, digits with an
// optional "." and fraction, optional exponent). Nothing for an empty
// text, any other text, or a value that is not finite.
std::optional<double> parse_price_filter(std::string_view text);

// ---------------------------------------------------------------------------
// Audit details and stock changes.

// A number of the stock audit details: the shortest decimal that reads back
// as the same double, never in exponent form, without a fraction when the
// value is whole (1500, 1499.5, -20).
std::string stock_audit_number(double value);

// Refusal of a stock change whose result leaves the 64-bit range; nothing
// is stored then.
inline constexpr std::string_view kStockQuantityOutOfRange =
    "Quantité hors limites : le stock dépasserait la plus grande valeur possible.";

// `stock + change` when it stays within the signed 64-bit range, else
// nothing.
std::optional<std::int64_t> checked_stock_add(std::int64_t stock, std::int64_t change);

// ---------------------------------------------------------------------------
// Reading a stock record from a command argument.

// A record by its wire description (`decode::Record<T>`), with the object's
// keys visited in ascending byte order (the last of a repeated key wins),
// so that of several wrongly typed values the one whose key comes first in
// byte order is reported, and a wrongly typed value before a missing key.
// The array form and every message are those of `decode::read_record`.
template <class T>
decode::Decoded<T> read_record_sorted(const json::Value& value) {
    if (!value.is_object()) return decode::read_record<T>(value, decode::Repeated::LastWins);
    json::Object members = value.as_object();
    std::stable_sort(
        members.begin(), members.end(),
        [](const json::Member& a, const json::Member& b) { return a.first < b.first; });
    // Of a run of one key, keep its last member (the stable sort kept them
    // in written order).
    json::Object kept;
    kept.reserve(members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i + 1 < members.size() && members[i + 1].first == members[i].first) continue;
        kept.push_back(std::move(members[i]));
    }
    return decode::read_record<T>(json::Value(std::move(kept)), decode::Repeated::LastWins);
}

}  // namespace tolvane::workspace

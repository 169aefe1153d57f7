/*
 * Scans the parts text of a repair into items and applies those items to stock or to a cost. The
 * stock walk and the cost sum both start from parse_parts_used, which cuts the text at each bar
 * and has read_piece turn each non-empty piece into one item, so both agree on what a text holds.
 * Stock then moves one item at a time through part_stock_adjust, which finds the part, checks the
 * new quantity and only then stores it. Nothing is kept between calls, and each adjustment starts
 * from the quantity the earlier ones left on the same connection.
 */
#include "workspace/repairs/repair_parts_used.h"

#include <array>
#include <limits>
#include <string>
#include <utility>

#include "common/text.h"
#include "common/try.h"
#include "workspace/goods/stock_rules.h"
#include "workspace/parts/parts_stock.h"

namespace tolvane::workspace {

namespace {

using db::Connection;

// A non-empty run of ASCII digits that fits the signed 64-bit range.
std::optional<std::int64_t> read_digits(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // The builtins report an overflow instead of wrapping, so digits beyond
        // 9223372036854775807 are refused rather than read as some other number.
        if (__builtin_mul_overflow(value, 10, &value) ||
            __builtin_add_overflow(value, c - '0', &value)) {
            return std::nullopt;
        }
    }
    return value;
}

// An optional "+" or "-" and digits, within the signed 64-bit range.
std::optional<std::int64_t> read_signed(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // Accumulated downwards so that the most negative value reads too.
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        if (__builtin_mul_overflow(value, 10, &value) ||
            __builtin_sub_overflow(value, c - '0', &value)) {
            return std::nullopt;
        }
    }
    if (negative) return value;
    // Without a minus sign, 9223372036854775808 has accumulated to the minimum, whose negation
    // does not fit the type; it must be refused before the negation below.
    if (value == std::numeric_limits<std::int64_t>::min()) return std::nullopt;
    return -value;
}

// The item that `separator` reads from a trimmed piece, if any.
std::optional<PartsUsedItem> read_with(std::string_view piece, std::string_view separator) {
    // The last separator counts, so a name may itself hold one: "Cable x2 x3" gives the name
    // "Cable x2" and the quantity 3.
    const std::size_t at = piece.rfind(separator);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view rest = trim_white_space(piece.substr(at + separator.size()));
    std::string_view quantity_text = rest;
    std::optional<std::int64_t> part_id;
    // For "Ecran x1#12" the rest is "1#12": "1" is the quantity and "12" the id. The first "#"
    // splits, so "1#2#3" keeps its quantity but gets no id, since "2#3" is not a number.
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        quantity_text = trim_white_space(rest.substr(0, hash));
        if (auto id = read_signed(trim_white_space(rest.substr(hash + 1))); id && *id > 0) {
            part_id = id;
        }
    }
    // No sign is accepted here: "Vis x-2" is not read by the separator and ends up as one item
    // named "Vis x-2", quantity 1.
    const std::optional<std::int64_t> quantity = read_digits(quantity_text);
    if (!quantity) return std::nullopt;
    const std::string_view name = trim_white_space(piece.substr(0, at));
    if (name.empty()) return std::nullopt;
    return PartsUsedItem{std::string(name), *quantity == 0 ? 1 : *quantity, part_id};
}

PartsUsedItem read_piece(std::string_view piece) {
    // The upper-case form is tried only when the lower-case one reads nothing. In "Vis x2 X3" the
    // text after " x" is "2 X3", not a number, so " X" reads it as "Vis x2", quantity 3.
    for (std::string_view separator : {std::string_view(" x"), std::string_view(" X")}) {
        if (auto item = read_with(piece, separator)) return std::move(*item);
    }
    return PartsUsedItem{std::string(piece), 1, std::nullopt};
}

}  // namespace

std::vector<PartsUsedItem> parse_parts_used(std::string_view text) {
    std::vector<PartsUsedItem> items;
    const std::string_view whole = trim_white_space(text);
    if (whole.empty() || whole == "-") return items;
    std::size_t start = 0;
    for (;;) {
        // After a trailing bar, start equals the length; substr accepts that position and gives an
        // empty piece, which is skipped.
        const std::size_t bar = whole.find('|', start);
        const std::string_view piece = trim_white_space(whole.substr(
            start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (!piece.empty()) items.push_back(read_piece(piece));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return items;
}

std::string parts_used_normalize(std::string_view text) {
    const std::string_view trimmed = trim_white_space(text);
    return trimmed.empty() ? std::string("-") : std::string(trimmed);
}

std::string parts_stock_short_message(std::string_view name, std::int64_t held,
                                      std::uint64_t asked) {
    return "Stock insuffisant pour la pièce « " + std::string(name) +
           " » : " + std::to_string(held) + " disponible(s), " + std::to_string(asked) +
           " demandé(s)";
}

Status<CommandError> part_stock_adjust(Connection& connection, std::string_view name,
                                       std::optional<std::int64_t> part_id, std::int64_t delta) {
    if (delta == 0) return Unit{};
    TV_TRY(found, part_stock_find(connection, name, part_id));
    if (!found) return Unit{};
    const PartStock part = *found;
    if (delta < 0) {
        // -delta without overflow, the most negative delta included.
        const std::uint64_t asked = static_cast<std::uint64_t>(-(delta + 1)) + 1;
        // The sign is tested before the cast, because a negative quantity cast to unsigned would
        // look large enough to cover the take.
        if (part.quantity < 0 || static_cast<std::uint64_t>(part.quantity) < asked) {
            return CommandError{
                parts_stock_short_message(trim_white_space(name), part.quantity, asked)};
        }
    }
    const std::optional<std::int64_t> quantity = checked_stock_add(part.quantity, delta);
    if (!quantity) return CommandError{std::string(kStockQuantityOutOfRange)};
    return part_quantity_set(connection, part.id, *quantity);
}

Status<CommandError> repair_parts_stock_sync(Connection& connection, std::string_view old_text,
                                             std::string_view new_text) {
    // Giving back first lets an edit reuse its own parts: with 0 in stock, changing "Ecran x2" to
    // "Ecran x1" goes 0, 2, 1, while changing it to "Ecran x3" is refused with 2 held. An empty or
    // "-" old text makes this a plain take.
    for (const PartsUsedItem& item : parse_parts_used(old_text)) {
        TV_CHECK(part_stock_adjust(connection, item.name, item.part_id, item.quantity));
    }
    for (const PartsUsedItem& item : parse_parts_used(new_text)) {
        // The negation cannot overflow, as a parsed quantity is at least 1.
        TV_CHECK(part_stock_adjust(connection, item.name, item.part_id, -item.quantity));
    }
    return Unit{};
}

Result<double, CommandError> repair_parts_cost(Connection& connection, std::string_view text) {
    double cost = 0;
    for (const PartsUsedItem& item : parse_parts_used(text)) {
        TV_TRY(price, part_buy_price_find(connection, item.name, item.part_id));
        if (price) cost += *price * static_cast<double>(item.quantity);
    }
    return cost;
}

}  // namespace tolvane::workspace

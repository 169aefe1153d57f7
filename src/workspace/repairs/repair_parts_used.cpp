#include "workspace/repairs/repair_parts_used.h"

#include <array>
#include <limits>
#include <string>
#include <utility>

#include "common/text.h"
#include "common/try.h"
#include "db/rows.h"
#include "workspace/goods/stock_rules.h"

namespace tolvane::workspace {

namespace {

using db::Connection;
using db::SqlValue;

constexpr std::string_view kPartByIdSql =
    "SELECT id, quantity FROM parts WHERE id = ?1 AND COALESCE(deleted_at, '') = ''";

constexpr std::string_view kPartByNameSql =
    "SELECT id, quantity FROM parts WHERE COALESCE(deleted_at, '') = '' "
    "AND lower(trim(name)) = ?1 ORDER BY id ASC LIMIT 1";

constexpr std::string_view kSetQuantitySql = "UPDATE parts SET quantity = ?1 WHERE id = ?2";

constexpr std::string_view kBuyPriceByIdSql =
    "SELECT buy_price FROM parts WHERE id = ?1 AND COALESCE(deleted_at, '') = ''";

constexpr std::string_view kBuyPriceByNameSql =
    "SELECT buy_price FROM parts WHERE COALESCE(deleted_at, '') = '' "
    "AND lower(trim(name)) = lower(trim(?1)) ORDER BY buy_price DESC LIMIT 1";

// A non-empty run of ASCII digits that fits the signed 64-bit range.
std::optional<std::int64_t> read_digits(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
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
    if (value == std::numeric_limits<std::int64_t>::min()) return std::nullopt;
    return -value;
}

// The item that `separator` reads from a trimmed piece, if any.
std::optional<PartsUsedItem> read_with(std::string_view piece, std::string_view separator) {
    const std::size_t at = piece.rfind(separator);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view rest = trim_white_space(piece.substr(at + separator.size()));
    std::string_view quantity_text = rest;
    std::optional<std::int64_t> part_id;
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        quantity_text = trim_white_space(rest.substr(0, hash));
        if (auto id = read_signed(trim_white_space(rest.substr(hash + 1))); id && *id > 0) {
            part_id = id;
        }
    }
    const std::optional<std::int64_t> quantity = read_digits(quantity_text);
    if (!quantity) return std::nullopt;
    const std::string_view name = trim_white_space(piece.substr(0, at));
    if (name.empty()) return std::nullopt;
    return PartsUsedItem{std::string(name), *quantity == 0 ? 1 : *quantity, part_id};
}

PartsUsedItem read_piece(std::string_view piece) {
    for (std::string_view separator : {std::string_view(" x"), std::string_view(" X")}) {
        if (auto item = read_with(piece, separator)) return std::move(*item);
    }
    return PartsUsedItem{std::string(piece), 1, std::nullopt};
}

struct StockRow {
    std::int64_t id = 0;
    std::int64_t quantity = 0;
};

db::DbResult<StockRow> read_stock_row(const db::Statement& row) {
    auto id = row.column_int64(0);
    if (!id) return std::move(id).error();
    auto quantity = row.column_int64(1);
    if (!quantity) return std::move(quantity).error();
    return StockRow{*id, *quantity};
}

// The live part an item names, if any.
Result<std::optional<StockRow>, CommandError> find_part(Connection& connection,
                                                        std::string_view name,
                                                        std::optional<std::int64_t> part_id) {
    if (part_id && *part_id > 0) {
        TV_TRY(stmt, lift(connection.prepare_cached(kPartByIdSql)));
        const SqlValue params[] = {*part_id};
        return lift(db::query_optional<StockRow>(stmt, params, &read_stock_row));
    }
    const std::string key = unicode_lower(trim_white_space(name));
    if (key.empty()) return std::optional<StockRow>{};
    TV_TRY(stmt, lift(connection.prepare_cached(kPartByNameSql)));
    const SqlValue params[] = {std::string_view(key)};
    return lift(db::query_optional<StockRow>(stmt, params, &read_stock_row));
}

// The buy price of the live part an item names, if any.
Result<std::optional<double>, CommandError> find_buy_price(Connection& connection,
                                                           const PartsUsedItem& item) {
    const auto read_price = [](const db::Statement& row) { return row.column_double(0); };
    if (item.part_id) {
        TV_TRY(stmt, lift(connection.prepare_cached(kBuyPriceByIdSql)));
        const SqlValue params[] = {*item.part_id};
        return lift(db::query_optional<double>(stmt, params, read_price));
    }
    const std::string_view name = trim_white_space(item.name);
    TV_TRY(stmt, lift(connection.prepare_cached(kBuyPriceByNameSql)));
    const SqlValue params[] = {name};
    return lift(db::query_optional<double>(stmt, params, read_price));
}

}  // namespace

std::vector<PartsUsedItem> parse_parts_used(std::string_view text) {
    std::vector<PartsUsedItem> items;
    const std::string_view whole = trim_white_space(text);
    if (whole.empty() || whole == "-") return items;
    std::size_t start = 0;
    for (;;) {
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
    TV_TRY(found, find_part(connection, name, part_id));
    if (!found) return Unit{};
    const StockRow part = *found;
    if (delta < 0) {
        // -delta without overflow, the most negative delta included.
        const std::uint64_t asked = static_cast<std::uint64_t>(-(delta + 1)) + 1;
        if (part.quantity < 0 || static_cast<std::uint64_t>(part.quantity) < asked) {
            return CommandError{
                parts_stock_short_message(trim_white_space(name), part.quantity, asked)};
        }
    }
    const std::optional<std::int64_t> quantity = checked_stock_add(part.quantity, delta);
    if (!quantity) return CommandError{std::string(kStockQuantityOutOfRange)};
    TV_TRY(update, lift(connection.prepare_cached(kSetQuantitySql)));
    const SqlValue params[] = {*quantity, part.id};
    TV_CHECK(lift(update.bind_all(params)));
    TV_CHECK(lift(update.execute()));
    return Unit{};
}

Status<CommandError> repair_parts_stock_sync(Connection& connection, std::string_view old_text,
                                             std::string_view new_text) {
    for (const PartsUsedItem& item : parse_parts_used(old_text)) {
        TV_CHECK(part_stock_adjust(connection, item.name, item.part_id, item.quantity));
    }
    for (const PartsUsedItem& item : parse_parts_used(new_text)) {
        TV_CHECK(part_stock_adjust(connection, item.name, item.part_id, -item.quantity));
    }
    return Unit{};
}

Result<double, CommandError> repair_parts_cost(Connection& connection, std::string_view text) {
    double cost = 0;
    for (const PartsUsedItem& item : parse_parts_used(text)) {
        TV_TRY(price, find_buy_price(connection, item));
        if (price) cost += *price * static_cast<double>(item.quantity);
    }
    return cost;
}

}  // namespace tolvane::workspace

#pragma once

// What the sales tests share: stock rows to sell from, a sale line built
// field by field, and the fixture pinned to 2024-06-12 11:00 UTC in CET-1.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "common/clock.h"
#include "support/scoped_time_zone.h"
#include "support/workspace_fixture.h"
#include "workspace/sales/sale_records.h"

namespace tolvane::workspace::sale_testing {

// A good of that stock and buy price; its id.
inline std::int64_t add_good(tolvane::testing::Workspace& ws, std::int64_t quantity,
                             double buy_price = 0, std::string status = "متوفر") {
    ws.exec(
        "INSERT INTO goods (product_name, brand, model, category, quantity, buy_price, "
        "sell_price, status, date) VALUES ('Phone', 'B', 'M', 'هواتف', " +
        std::to_string(quantity) + ", " + std::to_string(buy_price) + ", 0, '" + status +
        "', '2024-01-01')");
    return ws.query_int("SELECT MAX(id) FROM goods");
}

// A spare part of that stock and buy price; its id.
inline std::int64_t add_part(tolvane::testing::Workspace& ws, std::int64_t quantity,
                             double buy_price = 0) {
    ws.exec("INSERT INTO parts (name, quantity, buy_price) VALUES ('Screen', " +
            std::to_string(quantity) + ", " + std::to_string(buy_price) + ")");
    return ws.query_int("SELECT MAX(id) FROM parts");
}

// A new line of `quantity` x `unit_price`, total as the screen computes it.
inline SaleRowDto sale_line(std::int64_t quantity, double unit_price, std::string item = "Item") {
    SaleRowDto line;
    line.item = std::move(item);
    line.quantity = quantity;
    line.unit_price = unit_price;
    line.total = static_cast<double>(quantity) * unit_price;
    line.date = "2024-06-12";
    return line;
}

inline SaleRowDto sourced(SaleRowDto line, std::string kind, std::int64_t id) {
    line.source_kind = std::move(kind);
    line.source_id = id;
    return line;
}

// The line that closes a credit ticket.
inline SaleRowDto credit(SaleRowDto line, double debt, double paid, std::string description,
                         std::string customer = "Karim") {
    line.is_credit = true;
    line.finalize_pos_debt = true;
    line.pos_debt_amount = debt;
    line.pos_debt_paid_amount = paid;
    line.pos_debt_description = std::move(description);
    line.customer_name = std::move(customer);
    return line;
}

class SalesTest : public tolvane::testing::WorkspaceTest {
  protected:
    tolvane::testing::ScopedTimeZone zone_{"CET-1"};
    clock::ScopedClock pinned_{std::chrono::sys_days{std::chrono::year{2024} / 6 / 12} +
                               std::chrono::hours{11}};

    std::int64_t integer(const std::string& sql) { return workspace_.query_int(sql); }
    std::string text(const std::string& sql) { return workspace_.query_text(sql); }
    std::int64_t stock_of(std::string_view table, std::int64_t id) {
        return integer("SELECT quantity FROM " + std::string(table) +
                       " WHERE id = " + std::to_string(id));
    }
    std::string good_status(std::int64_t id) {
        return text("SELECT status FROM goods WHERE id = " + std::to_string(id));
    }
};

}  // namespace tolvane::workspace::sale_testing

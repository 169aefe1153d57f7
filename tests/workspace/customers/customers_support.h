/*
 * Inserts test rows with prepared statements directly into the tables, bypassing the code under
 * test, so a test can store padded phones or blank names exactly as given. The helpers share one
 * pattern: prepare, bind the values in parameter order, execute, and throw if a step fails, so a
 * broken setup stops the test instead of looking like a wrong result. Those that return an id read
 * it from the connection right after the insert. A payment needs the id of its repair, so the
 * repair is added first.
 */
#pragma once

// Rows of a customers test, stored straight into the real tables of a
// workspace: repairs, their payments, sales lines and register rows.

#include <cstdint>
#include <string>
#include <string_view>

#include "db/sqlite.h"
#include "support/workspace_fixture.h"

namespace tolvane::testing::customers {

// A live repair; returns its id.
inline std::int64_t add_repair(Workspace& w, std::string_view client, std::string_view phone,
                               std::string_view date, std::string_view device = "Galaxy",
                               std::string_view issue = "Écran", std::string_view price = "2500",
                               std::string_view status = "قيد الانتظار") {
    auto stmt = w.db().prepare(
        "INSERT INTO repairs (client, phone, device, issue, price, status, date) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    const db::SqlValue values[] = {client, phone, device, issue, price, status, date};
    // The checks short-circuit: nothing is bound to a statement that failed to prepare, and
    // nothing runs with values missing.
    if (!stmt || !stmt->bind_all(values) || !stmt->execute()) {
        throw std::runtime_error("add_repair failed");
    }
    // The connection remembers only its latest insert, so the id is read before anything else is
    // stored.
    return w.db().last_insert_rowid();
}

// An empty deleted_at stores a live payment; any other text marks it deleted.
inline void add_payment(Workspace& w, std::int64_t repair_id, double amount,
                        std::string_view deleted_at = "") {
    auto stmt = w.db().prepare(
        "INSERT INTO repair_payments (repair_id, amount, date, deleted_at) "
        "VALUES (?1, ?2, '2024-01-01', ?3)");
    const db::SqlValue values[] = {repair_id, amount, deleted_at};
    if (!stmt || !stmt->bind_all(values) || !stmt->execute()) {
        throw std::runtime_error("add_payment failed");
    }
}

// Callers name the fields they need, and C++ requires those names to follow the declaration order.
struct Sale {
    std::string_view name = "";
    std::string_view phone = "";
    std::string_view date = "";
    double total = 0.0;
    bool credit = false;
    std::string_view item = "Coque";
    std::int64_t quantity = 1;
    std::string_view source_kind = "good";
    std::int64_t debt_id = 0;
    std::int64_t down_payment_cash_id = 0;
};

// A live sales line; returns its id.
inline std::int64_t add_sale(Workspace& w, const Sale& sale) {
    // ?3 fills both unit_price and total, so the total is never multiplied: quantity 2 with total
    // 10 stores 10 in both columns.
    auto stmt = w.db().prepare(
        "INSERT INTO sales_register (item, quantity, unit_price, total, date, customer_name, "
        "customer_phone, is_credit, source_kind, pos_debt_id, pos_acompte_cash_id) "
        "VALUES (?1, ?2, ?3, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    const db::SqlValue values[] = {sale.item,
                                   sale.quantity,
                                   sale.total,
                                   sale.date,
                                   sale.name,
                                   sale.phone,
                                   std::int64_t{sale.credit ? 1 : 0},
                                   sale.source_kind,
                                   sale.debt_id,
                                   sale.down_payment_cash_id};
    if (!stmt || !stmt->bind_all(values) || !stmt->execute()) {
        throw std::runtime_error("add_sale failed");
    }
    return w.db().last_insert_rowid();
}

// A register row; returns its id.
inline std::int64_t add_registered(Workspace& w, std::string_view name, std::string_view phone,
                                   std::string_view created_at = "2024-03-01 08:00:00") {
    // The default created_at is a fixed moment, so dates read from the register do not depend on
    // the day of the run.
    auto stmt =
        w.db().prepare("INSERT INTO customers (name, phone, created_at) VALUES (?1, ?2, ?3)");
    const db::SqlValue values[] = {name, phone, created_at};
    if (!stmt || !stmt->bind_all(values) || !stmt->execute()) {
        throw std::runtime_error("add_registered failed");
    }
    return w.db().last_insert_rowid();
}

}  // namespace tolvane::testing::customers

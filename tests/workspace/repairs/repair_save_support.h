/*
 * Sends repairs through repair_upsert, the call the tests exercise, then reads the outcome with
 * plain SQL on the workspace database, independently of the reply. SetUp puts two parts on the
 * shelf and keeps their ids, which set_stock, stock and with_ids rely on, so they need it to have
 * run. A request from ticket becomes a stored record through saved, and the readers return short
 * texts or counts that a test can compare in one go.
 */
#pragma once

// What the repair save and status tests share: a workspace with two spare
// parts, a ticket to send, and readers of the stored repair, its payments,
// its debt and the stock.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "workspace/repairs/repair_records.h"
#include "workspace/repairs/repair_save.h"

#include "support/shared_rows.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace::repair_testing {

inline constexpr std::string_view kWaiting = "قيد الانتظار";
inline constexpr std::string_view kRepaired = "تم الإصلاح";
inline constexpr std::string_view kCancelled = "تم الإلغاء";

// A ticket as the repair form sends it for a new repair.
inline RepairDto ticket(std::string parts_used = "-", std::string deposit = "",
                        std::string_view status = kWaiting) {
    // The id is left alone, so sending this creates a repair. The price less what is paid gives
    // the debt: with a deposit of 1000 it is 4000.
    RepairDto r;
    r.client = "Karim";
    r.phone = "0550 12 34 56";
    r.device = "Galaxy S20";
    r.issue = "Ecran cassé";
    r.price = "5000";
    r.parts_used = std::move(parts_used);
    r.employee = "Nadir";
    r.status = std::string(status);
    r.date = "2025-03-14";
    r.barcode = "QX-12345678-321";
    r.deposit = std::move(deposit);
    r.deposit_payment_note = "Acompte (1er versement)";
    r.deposit_payment_method = "Espèces";
    return r;
}

class RepairWritesTest : public testing::WorkspaceTest {
  protected:
    void SetUp() override {
        // Two Ecran and one Nappe cost 2 x 1000 + 1 x 200 = 2200, the kind of figure the tests
        // expect in parts_cost_dzd.
        ecran_ = add_part("Ecran", 5, 1000);
        nappe_ = add_part("Nappe", 4, 200);
    }

    std::int64_t add_part(const std::string& name, std::int64_t quantity, double buy_price) {
        return testing::insert_part(workspace_, name, quantity, buy_price);
    }
    void set_stock(std::int64_t ecran, std::int64_t nappe) {
        // Writes the quantities directly and leaves alone the repairs that already hold parts, so
        // a loop can start each case from known counts.
        workspace_.exec("UPDATE parts SET quantity = " + std::to_string(ecran) +
                        " WHERE id = " + std::to_string(ecran_));
        workspace_.exec("UPDATE parts SET quantity = " + std::to_string(nappe) +
                        " WHERE id = " + std::to_string(nappe_));
    }
    // "ecran/nappe"
    std::string stock() {
        return workspace_.query_text(
            "SELECT (SELECT quantity FROM parts WHERE id = " + std::to_string(ecran_) +
            ") || '/' || (SELECT quantity FROM parts WHERE id = " + std::to_string(nappe_) + ")");
    }
    // "{E}" and "{N}" replaced by the two parts' ids.
    std::string with_ids(std::string text) const {
        using Mark = std::pair<std::string, std::int64_t>;
        for (const auto& [mark, id] : {Mark{"{E}", ecran_}, Mark{"{N}", nappe_}}) {
            // The search restarts at the beginning, and ends because an id is digits only and
            // cannot bring the mark back. With id 7, "Ecran x2#{E}" becomes "Ecran x2#7".
            for (std::size_t at; (at = text.find(mark)) != std::string::npos;) {
                text.replace(at, mark.size(), std::to_string(id));
            }
        }
        return text;
    }

    RepairDto saved(RepairDto repair) {
        auto reply = repair_upsert({}, std::move(repair));
        // Throws because a function that returns a value cannot use the fatal ASSERT macros; the
        // exception fails the test with the refusal's message.
        if (!reply) throw std::runtime_error("save: " + reply.error().message);
        return std::move(reply).value();
    }

    // The expression goes into the SQL as is, so it can join several columns. Soft-deleted rows
    // are read too, and a single NULL makes the whole joined text NULL.
    std::string column(std::int64_t id, std::string_view expression) {
        return workspace_.query_text("SELECT " + std::string(expression) +
                                     " FROM repairs WHERE id = " + std::to_string(id));
    }
    std::int64_t live_payments(std::int64_t id) {
        return workspace_.row_count("repair_payments",
                                    "repair_id = " + std::to_string(id) + " AND deleted_at = ''");
    }
    // The live payments "amount method note date" joined by " + ", oldest first.
    std::string payments(std::int64_t id) {
        // group_concat gives NULL over no rows, hence the COALESCE to an empty text.
        return workspace_.query_text(
            "SELECT COALESCE(group_concat(amount || ' ' || payment_method || ' ' || note || ' ' || "
            "date, ' + '), '') FROM (SELECT * FROM repair_payments WHERE repair_id = " +
            std::to_string(id) + " AND deleted_at = '' ORDER BY id)");
    }
    void add_payment(std::int64_t id, double amount) {
        workspace_.exec("INSERT INTO repair_payments (repair_id, amount, date) VALUES (" +
                        std::to_string(id) + ", " + std::to_string(amount) + ", '2025-03-15')");
    }
    // "amount status due" of the repair's live debt, or "none".
    std::string debt(std::int64_t id) {
        return workspace_.query_text(
            "SELECT COALESCE((SELECT amount || ' ' || status || ' ' || due_date FROM debts WHERE "
            "source_repair_id = " +
            std::to_string(id) + " AND deleted_at = ''), 'none')");
    }
    // Counts over all repairs of the workspace, not for one id.
    std::int64_t audits(std::string_view action) {
        return workspace_.row_count("audit_log",
                                    "entity = 'repair' AND action = '" + std::string(action) + "'");
    }
    std::string last_audit_details() {
        return workspace_.query_text(
            "SELECT details FROM audit_log WHERE entity = 'repair' ORDER BY id DESC LIMIT 1");
    }

    std::int64_t ecran_ = 0;
    std::int64_t nappe_ = 0;
};

}  // namespace tolvane::workspace::repair_testing

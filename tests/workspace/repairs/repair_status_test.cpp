// A repair's status change, cancellation and deletion on a real workspace:
// the status time and row version of a plain change, the cancellation that
// gives the parts back and withdraws the payments with its audit entry, the
// cancelled status left without restoring anything, the deletion refused
// while payments are live, and the rollback of everything when a later step
// fails.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

#include "common/clock.h"
#include "db/audit.h"
#include "workspace/goods/stock_rules.h"
#include "workspace/repairs/repair_status.h"

#include "repair_save_support.h"
#include "support/scoped_time_zone.h"

namespace tolvane::workspace {
namespace {

using namespace repair_testing;

class RepairStatusTest : public RepairWritesTest {
  protected:
    db::Connection& db() { return workspace_.db(); }
    // Folds both outcomes into one text, "ok" or the error message, so that a single EXPECT_EQ
    // checks either and prints the real message when it differs.
    std::string error_of(const Status<CommandError>& status) {
        return status ? std::string("ok") : status.error().message;
    }
};

TEST_F(RepairStatusTest, aPlainChangeStampsTheTimeAndRaisesTheRowVersion) {
    testing::ScopedTimeZone tz("UTC0");
    // 615 minutes after midnight is 10:15, and with the zone set to UTC the stored time carries no
    // offset.
    const auto moment =
        std::chrono::sys_days(std::chrono::year{2025} / 3 / 15) + std::chrono::minutes(615);
    clock::ScopedClock pinned(moment);
    // Formatted after the zone and the clock are set: the text depends on the local zone, and it
    // must equal what the command writes under the same settings.
    const std::string at = db::local_rfc3339(moment);

    struct Case {
        std::string label;
        std::string status;
        std::string stored;  // "status|status_changed_at|row_version"
    };
    // The same status sent again is still a change: it stamps the time and raises the version.
    // Blanks are trimmed, the no-break space included, and a text of blanks is stored as an empty
    // status. The command holds no fixed list of statuses, so free text passes.
    const Case cases[] = {
        {"the status it already has", std::string(kWaiting),
         std::string(kWaiting) + "|" + at + "|1"},
        {"a status with blanks around it", "  تم الإصلاح \u00a0", "تم الإصلاح|" + at + "|1"},
        {"an empty status", "  ", "|" + at + "|1"},
        {"any text", "Attente pièce", "Attente pièce|" + at + "|1"},
    };
    for (const Case& c : cases) {
        // Each case saves a ticket of its own, so the expected version is 1 every time and does
        // not grow with the loop.
        const RepairDto repair = saved(ticket(with_ids("Ecran x1#{E}")));
        // Taken after the save, which has itself removed a part from the stock. What is compared
        // below is the effect of the status change alone.
        const std::string stock_before = stock();
        auto reply = repair_status_update(db(), repair.id, c.status);
        ASSERT_TRUE(reply) << c.label << ": " << reply.error().message;
        EXPECT_EQ(column(repair.id, "status || '|' || status_changed_at || '|' || row_version"),
                  c.stored)
            << c.label;
        EXPECT_EQ(reply->status, column(repair.id, "status")) << c.label;
        EXPECT_EQ(reply->row_version, 1) << c.label;
        EXPECT_EQ(stock(), stock_before) << c.label;
    }
    // Plain changes leave no audit entry. The cancellations and deletions tested below do write
    // one.
    EXPECT_EQ(workspace_.row_count("audit_log"), 0);
}

TEST_F(RepairStatusTest, aPlainChangeFollowsTheDebt) {
    const RepairDto repair = saved(ticket("-", "2000"));
    EXPECT_EQ(debt(repair.id), "3000.0 مسدد جزئيا 2025-04-13");
    // Written straight to the table, so the debt still says 3000 although the 2000 paid now covers
    // the price. The status command has to work the balance out again, and as nothing is left to
    // pay the debt disappears.
    workspace_.exec("UPDATE repairs SET price = '2000' WHERE id = " + std::to_string(repair.id));
    ASSERT_TRUE(repair_status_update(db(), repair.id, std::string(kRepaired)));
    EXPECT_EQ(debt(repair.id), "none");
}

TEST_F(RepairStatusTest, cancellingGivesThePartsBackAndWithdrawsThePayments) {
    struct Case {
        std::string label;
        std::string status;  // sent to the status command
        std::string payments[2];
        std::string audit;  // "" for none
    };
    // The audit entry names the sum withdrawn: 1500 + 1000.5 gives 2500.5, written without padding
    // zeros. The second case shows that the status is trimmed before it is compared, as blanks
    // would otherwise turn the cancellation into a plain change. Without payments there is no
    // money to report and no entry.
    const Case cases[] = {
        {"payments of 1500 and 1000.5",
         std::string(kCancelled),
         {"1500", "1000.5"},
         "annulation : 2500.5 DA d'encaissements archives (a rendre au client)"},
        {"the cancelled word with blanks around it",
         " \u00a0تم الإلغاء ",
         {"0.25", ""},
         "annulation : 0.25 DA d'encaissements archives (a rendre au client)"},
        {"no payments", std::string(kCancelled), {"", ""}, ""},
    };
    for (const Case& c : cases) {
        set_stock(5, 4);
        const RepairDto repair = saved(ticket(with_ids("Ecran x2#{E} | Nappe x1")));
        for (const std::string& amount : c.payments) {
            if (!amount.empty()) add_payment(repair.id, std::stod(amount));
        }
        // Plants marks to tell the columns apart afterwards. The status time must still read
        // 'before', as a cancellation does not stamp it, and the deposit of 700 must be emptied.
        workspace_.exec(
            "UPDATE repairs SET status_changed_at = 'before', deposit = '700' "
            "WHERE id = " +
            std::to_string(repair.id));
        // Entries of earlier cases stay in the log, so the checks below compare against this count
        // and not against a fixed number.
        const std::int64_t audits_before = audits("cancel");
        ASSERT_EQ(stock(), "3/3") << c.label;

        auto reply = repair_status_update(db(), repair.id, c.status);
        ASSERT_TRUE(reply) << c.label << ": " << reply.error().message;
        // The ticket took 2 and 1 from 5/4, leaving 3/3. The cancellation adds the same amounts
        // back.
        EXPECT_EQ(stock(), "5/4") << c.label;
        EXPECT_EQ(live_payments(repair.id), 0) << c.label;
        // Price, status time and parts cost stay; deposit and parts go.
        EXPECT_EQ(column(repair.id,
                         "status || '|' || deposit || '|' || parts_used || '|' || "
                         "price || '|' || status_changed_at || '|' || parts_cost_dzd "
                         "|| '|' || row_version"),
                  std::string(kCancelled) + "||-|5000|before|2200.0|1")
            << c.label;
        EXPECT_EQ(debt(repair.id), "none") << c.label;
        EXPECT_EQ(audits("cancel"), audits_before + (c.audit.empty() ? 0 : 1)) << c.label;
        if (!c.audit.empty()) {
            EXPECT_EQ(last_audit_details(), c.audit) << c.label;
        }
        EXPECT_EQ(reply->status, std::string(kCancelled)) << c.label;

        // A second cancellation changes nothing.
        ASSERT_TRUE(repair_status_update(db(), repair.id, std::string(kCancelled)));
        // Giving the parts back twice would show 7/5. The version also stays at 1, so a repeated
        // cancellation is not even recorded as a change of the row, unlike a plain status sent
        // twice.
        EXPECT_EQ(column(repair.id, "row_version || ''"), "1") << c.label;
        EXPECT_EQ(stock(), "5/4") << c.label;
        EXPECT_EQ(audits("cancel"), audits_before + (c.audit.empty() ? 0 : 1)) << c.label;
    }
}

TEST_F(RepairStatusTest, leavingTheCancelledStatusRestoresNothing) {
    const RepairDto repair = saved(ticket(with_ids("Ecran x2#{E}"), "2000"));
    ASSERT_TRUE(repair_status_update(db(), repair.id, std::string(kCancelled)));
    auto reply = repair_status_update(db(), repair.id, std::string(kWaiting));
    ASSERT_TRUE(reply) << reply.error().message;
    // The cancellation replaced the parts text by "-", so the repair no longer says which parts it
    // used and going back to waiting has nothing to take. The stock stays full and the withdrawn
    // payment stays withdrawn.
    EXPECT_EQ(stock(), "5/4");
    EXPECT_EQ(reply->parts_used, "-");
    EXPECT_EQ(reply->deposit, "");
    EXPECT_EQ(live_payments(repair.id), 0);
    // The balance is the whole price again: a new debt.
    EXPECT_EQ(debt(repair.id), "5000.0 مفتوح 2025-04-13");
}

TEST_F(RepairStatusTest, deletionIsRefusedWhilePaymentsAreLive) {
    // The deposit of 1000 is stored as a payment of its own. With the 2000 added next, the refusal
    // counts 2 payments for 3000.
    const RepairDto repair = saved(ticket(with_ids("Ecran x2#{E}"), "1000"));
    add_payment(repair.id, 2000);
    const std::string before =
        column(repair.id, "deleted_at || '|' || row_version || '|' || parts_used");
    EXPECT_EQ(error_of(repair_delete(db(), repair.id)),
              "Cette fiche a 2 encaissement(s) pour 3000 DA. La supprimer retirerait cette somme "
              "de la caisse alors que l'argent a bien été reçu. Annulez la fiche, ou supprimez "
              "d'abord les paiements si la saisie était une erreur.");
    // The refusal comes before anything is written: the row keeps its version and its parts, the
    // stock stays at 3/4 and no audit entry appears.
    EXPECT_EQ(column(repair.id, "deleted_at || '|' || row_version || '|' || parts_used"), before);
    EXPECT_EQ(stock(), "3/4");
    // The payment added behind the save's back has not reached the debt.
    EXPECT_EQ(debt(repair.id), "4000.0 مسدد جزئيا 2025-04-13");
    EXPECT_EQ(audits("delete"), 0);

    // Its sum is written rounded to the cent.
    add_payment(repair.id, 0.005);
    // 3000 + 0.005 is written as 3000.01. The first 44 characters end right after that amount, and
    // they are plain ASCII, so cutting by bytes cannot split a letter.
    EXPECT_EQ(error_of(repair_delete(db(), repair.id)).substr(0, 44),
              "Cette fiche a 3 encaissement(s) pour 3000.01");
}

TEST_F(RepairStatusTest, deletionGivesThePartsBackOfALiveRepairOnly) {
    struct Case {
        std::string label;
        bool cancel_first;
        std::string stock_after;
    };
    // Both cases end at 5/4, but by different ways. The deletion itself returns the parts of the
    // waiting repair. Those of the cancelled one came back with the cancellation, and returning
    // them again would give 7/5.
    const Case cases[] = {
        {"a waiting repair without payments", false, "5/4"},
        {"a cancelled repair, its payments withdrawn", true, "5/4"},
    };
    for (const Case& c : cases) {
        set_stock(5, 4);
        // The deposit is given just to the ticket that is cancelled first, since the cancellation
        // withdraws the payment. On the waiting ticket it would make the deletion be refused.
        const RepairDto repair =
            saved(ticket(with_ids("Ecran x2#{E} | Nappe x1"), c.cancel_first ? "2000" : ""));
        if (c.cancel_first) {
            ASSERT_TRUE(repair_status_update(db(), repair.id, std::string(kCancelled)));
        }
        EXPECT_EQ(stock(), c.cancel_first ? "5/4" : "3/3") << c.label;
        const std::int64_t audits_before = audits("delete");

        EXPECT_EQ(error_of(repair_delete(db(), repair.id)), "ok") << c.label;
        EXPECT_EQ(stock(), c.stock_after) << c.label;
        EXPECT_NE(column(repair.id, "deleted_at"), "") << c.label;
        // The soft-deleted row keeps its parts text.
        EXPECT_EQ(column(repair.id, "parts_used"),
                  c.cancel_first ? "-" : with_ids("Ecran x2#{E} | Nappe x1"))
            << c.label;
        EXPECT_EQ(debt(repair.id), "none") << c.label;
        EXPECT_EQ(audits("delete"), audits_before + 1) << c.label;
        EXPECT_EQ(last_audit_details(), "") << c.label;

        // Gone for every later operation.
        EXPECT_EQ(error_of(repair_delete(db(), repair.id)), "Repair not found") << c.label;
        auto status = repair_status_update(db(), repair.id, std::string(kRepaired));
        ASSERT_FALSE(status) << c.label;
        EXPECT_EQ(status.error().message, "Repair not found") << c.label;
        auto cancel = repair_status_update(db(), repair.id, std::string(kCancelled));
        ASSERT_FALSE(cancel) << c.label;
        EXPECT_EQ(cancel.error().message, "Repair not found") << c.label;
        // The three refused commands above must not move the stock either: a cancellation that
        // returned the parts before looking for the live row would show here.
        EXPECT_EQ(stock(), c.stock_after) << c.label;
    }
}

TEST_F(RepairStatusTest, aFailingDebtWriteLeavesNothingOfTheChange) {
    const RepairDto repair = saved(ticket(with_ids("Ecran x2#{E}"), "2000"));
    ASSERT_EQ(stock(), "3/4");
    // The debt drifted from its repair, so that even a plain status change
    // has a debt to rewrite (a debt in line is left as it is).
    workspace_.exec("UPDATE debts SET amount = 1");
    // The trigger goes in after the amount was changed, as it would have refused that update too.
    // It stops updates of debts alone, and the debt is written after other steps, so the earlier
    // ones have to be rolled back.
    workspace_.exec(
        "CREATE TRIGGER refuse_debts BEFORE UPDATE ON debts "
        "BEGIN SELECT RAISE(ABORT, 'debts refused'); END");
    const std::string before =
        column(repair.id,
               "status || '|' || deposit || '|' || parts_used || '|' || row_version || '|' || "
               "status_changed_at || '|' || deleted_at");

    struct Case {
        std::string label;
        std::string status;  // empty: delete
    };
    const Case cases[] = {
        {"a cancellation", std::string(kCancelled)},
        {"a plain status change", std::string(kRepaired)},
        {"a cancelling save", ""},
    };
    // The cases share one repair. That works because each of them must leave the row, the stock
    // and the payment as they were, so a change left behind by one would also fail the next.
    for (const Case& c : cases) {
        std::string message;
        // An empty status takes the save path: the same ticket is sent again through repair_upsert
        // with the cancelled status.
        if (c.status.empty()) {
            RepairDto edit = repair;
            edit.status = std::string(kCancelled);
            auto reply = repair_upsert({}, edit);
            message = reply ? "ok" : reply.error().message;
        } else {
            auto reply = repair_status_update(db(), repair.id, c.status);
            message = reply ? "ok" : reply.error().message;
        }
        EXPECT_EQ(message, "debts refused") << c.label;
        EXPECT_EQ(column(repair.id,
                         "status || '|' || deposit || '|' || parts_used || '|' || "
                         "row_version || '|' || status_changed_at || '|' || "
                         "deleted_at"),
                  before)
            << c.label;
        // 3/4 means that the two screens given back inside the failed change were taken out again
        // by the rollback, and the payment is live again in the same way.
        EXPECT_EQ(stock(), "3/4") << c.label;
        EXPECT_EQ(live_payments(repair.id), 1) << c.label;
        EXPECT_EQ(audits("cancel"), 0) << c.label;
    }
    // A deletion (once the payment is gone) rolls back as well.
    workspace_.exec("UPDATE repair_payments SET deleted_at = 'x'");
    // With a live payment the deletion would be refused before it reaches the debt. Once the
    // payment is withdrawn, it gets as far as the trigger and has to undo its own steps.
    EXPECT_EQ(error_of(repair_delete(db(), repair.id)), "debts refused");
    EXPECT_EQ(column(repair.id, "deleted_at"), "");
    EXPECT_EQ(stock(), "3/4");
    EXPECT_EQ(audits("delete"), 0);
}

TEST_F(RepairStatusTest, aGiveBackBeyondTheQuantityRangeStoresNothing) {
    // The shelf is set to the largest 64-bit quantity while the repair holds one screen. Giving it
    // back would need 9223372036854775807 + 1, which does not fit.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const RepairDto repair = saved(ticket(with_ids("Ecran x1#{E}")));
    workspace_.exec("UPDATE parts SET quantity = " + std::to_string(kMax) +
                    " WHERE id = " + std::to_string(ecran_));
    const std::string stock_before = stock();
    const std::string row_columns =
        "status || '|' || parts_used || '|' || row_version || '|' || deleted_at";
    const std::string row_before = column(repair.id, row_columns);

    struct Case {
        std::string label;
        // "save" with the status, "status" with the status, or "delete".
        std::string how;
        std::string_view status;
    };
    // These are the four ways by which a part returns to the stock. Each must report the range
    // error and leave the row alone, so one repair serves them all.
    const Case cases[] = {
        {"an edit that drops the part", "save", kWaiting},
        {"a cancelling save", "save", kCancelled},
        {"a cancellation", "status", kCancelled},
        {"a deletion", "delete", ""},
    };
    for (const Case& c : cases) {
        std::string message;
        if (c.how == "save") {
            RepairDto edit = repair;
            edit.parts_used = "-";
            edit.status = std::string(c.status);
            auto reply = repair_upsert({}, edit);
            message = reply ? "ok" : reply.error().message;
        } else if (c.how == "status") {
            auto reply = repair_status_update(db(), repair.id, std::string(c.status));
            message = reply ? "ok" : reply.error().message;
        } else {
            message = error_of(repair_delete(db(), repair.id));
        }
        EXPECT_EQ(message, kStockQuantityOutOfRange) << c.label;
        EXPECT_EQ(stock(), stock_before) << c.label;
        EXPECT_EQ(column(repair.id, row_columns), row_before) << c.label;
    }
}

}  // namespace
}  // namespace tolvane::workspace

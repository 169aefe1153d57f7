// The repair save on a real workspace: the amount check before the
// workspace is opened, the spare parts taken and given back on each of its
// paths, the refusals that leave everything as it was (row-version conflict
// against a missing repair, short stock), the first payment from the
// deposit and the rule that keeps a withdrawn one from coming back, the
// stored forms and the audit entry of an edit, and the due date of the
// mirrored debt for any estimated duration.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "common/clock.h"
#include "common/text.h"
#include "db/audit.h"
#include "workspace/repairs/repair_lists.h"
#include "workspace/repairs/repair_save.h"
#include "workspace/repairs/repair_status.h"

#include "repair_save_support.h"
#include "support/scoped_time_zone.h"

namespace tolvane::workspace {
namespace {

using namespace repair_testing;

// After cleaning, the text may be empty, or hold an optional minus, at least one digit and at most
// one separator, with or without digits behind it. So "1500." passes, while ",5" has no leading
// digit and "1.500,00" has two separators.
TEST(RepairAmountText, acceptsDigitsWithOneSeparatorOnly) {
    const std::string refusal = " n'est pas un montant valide : n'utilisez que des chiffres.";
    struct Case {
        std::string text;
        std::string result;  // "ok" or the message
    };
    const Case cases[] = {
        {"", "ok"},
        {"  \u00a0", "ok"},
        {"1 500", "ok"},
        {"1500,50", "ok"},
        {"٣٠٠٠", "ok"},
        {"۱۲.۵", "ok"},
        {"-200", "ok"},
        {"1500.", "ok"},
        {"1'500", "ok"},
        {"1\u202f500\u00a0", "ok"},
        {"1.500,00", "Le prix « 1.500,00 »" + refusal},
        {",5", "Le prix « ,5 »" + refusal},
        {"-.5", "Le prix « -.5 »" + refusal},
        {"12a", "Le prix « 12a »" + refusal},
        {"-", "Le prix « - »" + refusal},
        {"--5", "Le prix « --5 »" + refusal},
        {"5-", "Le prix « 5- »" + refusal},
        {"+5", "Le prix « +5 »" + refusal},
        {"1e3", "Le prix « 1e3 »" + refusal},
        {"0", "ok"},
        {"-0,5", "ok"},
        {".", "Le prix « . »" + refusal},
        {"1,", "ok"},
        // Only blanks, no-break spaces and apostrophes are dropped: a tab,
        // an Arabic thousands separator or a typographic apostrophe stays.
        {"1\t500", "Le prix « 1\t500 »" + refusal},
        {"١٬٥٠٠", "Le prix « ١٬٥٠٠ »" + refusal},
        {"1’500", "Le prix « 1’500 »" + refusal},
        // The message shows the text trimmed but as typed, before cleaning.
        {"  ١ 500,0,0 ", "Le prix « ١ 500,0,0 »" + refusal},
    };
    for (const Case& c : cases) {
        // Success is turned into "ok" so that one comparison covers both outcomes, and a wrong
        // message fails just as a wrong verdict does.
        auto checked = validate_amount_text(c.text, kPriceLabel);
        EXPECT_EQ(checked ? std::string("ok") : checked.error().message, c.result) << c.text;
    }
}

TEST(RepairUpsert, checksTheAmountsBeforeOpeningTheWorkspace) {
    // A data folder without any database: an opening would fail.
    testing::DataFolder folder;
    const std::string refusal = " n'est pas un montant valide : n'utilisez que des chiffres.";
    struct Case {
        std::string price;
        std::string deposit;
        std::string message;
    };
    // Both amounts are wrong in the first case and the price is the one reported, so it is checked
    // first. The second case shows the deposit trimmed in its message.
    const Case cases[] = {
        {"12a", "x", "Le prix « 12a »" + refusal},
        {"1500", " 2.000,5 ", "L'acompte « 2.000,5 »" + refusal},
    };
    for (const Case& c : cases) {
        RepairDto repair = ticket();
        repair.price = c.price;
        repair.deposit = c.deposit;
        auto reply = repair_upsert({}, repair);
        ASSERT_FALSE(reply) << c.price;
        EXPECT_EQ(reply.error().message, c.message);
    }
    // Valid amounts reach the opening, which fails here.
    auto reply = repair_upsert({}, ticket());
    ASSERT_FALSE(reply);
    // The absence of the amount message shows that the failure came from a later step than the
    // check.
    EXPECT_EQ(reply.error().message.find("n'est pas un montant"), std::string::npos);
    // A failed opening must not leave a new database file behind.
    EXPECT_FALSE(std::filesystem::exists(folder.database_path()));
}

// Adds nothing to the shared fixture; it gives these tests their own suite name.
class RepairSaveTest : public RepairWritesTest {};

// Whatever came before, the stock must end at 5/4 less what the repair now holds. An edit from two
// Ecran to one Ecran and two Nappe goes from 3/4 to 4/2: the old parts come back and the new ones
// are taken. A cancelled repair holds nothing, so it ends at 5/4.
TEST_F(RepairSaveTest, movesTheStockOnEachPath) {
    struct Before {
        std::string parts;
        std::string deposit;
        std::string_view status = kWaiting;
        // Cancelled afterwards through the status command.
        bool then_cancelled = false;
    };
    struct Case {
        std::string label;
        std::optional<Before> before;  // none: a new repair
        std::string_view status;
        std::string parts;
        std::string deposit;
        std::string stock;
        // "status|parts_used|deposit|parts_cost_dzd"
        std::string stored;
        std::string payments;
    };
    const std::string acompte = " Espèces Acompte (1er versement) 2025-03-14";
    // Costs follow the buy prices: one Ecran and two Nappe make 1000 + 2 x 200 = 1400. Nappe is
    // written without an id and still moves its stock. A repair saved as cancelled stores "-", an
    // empty deposit and no cost, whatever parts and deposit were sent.
    const Case cases[] = {
        {"new repair", std::nullopt, kWaiting, "Ecran x2#{E} | Nappe x1", "2000", "3/3",
         "قيد الانتظار|Ecran x2#{E} | Nappe x1|2000|2200.0", "2000.0" + acompte},
        {"new cancelled repair", std::nullopt, " تم الإلغاء ", "Ecran x2#{E}", "2000", "5/4",
         "تم الإلغاء|-||0.0", ""},
        {"edit", Before{"Ecran x2#{E}", ""}, kWaiting, " Ecran x1#{E} | Nappe x2 ", "", "4/2",
         "قيد الانتظار|Ecran x1#{E} | Nappe x2||1400.0", ""},
        {"edit with the parts unchanged", Before{"Ecran x2#{E} | Nappe x1", ""}, kRepaired,
         "Ecran x2#{E} | Nappe x1", "", "3/3", "تم الإصلاح|Ecran x2#{E} | Nappe x1||2200.0", ""},
        {"edit to no parts", Before{"Ecran x2#{E} | Nappe x1", ""}, kWaiting, "  ", "", "5/4",
         "قيد الانتظار|-||0.0", ""},
        {"cancelling edit", Before{"Ecran x2#{E} | Nappe x1", "2000"}, kCancelled, "Nappe x1",
         "2000", "5/4", "تم الإلغاء|-||0.0", ""},
        {"edit leaving the cancelled status", Before{"Ecran x2#{E}", "2000", kWaiting, true},
         kRepaired, "Ecran x1#{E}", "1500", "4/4", "تم الإصلاح|Ecran x1#{E}|1500|1000.0",
         "1500.0" + acompte},
        {"cancelled repair saved cancelled again", Before{"Ecran x2#{E}", "", kCancelled},
         kCancelled, "Ecran x3#{E}", "900", "5/4", "تم الإلغاء|-||0.0", ""},
    };
    for (const Case& c : cases) {
        // Repairs of earlier cases stay in the tables, some still holding parts, so the counts are
        // set back by hand. The row and payment readers go by repair id and are not disturbed.
        set_stock(5, 4);
        RepairDto repair = ticket();
        if (c.before) {
            repair = saved(ticket(with_ids(c.before->parts), c.before->deposit, c.before->status));
            if (c.before->then_cancelled) {
                auto cancelled =
                    repair_status_update(workspace_.db(), repair.id, std::string(kCancelled));
                ASSERT_TRUE(cancelled) << c.label << ": " << cancelled.error().message;
                // Carry on from the record the cancellation returned: its row version is the
                // current one, and an edit that does not cancel is refused on a stale version.
                repair = *cancelled;
            }
        }
        repair.status = std::string(c.status);
        repair.parts_used = with_ids(c.parts);
        repair.deposit = c.deposit;
        // A saved record comes back with these two fields empty, so they are filled in again for
        // the payment the edit may create.
        repair.deposit_payment_note = "Acompte (1er versement)";
        repair.deposit_payment_method = "Espèces";
        auto reply = repair_upsert({}, repair);
        ASSERT_TRUE(reply) << c.label << ": " << reply.error().message;
        const std::int64_t id = reply->id;
        EXPECT_EQ(stock(), c.stock) << c.label;
        EXPECT_EQ(column(id,
                         "status || '|' || parts_used || '|' || deposit || '|' || "
                         "parts_cost_dzd"),
                  with_ids(c.stored))
            << c.label;
        EXPECT_EQ(payments(id), c.payments) << c.label;
        // The reply is the row as stored, without the deposit payment fields.
        EXPECT_EQ(reply->parts_used, column(id, "parts_used")) << c.label;
        EXPECT_EQ(reply->deposit_payment_note, "") << c.label;
        EXPECT_EQ(reply->deposit_payment_method, "") << c.label;
    }
}

// Each case first stores a repair holding one Ecran, so the stock stands at 4/4. The values
// compared afterwards are read once the case's SQL has run and before the save is sent, so a
// difference can only come from the refused save.
TEST_F(RepairSaveTest, refusalsLeaveStockRowPaymentsAndDebtAsTheyWere) {
    const std::string conflict =
        "Cette fiche a été modifiée par un autre poste. Rechargez la liste puis réessayez.";
    const std::string short_ecran =
        "Stock insuffisant pour la pièce « Ecran » : 5 disponible(s), 9 demandé(s)";
    struct Case {
        std::string label;
        // Applied to the stored repair (parts "Ecran x1#{E}", deposit 2000
        // paid) before the save is sent.
        std::string sql;
        std::int64_t id_offset;  // added to the id sent
        std::string_view status;
        std::string parts;
        std::string message;
    };
    // An edit asking for nine Ecran is told 5 are available, though 4 are on the shelf: the one it
    // already holds counts as returned. A new repair holds nothing and sees 4. In the edit, Nappe
    // is listed first and has enough stock, so taking it must not survive the refusal over Ecran.
    const Case cases[] = {
        {"a stale row version", "UPDATE repairs SET row_version = row_version + 1 WHERE id = ?", 0,
         kWaiting, "Nappe x3", conflict},
        {"a soft-deleted repair", "UPDATE repairs SET deleted_at = 'x' WHERE id = ?", 0, kWaiting,
         "Nappe x3", "Repair not found"},
        {"an unknown id", "", 1000, kWaiting, "Nappe x3", "Repair not found"},
        {"a cancelling edit of a soft-deleted repair",
         "UPDATE repairs SET deleted_at = 'x' WHERE id = ?", 0, kCancelled, "-",
         "Repair not found"},
        {"more parts than the stock holds", "", 0, kWaiting, "Nappe x1 | Ecran x9#{E}",
         short_ecran},
        {"a new repair needing more than the stock holds", "", 0, kWaiting, "Ecran x9#{E}",
         "Stock insuffisant pour la pièce « Ecran » : 4 disponible(s), 9 "
         "demandé(s)"},
    };
    for (const Case& c : cases) {
        set_stock(5, 4);
        RepairDto repair = saved(ticket(with_ids("Ecran x1#{E}"), "2000"));
        const std::string id = std::to_string(repair.id);
        // Swaps the final "?" for the id, so each statement must end with that mark.
        if (!c.sql.empty()) workspace_.exec(c.sql.substr(0, c.sql.size() - 1) + id);
        const std::string row_before = column(repair.id, "row_version || deleted_at");
        const std::string stock_before = stock();
        const std::int64_t repairs_before = workspace_.row_count("repairs");
        const std::string debt_before = debt(repair.id);

        // The label decides which case sends id 0, the mark of a new repair, so its opening words
        // matter.
        const bool is_new = c.label.starts_with("a new repair");
        repair.id = is_new ? 0 : repair.id + c.id_offset;
        repair.status = std::string(c.status);
        repair.parts_used = with_ids(c.parts);
        // Differs from the 2000 already stored and paid, so the refused save also carries a
        // changed deposit.
        repair.deposit = "4000";
        auto reply = repair_upsert({}, repair);
        ASSERT_FALSE(reply) << c.label;
        EXPECT_EQ(reply.error().message, c.message) << c.label;

        EXPECT_EQ(stock(), stock_before) << c.label;
        EXPECT_EQ(workspace_.row_count("repairs"), repairs_before) << c.label;
        // repair.id may have been changed above, so the checks use the id kept from the first
        // save.
        EXPECT_EQ(column(std::stoll(id), "row_version || deleted_at"), row_before) << c.label;
        EXPECT_EQ(payments(std::stoll(id)), "2000.0 Espèces Acompte (1er versement) 2025-03-14")
            << c.label;
        EXPECT_EQ(debt(std::stoll(id)), debt_before) << c.label;
    }
}

// The message depends on a look at the row itself: a live one means the version sent was out of
// date, while a deleted or unknown one reads as missing.
TEST_F(RepairSaveTest, conflictOrMissingTellsALiveRepairFromAGoneOne) {
    const RepairDto live = saved(ticket());
    const RepairDto deleted = saved(ticket());
    workspace_.exec("UPDATE repairs SET deleted_at = 'x' WHERE id = " + std::to_string(deleted.id));
    struct Case {
        std::string label;
        std::int64_t id;
        std::string message;
    };
    const Case cases[] = {
        {"a live repair: its row version differed", live.id, std::string(kRepairConflict)},
        {"a soft-deleted repair", deleted.id, "Repair not found"},
        {"an id that never existed", live.id + 100, "Repair not found"},
        {"id 0", 0, "Repair not found"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(repair_conflict_or_missing(workspace_.db(), c.id).message, c.message) << c.label;
    }
    // A probe that cannot run is not taken for a missing repair.
    workspace_.exec("ALTER TABLE repairs RENAME TO repairs_moved");
    // Comes last because the cases above need the table under its own name. The database's own
    // error text must come through.
    EXPECT_EQ(repair_conflict_or_missing(workspace_.db(), live.id).message,
              "no such table: repairs");
}

TEST_F(RepairSaveTest, aCancellingEditAppliesWhateverTheRowVersion) {
    RepairDto repair = saved(ticket(with_ids("Ecran x2#{E}"), "2000"));
    // A new repair is stored at version 0, so 41 cannot match; an ordinary edit would be refused
    // here as a conflict.
    repair.row_version = 41;
    repair.status = std::string(kCancelled);
    repair.price = "9999";
    repair.client = "  Karim B. ";
    // The list sent is ignored: the two Ecran taken at creation come back, from 3/4 to 5/4, and
    // this single one is not deducted.
    repair.parts_used = with_ids("Ecran x1#{E}");
    auto reply = repair_upsert({}, repair);
    ASSERT_TRUE(reply) << reply.error().message;
    EXPECT_EQ(stock(), "5/4");
    // The stored price stays; the cancellation and the descriptive update
    // each raise the row version.
    EXPECT_EQ(column(repair.id,
                     "price || '|' || client || '|' || row_version || '|' || "
                     "parts_cost_dzd"),
              "5000|Karim B.|2|0.0");
    // The cancellation withdraws the deposit payment, and no debt stays live.
    EXPECT_EQ(live_payments(repair.id), 0);
    EXPECT_EQ(debt(repair.id), "none");
    // Only the cancellation's own audit entry.
    EXPECT_EQ(audits("cancel"), 1);
    EXPECT_EQ(audits("update"), 0);
}

// The amount is taken without its sign and rounded to a whole dinar: "0,5" becomes 1 and is paid,
// "0,4" becomes 0 and is not, and "-500" pays 500.
TEST_F(RepairSaveTest, aNewRepairPaysItsDepositWhenItReadsAsOneDinarOrMore) {
    testing::ScopedTimeZone tz("UTC0");
    // 23:00 on 2 June in UTC is already 3 June in zones an hour or more ahead, so the empty-date
    // case needs the time zone pinned along with the clock.
    clock::ScopedClock pinned(std::chrono::sys_days(std::chrono::year{2025} / 6 / 2) +
                              std::chrono::hours(23));
    struct Case {
        std::string deposit;
        std::string method;
        std::string date;
        std::string payments;
    };
    // An empty method falls back to نقدي, and a repair date that includes a time gives a payment
    // dated with the day alone.
    const Case cases[] = {
        {"2000", "", "2025-03-14 09:30", "2000.0 نقدي Acompte 2025-03-14"},
        {"2000", " Cash ", "2025-03-14", "2000.0 Cash Acompte 2025-03-14"},
        {"0", "", "2025-03-14", ""},
        {"", "", "2025-03-14", ""},
        {"0,4", "", "2025-03-14", ""},
        {"0,5", "", "2025-03-14", "1.0 نقدي Acompte 2025-03-14"},
        {"-500", "", "2025-03-14", "500.0 نقدي Acompte 2025-03-14"},
        {" 1 500 ", "", "2025-03-14", "1500.0 نقدي Acompte 2025-03-14"},
        // An empty repair date dates the payment today.
        {"700", "", "  ", "700.0 نقدي Acompte 2025-06-02"},
    };
    for (const Case& c : cases) {
        RepairDto repair = ticket("-", c.deposit);
        repair.deposit_payment_note = " Acompte ";
        repair.deposit_payment_method = c.method;
        repair.date = c.date;
        const RepairDto reply = saved(repair);
        EXPECT_EQ(payments(reply.id), c.payments) << c.deposit;
        // The repair keeps the deposit as typed, apart from the outer blanks: "1 500" stays that
        // way while the payment holds 1500.0.
        EXPECT_EQ(reply.deposit, std::string(trim_white_space(c.deposit))) << c.deposit;
    }
}

// An edit creates a payment only if the trimmed deposit text differs from the stored one, the
// deposit reads as one dinar or more, and next to nothing is already paid. Without the first
// condition, re-sending a record whose payment was withdrawn would bring that payment back.
TEST_F(RepairSaveTest, anEditPaysOnlyADepositTypedAnewWhileNothingIsPaid) {
    struct Case {
        std::string label;
        std::string stored_deposit;
        // Applied before the edit: "withdraw" the deposit payment, or add a
        // payment of that amount.
        bool withdraw = false;
        double extra_payment = 0;
        std::string sent_deposit;
        std::string_view sent_status = kWaiting;
        // "count sum" of the live payments after the edit.
        std::string after;
        // Cancelled through the status command before the edit.
        bool cancel_first = false;
    };
    // With 2000 stored and its payment withdrawn, sending 2000 back gives "0 0" and sending 2500
    // gives "1 2500.0". With 0.5 already paid, a deposit of 1000 is added to it: two payments,
    // 1000.5 together.
    const Case cases[] = {
        // The cancellation withdrew the payment and emptied the stored
        // deposit: the same deposit text sent again is a new first payment.
        {"leaving the cancelled status with the former deposit", "2000", false, 0, "2000", kWaiting,
         "1 2000.0", true},
        {"leaving the cancelled status without a deposit", "2000", false, 0, "0", kRepaired, "0 0",
         true},
        {"the stored deposit sent back after its payment was withdrawn", "2000", true, 0, "2000",
         kWaiting, "0 0"},
        {"the same with blanks around it", "2000", true, 0, " 2000 ", kWaiting, "0 0"},
        {"the status-change fallback resending the stored record", "2000", true, 0, "2000",
         kRepaired, "0 0"},
        {"a deposit typed anew with nothing paid", "2000", true, 0, "2500", kWaiting, "1 2500.0"},
        {"a deposit added to a ticket without one", "", false, 0, "2000", kWaiting, "1 2000.0"},
        {"a new deposit while 3000 is paid", "", false, 3000, "5000", kWaiting, "1 3000.0"},
        {"a new deposit while the paid deposit is live", "2000", false, 0, "2500", kWaiting,
         "1 2000.0"},
        {"0.5 paid counts as nothing paid", "", false, 0.5, "1000", kWaiting, "2 1000.5"},
        {"a deposit reading as 0", "", false, 0, "0,4", kWaiting, "0 0"},
    };
    for (const Case& c : cases) {
        const RepairDto stored = saved(ticket("-", c.stored_deposit));
        if (c.cancel_first) {
            ASSERT_TRUE(repair_status_update(workspace_.db(), stored.id, std::string(kCancelled)))
                << c.label;
        }
        // Only the payment is marked here; the repair keeps its deposit text. A cancellation also
        // empties that text, which is why the same 2000 then counts as new.
        if (c.withdraw) {
            workspace_.exec("UPDATE repair_payments SET deleted_at = 'x' WHERE repair_id = " +
                            std::to_string(stored.id));
        }
        if (c.extra_payment > 0) add_payment(stored.id, c.extra_payment);
        // What the screen re-sends is the record as read back.
        auto read = repair_load_by_id(workspace_.db(), stored.id);
        ASSERT_TRUE(read) << c.label;
        // Read after the steps above, so the row version is the current one and the edit is not
        // refused as a conflict.
        RepairDto edit = *read;
        edit.deposit = c.sent_deposit;
        edit.status = std::string(c.sent_status);
        edit.deposit_payment_note = "Acompte";
        saved(edit);
        // SUM gives NULL when no live payment is left; COALESCE turns it into 0, so the text reads
        // "0 0".
        EXPECT_EQ(workspace_.query_text("SELECT COUNT(*) || ' ' || COALESCE(SUM(amount), 0) FROM "
                                        "repair_payments WHERE deleted_at = '' AND repair_id = " +
                                        std::to_string(stored.id)),
                  c.after)
            << c.label;
    }
}

TEST_F(RepairSaveTest, anEditStoresTrimmedValuesAndKeepsTheStatusTimeOfAnUnchangedStatus) {
    testing::ScopedTimeZone tz("UTC0");
    const auto first =
        std::chrono::sys_days(std::chrono::year{2025} / 3 / 14) + std::chrono::hours(9);
    // The clock stands still through all the saves, so the stored status time can be compared
    // exactly.
    clock::ScopedClock pinned(first);

    RepairDto repair = ticket();
    repair.client = "\u00a0 Karim ";
    repair.price = " 1 500 ";
    repair.notes = " fragile\n";
    repair.estimated_duration_days = -3;
    repair.acc_charger = true;
    repair.acc_box = true;
    repair = saved(repair);
    // The five accessory flags print as digits side by side, so charger and box alone give 10001.
    // The status time ends the text and is empty as long as no edit has changed the status.
    const std::string stored_columns =
        "client || '|' || price || '|' || notes || '|' || estimated_duration_days || '|' || "
        "acc_charger || acc_case || acc_sim || acc_sd || acc_box || '|' || row_version || '|' || "
        "status_changed_at";
    // The negative duration is stored as 0, while the blank inside "1 500" stays.
    EXPECT_EQ(column(repair.id, stored_columns), "Karim|1 500|fragile|0|10001|0|");
    EXPECT_EQ(audits("update"), 0);

    struct Step {
        std::string status;
        std::string stored;
        std::string audit;
    };
    const std::string at = db::local_rfc3339(first);
    // Blanks around the status do not make it a new one: the first step raises the row version but
    // leaves the time empty. The second step changes the status and records the time.
    const Step steps[] = {
        {" قيد الانتظار ", "Karim|1 500|fragile|0|10001|1|",
         "prix=1 500 acompte= statut=قيد الانتظار"},
        {"تم الإصلاح", "Karim|1 500|fragile|0|10001|2|" + at,
         "prix=1 500 acompte= statut=تم الإصلاح"},
    };
    for (const Step& step : steps) {
        repair.status = step.status;
        // The previous reply holds the corrected 0, so the negative value is sent again to cover
        // the edit path.
        repair.estimated_duration_days = -3;
        // Each reply feeds the next step, which needs its row version.
        repair = saved(repair);
        EXPECT_EQ(column(repair.id, stored_columns), step.stored) << step.status;
        EXPECT_EQ(last_audit_details(), step.audit) << step.status;
    }
    // Creation writes no "update" entry, so the count is one per step.
    EXPECT_EQ(audits("update"), 2);
}

// Days count from the repair date, 2025-03-14, not from today: 7 gives 21 March. With 0 the debt
// is due 30 days later, on 13 April.
TEST_F(RepairSaveTest, theDebtIsDueAfterTheEstimatedDaysAndNeverPastTheLastDate) {
    struct Case {
        std::int64_t days;
        std::string debt;
    };
    // 2914000 days are nearly 8000 years and would pass the year 9999, so the date stops at
    // 9999-12-31. The largest 64-bit value must reach the same cap without overflowing on the way.
    const Case cases[] = {
        {0, "5000.0 مفتوح 2025-04-13"},
        {7, "5000.0 مفتوح 2025-03-21"},
        {2914000, "5000.0 مفتوح 9999-12-31"},
        {std::numeric_limits<std::int64_t>::max(), "5000.0 مفتوح 9999-12-31"},
    };
    for (const Case& c : cases) {
        RepairDto repair = ticket();
        repair.estimated_duration_days = c.days;
        const RepairDto reply = saved(repair);
        EXPECT_EQ(reply.estimated_duration_days, c.days);
        EXPECT_EQ(debt(reply.id), c.debt) << c.days;
        // The edit path computes it alike.
        RepairDto edit = reply;
        // A deposit typed where none was stored creates the first payment, leaving a debt of 5000
        // - 1000 = 4000.
        edit.deposit = "1000";
        const RepairDto edited = saved(edit);
        EXPECT_EQ(debt(edited.id).substr(0, 4), "4000") << c.days;
        // The last ten characters are the due date, which must match the one set at creation.
        EXPECT_EQ(debt(edited.id).substr(debt(edited.id).size() - 10),
                  c.debt.substr(c.debt.size() - 10))
            << c.days;
    }
}

// The reply has to be read back before the commit; read afterwards, the same failure would report
// an error for a repair that is already stored.
TEST_F(RepairSaveTest, aReplyThatCannotBeReadStoresNothing) {
    // Only the read-back of the reply reads `color`: a stored blob fails it
    // after every write of the save has run.
    workspace_.exec(
        "CREATE TRIGGER spoil_color AFTER INSERT ON repairs "
        "BEGIN UPDATE repairs SET color = X'00' WHERE id = NEW.id; END");
    auto reply = repair_upsert({}, ticket(with_ids("Ecran x2#{E}"), "2000"));
    ASSERT_FALSE(reply);
    EXPECT_NE(reply.error().message.find("Invalid column type Blob"), std::string::npos)
        << reply.error().message;
    // A retry must not give the shop a second ticket: the first one was
    // rolled back with its stock, payment and debt.
    EXPECT_EQ(workspace_.row_count("repairs"), 0);
    // The two Ecran the save had taken are back on the shelf.
    EXPECT_EQ(stock(), "5/4");
    EXPECT_EQ(workspace_.row_count("repair_payments"), 0);
    EXPECT_EQ(workspace_.row_count("debts"), 0);
}

}  // namespace
}  // namespace tolvane::workspace

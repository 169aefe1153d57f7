// Repair payments on a real workspace: the readers of the two argument
// records with their refusals, the amount rule, the add, edit and
// withdrawal with the debt they keep in line and their audit entries, a
// failing debt step that leaves nothing stored, the paid map and its list,
// the snapshot's 4000 / 600 cut, and the writes that the save and the
// cancellation make on the table.

#include "workspace/repairs/repair_payments.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "common/encode.h"
#include "common/json.h"
#include "support/scoped_time_zone.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// Throws on malformed JSON because a GoogleTest ASSERT needs a void function and this one returns
// a value. A typo in a test literal therefore shows up as a parse error and is not mistaken for a
// refusal by a record reader.
json::Value parsed(std::string_view text) {
    auto value = json::parse(text);
    if (!value) throw std::runtime_error(value.error().message);
    return std::move(value).value();
}

// ---------------------------------------------------------------------------
// Readers.

TEST(RepairPaymentReaders, readObjectsAndArrays) {
    // The array form fills the fields by position. With three of six elements given, the three
    // trailing texts fall back to empty, and the integer 1500 is accepted where a double is
    // expected.
    auto insert = decode::read<RepairPaymentInsert>(parsed(R"([7, 1500, "2025-03-14"])"));
    ASSERT_TRUE(insert.ok()) << insert.error().message;
    EXPECT_EQ(insert->repair_id, 7);
    EXPECT_EQ(insert->amount, 1500.0);
    EXPECT_EQ(insert->date, "2025-03-14");
    // Joining the three optional texts lets one comparison cover them all, since the result is
    // empty just when each part is.
    EXPECT_EQ(insert->note + insert->payment_method + insert->payment_account, "");

    // A date of "d" passes because the reader checks types and presence, not the form of a date.
    // The amount rule is likewise left to the commands, not to this step.
    auto full =
        decode::read<RepairPaymentInsert>(parsed(R"([7, 0.01, "d", "n", "Virement", "CCP 12"])"));
    ASSERT_TRUE(full.ok()) << full.error().message;
    EXPECT_EQ(full->payment_account, "CCP 12");

    // An edit cannot move a payment: a repair key is not one of its own.
    auto update = decode::read<RepairPaymentUpdate>(
        parsed(R"({"repairId": 99, "id": 3, "amount": 250.5, "date": "d", "extra": null})"));
    ASSERT_TRUE(update.ok()) << update.error().message;
    // The `repairId` of 99 and the null `extra` are both unknown keys to this reader, so they are
    // skipped along with their values. A null under a known text key would be refused, as the next
    // test shows.
    EXPECT_EQ(update->id, 3);
    EXPECT_EQ(update->amount, 250.5);
    EXPECT_EQ(update->note, "");
}

TEST(RepairPaymentReaders, refusals) {
    // One JSON text goes through both readers. Most objects carry `repairId` and `id` together, so
    // each reader finds its own key and skips the other one, and both reach the fault under test.
    struct Case {
        std::string_view json;
        std::string_view insert_message;
        std::string_view update_message;
    };
    // Optional texts may be absent but not null, and numbers are not converted from strings or
    // fractions. The integer 9223372036854775808 is one above the highest signed 64-bit value. For
    // arrays, two elements stop short of the required date, while seven are one more than the
    // record's six fields, which gives a differently worded refusal.
    const Case cases[] = {
        {R"({"amount": 1, "date": "d"})", "missing field `repairId`", "missing field `id`"},
        {R"({"repairId": 1, "id": 1, "date": "d"})", "missing field `amount`",
         "missing field `amount`"},
        {R"({"repairId": 1, "id": 1, "amount": 1})", "missing field `date`",
         "missing field `date`"},
        {R"({"repairId": 1, "id": 1, "amount": 1, "date": "d", "note": null})",
         "invalid type: null, expected a string", "invalid type: null, expected a string"},
        {R"({"repairId": 1, "id": 1, "amount": 1, "date": "d", "paymentMethod": null})",
         "invalid type: null, expected a string", "invalid type: null, expected a string"},
        {R"({"repairId": 1, "id": 1, "amount": "1500", "date": "d"})",
         "invalid type: string \"1500\", expected f64",
         "invalid type: string \"1500\", expected f64"},
        {R"({"repairId": 1.5, "id": 1.5, "amount": 1, "date": "d"})",
         "invalid type: floating point `1.5`, expected i64",
         "invalid type: floating point `1.5`, expected i64"},
        {R"({"repairId": 9223372036854775808, "id": 9223372036854775808, "amount": 1, "date": "d"})",
         "invalid value: integer `9223372036854775808`, expected i64",
         "invalid value: integer `9223372036854775808`, expected i64"},
        {R"({"repairId": 1, "id": 1, "amount": 1, "amount": 2, "date": "d"})",
         "duplicate field `amount`", "duplicate field `amount`"},
        {R"([7, 1500])", "invalid length 2, expected struct RepairPaymentInsert with 6 elements",
         "invalid length 2, expected struct RepairPaymentUpdate with 6 elements"},
        {R"([7, 1500, "d", "", "", "", ""])", "invalid length 7, expected fewer elements in array",
         "invalid length 7, expected fewer elements in array"},
        {R"("7")", "invalid type: string \"7\", expected struct RepairPaymentInsert",
         "invalid type: string \"7\", expected struct RepairPaymentUpdate"},
    };
    // ASSERT_FALSE comes before the message is read because a successful result holds no error to
    // look at. Streaming the JSON names the failing case, as the loop gives no other hint.
    for (const Case& c : cases) {
        auto insert = decode::read<RepairPaymentInsert>(parsed(c.json));
        ASSERT_FALSE(insert.ok()) << c.json;
        EXPECT_EQ(insert.error().message, c.insert_message) << c.json;
        auto update = decode::read<RepairPaymentUpdate>(parsed(c.json));
        ASSERT_FALSE(update.ok()) << c.json;
        EXPECT_EQ(update.error().message, c.update_message) << c.json;
    }
}

// The output is compared as whole text, so key order and number form are part of the contract. A
// whole double is written as 1500.0, and an empty account is written as an empty string instead of
// being left out.
TEST(RepairPaymentRecords, writtenWithTheirKeysInOrder) {
    const RepairPaymentRecord record{4, 7, 1500, "2025-03-14", "n", "Ali", "نقدي", ""};
    EXPECT_EQ(
        json::write(encode::to_value(record)),
        R"({"id":4,"repairId":7,"amount":1500.0,"date":"2025-03-14","note":"n","repairClient":"Ali","paymentMethod":"نقدي","paymentAccount":""})");
    EXPECT_EQ(json::write(encode::to_value(RepairPaidTotal{7, 0.5})),
              R"({"repairId":7,"totalPaid":0.5})");
}

// Rounding goes to two decimals and then drops the trailing zeros: 1250.456 becomes 1250.46, and
// 2500.5 stays 2500.5 without a padded zero. 0.125 is exact in binary, so its result of 0.13 shows
// that a tie rounds away from zero.
TEST(RepairAmountText, roundedToTheCentWithoutTrailingZeros) {
    struct Case {
        double amount;
        std::string_view text;
    };
    // The 1e15 case rules out exponent notation, which default stream formatting would produce.
    // NaN and infinity have no digits to print and come out as "0".
    const Case cases[] = {
        {1500, "1500"},
        {2500.5, "2500.5"},
        {1250.456, "1250.46"},
        {0.25, "0.25"},
        {0.125, "0.13"},
        {-3.5, "-3.5"},
        {1e15, "1000000000000000"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {std::numeric_limits<double>::infinity(), "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(repair_amount_text(c.amount), c.text) << c.amount;
}

// ---------------------------------------------------------------------------
// Commands and services on a workspace.

class RepairPaymentsTest : public testing::WorkspaceTest {
  protected:
    // The POSIX zone "CET-1" is one hour ahead of UTC and has no summer time rule. The pinned
    // second is 09:26:53 UTC, so stamps made in these tests read 2025-03-14T10:26:53+01:00 on any
    // machine.
    RepairPaymentsTest()
        : tz_("CET-1"), pinned_(std::chrono::system_clock::from_time_t(1741944413)) {}

    // Inserts a ticket directly in SQL, so no debt or payment comes with it. An id of 0 leaves the
    // key to SQLite; a positive one is written as given. The price and status are spliced between
    // single quotes, so they must not contain one.
    std::int64_t repair(std::string_view price = "5000", std::string_view status = "قيد الانتظار",
                        std::int64_t id = 0) {
        workspace_.exec("INSERT INTO repairs (" + std::string(id > 0 ? "id, " : "") +
                        "client, phone, device, issue, price, status, date) VALUES (" +
                        (id > 0 ? std::to_string(id) + ", " : std::string()) +
                        "'Ali', '0550', 'iPhone', 'Écran', '" + std::string(price) + "', '" +
                        std::string(status) + "', '2025-03-01')");
        // Covers both branches, since SQLite reports the row id whether it was chosen or given. It
        // must be read before another insert on this connection replaces it.
        return workspace_.db().last_insert_rowid();
    }

    // Goes through the real add command, so the debt is brought in line as well. A refusal is
    // thrown to stop the test at its setup, before later checks run on a payment that does not
    // exist.
    RepairPaymentRecord add(std::int64_t repair_id, double amount, std::string method = "") {
        RepairPaymentInsert payload{repair_id, amount, "2025-03-14", "", std::move(method), ""};
        auto added = repair_payment_add({}, payload);
        if (!added) throw std::runtime_error(added.error().message);
        return *added;
    }

    // Returns what is still owed on a repair. No live debt row counts as 0, while a query that
    // yields no amount gives -1, a value that none of the expected debts can equal.
    double live_debt(std::int64_t repair_id) {
        const std::string where =
            "deleted_at = '' AND source_repair_id = " + std::to_string(repair_id);
        if (workspace_.row_count("debts", where) == 0) return 0;
        auto stmt = workspace_.db().prepare("SELECT amount FROM debts WHERE " + where);
        auto amount = db::query_double(*stmt, {});
        return amount ? *amount : -1;
    }

    // An empty `deleted_at` marks a live payment; a withdrawn one keeps its row with a stamp
    // there. Counts taken without this filter therefore include withdrawn rows.
    std::int64_t live_payments() {
        return workspace_.row_count("repair_payments", "deleted_at = ''");
    }

  private:
    testing::ScopedTimeZone tz_;
    clock::ScopedClock pinned_;
};

// Payment 1 does not exist when the edit is tried. Getting the amount message instead of "Payment
// not found" shows that the amount is checked before the payment is looked up.
TEST_F(RepairPaymentsTest, amountRuleComesBeforeAnything) {
    const std::int64_t id = repair();
    // Zero of either sign, negatives and the non-finite values are all refused. NaN needs its own
    // case because any ordered comparison with it is false, so a plain `amount <= 0` test would
    // let it through.
    const double amounts[] = {0.0,
                              -0.0,
                              -5.0,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    for (double amount : amounts) {
        auto added = repair_payment_add({}, {id, amount, "2025-03-14", "", "", ""});
        ASSERT_FALSE(added.ok()) << amount;
        EXPECT_EQ(added.error().message, "Invalid payment amount");
        auto edited = repair_payment_update({}, {1, amount, "2025-03-14", "", "", ""});
        ASSERT_FALSE(edited.ok()) << amount;
        EXPECT_EQ(edited.error().message, "Invalid payment amount");
    }
    EXPECT_EQ(workspace_.row_count("repair_payments"), 0);
    // The smallest whole cent is accepted, so the rule is strictly "above zero" with no higher
    // minimum.
    EXPECT_DOUBLE_EQ(add(id, 0.01).amount, 0.01);
}

TEST_F(RepairPaymentsTest, addStoresTrimmedTextsAndKeepsTheDebtInLine) {
    const std::int64_t id = repair("5000");
    // Every text has outer spaces to show the trimming. The method is made of spaces alone, so it
    // is empty once trimmed and takes the default word, which the JSON below shows.
    auto added = repair_payment_add({}, {id, 1500, " 2025-03-14 ", " Acompte ", "  ", " CCP "});
    ASSERT_TRUE(added.ok()) << added.error().message;
    EXPECT_EQ(
        json::write(encode::to_value(*added)),
        R"({"id":)" + std::to_string(added->id) + R"(,"repairId":)" + std::to_string(id) +
            R"(,"amount":1500.0,"date":"2025-03-14","note":"Acompte","repairClient":"Ali","paymentMethod":"نقدي","paymentAccount":"CCP"})");
    // The query needs no filter because the table holds a single row at this point. The stamp
    // carries the pinned local time with its offset, separately from the payment date given by the
    // caller.
    EXPECT_EQ(workspace_.query_text("SELECT recorded_at FROM repair_payments"),
              "2025-03-14T10:26:53+01:00");
    // The debt is the price less the live payments: 5000 - 1500 = 3500 here, then 3500 - 100 =
    // 3400 after the second payment.
    EXPECT_DOUBLE_EQ(live_debt(id), 3500.0);

    EXPECT_EQ(add(id, 100, " Virement ").payment_method, "Virement");
    EXPECT_DOUBLE_EQ(live_debt(id), 3400.0);
    // Leaving a transaction open would make later writes on this connection part of it, so a
    // successful add has to close its own.
    EXPECT_FALSE(workspace_.db().in_transaction());
}

TEST_F(RepairPaymentsTest, addNeedsALiveRepairInAnyStatus) {
    // The cancelled ticket is still a live row, since status and deletion are separate things. The
    // refusal below depends on `deleted_at` alone.
    const std::int64_t cancelled = repair("5000", "تم الإلغاء");
    const std::int64_t deleted = repair();
    workspace_.exec("UPDATE repairs SET deleted_at = 'x' WHERE id = " + std::to_string(deleted));
    // A deleted repair and an id that was not inserted give the same message, so a caller cannot
    // tell the two apart.
    for (std::int64_t id : {deleted, deleted + 50}) {
        auto added = repair_payment_add({}, {id, 100, "2025-03-14", "", "", ""});
        ASSERT_FALSE(added.ok()) << id;
        EXPECT_EQ(added.error().message, "Repair not found");
    }
    EXPECT_EQ(workspace_.row_count("repair_payments"), 0);
    EXPECT_EQ(add(cancelled, 100).repair_id, cancelled);
    // A cancelled repair carries no debt.
    EXPECT_EQ(workspace_.row_count("debts", "deleted_at = ''"), 0);
}

TEST_F(RepairPaymentsTest, aFailingDebtStepLeavesNoPaymentStored) {
    const std::int64_t id = repair();
    // This payment is made while the debt step still works. It gives the edit and the withdrawal
    // below a valid target, so their failure can come only from the debt.
    const RepairPaymentRecord first = add(id, 1000);
    // A column the debt mirror cannot read makes its step fail.
    workspace_.exec("UPDATE repairs SET estimated_duration_days = 'x'");

    auto added = repair_payment_add({}, {id, 500, "2025-03-14", "", "", ""});
    ASSERT_FALSE(added.ok());
    EXPECT_NE(added.error().message.find("Invalid column type"), std::string::npos);
    // The amount and date both differ from the stored 1000 and 2025-03-14. If the edit were kept
    // despite the failing step, the row check below would no longer match.
    auto edited = repair_payment_update({}, {first.id, 700, "2025-03-15", "", "", ""});
    ASSERT_FALSE(edited.ok());
    auto withdrawn = repair_payment_delete(workspace_.db(), first.id);
    ASSERT_FALSE(withdrawn.ok());

    // This count has no `deleted_at` filter, so it would also catch a failed add that had been
    // marked withdrawn instead of rolled back.
    EXPECT_EQ(workspace_.row_count("repair_payments"), 1);
    EXPECT_EQ(workspace_.row_count("repair_payments",
                                   "amount = 1000 AND date = '2025-03-14' AND deleted_at = ''"),
              1);
    // The payment, its debt and its audit entry stand or fall together: an entry left here would
    // report an edit or a withdrawal that did not happen.
    EXPECT_EQ(workspace_.row_count("audit_log"), 0);
}

TEST_F(RepairPaymentsTest, editKeepsTheRepairAndTheRecordingMoment) {
    const std::int64_t id = repair("5000");
    const RepairPaymentRecord payment = add(id, 1000);
    const std::string recorded_at =
        workspace_.query_text("SELECT recorded_at FROM repair_payments");

    // Moves the clock on to 2025-03-15 01:53:20 local time. Without this, an edit that rewrote
    // `recorded_at` would write the same text again and the comparison would pass.
    clock::ScopedClock later(std::chrono::system_clock::from_time_t(1742000000));
    auto edited =
        repair_payment_update({}, {payment.id, 2500.25, " 2025-03-15", " fix ", " Chèque ", ""});
    ASSERT_TRUE(edited.ok()) << edited.error().message;
    // The edit payload has no repair field, so the repair in the returned record has to come from
    // the stored payment.
    EXPECT_EQ(edited->repair_id, id);
    EXPECT_EQ(edited->amount, 2500.25);
    EXPECT_EQ(edited->date, "2025-03-15");
    EXPECT_EQ(edited->note, "fix");
    EXPECT_EQ(edited->payment_method, "Chèque");
    EXPECT_EQ(workspace_.query_text("SELECT recorded_at FROM repair_payments"), recorded_at);
    // The old amount is replaced and not added to: 5000 - 2500.25 = 2499.75. Counting both
    // versions of the payment would leave 1499.75.
    EXPECT_DOUBLE_EQ(live_debt(id), 2499.75);
    // An edit leaves its audit details empty, unlike a withdrawal, which spells out the sum. The
    // entry is keyed by the payment id, not by the repair id.
    EXPECT_EQ(workspace_.row_count("audit_log",
                                   "action = 'update' AND entity = 'repair_payment' "
                                   "AND details = '' AND entity_id = " +
                                       std::to_string(payment.id)),
              1);
}

TEST_F(RepairPaymentsTest, withdrawnOrUnknownPaymentsAreNotFound) {
    const std::int64_t id = repair();
    const RepairPaymentRecord payment = add(id, 1000);
    ASSERT_TRUE(repair_payment_delete(workspace_.db(), payment.id).ok());

    // The first target exists but is withdrawn, the second has no row. Both are refused alike, so
    // a payment cannot be withdrawn twice or changed after its withdrawal.
    for (std::int64_t target : {payment.id, payment.id + 10}) {
        auto edited = repair_payment_update({}, {target, 10, "d", "", "", ""});
        ASSERT_FALSE(edited.ok());
        EXPECT_EQ(edited.error().message, "Payment not found");
        auto withdrawn = repair_payment_delete(workspace_.db(), target);
        ASSERT_FALSE(withdrawn.ok());
        EXPECT_EQ(withdrawn.error().message, "Payment not found");
    }
    // The single entry belongs to the successful withdrawal. It also shows that an add writes no
    // audit entry, and that the refused calls wrote none.
    EXPECT_EQ(workspace_.row_count("audit_log"), 1);
    // The withdrawn row is still there with its original 1000, so a withdrawal marks the row
    // without erasing it and the refused edit to 10 changed nothing.
    EXPECT_EQ(workspace_.row_count("repair_payments", "amount = 1000"), 1);
}

TEST_F(RepairPaymentsTest, withdrawalAuditsTheSumTakenOutOfTheTill) {
    // The id is fixed at 42 because the audit text quotes it. The price is far above each payment,
    // so a debt remains to be measured on every pass.
    const std::int64_t id = repair("100000", "قيد الانتظار", 42);
    struct Case {
        double amount;
        std::string_view details;
    };
    const Case cases[] = {
        {1500, "1500 DA retires de la caisse (fiche 42)"},
        {1250.456, "1250.46 DA retires de la caisse (fiche 42)"},
        {1250.5, "1250.5 DA retires de la caisse (fiche 42)"},
    };
    // Each pass withdraws what it added, so the next one starts from the full debt again. New
    // payments get new ids, which lets the audit entry be found by `entity_id`.
    for (const Case& c : cases) {
        const RepairPaymentRecord payment = add(id, c.amount);
        const double owed_before = live_debt(id);
        ASSERT_TRUE(repair_payment_delete(workspace_.db(), payment.id).ok());
        EXPECT_EQ(workspace_.query_text("SELECT details FROM audit_log WHERE entity_id = " +
                                        std::to_string(payment.id)),
                  c.details);
        EXPECT_EQ(workspace_.query_text("SELECT deleted_at FROM repair_payments WHERE id = " +
                                        std::to_string(payment.id)),
                  "2025-03-14T10:26:53+01:00");
        // The audit text is rounded but the debt is not. For 1250.456 the debt goes from 98749.544
        // back to 100000, while a debt kept at the cent would miss by 0.004.
        EXPECT_DOUBLE_EQ(live_debt(id), owed_before + c.amount);
    }
    EXPECT_EQ(workspace_.row_count("audit_log", "action = 'delete' AND entity = 'repair_payment'"),
              3);
}

TEST_F(RepairPaymentsTest, paidMapCountsLivePaymentsOfAnyRepairUnrounded) {
    // With no payments the list is an empty success, not an error, so callers need no special case
    // for a new workspace.
    auto empty = repair_payment_totals_list(workspace_.db());
    ASSERT_TRUE(empty.ok()) << empty.error().message;
    EXPECT_TRUE(empty->empty());

    const std::int64_t a = repair();
    const std::int64_t b = repair();
    const std::int64_t c = repair();
    // Repair `b` is paid before `a`, so the list check further down, which expects `a` first,
    // shows that the order follows the repair id and not the moment of payment.
    add(b, 0.1);
    add(b, 0.2);
    add(a, 700);
    const RepairPaymentRecord gone = add(c, 50);
    ASSERT_TRUE(repair_payment_delete(workspace_.db(), gone.id).ok());
    // A deleted repair's payments still count.
    workspace_.exec("UPDATE repairs SET deleted_at = 'x' WHERE id = " + std::to_string(a));

    auto paid = repair_paid_totals(workspace_.db());
    ASSERT_TRUE(paid.ok()) << paid.error().message;
    EXPECT_EQ(paid->size(), 2u);
    EXPECT_EQ(paid->at(a), 700.0);
    // The comparison is exact on purpose. In binary, 0.1 + 0.2 is 0.30000000000000004, and
    // rounding to the cent inside the sum would give 0.3 and fail here.
    EXPECT_EQ(paid->at(b), 0.1 + 0.2);
    // The only payment of `c` was withdrawn, so it has no entry at all. Code reading the map must
    // take a missing key as nothing paid, because `at` would throw.
    EXPECT_EQ(paid->count(c), 0u);

    auto totals = repair_payment_totals_list(workspace_.db());
    ASSERT_TRUE(totals.ok()) << totals.error().message;
    EXPECT_EQ(json::write(encode::to_value(*totals)),
              R"([{"repairId":)" + std::to_string(a) + R"(,"totalPaid":700.0},{"repairId":)" +
                  std::to_string(b) + R"(,"totalPaid":0.30000000000000004}])");

    // The single-repair sum answers 0 for the same repair that the map leaves out, so here the
    // absence of live payments is an ordinary value.
    auto sum = repair_paid_sum(workspace_.db(), c);
    ASSERT_TRUE(sum.ok());
    EXPECT_EQ(*sum, 0.0);
    auto tally = repair_payment_tally(workspace_.db(), b);
    ASSERT_TRUE(tally.ok());
    EXPECT_EQ(tally->count, 2);
    EXPECT_EQ(tally->sum, 0.1 + 0.2);
}

TEST_F(RepairPaymentsTest, snapshotListHoldsAllUpTo4000ThenThe600Newest) {
    const std::int64_t id = repair();
    // One withdrawn payment that must never be listed.
    workspace_.exec("INSERT INTO repair_payments (repair_id, amount, date, deleted_at) VALUES (" +
                    std::to_string(id) + ", 1, 'd', 'x')");
    // Inserts n rows with one recursive statement, which is far quicker than n calls. The amounts
    // run from 1 to n, and n must be at least 1 because the first row is produced before the limit
    // is tested. All dates are equal, so they cannot decide the order.
    const auto insert_payments = [&](int n) {
        workspace_.exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(n) + ") INSERT INTO repair_payments (repair_id, amount, date) SELECT " +
            std::to_string(id) + ", i, '2025-03-14' FROM n");
    };
    insert_payments(4000);
    const std::int64_t newest = workspace_.query_int("SELECT MAX(id) FROM repair_payments");

    // The caller passes the count of live payments. At exactly 4000 the full list comes back,
    // newest id first, and the withdrawn row inserted earlier would have made it 4001.
    auto all = repair_payment_records_list(workspace_.db(), live_payments());
    ASSERT_TRUE(all.ok()) << all.error().message;
    ASSERT_EQ(all->size(), 4000u);
    EXPECT_EQ(all->front().id, newest);
    EXPECT_EQ(all->back().id, newest - 3999);
    EXPECT_EQ(all->front().repair_client, "Ali");

    // One more payment crosses the limit: at 4001 the list drops to 600 entries and not to 4000.
    // It then runs from newest + 1 down to newest - 598.
    insert_payments(1);
    auto capped = repair_payment_records_list(workspace_.db(), live_payments());
    ASSERT_TRUE(capped.ok()) << capped.error().message;
    ASSERT_EQ(capped->size(), 600u);
    EXPECT_EQ(capped->front().id, newest + 1);
    EXPECT_EQ(capped->back().id, newest + 1 - 599);
}

TEST_F(RepairPaymentsTest, recordsNameTheClientOfADeletedOrMissingRepair) {
    const std::int64_t id = repair();
    add(id, 100);
    workspace_.exec("UPDATE repairs SET deleted_at = 'x'");
    workspace_.exec("PRAGMA foreign_keys = OFF");
    workspace_.exec("INSERT INTO repair_payments (repair_id, amount, date) VALUES (999, 5, 'd')");
    auto list = repair_payment_records_list(workspace_.db(), live_payments());
    ASSERT_TRUE(list.ok()) << list.error().message;
    ASSERT_EQ(list->size(), 2u);
    // The newest payment comes first, so index 0 is the orphan. It stays in the list with an empty
    // client, while a deleted repair still lends its name; an inner join or a filter on live
    // repairs would lose one of them.
    EXPECT_EQ((*list)[0].repair_client, "");
    EXPECT_EQ((*list)[0].repair_id, 999);
    EXPECT_EQ((*list)[1].repair_client, "Ali");
}

TEST_F(RepairPaymentsTest, depositPaymentIsDatedFromTheRepairDay) {
    const std::int64_t id = repair();
    struct Case {
        std::string_view repair_date;
        std::string_view method;
        std::string_view date;
        std::string_view stored_method;
    };
    // The date is the first ten characters of the trimmed repair date, counted as characters: the
    // Arabic-Indic day takes 18 bytes in UTF-8. An empty repair date falls back to the clock's
    // day, and an empty method to the default word. "Cash" is stored as given.
    const Case cases[] = {
        {" 2025-03-01 14:30 ", "", "2025-03-01", "نقدي"},
        {"", " Espèces ", "2025-03-14", "Espèces"},
        {"٢٠٢٥-٠٣-٠١ 10:00", "Cash", "٢٠٢٥-٠٣-٠١", "Cash"},
    };
    for (const Case& c : cases) {
        // Clears the previous case so that the query on amount 2000 finds one row. Here the row is
        // really deleted, not marked as withdrawn.
        workspace_.exec("DELETE FROM repair_payments");
        ASSERT_TRUE(repair_deposit_payment_insert(workspace_.db(), id, 2000, c.repair_date,
                                                  " Acompte (1er versement) ", c.method)
                        .ok());
        // Joining the columns checks them in one comparison. In SQL a NULL would turn the whole
        // joined text into NULL, so this also shows that the account is stored as an empty string.
        EXPECT_EQ(workspace_.query_text("SELECT date || '|' || note || '|' || payment_method || "
                                        "'|' || payment_account || '|' || recorded_at FROM "
                                        "repair_payments WHERE amount = 2000"),
                  std::string(c.date) + "|Acompte (1er versement)|" + std::string(c.stored_method) +
                      "||2025-03-14T10:26:53+01:00")
            << c.repair_date;
    }
    // The save synchronises the debt itself.
    EXPECT_EQ(workspace_.row_count("debts"), 0);
}

TEST_F(RepairPaymentsTest, cancellationWithdrawsOnlyTheRepairsLivePayments) {
    const std::int64_t id = repair();
    const std::int64_t other = repair();
    add(id, 100);
    add(id, 200);
    add(other, 300);
    // Marks the first payment as withdrawn with a recognisable stamp before the call, to see
    // whether the mass withdrawal writes over it.
    workspace_.exec("UPDATE repair_payments SET deleted_at = 'earlier' WHERE amount = 100");
    // The stamp comes from the caller and differs from the pinned clock, so the later match on
    // 11:00 shows that the given moment is stored.
    ASSERT_TRUE(
        repair_payments_withdraw_all(workspace_.db(), id, "2025-03-14T11:00:00+01:00").ok());
    // An earlier withdrawal keeps its own moment. Stamping every row of the repair again would
    // lose when that money was taken back.
    EXPECT_EQ(workspace_.row_count("repair_payments", "deleted_at = 'earlier'"), 1);
    EXPECT_EQ(workspace_.row_count("repair_payments",
                                   "deleted_at = '2025-03-14T11:00:00+01:00' AND amount = 200"),
              1);
    EXPECT_EQ(workspace_.row_count("repair_payments", "deleted_at = '' AND amount = 300"), 1);
}

}  // namespace
}  // namespace tolvane::workspace

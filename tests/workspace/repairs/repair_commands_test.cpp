// The repairs' slice of the command table: each row's keys, LAN class and
// right, and the reads and writes called through the glue with their
// replies and the argument failures reported before the body runs (records
// read strictly: a key given twice, null, a short array).

#include "workspace/repairs/repair_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/slice_rows.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// Checks the repairs' rows of the command table, then drives the commands with JSON text and
// compares each complete reply string. Reads and writes are separate tests, and both start from
// the two repairs and the one payment that SetUp inserts. The read cases leave the data alone and
// can stand in any order. The write cases build on one another, so their expected ids, sums and
// row versions hold only in the order given.
std::string call_repairs_row(std::string_view name, std::string_view args) {
    return testing::call_slice_row(repairs_commands(), name, args);
}

TEST(RepairsCommands, sliceNamesEachCommandWithItsKeysClassAndRight) {
    // The payment rows ask for the same repairs:edit right as the repair itself, whereas the list
    // of payment totals asks for none. Only deleting a repair has the delete-refused class:
    // deleting a payment is forwarded like an ordinary write.
    const testing::ExpectedRow expected[] = {
        {"repair_list_page", "db filters page pageSize", app::kForwardedRead, "repairs:view"},
        {"repair_stats", "db filters", app::kForwardedRead, "repairs:view"},
        {"repair_payment_totals_list", "db", app::kForwardedRead, "none"},
        {"repair_get_by_id", "db id", app::kForwardedRead, "repairs:view"},
        {"repair_upsert", "db repair", app::kForwardedWrite, "repairs:edit"},
        {"repair_status_update", "db id status", app::kForwardedWrite, "repairs:edit"},
        {"repair_delete", "db id", app::kForwardedDeleteRefused, "repairs:edit"},
        {"repair_payment_add", "db payload", app::kForwardedWrite, "repairs:edit"},
        {"repair_payment_update", "db payload", app::kForwardedWrite, "repairs:edit"},
        {"repair_payment_delete", "db id", app::kForwardedWrite, "repairs:edit"},
    };
    testing::expect_slice_rows(repairs_commands(), expected);
}

// The two repairs are opposites on purpose. Repair 1 costs 2500 and is paid in full, with no
// barcode; repair 2 costs 900, has no payment and carries the barcode AB-7. Searching by barcode
// or asking for unpaid repairs must therefore return repair 2 alone.
class RepairsCommandsTest : public testing::WorkspaceTest {
  protected:
    void SetUp() override {
        // The ids of the repairs are fixed because the cases name them. The payment gets its id
        // from the table, and the write cases count on it being 1: the first payment they add must
        // be 2.
        workspace_.exec(
            "INSERT INTO repairs (id, client, phone, device, issue, price, status, date, "
            "barcode) VALUES "
            "(1, 'Amine', '0550', 'A51', 'Écran', '2500', 'قيد الانتظار', '2024-05-01', ''),"
            "(2, 'Sofia', '0661', 'iPhone', 'Batterie', '900', 'تم الإصلاح', '2024-05-02', 'AB-7');"
            "INSERT INTO repair_payments (repair_id, amount, date) VALUES (1, 2500, "
            "'2024-05-01');");
    }
};

TEST_F(RepairsCommandsTest, readsTakeTheirArgumentsAndReply) {
    // The insert in SetUp sets only some of these columns, so the rest of the record shows what an
    // unset column reads as: "-" for partsUsed, false for the accessories, 0 for the numbers and
    // an empty text elsewhere.
    const std::string sofia =
        R"({"id":2,"client":"Sofia","phone":"0661","device":"iPhone","issue":"Batterie",)"
        R"("price":"900","partsUsed":"-","employee":"","status":"تم الإصلاح","date":"2024-05-02",)"
        R"("barcode":"AB-7","accCharger":false,"accCase":false,"accSim":false,"accSd":false,)"
        R"("accBox":false,"brand":"","imei":"","color":"","devicePasscode":"","deposit":"",)"
        R"("notes":"","estimatedDurationDays":0,"rowVersion":0,"depositPaymentNote":"",)"
        R"("depositPaymentMethod":""})";
    const std::string list_err = "err invalid args `filters` for command `repair_list_page`: ";
    struct Case {
        std::string_view name;
        std::string args;
        std::string reply;
    };
    // An unknown id is an "ok null" reply and not an error, while an id sent as text is refused
    // without conversion. The search "ab-7" finds "AB-7", so case does not matter. In the array
    // form of the filters the eleventh element, true, keeps only the unpaid repair. Page 9 is past
    // the end and has no items, but totalCount still says 2. Empty filters are accepted and null
    // is not. The week and day figures of the stats stay at 0 because the rows date from May 2024.
    const Case cases[] = {
        {"repair_get_by_id", R"({"id":2})", "ok " + sofia},
        {"repair_get_by_id", R"({"id":99})", "ok null"},
        {"repair_get_by_id", R"({"id":"2"})",
         "err invalid args `id` for command `repair_get_by_id`: invalid type: string \"2\", "
         "expected i64"},
        {"repair_list_page", R"({"filters":{"search":"ab-7"},"page":1,"pageSize":25})",
         R"(ok {"items":[)" + sofia + R"(],"totalCount":1})"},
        {"repair_list_page",
         R"({"filters":["","","","","","","","","","",true],"page":1,"pageSize":25})",
         R"(ok {"items":[)" + sofia + R"(],"totalCount":1})"},
        {"repair_list_page", R"({"filters":{},"page":9,"pageSize":25})",
         R"(ok {"items":[],"totalCount":2})"},
        {"repair_list_page", R"({"filters":null,"page":1,"pageSize":25})",
         list_err + "invalid type: null, expected struct RepairListFiltersDto"},
        {"repair_list_page", R"({"filters":{"unpaidOnly":"yes"},"page":1,"pageSize":25})",
         list_err + "invalid type: string \"yes\", expected a boolean"},
        {"repair_stats", R"({"filters":{"status":"تم الإصلاح"}})",
         R"(ok {"repairStatTotal":1,"repairStatWeek":0,"repairProcessing":0,"repairReadyTotal":1,)"
         R"("repairReadyToday":0,"todayIncomeDzd":0.0,"yesterdayIncomeDzd":0.0})"},
        {"repair_stats", R"({"filters":[1]})",
         "err invalid args `filters` for command `repair_stats`: invalid type: integer `1`, "
         "expected a string"},
    };
    for (const Case& c : cases) {
        // The arguments go into the failure message because many cases share a command name and
        // would otherwise look alike.
        EXPECT_EQ(call_repairs_row(c.name, c.args), c.reply) << c.name << " " << c.args;
    }
}

TEST_F(RepairsCommandsTest, writesReadTheirRecordsStrictlyAndReply) {
    // The sum proves what the earlier cases did: 2500 from SetUp plus the 100 added by the one
    // accepted payment makes 2600 in 2 payments. The additions refused for repair 99 and for an
    // amount of 0 must not have been stored, and the deletion of payment 2 has to come after this
    // refusal.
    const std::string delete_refused =
        "err Cette fiche a 2 encaissement(s) pour 2600 DA. La supprimer retirerait cette somme de "
        "la caisse alors que l'argent a bien été reçu. Annulez la fiche, ou supprimez d'abord les "
        "paiements si la saisie était une erreur.";
    // The reading failures share these prefixes, and so does a key missing from the call: its own
    // text, "missing required key repair", follows the same opening.
    const std::string upsert_err = "err invalid args `repair` for command `repair_upsert`: ";
    const std::string add_err = "err invalid args `payload` for command `repair_payment_add`: ";
    const std::string update_err =
        "err invalid args `payload` for command `repair_payment_update`: ";
    // The refused upserts all aim at repair 1 with the client "a", yet the later payment reply
    // still names "Amine", so a refusal leaves the row as it was. A payment array of two elements
    // fails for want of the date, while three are enough: the note comes back empty and the method
    // filled in. Dates and statuses are trimmed before they are stored. A status update raises
    // rowVersion from 0 to 1.
    struct Case {
        std::string_view name;
        std::string args;
        std::string reply;
    };
    // In order: the writes that succeed change what the later ones see.
    const Case cases[] = {
        {"repair_upsert", "{}", upsert_err + "command repair_upsert missing required key repair"},
        {"repair_upsert",
         R"({"repair":{"id":1,"client":"a","phone":"b","device":"c","issue":"d","price":"1",)"
         R"("status":"s","date":"d","notes":"x","notes":"y"}})",
         upsert_err + "duplicate field `notes`"},
        {"repair_upsert", R"({"repair":[1,"a","b"]})",
         upsert_err + "invalid length 3, expected struct RepairDto with 26 elements"},
        {"repair_upsert",
         R"({"repair":{"id":1,"client":"a","phone":"b","device":"c","issue":"d","price":"1",)"
         R"("status":"s","date":"d","accBox":0}})",
         upsert_err + "invalid type: integer `0`, expected a boolean"},
        {"repair_payment_add", R"({"payload":[1,100]})",
         add_err + "invalid length 2, expected struct RepairPaymentInsert with 6 elements"},
        {"repair_payment_add", R"({"payload":{"repairId":1,"amount":100,"date":"d","note":null}})",
         add_err + "invalid type: null, expected a string"},
        {"repair_payment_add", R"({"payload":{"repairId":1,"amount":100,"amount":200,"date":"d"}})",
         add_err + "duplicate field `amount`"},
        {"repair_payment_update", R"({"payload":{"id":1,"amount":"5","date":"d"}})",
         update_err + "invalid type: string \"5\", expected f64"},
        {"repair_status_update", R"({"id":1})",
         "err invalid args `status` for command `repair_status_update`: command "
         "repair_status_update missing required key status"},
        {"repair_delete", R"({"id":1.5})",
         "err invalid args `id` for command `repair_delete`: invalid type: floating point "
         "`1.5`, expected i64"},
        {"repair_payment_add", R"({"payload":[1,100," 2024-05-02 "]})",
         R"(ok {"id":2,"repairId":1,"amount":100.0,"date":"2024-05-02","note":"",)"
         R"("repairClient":"Amine","paymentMethod":"نقدي","paymentAccount":""})"},
        {"repair_payment_add", R"({"payload":[99,100,"2024-05-02"]})", "err Repair not found"},
        {"repair_payment_add", R"({"payload":[1,0,"2024-05-02"]})", "err Invalid payment amount"},
        {"repair_delete", R"({"id":1})", delete_refused},
        {"repair_payment_delete", R"({"id":2})", "ok null"},
        {"repair_payment_delete", R"({"id":2})", "err Payment not found"},
        {"repair_status_update", R"({"id":2,"status":" تم التسليم "})",
         R"(ok {"id":2,"client":"Sofia","phone":"0661","device":"iPhone","issue":"Batterie",)"
         R"("price":"900","partsUsed":"-","employee":"","status":"تم التسليم",)"
         R"("date":"2024-05-02","barcode":"AB-7","accCharger":false,"accCase":false,)"
         R"("accSim":false,"accSd":false,"accBox":false,"brand":"","imei":"","color":"",)"
         R"("devicePasscode":"","deposit":"","notes":"","estimatedDurationDays":0,)"
         R"("rowVersion":1,"depositPaymentNote":"","depositPaymentMethod":""})"},
        {"repair_delete", R"({"id":2})", "ok null"},
        {"repair_status_update", R"({"id":2,"status":"x"})", "err Repair not found"},
    };
    // Repair 2 can be deleted at the end because it never had a payment; the status update after
    // it then finds no repair. Deleting payment 2 twice shows the same rule for payments: the
    // second call is an error.
    for (const Case& c : cases) {
        EXPECT_EQ(call_repairs_row(c.name, c.args), c.reply) << c.name << " " << c.args;
    }
}

}  // namespace
}  // namespace tolvane::workspace

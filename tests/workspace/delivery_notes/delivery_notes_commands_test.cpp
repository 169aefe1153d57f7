// The delivery notes' slice of the command table: each row's keys, LAN
// class and right, and calls through the glue with their replies and the
// argument failures reported before the body runs.

#include "workspace/delivery_notes/delivery_notes_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/remote_dispatch.h"
#include "support/fake_app_handle.h"
#include "support/slice_rows.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// Exercises the delivery note commands through two routes: this helper calls a row of the slice
// directly, while the second fixture test builds a command table from the same slice and goes
// through the LAN dispatcher. Arguments go in as JSON text, and the outcome comes back as one
// string, "ok" plus the reply or "err" plus the message, so a case is a plain text comparison. The
// cases of a test share one workspace database and run in the order written. A later case
// therefore leans on what earlier ones stored, used up or deleted, and moving one changes the
// expected replies.
std::string call_delivery_notes_row(std::string_view name, std::string_view args) {
    return tolvane::testing::call_slice_row(delivery_notes_commands(), name, args);
}

TEST(DeliveryNotesCommands, sliceNamesEachCommandWithItsKeysClassAndRight) {
    // Each row lists "db" among its keys, yet the calls in the tests below never send it and no
    // reply reports it missing, so it is not read from the caller's JSON. The keys that are read
    // keep their wire spelling here, which is also how the argument failures name them.
    const tolvane::testing::ExpectedRow expected[] = {
        {"delivery_notes_list_page", "db filters page pageSize", app::kForwardedRead,
         "deliveryNotes:view"},
        {"delivery_note_upsert", "db deliveryNote", app::kForwardedWrite, "deliveryNotes:edit"},
        {"delivery_note_delete", "db id", app::kForwardedDeleteRefused, "deliveryNotes:edit"},
    };
    tolvane::testing::expect_slice_rows(delivery_notes_commands(), expected);
}

class DeliveryNotesCommandsTest : public tolvane::testing::WorkspaceTest {};

TEST_F(DeliveryNotesCommandsTest, callsReadTheirArgumentsAndReply) {
    // Four units are just enough for one note of three. The good is the first row of the table and
    // so gets id 1, the sourceId used by the note's items.
    workspace_.exec(
        "INSERT INTO goods (product_name, brand, model, category, quantity, status, date) "
        "VALUES ('Écran', 'Apple', 'A1', 'ملحقات', 4, 'متوفر', '2025-01-01')");
    // The id 0 and the empty numero ask for a new note. The blanks around the client's name, the
    // integer total and the absent driverName, vehicle and rowVersion are deliberate: the stored
    // form below shows them trimmed, written as 1500.0, and filled with "" and 0.
    const std::string sent =
        R"({"id":0,"numero":"","client":" Karim ","clientType":"particulier","phone":"",)"
        R"("address":"","nif":"","rc":"","ai":"","nis":"","date":"2025-03-04","total":1500,)"
        R"("status":"livre","itemsJson":"[{\"quantity\":3,\"sourceKind\":\"good\",\"sourceId\":1}]",)"
        R"("notes":"","refDocument":"FAC-2025-001"})";
    // Both the upsert reply and the list items must match this text byte for byte, so key order
    // and number format count too. It has 19 keys, the same number the array-form refusal below
    // gives for the struct.
    const std::string stored =
        R"({"id":1,"numero":"BL-2025-001","client":"Karim","clientType":"particulier",)"
        R"("phone":"","address":"","nif":"","rc":"","ai":"","nis":"","date":"2025-03-04",)"
        R"("total":1500.0,"status":"livre",)"
        R"("itemsJson":"[{\"quantity\":3,\"sourceKind\":\"good\",\"sourceId\":1}]",)"
        R"("notes":"","refDocument":"FAC-2025-001","driverName":"","vehicle":"","rowVersion":0})";
    struct Case {
        std::string_view name;
        std::string args;
        std::string reply;
    };
    // Order matters. The first upsert takes 3 of the 4 units, so the same note sent again finds 1
    // left and is refused; being refused, it leaves the lists at one note. "fac-2025" finds the
    // note by its refDocument whatever the case, and "bl-2025" finds it by its number. The status
    // "All" matches nothing although a note exists, so that spelling is compared as an ordinary
    // status. Page 0 with size 0 still replies with the note rather than failing. Deleting works
    // once; the second attempt finds no note, and the last list is empty.
    const Case cases[] = {
        {"delivery_note_upsert", R"({"deliveryNote":)" + sent + "}", "ok " + stored},
        {"delivery_note_upsert", R"({"deliveryNote":)" + sent + "}",
         "err Stock insuffisant pour le produit (id 1) : 1 disponible(s), 3 demandé(s)"},
        {"delivery_notes_list_page", R"({"filters":{"search":"fac-2025"},"page":1,"pageSize":25})",
         R"(ok {"items":[)" + stored + R"(],"totalCount":1})"},
        {"delivery_notes_list_page", R"({"filters":["bl-2025","livre"],"page":0,"pageSize":0})",
         R"(ok {"items":[)" + stored + R"(],"totalCount":1})"},
        {"delivery_notes_list_page", R"({"filters":["","All"],"page":1,"pageSize":25})",
         R"(ok {"items":[],"totalCount":0})"},
        {"delivery_notes_list_page", R"({"filters":null,"page":1,"pageSize":25})",
         "err invalid args `filters` for command `delivery_notes_list_page`: invalid type: null, "
         "expected struct DeliveryNotesListFiltersDto"},
        {"delivery_notes_list_page", R"({"filters":{},"page":1})",
         "err invalid args `pageSize` for command `delivery_notes_list_page`: command "
         "delivery_notes_list_page missing required key pageSize"},
        {"delivery_note_upsert", R"({"deliveryNote":null})",
         "err invalid args `deliveryNote` for command `delivery_note_upsert`: invalid type: null, "
         "expected struct DeliveryNoteRowDto"},
        {"delivery_note_upsert", R"({"deliveryNote":[0,"BL"]})",
         "err invalid args `deliveryNote` for command `delivery_note_upsert`: invalid length 2, "
         "expected struct DeliveryNoteRowDto with 19 elements"},
        {"delivery_note_upsert", R"({})",
         "err invalid args `deliveryNote` for command `delivery_note_upsert`: command "
         "delivery_note_upsert missing required key deliveryNote"},
        {"delivery_note_delete", R"({"id":1})", "ok null"},
        {"delivery_note_delete", R"({"id":1})", "err Delivery note not found"},
        {"delivery_notes_list_page", R"({"filters":{"status":"all"},"page":1,"pageSize":25})",
         R"(ok {"items":[],"totalCount":0})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(call_delivery_notes_row(c.name, c.args), c.reply) << c.name << " " << c.args;
    // The deletion gave the three units back.
    EXPECT_EQ(workspace_.query_int("SELECT quantity FROM goods WHERE id = 1"), 4);
}

// A client station's forwarded call: the same readers and body, the LAN
// dispatcher's wording of an argument refused before the body runs.
TEST_F(DeliveryNotesCommandsTest, forwardedCallsReadTheSameArgumentsWithTheirOwnWording) {
    // Static storage lets the lambda below use the table without capturing it, and the table is
    // built once for all its calls.
    static const app::CommandTable table = *app::CommandTable::build({delivery_notes_commands()});
    // Each call gets a new app handle, yet the note saved by the first case is still there for the
    // delete in the last one. What the cases share is the fixture's workspace, not the handle.
    const auto forwarded = [](std::string_view name, std::string_view args) -> std::string {
        tolvane::testing::FakeAppHandle app;
        auto result = app::lan_dispatch_command(table, app, name, tolvane::testing::json_of(args));
        return result ? "ok " + json::write(*result) : "err " + result.error().message;
    };
    // The itemsJson is an empty object, so this note draws on no stock and the test needs no
    // goods. refDocument is left out here, unlike in the direct test, and comes back as "".
    const std::string sent =
        R"({"id":0,"numero":"","client":"Karim","clientType":"particulier","phone":"",)"
        R"("address":"","nif":"","rc":"","ai":"","nis":"","date":"2025-03-04","total":10,)"
        R"("status":"en_preparation","itemsJson":"{}","notes":""})";
    struct Case {
        std::string_view name;
        std::string args;
        std::string reply;
    };
    // The refusals between the first upsert and the last delete must leave note 1 untouched. An
    // empty object gets as far as its first missing field, `id`, while null is refused as the
    // wrong type before any field is looked at. The "livre" list is empty because the stored note
    // is "en_preparation". The id sent as the text "1" is refused and not converted, which is why
    // the final delete with the number 1 still finds its note.
    const Case cases[] = {
        {"delivery_note_upsert", R"({"deliveryNote":)" + sent + "}",
         R"(ok {"id":1,"numero":"BL-2025-001","client":"Karim","clientType":"particulier",)"
         R"("phone":"","address":"","nif":"","rc":"","ai":"","nis":"","date":"2025-03-04",)"
         R"("total":10.0,"status":"en_preparation","itemsJson":"{}","notes":"","refDocument":"",)"
         R"("driverName":"","vehicle":"","rowVersion":0})"},
        {"delivery_note_upsert", R"({})", "err Argument manquant: deliveryNote"},
        {"delivery_note_upsert", R"({"deliveryNote":{}})",
         "err Argument deliveryNote invalide: missing field `id`"},
        {"delivery_note_upsert", R"({"deliveryNote":null})",
         "err Argument deliveryNote invalide: invalid type: null, expected struct "
         "DeliveryNoteRowDto"},
        {"delivery_notes_list_page", R"({"filters":["","livre"],"page":1,"pageSize":25})",
         R"(ok {"items":[],"totalCount":0})"},
        {"delivery_notes_list_page", R"({"filters":"x","page":1,"pageSize":25})",
         "err Argument filters invalide: invalid type: string \"x\", expected struct "
         "DeliveryNotesListFiltersDto"},
        {"delivery_note_delete", R"({"id":"1"})",
         "err Argument id invalide: invalid type: string \"1\", expected i64"},
        {"delivery_note_delete", R"({"id":1})", "ok null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(forwarded(c.name, c.args), c.reply) << c.name << " " << c.args;
}

}  // namespace
}  // namespace tolvane::workspace

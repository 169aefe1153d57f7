// The spare-parts slice of the command table: each row's keys, LAN class
// and right, and the calls through the glue with their replies and the
// argument failures reported before the body runs.

#include "workspace/parts/parts_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/slice_rows.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// Calls the spare-parts commands by name with JSON arguments and compares the text of their
// replies, "ok " with JSON or "err " with a message. One test checks the rows' declarations. The
// other follows a single part through creation, edit, conflict, listing, search and deletion in
// one workspace, with badly formed calls in between that must leave it untouched.
std::string call_parts_row(std::string_view name, std::string_view args) {
    return testing::call_slice_row(parts_commands(), name, args);
}

TEST(PartsCommands, sliceNamesEachCommandWithItsKeysClassAndRight) {
    // parts_search asks for no right, "none", although the paged list of the same parts needs
    // parts:view.
    const testing::ExpectedRow expected[] = {
        {"part_upsert", "db part", app::kForwardedWrite, "parts:edit"},
        {"part_delete", "db id", app::kForwardedDeleteRefused, "parts:edit"},
        {"parts_list_page", "db filters page pageSize", app::kForwardedRead, "parts:view"},
        {"parts_search", "db query limit", app::kForwardedRead, "none"},
    };
    testing::expect_slice_rows(parts_commands(), expected);
}

// Inside tolvane::workspace the name testing finds tolvane::testing before GoogleTest's own
// namespace, so WorkspaceTest needs no longer prefix.
class PartsCommandsTest : public testing::WorkspaceTest {};

TEST_F(PartsCommandsTest, callsReadTheirArgumentsAndReply) {
    const std::string upsert = "err invalid args `part` for command `part_upsert`: ";
    struct Case {
        std::string_view name;
        std::string args;
        std::string reply;
    };
    // The cases run in order on part 1. The creation leaves version 0, the array form edits it to
    // version 1, and the same version 0 sent again is a conflict. Of the 14 array places, the one
    // holding null has no key in the reply. In [1,"x"] the missing compatibleWith is defaulted, so
    // the length reported is 3, the place of the required type. The filters have two places, so a
    // third element is refused. The search for "pt-1" finds the part by its id because its barcode
    // is "-", and after the deletion "ecran" finds nothing.
    const Case cases[] = {
        {"part_upsert",
         R"({"part":{"id":0,"name":" Ecran ","type":"LCD","quantity":2,"buyPrice":900,"sellPrice":1200,"expectedQuantity":1}})",
         R"(ok {"id":1,"name":"Ecran","compatibleWith":"-","type":"LCD","location":"","quantity":2,)"
         R"("buyPrice":900.0,"sellPrice":1200.0,"barcode":"-","supplierId":0,"supplierName":"",)"
         R"("supplierReceiptPdf":"","rowVersion":0})"},
        {"part_upsert",
         R"({"part":[1,"Ecran B","iPhone","LCD","A1",5,900,1300,"",0,"","",null,0]})",
         R"(ok {"id":1,"name":"Ecran B","compatibleWith":"iPhone","type":"LCD","location":"A1",)"
         R"("quantity":5,"buyPrice":900.0,"sellPrice":1300.0,"barcode":"-","supplierId":0,)"
         R"("supplierName":"","supplierReceiptPdf":"","rowVersion":1})"},
        {"part_upsert",
         R"({"part":[1,"Ecran C","iPhone","LCD","A1",5,900,1300,"",0,"","",null,0]})",
         "err Cette pièce a été modifiée par un autre poste. Rechargez la liste puis réessayez."},
        {"part_upsert",
         R"({"part":{"id":0,"name":"x","partType":"LCD","quantity":1,"buyPrice":1,"sellPrice":1}})",
         upsert + "missing field `type`"},
        {"part_upsert", R"({"part":{"quantity":3.0,"id":"1"}})",
         upsert + "invalid type: string \"1\", expected i64"},
        {"part_upsert", R"({"part":[1,"x"]})",
         upsert + "invalid length 3, expected struct PartItemDto with 14 elements"},
        {"part_upsert", R"({})",
         "err invalid args `part` for command `part_upsert`: command part_upsert missing "
         "required key part"},
        {"parts_list_page", R"({"filters":{"search":"ecran"},"page":1,"pageSize":25})",
         R"(ok {"items":[{"id":1,"name":"Ecran B","compatibleWith":"iPhone","type":"LCD",)"
         R"("location":"A1","quantity":5,"buyPrice":900.0,"sellPrice":1300.0,"barcode":"-",)"
         R"("supplierId":0,"supplierName":"","supplierReceiptPdf":"","rowVersion":1}],"totalCount":1})"},
        {"parts_list_page", R"({"filters":["a",0,1],"page":1,"pageSize":25})",
         "err invalid args `filters` for command `parts_list_page`: invalid length 3, expected "
         "fewer elements in array"},
        {"parts_list_page", R"({"filters":{"supplierId":"2"},"page":1,"pageSize":25})",
         "err invalid args `filters` for command `parts_list_page`: invalid type: string \"2\", "
         "expected i64"},
        {"parts_search", R"({"query":"pt-1","limit":5})", "ok [{\"id\":1,\"name\":\"Ecran B\"..."},
        {"parts_search", R"({"query":"ecran","limit":"5"})",
         "err invalid args `limit` for command `parts_search`: invalid type: string \"5\", "
         "expected i64"},
        {"part_delete", R"({"id":1})", "ok null"},
        {"part_delete", R"({"id":1})", "err Part not found"},
        {"parts_search", R"({"query":"ecran","limit":5})", "ok []"},
    };
    // The loop goes on after a mismatch, so a failed creation or edit also shows up in the later
    // cases that need the part.
    for (const Case& c : cases) {
        const std::string reply = call_parts_row(c.name, c.args);
        // An expected reply ending in "..." is compared only up to the dots. For the "pt-1" search
        // this checks the id and the start of the name without repeating the whole record.
        if (c.reply.ends_with("...")) {
            // The 3 drops the dots. A reply shorter than the expected start is taken whole by
            // substr, so it gives an ordinary mismatch and not an exception.
            EXPECT_EQ(reply.substr(0, c.reply.size() - 3), c.reply.substr(0, c.reply.size() - 3))
                << c.name << " " << c.args;
        } else {
            EXPECT_EQ(reply, c.reply) << c.name << " " << c.args;
        }
    }
}

}  // namespace
}  // namespace tolvane::workspace

// The goods' slice of the command table: each row's keys, LAN class (from
// the fixed lists) and right, and the replies through the glue, argument
// refusals included.

#include "workspace/goods/goods_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "support/scoped_time_zone.h"
#include "support/slice_rows.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// Calls the goods commands by name with JSON arguments and compares the reply texts, so argument
// reading, the command body and the reply writer are checked together. One test follows a single
// good through its life: stored, read back, searched, listed, counted and deleted, each step
// relying on the one before. The other sends arguments that cannot be read and then checks that
// the table is still empty. Replies start with "ok" or "err", as the slice caller gives them.
std::string call_goods_row(std::string_view name, std::string_view args) {
    return testing::call_slice_row(goods_commands(), name, args);
}

TEST(GoodsCommands, sliceNamesEachCommandWithKeysClassAndRight) {
    // The goods rows carry the orders rights, not rights of their own, and goods_search asks for
    // "none". A changed right or LAN class has to be changed here as well.
    const testing::ExpectedRow expected[] = {
        {"good_get", "db id", app::kForwardedRead, "orders:view"},
        {"good_upsert", "db good", app::kForwardedWrite, "orders:edit"},
        {"good_delete", "db id", app::kForwardedDeleteRefused, "orders:edit"},
        {"goods_list_page", "db filters page pageSize", app::kForwardedRead, "orders:view"},
        {"goods_stats", "db filters", app::kForwardedRead, "orders:view"},
        {"goods_search", "db query limit", app::kForwardedRead, "none"},
    };
    testing::expect_slice_rows(goods_commands(), expected);
}

class GoodsCommandsTest : public tolvane::testing::WorkspaceTest {};

TEST_F(GoodsCommandsTest, rowsReadTheirArgumentsAndReply) {
    // 2025-03-14: the good dated 2025-03-01 is newer than the figures' base.
    tolvane::testing::ScopedTimeZone tz("UTC0");
    // The figures compare with the day thirty days back, here 2025-02-12. Without a pinned clock
    // the good would slip into the base as real time passes and the trends expected below would
    // change.
    clock::ScopedClock pinned(std::chrono::system_clock::from_time_t(1741953600));
    // Several values are sent in a form that must not survive: the name has blanks around it, the
    // category is an alias, and the status "x" is replaced by the low-stock word that fits a
    // quantity of 2. expectedQuantity does not hold up this insert and is missing from the reply.
    const std::string good =
        R"({"id":0,"productName":" Galaxy ","brand":"Samsung","model":"A52","category":"هواتف",)"
        R"("quantity":2,"buyPrice":1500,"sellPrice":1800,"status":"x","date":"2025-03-01",)"
        R"("expectedQuantity":9})";
    const std::string stored = call_goods_row("good_upsert", R"({"good":)" + good + "}");
    EXPECT_EQ(stored,
              R"(ok {"id":1,"productName":"Galaxy","brand":"Samsung","model":"A52",)"
              R"("category":"هاتف","quantity":2,"buyPrice":1500.0,"sellPrice":1800.0,)"
              R"("barcode":"","imei":"","status":"كمية منخفضة","color":"","ram":"",)"
              R"("storage":"","cpu":"","gpu":"","batteryHealth":"","date":"2025-03-01",)"
              R"("supplierId":0,"supplierName":"","supplierReceiptPdf":"","rowVersion":0})");
    // The one-good read answers the record as stored, by the same writer.
    EXPECT_EQ(call_goods_row("good_get", R"({"id":1})"), stored);
    EXPECT_EQ(call_goods_row("goods_search", R"({"query":"galaxy","limit":5})").substr(0, 12),
              R"(ok [{"id":1,)");
    // A query with nothing but separators finds no goods, whereas the list page's search treats
    // such text as no filter.
    EXPECT_EQ(call_goods_row("goods_search", R"({"query":" ,; ","limit":5})"), "ok []");
    // This category is the "all" choice, so it must not be compared with the stored category; if
    // it were, the page would be empty.
    const std::string page = call_goods_row(
        "goods_list_page", R"({"filters":{"category":"الكل"},"page":1,"pageSize":25})");
    EXPECT_EQ(page.substr(0, 16), R"(ok {"items":[{"i)");
    EXPECT_NE(page.find(R"(],"totalCount":1})"), std::string::npos) << page;
    // The filters come in array form here, with the search text in first place. The value is 2 x
    // 1500 = 3000, and the good counts as low with 2 units. Nothing is dated on or before the
    // cutoff, so each trend goes from 0 to something and is given as 100.
    EXPECT_EQ(call_goods_row("goods_stats", R"({"filters":["galaxy"]})"),
              R"(ok {"totalProducts":1,"totalQuantity":2,"stockValueBuy":3000.0,"lowOrOut":1,)"
              R"("totalTrendPct":100.0,"qtyTrendPct":100.0,"valueTrendPct":100.0,)"
              R"("riskTrendPct":100.0})");
    EXPECT_EQ(call_goods_row("good_delete", R"({"id":1})"), "ok null");
    // A missing good is worded differently by the two commands: the delete has its own message,
    // while the single read passes on that of a query without rows.
    EXPECT_EQ(call_goods_row("good_delete", R"({"id":1})"), "err Good not found");
    EXPECT_EQ(call_goods_row("good_get", R"({"id":1})"), "err Query returned no rows");
}

TEST_F(GoodsCommandsTest, refusesUnreadableArgumentsBeforeTheBodyRuns) {
    struct Case {
        std::string_view name;
        std::string_view args;
        std::string_view reply;
    };
    // The array case sends 8 elements but the message says 10. Positions 8 and 9, barcode and
    // imei, may be absent, so reading goes on to position 10, the required status, and reports
    // that. A price bound must be a text even when it is a number, while supplierId and id must be
    // integers and not texts.
    const Case cases[] = {
        {"good_upsert", R"({"good":{"id":0}})",
         "err invalid args `good` for command `good_upsert`: missing field `productName`"},
        {"good_upsert", R"({"good":[0,"a","b","c","d",1,1,1]})",
         "err invalid args `good` for command `good_upsert`: invalid length 10, expected struct "
         "GoodsItemDto with 23 elements"},
        {"good_upsert", R"({"good":"x"})",
         "err invalid args `good` for command `good_upsert`: invalid type: string \"x\", expected "
         "struct GoodsItemDto"},
        {"goods_list_page", R"({"filters":{"minBuyPrice":10},"page":1,"pageSize":25})",
         "err invalid args `filters` for command `goods_list_page`: invalid type: integer `10`, "
         "expected a string"},
        {"goods_stats", R"({"filters":{"supplierId":"3"}})",
         "err invalid args `filters` for command `goods_stats`: invalid type: string \"3\", "
         "expected i64"},
        {"good_get", R"({"id":"1"})",
         "err invalid args `id` for command `good_get`: invalid type: string \"1\", expected i64"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call_goods_row(c.name, c.args), c.reply) << c.name << " " << c.args;
    }
    // Three of the cases are upserts, so a body that ran despite its refused argument could have
    // left a row here.
    EXPECT_EQ(workspace_.row_count("goods"), 0);
}

}  // namespace
}  // namespace tolvane::workspace

// The stock rules shared by goods and parts: status words by quantity, the
// category words, the search tokens, the typed price bounds, the audit
// numbers and the checked stock change.

#include "workspace/goods/stock_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::workspace {
namespace {

// The two ends of the stock's integer type, where a sum can leave the range.
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

// Three ranges without gaps: up to 0 is out, 1 and 2 are low, 3 and above is available. Negative
// values count as out, so the function needs no clamped input.
TEST(GoodsStatusWord, followsTheStoredQuantity) {
    struct Case {
        std::int64_t quantity;
        std::string_view word;
    };
    const Case cases[] = {
        {kInt64Min, "نفد"}, {-2, "نفد"},  {0, "نفد"},      {1, "كمية منخفضة"},
        {2, "كمية منخفضة"}, {3, "متوفر"}, {1000, "متوفر"}, {kInt64Max, "متوفر"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(good_status_for_quantity(c.quantity), c.word) << c.quantity;
    }
    // Ties the enum's texts to the words above, so that a status chosen by value and one derived
    // from a quantity read the same.
    EXPECT_EQ(goods_status_text(GoodsStatus::Out), "نفد");
    EXPECT_EQ(goods_status_text(GoodsStatus::Low), "كمية منخفضة");
    EXPECT_EQ(goods_status_text(GoodsStatus::Available), "متوفر");
}

TEST(GoodsCategoryNormalize, mapsTheFourAliasesAfterTrimmingOnly) {
    struct Case {
        std::string_view stored;
        std::string_view shown;
    };
    // White space is trimmed first, then the whole text is compared with the aliases. The
    // zero-width non-joiner therefore matters by position: inside the laptop word it is part of an
    // alias, in front of the phone word it prevents the match. The target words map to themselves,
    // so normalizing twice changes nothing.
    const Case cases[] = {
        {"هواتف", "هاتف"},
        {"  هواتف \t", "هاتف"},
        {"\u00a0هواتف\u3000", "هاتف"},  // no-break and ideographic spaces are white space
        {"لاب توب", "لابتوب"},
        {"\nلاب توب\r\n", "لابتوب"},
        {"لاب\u200cتوب", "لابتوب"},
        {"كرت الشاشة", "كرت شاشة"},
        {"هاتف", "هاتف"},
        {"لابتوب", "لابتوب"},
        // Only the whole trimmed text matches; inner spaces and other words
        // stay as they are.
        {"لاب  توب", "لاب  توب"},
        {"هواتف ذكية", "هواتف ذكية"},
        {"  ساعة  ", "ساعة"},
        {"Phones", "Phones"},
        // The zero-width non-joiner is no white space: not trimmed.
        {"\u200cهواتف", "\u200cهواتف"},
        {"", ""},
        {" \t\u2028 ", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(goods_category_normalize(c.stored), c.shown) << c.stored;
    }
}

TEST(StockSearchTokens, foldCutAndKeepTheFirstEight) {
    struct Case {
        std::string_view query;
        std::vector<std::string> tokens;
    };
    // Case and accents are folded and punctuation separates, so "ÉCRAN-lcd/13" gives three tokens.
    // Arabic letter variants are unified and Arabic digits become ASCII ones. Of ten letters the
    // last two are dropped, and a query of punctuation alone gives an empty list.
    const Case cases[] = {
        {"Samsung  Galaxy", {"samsung", "galaxy"}},
        {"  ÉCRAN-lcd/13 ", {"ecran", "lcd", "13"}},
        {"gd-12", {"gd", "12"}},
        {"أسامة", {"اسامه"}},
        {"هاتف ١٢", {"هاتف", "12"}},
        {"a b c d e f g h i j", {"a", "b", "c", "d", "e", "f", "g", "h"}},
        {"«(*)» ,.;:", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(search_tokens(c.query), c.tokens) << c.query;
    }
}

TEST(PriceFilter, readsTheWholeTextAsOneFiniteNumber) {
    struct Case {
        std::string_view text;
        std::optional<double> value;
    };
    // A comma counts as the decimal point and outer white space is dropped, but the rest must be
    // one complete number: "12a", "1e" and "1 500" give no value. "1e400" is too large for a
    // double and is refused like the words for infinity. Arabic digits are refused here, although
    // the search tokens convert them.
    const Case cases[] = {
        {"1500,5", 1500.5},
        {" 1500 ", 1500.0},
        {"\u00a01500\t", 1500.0},
        {"-10", -10.0},
        {"+5", 5.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e3", 1000.0},
        {"2,5E-1", 0.25},
        {"1 500", std::nullopt},
        {"abc", std::nullopt},
        {"inf", std::nullopt},
        {"infinity", std::nullopt},
        {"NaN", std::nullopt},
        {"1e400", std::nullopt},
        {"1,5,0", std::nullopt},
        {"12a", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"1e", std::nullopt},
        {"0x10", std::nullopt},
        {"١٥٠٠", std::nullopt},
    };
    for (const Case& c : cases) {
        // The quotes make blank and padded texts visible in a failure message.
        EXPECT_EQ(parse_price_filter(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(StockAuditNumber, isTheShortestDecimalWithoutExponentOrWholeFraction) {
    struct Case {
        double value;
        std::string_view text;
    };
    // This is the number form seen in audit details such as "achat=1200 vente=1500.5". Large and
    // small values are written out in full: 1e21 becomes a 1 with 21 zeros, 1e-7 becomes
    // 0.0000001.
    const Case cases[] = {
        {1500.0, "1500"},    {1499.5, "1499.5"}, {-20.0, "-20"},
        {0.0, "0"},          {0.1, "0.1"},       {1e21, "1000000000000000000000"},
        {1e-7, "0.0000001"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stock_audit_number(c.value), c.text) << c.value;
    }
}

TEST(CheckedStockAdd, refusesOnlyWhatLeavesTheRange) {
    struct Case {
        std::int64_t stock;
        std::int64_t change;
        std::optional<std::int64_t> sum;
    };
    // Signed overflow is undefined in C++, so the range has to be checked without relying on a
    // wrapped sum. There is no floor at 0: 5 - 7 gives -2, and the edit by difference has to raise
    // such a result to 0 itself. (max - 4) + 5 is one too many and gives no value, while the
    // minimum plus the maximum is a valid -1.
    const Case cases[] = {
        {5, 3, 8},
        {5, -7, -2},
        {kInt64Max - 1, 1, kInt64Max},
        {kInt64Max, 1, std::nullopt},
        {kInt64Max - 4, 5, std::nullopt},
        {kInt64Min, -1, std::nullopt},
        {kInt64Min, kInt64Max, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checked_stock_add(c.stock, c.change), c.sum) << c.stock << " + " << c.change;
    }
}

}  // namespace
}  // namespace tolvane::workspace

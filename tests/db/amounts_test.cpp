/*
 * Runs tables of input and expected output through the functions that read dinar amounts and clean
 * text. The amount parser returns a plain integer and has no error channel: unreadable text gives
 * 0. The other functions map text to text, or bytes to hex, and the cases pin which characters
 * each one keeps, replaces or drops. No state is shared between cases, so their order does not
 * matter.
 */
#include "db/amounts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tolvane::db {
namespace {

constexpr std::int64_t kMaxAmount = std::numeric_limits<std::int64_t>::max();

TEST(Amounts, parseAmountDzd) {
    // One digit more than the largest 64-bit value has. Alone it overflows as an integer and gives
    // 0; with ".0" it is read as a decimal and stops at the maximum.
    const std::string twenty_digits = "12345678901234567890";
    struct Case {
        std::string text;
        std::int64_t dinars;
    };
    // The number of separators picks the reading. None: an integer. One: a decimal, so "12,500" is
    // 12.5 and rounds to 13. Two or more: all are dropped, so "1.234,56" becomes 123456. Too large
    // a value gives 0 in the integer and grouping forms, but the maximum in the decimal form.
    const std::vector<Case> cases = {
        // Nothing readable.
        {"", 0},
        {"abc", 0},
        {".", 0},
        {",", 0},
        {"DA", 0},
        {",,", 0},
        // Digits with blanks, letters and other scripts.
        {"1500", 1500},
        {"1 500", 1500},
        {"1 500 DA", 1500},
        {"1\u00A0500\u202FDZD", 1500},
        {"١٥٠٠", 1500},
        {"۱۵۰۰", 1500},
        {"0001500", 1500},
        // One separator: a decimal, rounded half away from zero.
        {"1500,50", 1501},
        {"1500.50", 1501},
        {"1500.49", 1500},
        {"0.5", 1},
        {"2.5", 3},
        {"1234.5", 1235},
        {"0.49", 0},
        {"5.", 5},
        {".5", 1},
        {",4", 0},
        {"12,500", 13},
        {"١٢,٥", 13},
        // Two or more: grouping.
        {"1.250.000", 1250000},
        {"1,250,000", 1250000},
        {"1.234,56", 123456},
        {"1..5", 15},
        // Signs and Arabic separators are dropped.
        {"-500", 500},
        {"+500", 500},
        {"12٫5", 125},
        {"1٬500", 1500},
        // Limits.
        {"9223372036854775807", kMaxAmount},
        {"9223372036854775808", 0},
        {twenty_digits, 0},
        {twenty_digits + ".0", kMaxAmount},
        {twenty_digits + "," + twenty_digits, kMaxAmount},
        {"9223372036854775807.4", kMaxAmount},
        {"1" + std::string(400, '0') + ".5", kMaxAmount},
        {"0." + std::string(400, '0') + "1", 0},
        {"1.000.000.000.000.000.000.000", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_amount_dzd(c.text), c.dinars) << "'" << c.text << "'";
    }
}

TEST(Amounts, normalisers) {
    using Normaliser = std::string (*)(std::string_view);
    // The name is kept beside the function pointer because the pointer could not tell a failure
    // message which function ran.
    struct Case {
        const char* name;
        Normaliser normalise;
        std::string input;
        std::string output;
    };
    // Similar functions differ on purpose here: `amount_chars_only` turns Arabic and Persian
    // digits into ASCII ones, while `digits_only` drops them. The file stems give one dash per
    // character, not per byte, so "é" becomes a single dash; percent encoding works per byte, so
    // it becomes %C3%A9.
    const std::vector<Case> cases = {
        {"amount_chars_only", amount_chars_only, "1 500,5 DA", "1500,5"},
        {"amount_chars_only", amount_chars_only, "٣٠.۴-+٫٬", "30.4"},
        {"digits_only", digits_only, "0 5-5", "055"},
        {"digits_only", digits_only, "٠٥", ""},
        {"digits_only", digits_only, "+213 (0)555-12.34",
         "213055512"
         "34"},
        {"amount_text_clean", amount_text_clean, "1\u00A0500", "1500"},
        {"amount_text_clean", amount_text_clean, "٣٠٠٠ DA", "3000DA"},
        {"amount_text_clean", amount_text_clean, "1'500\u202F000,50\t", "1500000,50\t"},
        {"amount_text_clean", amount_text_clean, "é\u2009x", "é\u2009x"},
        {"letter_o_to_zero", letter_o_to_zero, "1O5o", "1050"},
        {"letter_o_to_zero", letter_o_to_zero, "Ö ٥", "Ö ٥"},
        {"percent_encode_query", percent_encode_query, "0.3.37", "0.3.37"},
        {"percent_encode_query", percent_encode_query, "a b", "a%20b"},
        {"percent_encode_query", percent_encode_query, "A-z_9~/?&=", "A-z_9~%2F%3F%26%3D"},
        {"percent_encode_query", percent_encode_query, "\n", "%0A"},
        {"percent_encode_query", percent_encode_query, "é€", "%C3%A9%E2%82%AC"},
        {"file_stem_dashes", file_stem_dashes, "fermeture auto", "fermeture-auto"},
        {"file_stem_dashes", file_stem_dashes, "cash_close-2", "cash_close-2"},
        {"file_stem_dashes", file_stem_dashes, "a/b.c é", "a-b-c--"},
        {"file_stem_alnum", file_stem_alnum, "logo_remplacé", "logo-remplac-"},
        {"file_stem_alnum", file_stem_alnum, "..\\x", "---x"},
        {"file_stem_alnum", file_stem_alnum, "شعار", "----"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.normalise(c.input), c.output) << c.name << "('" << c.input << "')";
    }
}

TEST(Amounts, hexLower) {
    const std::vector<std::uint8_t> bytes = {0x0A, 0xFF};
    // Each byte gives two characters, so the leading zero of 0x0A stays.
    EXPECT_EQ(hex_lower(bytes), "0aff");
    const std::vector<std::uint8_t> all_nibbles = {0x00, 0x12, 0x34, 0x56, 0x78,
                                                   0x9A, 0xBC, 0xDE, 0xF0};
    // These nine bytes contain all sixteen nibble values.
    EXPECT_EQ(hex_lower(all_nibbles), "00123456789abcdef0");
    EXPECT_EQ(hex_lower({}), "");
}

}  // namespace
}  // namespace tolvane::db

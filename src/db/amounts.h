#pragma once

// Amounts typed as text, and small per-character normalisers. Each walks
// the Unicode characters of its input once (an invalid UTF-8 sequence
// counts as U+FFFD) and keeps, maps or drops each one; none trims,
// collapses or fails.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tolvane::db {

// Whole dinars from free text (never negative, never a failure): digits
// kept (Arabic-Indic digits mapped), everything else but "." and ","
// dropped. Exactly one "." or "," is a decimal separator and the value is
// rounded half away from zero (saturating at INT64_MAX); none or several are
// grouping and are dropped (0 when the digits overflow). Empty text gives 0.
std::int64_t parse_amount_dzd(std::string_view text);

// ASCII digits, "." and ","; Arabic-Indic and Eastern Arabic-Indic digits as
// ASCII digits; nothing else.
std::string amount_chars_only(std::string_view text);
// ASCII digits only (Arabic-Indic digits are dropped).
std::string digits_only(std::string_view text);
// Arabic-Indic digits as ASCII; spaces, apostrophes, no-break and narrow
// no-break spaces dropped; the rest kept.
std::string amount_text_clean(std::string_view text);
// The letters O and o as the digit 0.
std::string letter_o_to_zero(std::string_view text);
// ASCII letters, digits and "-._~" kept; any other byte as "%" and two
// upper-case hexadecimal digits (a non-ASCII character as its UTF-8 bytes).
std::string percent_encode_query(std::string_view text);
// Two lower-case hexadecimal digits per byte.
std::string hex_lower(std::span<const std::uint8_t> bytes);
// ASCII letters, digits, "_" and "-" kept; any other character as "-".
std::string file_stem_dashes(std::string_view text);
// ASCII letters and digits kept; any other character as "-".
std::string file_stem_alnum(std::string_view text);

}  // namespace tolvane::db

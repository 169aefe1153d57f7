#include "db/text_fold.h"

#include "common/utf8.h"

// The `tv_norm` registration is the one place besides sqlite.cpp that needs
// the SQLite C interface: a scalar function receives raw sqlite3 values.
#include <sqlite3.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace tolvane::db {

namespace {

// ------------------------------------------------------------ lower case

// The Unicode (14.0) lower-case mapping of single characters, as runs:
// `count` characters from `start`, `stride` apart, each mapped to itself
// plus `delta`. The one mapping to two characters, U+0130 -> 'i' U+0307,
// is handled apart. No character's lower case has a lower case of its own.
struct LowerRun {
    char32_t start;
    std::uint16_t count;
    std::int32_t delta;
    std::uint8_t stride;
};

// clang-format off
constexpr LowerRun kLowerRuns[] = {
    {0x0041, 26, 32, 1}, {0x00C0, 23, 32, 1}, {0x00D8, 7, 32, 1}, {0x0100, 24, 1, 2},
    {0x0132, 3, 1, 2}, {0x0139, 8, 1, 2}, {0x014A, 23, 1, 2}, {0x0178, 1, -121, 1},
    {0x0179, 3, 1, 2}, {0x0181, 1, 210, 1}, {0x0182, 2, 1, 2}, {0x0186, 1, 206, 1},
    {0x0187, 1, 1, 1}, {0x0189, 2, 205, 1}, {0x018B, 1, 1, 1}, {0x018E, 1, 79, 1},
    {0x018F, 1, 202, 1}, {0x0190, 1, 203, 1}, {0x0191, 1, 1, 1}, {0x0193, 1, 205, 1},
    {0x0194, 1, 207, 1}, {0x0196, 1, 211, 1}, {0x0197, 1, 209, 1}, {0x0198, 1, 1, 1},
    {0x019C, 1, 211, 1}, {0x019D, 1, 213, 1}, {0x019F, 1, 214, 1}, {0x01A0, 3, 1, 2},
    {0x01A6, 1, 218, 1}, {0x01A7, 1, 1, 1}, {0x01A9, 1, 218, 1}, {0x01AC, 1, 1, 1},
    {0x01AE, 1, 218, 1}, {0x01AF, 1, 1, 1}, {0x01B1, 2, 217, 1}, {0x01B3, 2, 1, 2},
    {0x01B7, 1, 219, 1}, {0x01B8, 1, 1, 1}, {0x01BC, 1, 1, 1}, {0x01C4, 1, 2, 1},
    {0x01C5, 1, 1, 1}, {0x01C7, 1, 2, 1}, {0x01C8, 1, 1, 1}, {0x01CA, 1, 2, 1}, {0x01CB, 9, 1, 2},
    {0x01DE, 9, 1, 2}, {0x01F1, 1, 2, 1}, {0x01F2, 2, 1, 2}, {0x01F6, 1, -97, 1},
    {0x01F7, 1, -56, 1}, {0x01F8, 20, 1, 2}, {0x0220, 1, -130, 1}, {0x0222, 9, 1, 2},
    {0x023A, 1, 10795, 1}, {0x023B, 1, 1, 1}, {0x023D, 1, -163, 1}, {0x023E, 1, 10792, 1},
    {0x0241, 1, 1, 1}, {0x0243, 1, -195, 1}, {0x0244, 1, 69, 1}, {0x0245, 1, 71, 1},
    {0x0246, 5, 1, 2}, {0x0370, 2, 1, 2}, {0x0376, 1, 1, 1}, {0x037F, 1, 116, 1},
    {0x0386, 1, 38, 1}, {0x0388, 3, 37, 1}, {0x038C, 1, 64, 1}, {0x038E, 2, 63, 1},
    {0x0391, 17, 32, 1}, {0x03A3, 9, 32, 1}, {0x03CF, 1, 8, 1}, {0x03D8, 12, 1, 2},
    {0x03F4, 1, -60, 1}, {0x03F7, 1, 1, 1}, {0x03F9, 1, -7, 1}, {0x03FA, 1, 1, 1},
    {0x03FD, 3, -130, 1}, {0x0400, 16, 80, 1}, {0x0410, 32, 32, 1}, {0x0460, 17, 1, 2},
    {0x048A, 27, 1, 2}, {0x04C0, 1, 15, 1}, {0x04C1, 7, 1, 2}, {0x04D0, 48, 1, 2},
    {0x0531, 38, 48, 1}, {0x10A0, 38, 7264, 1}, {0x10C7, 1, 7264, 1}, {0x10CD, 1, 7264, 1},
    {0x13A0, 80, 38864, 1}, {0x13F0, 6, 8, 1}, {0x1C90, 43, -3008, 1}, {0x1CBD, 3, -3008, 1},
    {0x1E00, 75, 1, 2}, {0x1E9E, 1, -7615, 1}, {0x1EA0, 48, 1, 2}, {0x1F08, 8, -8, 1},
    {0x1F18, 6, -8, 1}, {0x1F28, 8, -8, 1}, {0x1F38, 8, -8, 1}, {0x1F48, 6, -8, 1},
    {0x1F59, 4, -8, 2}, {0x1F68, 8, -8, 1}, {0x1F88, 8, -8, 1}, {0x1F98, 8, -8, 1},
    {0x1FA8, 8, -8, 1}, {0x1FB8, 2, -8, 1}, {0x1FBA, 2, -74, 1}, {0x1FBC, 1, -9, 1},
    {0x1FC8, 4, -86, 1}, {0x1FCC, 1, -9, 1}, {0x1FD8, 2, -8, 1}, {0x1FDA, 2, -100, 1},
    {0x1FE8, 2, -8, 1}, {0x1FEA, 2, -112, 1}, {0x1FEC, 1, -7, 1}, {0x1FF8, 2, -128, 1},
    {0x1FFA, 2, -126, 1}, {0x1FFC, 1, -9, 1}, {0x2126, 1, -7517, 1}, {0x212A, 1, -8383, 1},
    {0x212B, 1, -8262, 1}, {0x2132, 1, 28, 1}, {0x2160, 16, 16, 1}, {0x2183, 1, 1, 1},
    {0x24B6, 26, 26, 1}, {0x2C00, 48, 48, 1}, {0x2C60, 1, 1, 1}, {0x2C62, 1, -10743, 1},
    {0x2C63, 1, -3814, 1}, {0x2C64, 1, -10727, 1}, {0x2C67, 3, 1, 2}, {0x2C6D, 1, -10780, 1},
    {0x2C6E, 1, -10749, 1}, {0x2C6F, 1, -10783, 1}, {0x2C70, 1, -10782, 1}, {0x2C72, 1, 1, 1},
    {0x2C75, 1, 1, 1}, {0x2C7E, 2, -10815, 1}, {0x2C80, 50, 1, 2}, {0x2CEB, 2, 1, 2},
    {0x2CF2, 1, 1, 1}, {0xA640, 23, 1, 2}, {0xA680, 14, 1, 2}, {0xA722, 7, 1, 2},
    {0xA732, 31, 1, 2}, {0xA779, 2, 1, 2}, {0xA77D, 1, -35332, 1}, {0xA77E, 5, 1, 2},
    {0xA78B, 1, 1, 1}, {0xA78D, 1, -42280, 1}, {0xA790, 2, 1, 2}, {0xA796, 10, 1, 2},
    {0xA7AA, 1, -42308, 1}, {0xA7AB, 1, -42319, 1}, {0xA7AC, 1, -42315, 1}, {0xA7AD, 1, -42305, 1},
    {0xA7AE, 1, -42308, 1}, {0xA7B0, 1, -42258, 1}, {0xA7B1, 1, -42282, 1}, {0xA7B2, 1, -42261, 1},
    {0xA7B3, 1, 928, 1}, {0xA7B4, 8, 1, 2}, {0xA7C4, 1, -48, 1}, {0xA7C5, 1, -42307, 1},
    {0xA7C6, 1, -35384, 1}, {0xA7C7, 2, 1, 2}, {0xA7D0, 1, 1, 1}, {0xA7D6, 2, 1, 2},
    {0xA7F5, 1, 1, 1}, {0xFF21, 26, 32, 1}, {0x10400, 40, 40, 1}, {0x104B0, 36, 40, 1},
    {0x10570, 11, 39, 1}, {0x1057C, 15, 39, 1}, {0x1058C, 7, 39, 1}, {0x10594, 2, 39, 1},
    {0x10C80, 51, 64, 1}, {0x118A0, 32, 32, 1}, {0x16E40, 32, 32, 1}, {0x1E900, 34, 34, 1}
};
// clang-format on

constexpr char32_t kCapitalIWithDot = 0x0130;
constexpr char32_t kCombiningDotAbove = 0x0307;

constexpr char32_t lower_single(char32_t c) {
    std::size_t lo = 0;
    std::size_t hi = std::size(kLowerRuns);
    while (lo < hi) {  // the last run starting at or before c
        const std::size_t mid = (lo + hi) / 2;
        if (kLowerRuns[mid].start <= c) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    if (lo == 0) return c;
    const LowerRun& run = kLowerRuns[lo - 1];
    const char32_t offset = c - run.start;
    if (offset % run.stride != 0 || offset / run.stride >= run.count) return c;
    return static_cast<char32_t>(static_cast<std::int32_t>(c) + run.delta);
}

// ------------------------------------------------------------------ fold

constexpr bool is_separator(char32_t c) {
    return utf8::is_white_space(c) || c == 0x22 || (c >= 0x27 && c <= 0x2F) || c == 0x3A ||
           c == 0x3B || (c >= 0x5B && c <= 0x5D) || c == 0x5F || c == 0x7C || c == 0xAB ||
           c == 0xBB;
}

constexpr char32_t kRemoved = 0xFFFFFFFF;

// The fold of one already lower-cased character: its replacement, itself,
// or kRemoved.
constexpr char32_t fold_lowered(char32_t c) {
    if (c < 0x80) return is_separator(c) ? U' ' : c;
    if (c <= 0xFF) {
        if (c >= 0xE0 && c <= 0xE5) return U'a';
        if (c == 0xE7) return U'c';
        if (c >= 0xE8 && c <= 0xEB) return U'e';
        if (c >= 0xEC && c <= 0xEF) return U'i';
        if (c == 0xF1) return U'n';
        if (c >= 0xF2 && c <= 0xF6) return U'o';
        if (c >= 0xF9 && c <= 0xFC) return U'u';
        if (c == 0xFD || c == 0xFF) return U'y';
        return is_separator(c) ? U' ' : c;
    }
    if (c >= 0x0600 && c <= 0x06FF) {
        switch (c) {
            case 0x0622:
            case 0x0623:
            case 0x0625:
            case 0x0671:
                return 0x0627;
            case 0x0624:
                return 0x0648;
            case 0x0626:
            case 0x0649:
                return 0x064A;
            case 0x0629:
                return 0x0647;
            case 0x0640:
            case 0x0670:
                return kRemoved;
            default:
                break;
        }
        if (c >= 0x064B && c <= 0x0652) return kRemoved;
        if (c >= 0x0660 && c <= 0x0669) return U'0' + (c - 0x0660);
        if (c >= 0x06F0 && c <= 0x06F9) return U'0' + (c - 0x06F0);
        return c;
    }
    if (c == 0xFEFF || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E)) return U' ';
    return is_separator(c) ? U' ' : c;
}

using utf8::decode;
using utf8::Decoded;
using utf8::encode;

// ---------------------------------------------------------- fold tables

// The folded UTF-8 bytes of one input character (0 to 3 bytes).
struct Piece {
    char bytes[3];
    std::uint8_t size;
};

constexpr void append_folded(Piece& piece, char32_t lowered) {
    const char32_t folded = fold_lowered(lowered);
    if (folded == kRemoved) return;
    char buffer[4] = {};
    const std::size_t n = encode(folded, buffer);
    for (std::size_t k = 0; k < n; ++k) piece.bytes[piece.size++] = buffer[k];
}

// fold(lower(c)) for every character below U+0800: ASCII, Latin, Greek,
// Cyrillic, Hebrew, Arabic, each one or two bytes of UTF-8.
constexpr std::array<Piece, 0x800> make_short_table() {
    std::array<Piece, 0x800> table{};
    for (char32_t c = 0; c < 0x800; ++c) {
        Piece& piece = table[c];
        if (c == kCapitalIWithDot) {
            append_folded(piece, U'i');
            append_folded(piece, kCombiningDotAbove);
        } else {
            append_folded(piece, lower_single(c));
        }
    }
    return table;
}

constexpr std::array<Piece, 0x800> kShortTable = make_short_table();

constexpr std::array<char, 128> make_ascii_table() {
    std::array<char, 128> table{};
    for (char32_t c = 0; c < 128; ++c) table[c] = kShortTable[c].bytes[0];
    return table;
}

constexpr std::array<char, 128> kAsciiTable = make_ascii_table();

// An output buffer written by index; it grows only when a character's fold
// is longer than what the input had left.
class Writer {
  public:
    Writer(std::string& out, std::size_t expected) : out_(out) {
        out_.resize(expected < 16 ? 16 : expected);
    }
    char* room(std::size_t bytes) {
        if (pos_ + bytes > out_.size()) out_.resize(out_.size() * 2 + bytes);
        return out_.data() + pos_;
    }
    void advance(std::size_t bytes) { pos_ += bytes; }
    void put(const Piece& piece) {
        char* dst = room(sizeof piece.bytes);
        for (std::uint8_t k = 0; k < piece.size; ++k) dst[k] = piece.bytes[k];
        pos_ += piece.size;
    }
    void finish() { out_.resize(pos_); }

  private:
    std::string& out_;
    std::size_t pos_ = 0;
};

void fold_into(std::string_view in, std::string& out) {
    Writer writer(out, in.size());
    const std::size_t n = in.size();
    const char* src = in.data();
    std::size_t i = 0;
    while (i < n) {
        // Eight ASCII bytes at a time.
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, src + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                char* dst = writer.room(8);
                for (int k = 0; k < 8; ++k) {
                    dst[k] = kAsciiTable[static_cast<unsigned char>(src[i + k])];
                }
                writer.advance(8);
                i += 8;
                continue;
            }
        }
        const auto b0 = static_cast<unsigned char>(src[i]);
        if (b0 < 0x80) {
            *writer.room(1) = kAsciiTable[b0];
            writer.advance(1);
            ++i;
            continue;
        }
        const Decoded d = decode(in, i);
        i += d.length;
        if (d.scalar < 0x800) {
            writer.put(kShortTable[d.scalar]);
            continue;
        }
        // Past U+0800: the lower case may fall back below it (Kelvin sign,
        // Angstrom sign) and then folds by the table.
        const char32_t lowered = lower_single(d.scalar);
        if (lowered < 0x800) {
            writer.put(kShortTable[lowered]);
            continue;
        }
        const char32_t folded = fold_lowered(lowered);
        if (folded == kRemoved) continue;
        writer.advance(encode(folded, writer.room(4)));
    }
    writer.finish();
}

std::size_t count_scalars(std::string_view s) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); i += decode(s, i).length) ++count;
    return count;
}

// ------------------------------------------------------------ SQL function

// The argument as text: TEXT as is, INTEGER in decimal, REAL as the
// shortest decimal that reads back the same (never an exponent), NULL and
// BLOB as ''.
std::string_view argument_text(sqlite3_value* value, char (&scratch)[400]) {
    switch (sqlite3_value_type(value)) {
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            const int bytes = sqlite3_value_bytes(value);
            if (text == nullptr || bytes <= 0) return {};
            return {text, static_cast<std::size_t>(bytes)};
        }
        case SQLITE_INTEGER: {
            const auto r = std::to_chars(scratch, scratch + sizeof scratch,
                                         static_cast<std::int64_t>(sqlite3_value_int64(value)));
            return {scratch, static_cast<std::size_t>(r.ptr - scratch)};
        }
        case SQLITE_FLOAT: {
            const auto r = std::to_chars(scratch, scratch + sizeof scratch,
                                         sqlite3_value_double(value), std::chars_format::fixed);
            if (r.ec != std::errc()) return {};
            return {scratch, static_cast<std::size_t>(r.ptr - scratch)};
        }
        default:
            return {};
    }
}

void tv_norm_function(sqlite3_context* context, int /*argc*/, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && sqlite3_value_text(argv[0]) == nullptr) {
        sqlite3_result_error_nomem(context);
        return;
    }
    // One buffer per thread, reused from row to row.
    thread_local std::string folded;
    char scratch[400];
    fold_into(argument_text(argv[0], scratch), folded);
    // Over SQLite's length limit this reports "string or blob too big".
    sqlite3_result_text64(context, folded.data(), folded.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (folded.capacity() > (1u << 20)) std::string().swap(folded);
}

}  // namespace

Status<Failure> register_tv_norm(Connection& connection) {
    sqlite3* db = connection.raw();
    const int rc = sqlite3_create_function_v2(db, "tv_norm", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                              nullptr, tv_norm_function, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        return Failure{std::string("tv_norm: ") + message};
    }
    return Unit{};
}

std::string tv_norm_text(std::string_view text) {
    std::string out;
    fold_into(text, out);
    return out;
}

std::string unicode_lower(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char buffer[4];
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = decode(text, i);
        i += d.length;
        if (d.scalar == kCapitalIWithDot) {
            out.push_back('i');
            out.append(buffer, encode(kCombiningDotAbove, buffer));
        } else {
            out.append(buffer, encode(lower_single(d.scalar), buffer));
        }
    }
    return out;
}

bool is_fold_separator(char32_t c) { return is_separator(c); }

std::vector<std::string> search_tokens(std::string_view folded) {
    std::vector<std::string> tokens;
    std::size_t start = 0;
    std::size_t i = 0;
    const auto cut = [&](std::size_t end) {
        if (end > start && tokens.size() < kMaxSearchTokens) {
            tokens.emplace_back(folded.substr(start, end - start));
        }
    };
    while (i < folded.size() && tokens.size() < kMaxSearchTokens) {
        const Decoded d = decode(folded, i);
        if (is_separator(d.scalar)) {
            cut(i);
            start = i + d.length;
        }
        i += d.length;
    }
    cut(i);
    return tokens;
}

std::string search_token_condition(std::string_view token, std::string_view column_expr) {
    std::string sql;
    if (count_scalars(token) < 3) {
        sql.append("instr(' ' || tv_norm(").append(column_expr).append("), ' ' || ?) > 0");
    } else {
        sql.append("instr(tv_norm(").append(column_expr).append("), ?) > 0");
    }
    return sql;
}

std::optional<SearchClause> build_search_clause(std::string_view column_expr,
                                                const std::vector<std::string>& tokens) {
    if (tokens.empty()) return std::nullopt;
    SearchClause clause;
    clause.sql = "(";
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (k > 0) clause.sql += " AND ";
        clause.sql += search_token_condition(tokens[k], column_expr);
        clause.params.push_back(tokens[k]);
    }
    clause.sql += ")";
    return clause;
}

}  // namespace tolvane::db

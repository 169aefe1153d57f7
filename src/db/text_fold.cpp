#include "db/text_fold.h"

#include "common/text.h"
#include "common/utf8.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>

namespace tolvane::db {

namespace {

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
    // Writes after what `out` already holds.
    Writer(std::string& out, std::size_t expected) : out_(out), pos_(out.size()) {
        out_.resize(pos_ + (expected < 16 ? 16 : expected));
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

// Appends the fold of `in` to `out`.
void fold_append(std::string_view in, std::string& out) {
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

void fold_into(std::string_view in, std::string& out) {
    out.clear();
    fold_append(in, out);
}

std::size_t count_scalars(std::string_view s) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); i += decode(s, i).length) ++count;
    return count;
}

// ------------------------------------------------------------ SQL function

// The argument as text: TEXT as is, INTEGER in decimal, REAL as the
// shortest decimal that reads back the same (never an exponent), NULL and
// BLOB as ''; nothing when SQLite could not give a TEXT's bytes.
std::optional<std::string_view> argument_text(const SqlFunctionArgs& args, int index,
                                              char (&scratch)[400]) {
    switch (args.type(index)) {
        case ColumnType::Text:
            return args.text(index);
        case ColumnType::Integer: {
            const auto r = std::to_chars(scratch, scratch + sizeof scratch, args.int64(index));
            return std::string_view(scratch, static_cast<std::size_t>(r.ptr - scratch));
        }
        case ColumnType::Real: {
            const auto r = std::to_chars(scratch, scratch + sizeof scratch, args.real(index),
                                         std::chars_format::fixed);
            if (r.ec != std::errc()) return std::string_view();
            return std::string_view(scratch, static_cast<std::size_t>(r.ptr - scratch));
        }
        default:
            return std::string_view();
    }
}

void tv_norm_function(const SqlFunctionArgs& args, SqlFunctionResult& result) {
    char scratch[400];
    const std::optional<std::string_view> input = argument_text(args, 0, scratch);
    if (!input) {
        result.set_out_of_memory();
        return;
    }
    // One buffer per thread, reused from row to row.
    thread_local std::string folded;
    fold_into(*input, folded);
    // Over SQLite's length limit this reports "string or blob too big".
    result.set_text(folded);
    if (folded.capacity() > (1u << 20)) std::string().swap(folded);
}

// The Unicode lower case of the argument (common/text.h), the same that the
// program gives the texts it compares with it; NULL gives the empty text.
void tv_lower_function(const SqlFunctionArgs& args, SqlFunctionResult& result) {
    char scratch[400];
    const std::optional<std::string_view> input = argument_text(args, 0, scratch);
    if (!input) {
        result.set_out_of_memory();
        return;
    }
    thread_local std::string lowered;
    lowered.clear();
    append_unicode_lower(*input, lowered);
    result.set_text(lowered);
    if (lowered.capacity() > (1u << 20)) std::string().swap(lowered);
}

// Whether `token` stands in `text`: anywhere for a token of 3 characters
// or more, else at the start of a word (at the start or after a blank).
bool token_found(std::string_view text, std::string_view token) {
    if (count_scalars(token) >= 3) return text.find(token) != std::string_view::npos;
    for (std::size_t at = text.find(token); at != std::string_view::npos;
         at = text.find(token, at + 1)) {
        if (at == 0 || text[at - 1] == ' ') return true;
    }
    return false;
}

// Whether `key` is in the comma-separated list of integers `keys`.
bool key_listed(std::string_view keys, std::int64_t key) {
    while (!keys.empty()) {
        const std::size_t end = keys.find(',');
        const std::string_view piece = keys.substr(0, end);
        std::int64_t listed = 0;
        const auto r = std::from_chars(piece.data(), piece.data() + piece.size(), listed);
        if (r.ec == std::errc() && r.ptr == piece.data() + piece.size() && listed == key) {
            return true;
        }
        keys = end == std::string_view::npos ? std::string_view() : keys.substr(end + 1);
    }
    return false;
}

// The test of tv_match and tv_match_keyed: the tokens in argument 0, the
// columns from argument `first` on, folded once and joined by single
// blanks, tested with `key` (none: the rows' keys are not looked at).
void match_columns(const SqlFunctionArgs& args, int first, std::optional<std::int64_t> key,
                   SqlFunctionResult& result) {
    char token_scratch[400];
    char scratch[400];
    const std::optional<std::string_view> tokens = argument_text(args, 0, token_scratch);
    if (!tokens) {
        result.set_out_of_memory();
        return;
    }
    thread_local std::string folded;
    folded.clear();
    for (int k = first; k < args.count(); ++k) {
        if (k > first) folded.push_back(' ');
        const std::optional<std::string_view> column = argument_text(args, k, scratch);
        if (!column) {
            result.set_out_of_memory();
            return;
        }
        fold_append(*column, folded);
    }
    result.set_int64(tv_match_folded(folded, *tokens, key) ? 1 : 0);
    if (folded.capacity() > (1u << 20)) std::string().swap(folded);
}

// tv_match(tokens, a, b, ...): 1 when every token of `tokens` (folded
// tokens, one per line) stands in the fold of the other arguments joined by
// single blanks, else 0. The same test as the token conditions over
// tv_norm(a || ' ' || b ...), with each row folded once and no joined text
// built by SQL.
void tv_match_function(const SqlFunctionArgs& args, SqlFunctionResult& result) {
    if (args.count() < 1) {
        result.set_error("tv_match: the tokens are missing");
        return;
    }
    match_columns(args, 1, std::nullopt, result);
}

// tv_match_keyed(tokens, key, a, b, ...): tv_match where a token line may
// carry, after a tab, the keys of the rows in which it also stands.
void tv_match_keyed_function(const SqlFunctionArgs& args, SqlFunctionResult& result) {
    if (args.count() < 2) {
        result.set_error("tv_match_keyed: the tokens or the key are missing");
        return;
    }
    const bool has_key = args.type(1) == ColumnType::Integer;
    match_columns(args, 2, has_key ? std::optional<std::int64_t>(args.int64(1)) : std::nullopt,
                  result);
}

}  // namespace

Status<Failure> register_tv_norm(Connection& connection) {
    auto created =
        connection.create_scalar_function("tv_norm", 1, /*deterministic=*/true, &tv_norm_function);
    if (!created) return Failure{"tv_norm: " + sql_error_text(std::move(created).error())};
    created = connection.create_scalar_function("tv_lower", 1, /*deterministic=*/true,
                                                &tv_lower_function);
    if (!created) return Failure{"tv_lower: " + sql_error_text(std::move(created).error())};
    created = connection.create_scalar_function("tv_match", -1, /*deterministic=*/true,
                                                &tv_match_function);
    if (!created) return Failure{"tv_match: " + sql_error_text(std::move(created).error())};
    created = connection.create_scalar_function("tv_match_keyed", -1, /*deterministic=*/true,
                                                &tv_match_keyed_function);
    if (!created) {
        return Failure{"tv_match_keyed: " + sql_error_text(std::move(created).error())};
    }
    return Unit{};
}

std::string tv_norm_text(std::string_view text) {
    std::string out;
    fold_into(text, out);
    return out;
}

void tv_norm_append(std::string_view text, std::string& out) { fold_append(text, out); }

bool tv_match_folded(std::string_view folded, std::string_view token_lines,
                     std::optional<std::int64_t> key) {
    while (!token_lines.empty()) {
        const std::size_t end = token_lines.find('\n');
        const std::string_view line = token_lines.substr(0, end);
        token_lines =
            end == std::string_view::npos ? std::string_view() : token_lines.substr(end + 1);
        const std::size_t tab = line.find('\t');
        const std::string_view token = line.substr(0, tab);
        if (token.empty() || token_found(folded, token)) continue;
        if (!key || tab == std::string_view::npos || !key_listed(line.substr(tab + 1), *key)) {
            return false;
        }
    }
    return true;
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

std::optional<SearchClause> build_match_clause(std::string_view columns,
                                               const std::vector<std::string>& tokens,
                                               const KeyedSide* side) {
    if (tokens.empty()) return std::nullopt;
    SearchClause clause;
    if (side != nullptr) {
        clause.sql.append("tv_match_keyed(?, ").append(side->key_expr).append(", ");
    } else {
        clause.sql.append("tv_match(?, ");
    }
    clause.sql.append(columns).append(") = 1");
    std::string joined;
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        if (t > 0) joined.push_back('\n');
        joined += tokens[t];
        if (side == nullptr || t >= side->keys.size() || side->keys[t].empty()) continue;
        char separator = '\t';
        for (const std::int64_t key : side->keys[t]) {
            joined.push_back(separator);
            joined += std::to_string(key);
            separator = ',';
        }
    }
    clause.params.push_back(std::move(joined));
    return clause;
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

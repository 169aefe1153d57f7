#pragma once

// The search fold: one transformation applied to the stored column text
// (inside SQL, as the scalar function `tv_norm`) and to the typed term, so
// that 'ecran' finds 'Écran', 'اسامة' finds 'أسامة' and '12' finds '١٢'.
// Lower case, Latin accents removed, Arabic letter variants unified, harakat
// and tatweel removed, Arabic-Indic digits made ASCII, listed punctuation
// and every blank turned into one space each (nothing collapsed or trimmed).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "db/sqlite.h"

namespace tolvane::db {

// Most tokens a search uses; later words of the term are ignored.
inline constexpr std::size_t kMaxSearchTokens = 8;

// Creates the deterministic UTF-8 scalar functions `tv_norm` (one argument),
// `tv_lower` (one argument: the Unicode lower case of `unicode_lower`, where
// SQLite's own lower() folds ASCII letters only; NULL gives the empty
// text), `tv_match` and `tv_match_keyed` (see build_match_clause) on the
// connection. Failure: the function's name, ": " and the engine's message.
Status<Failure> register_tv_norm(Connection& connection);

// The fold of a UTF-8 text; invalid sequences count as U+FFFD.
std::string tv_norm_text(std::string_view text);

// Appends the fold of `text` to `out`.
void tv_norm_append(std::string_view text, std::string& out);

// Whether every token of `token_lines` (one a line; empty lines skipped)
// stands in the folded text as a search token must: anywhere for one of 3
// characters or more, else at the start of a word; or, for a line that
// lists keys after a tab (see build_match_clause), when `key` is one of
// them.
bool tv_match_folded(std::string_view folded, std::string_view token_lines,
                     std::optional<std::int64_t> key = std::nullopt);

// Blanks, the listed ASCII punctuation and the guillemets.
bool is_fold_separator(char32_t c);

// The non-empty pieces of a folded text between separators, at most
// kMaxSearchTokens, in order.
std::vector<std::string> search_tokens(std::string_view folded);

// One token's condition over `column_expr` (SQL pasted verbatim; the token
// is bound to its `?`): a token of fewer than 3 characters must begin a
// word, a longer one may stand anywhere.
std::string search_token_condition(std::string_view token, std::string_view column_expr);

// "(" + the token conditions joined with " AND " + ")" and one bound text
// per token, in token order.
struct SearchClause {
    std::string sql;
    std::vector<std::string> params;
};

// Nothing when there are no tokens (the list is not narrowed).
std::optional<SearchClause> build_search_clause(std::string_view column_expr,
                                                const std::vector<std::string>& tokens);

// A text of another table that a search looks in too, reached from each
// row by a key (a supplier's name by the row's supplier id): for each
// token, the keys whose text holds it. Tested beforehand, it spares the
// search a lookup a row.
struct KeyedSide {
    // The row's key, SQL pasted verbatim ("g.supplier_id").
    std::string_view key_expr;
    // One list a token, in token order.
    std::vector<std::vector<std::int64_t>> keys;
};

// The same test as build_search_clause over the columns joined by single
// blanks, in one call a row: "tv_match(?, <columns>) = 1" with the tokens
// bound as one text, a line each. `columns` is a comma-separated list of
// SQL expressions pasted verbatim; NULL counts as an empty text. With a
// side, "tv_match_keyed(?, <key_expr>, <columns>) = 1": a token also
// stands in a row whose key is one of its keys (each line "token", or
// "token", a tab and the keys joined by commas). Nothing when there are no
// tokens.
std::optional<SearchClause> build_match_clause(std::string_view columns,
                                               const std::vector<std::string>& tokens,
                                               const KeyedSide* side = nullptr);

}  // namespace tolvane::db

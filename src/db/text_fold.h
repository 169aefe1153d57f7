#pragma once

// The search fold: one transformation applied to the stored column text
// (inside SQL, as the scalar function `tv_norm`) and to the typed term, so
// that 'ecran' finds 'Écran', 'اسامة' finds 'أسامة' and '12' finds '١٢'.
// Lower case, Latin accents removed, Arabic letter variants unified, harakat
// and tatweel removed, Arabic-Indic digits made ASCII, listed punctuation
// and every blank turned into one space each (nothing collapsed or trimmed).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "db/sqlite.h"

namespace tolvane::db {

// Most tokens a search uses; later words of the term are ignored.
inline constexpr std::size_t kMaxSearchTokens = 8;

// Creates the deterministic UTF-8 scalar function `tv_norm` (one argument)
// on the connection. Failure: "tv_norm: {}" with the engine's message.
Status<Failure> register_tv_norm(Connection& connection);

// The fold of a UTF-8 text; invalid sequences count as U+FFFD.
std::string tv_norm_text(std::string_view text);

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

}  // namespace tolvane::db

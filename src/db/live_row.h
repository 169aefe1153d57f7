#pragma once

// The live-row condition: a row is live while its `deleted_at` is NULL or
// empty (a soft delete stores the moment there). Every statement that
// keeps to live rows writes it the same way, and the partial indexes of
// the schema (idx_<table>_alive_id) are built on the same condition: the
// planner takes such an index only for a statement that holds its condition.
//
// The condition is a string literal, so that it joins the literals of a
// statement where the compiler joins them:
//
//   constexpr std::string_view kGetSql =
//       "SELECT quantity FROM goods WHERE id = ?1 AND " TV_LIVE_ROW;
//   constexpr std::string_view kJoinSql =
//       "... LEFT JOIN suppliers s ON s.id = g.supplier_id AND " TV_LIVE_ROW_OF(s);
//
// TV_LIVE_ROW is "COALESCE(deleted_at, '') = ''"; TV_LIVE_ROW_OF(g) is
// "COALESCE(g.deleted_at, '') = ''".

#include <string>
#include <string_view>

// The two halves of the condition, around the table's alias and its dot.
#define TV_LIVE_ROW_BEFORE_COLUMN "COALESCE("
#define TV_LIVE_ROW_FROM_COLUMN "deleted_at, '') = ''"

#define TV_LIVE_ROW TV_LIVE_ROW_BEFORE_COLUMN TV_LIVE_ROW_FROM_COLUMN
#define TV_LIVE_ROW_OF(alias) TV_LIVE_ROW_BEFORE_COLUMN #alias "." TV_LIVE_ROW_FROM_COLUMN

namespace tolvane::db {

inline constexpr std::string_view kLiveRow = TV_LIVE_ROW;

// The condition over the columns of `alias_dot` ("g." gives
// "COALESCE(g.deleted_at, '') = ''"; "" gives kLiveRow), for a condition
// built at run time.
inline std::string live_row_of(std::string_view alias_dot) {
    std::string condition = TV_LIVE_ROW_BEFORE_COLUMN;
    condition += alias_dot;
    condition += TV_LIVE_ROW_FROM_COLUMN;
    return condition;
}

}  // namespace tolvane::db

#pragma once

// Narrowing the rows of a day through an index on the date column.
//
// A row belongs to a day when the first ten characters of its trimmed date
// are the day: "substr(trim(date),1,10) = ?1". SQLite cannot read that
// condition through an index, so on its own it costs a pass over the whole
// table. TV_LIVE_DAY_ROWS adds a condition that an index on the column can
// answer and that holds for every live row the exact condition can match;
// the statement keeps the exact condition beside it, so its answer is the
// same, only reached through fewer rows. Ranges of days
// ("substr(trim(date),1,10) >= ?1 AND ... <= ?2") narrow the same way.
//
// Why the ranges hold every matching row, for a first day F and a last day
// L (F = L for one day): SQL `trim` strips spaces only, so the date is
//   - text starting with a space: below '!';
//   - another text: it starts with D, its first ten trimmed characters (or
//     all of them, then followed by spaces alone), with F <= D <= L; then F
//     <= date, and date < the end of L (`DayRangeEnd`), a text above every
//     text that starts with the part of L's first ten bytes before any
//     blank or control byte: D is that part or starts with it, or is below
//     it;
//   - a number: below every text, so below '!' (the date columns are TEXT,
//     so none is ever stored, but the range costs one seek);
//   - a blob: above every text, from x'' on (`trim` reads a blob as text).
// The rows come out of the subquery in rowid order, the order of a pass
// over the table.
//
// The macro writes "rowid IN (SELECT rowid FROM <table> WHERE ...)", its
// second argument being "FROM <table>" (the table named where it is read),
// with
// the live-row condition (db/live_row.h) inside each range, so that a
// partial index on the live rows serves it as well as a plain one; without
// any index on the column the subquery is one pass that compares raw texts.
//
//   "SELECT COALESCE(SUM(amount), 0) FROM repair_payments WHERE "
//   TV_LIVE_DAY_ROWS("", "FROM repair_payments", "date", "?1", "?2")
//   " AND substr(trim(date),1,10) = ?1 AND " TV_LIVE_ROW
//
// with ?2 bound to `day_range_end(day)`. `of` is the outer alias and its dot
// ("m.") or "".

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "db/live_row.h"
#include "db/sqlite.h"

#define TV_LIVE_DAY_ROWS(of, from_table, column, first, end)                                  \
    "(" of "rowid IN (SELECT rowid " from_table " WHERE (" column " < '!' AND " TV_LIVE_ROW   \
    ") OR (" column " >= " first " AND " column " < " end " AND " TV_LIVE_ROW ") OR (" column \
    " >= x'' AND " TV_LIVE_ROW ")))"

namespace tolvane::db {

// The upper bound of the dates of the days up to `last_day`: its first ten
// bytes, cut before the first byte at or below the space, with the last
// byte below 0xFF raised by one and what follows it dropped ("2025-03-14"
// gives "2025-03-15", "2025-03-19" gives "2025-03-1:", "2025-03-14 09:12"
// gives "2025-03-15"). When nothing is left (an empty day, a day that starts
// with a blank, a day of 0xFF bytes) the bound is the empty blob, above
// every text: the whole index is read, the answer stays the same.
class DayRangeEnd {
  public:
    explicit DayRangeEnd(std::string_view last_day);
    // The value to bind; it refers to this object.
    SqlValue value() const;

  private:
    std::string text_;
    bool above_every_text_ = false;
};

// What SQL's "substr(trim(x),1,10)" gives for the text x, computed without
// the statement calling two functions on every row: the spaces (U+0020
// alone, as SQL's `trim`) cut from both ends, then the first ten characters
// as SQLite's `substr` counts them (a byte from 0xC0 up takes the
// continuation bytes after it; a NUL byte ends the text).
std::string sql_day_prefix(std::string_view text);
// The same prefix as a part of `text`.
std::string_view sql_day_prefix_view(std::string_view text);

}  // namespace tolvane::db

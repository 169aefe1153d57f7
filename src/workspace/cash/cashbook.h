#pragma once

// The cashbook: every money movement of the shop, derived on each call from
// the live repair payments (joined to their repair, which may be missing),
// the live sales that are not credit tickets, and the live manual cash
// movements (with the live salary payment that owns one, if any). Nothing
// is stored or cached.
//
// One line per row: "p<id>" a repair payment (money in), "s<id>" a sale
// (money in, no method), "m<id>" a manual movement (its own direction;
// source "payroll" when a live salary payment owns it, else "manual").
// The method of a repair payment is its trimmed method ("نقدي" when
// empty), followed by " — " and the trimmed account when there is one; a
// manual movement shows " — " and its account only when both are given,
// else its method as stored. A line is placed in time by its recorded
// moment (a manual movement without one by its salary payment's `paid_at`),
// else by its date, a plain day counting as midnight; the time-zone part of
// a moment is dropped, so moments compare by their wall-clock time.
//
// Filters, each trimmed of Unicode white space; one outside its words sets
// no condition:
// - `search`: the Unicode lower-cased term stands in the ASCII-lowered
//   client, article, label, category, method, note, repair id and line id
//   joined by single spaces (SQLite's lower(), so a capital É stored is not
//   found by é);
// - `entryType` exactly "دخول" or "خروج"; `source` exactly one of the four
//   sources;
// - `sinceRecordedAt`: lines placed at or after its first 19 characters;
// - `categoryVariants`: the line's category, trimmed, is one of the
//   spellings once both are lower-cased by the same Unicode mapping
//   (`tv_lower`), blank spellings dropped; only manual and payroll lines
//   have a category.
// `sortBy` exactly "amount": largest amount first, then newest first;
// otherwise newest first (the larger id first within one moment).
//
// Totals cover every line that passes: money in, money out, the sales' and
// the repair payments' money in, the count of "manual" lines (payroll left
// out), and per method (its text before " — ", trimmed, "نقدي" when empty)
// money in and out and their counts, largest money in first, then largest
// money out, then the method's text.

#include <cstdint>

#include "common/result.h"
#include "db/sqlite.h"
#include "workspace/cash/cashbook_records.h"

namespace tolvane::workspace {

// One page of 1 to 100 lines (a size below 2 gives one line, above 100 a
// hundred; a page below 2 is the first; an offset past the 64-bit range
// saturates: an empty page with the full totals), with the totals, on the
// caller's connection in whatever transaction it holds. The first failing
// statement is the result; no partial page.
Result<CashbookPageDto, CommandError> cashbook_query(db::Connection& connection,
                                                     const CashbookListFiltersDto& filters,
                                                     std::int64_t page, std::int64_t page_size);

// The count and the five sums of `cashbook_query` alone (no method, no
// line): what the drawer's session figures take, in one statement.
Result<CashbookPageDto, CommandError> cashbook_totals(db::Connection& connection,
                                                      const CashbookListFiltersDto& filters);

// Command `cashbook_list_page` {filters, page, pageSize}: the same, reading
// only.
Result<CashbookPageDto, CommandError> cashbook_list_page(db::Connection& connection,
                                                         CashbookListFiltersDto filters,
                                                         std::int64_t page, std::int64_t page_size);

}  // namespace tolvane::workspace

// Dates as the pages show them. A business date is shown by its day, "YYYY-MM-DD", whatever
// time a station wrote after it; inside a sentence the day is isolated from the words around
// it, so that a right-to-left text still reads it year first, as the lists do.

/** The day of a stored date: its first ten characters ("2026-12-03T10:15:00+01:00" gives "2026-12-03"). */
export function dayText(date: string): string {
  return date.slice(0, 10);
}

/** The day between a left-to-right isolate and its end, for a date set inside a sentence. */
export function dayInSentence(date: string): string {
  return `\u2066${dayText(date)}\u2069`;
}

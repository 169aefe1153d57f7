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

/**
 * A locale's date or time without its direction marks. The Arabic formats put marks around
 * their separators ("17\u200f/12\u200f/2026"); set left to right, those marks move the slashes
 * to the end ("/2026/1217").
 */
export function withoutBidiMarks(text: string): string {
  return text.replace(/[\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069]/g, '');
}

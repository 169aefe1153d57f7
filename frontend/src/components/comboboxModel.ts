// What the suggestion combobox lists and how its keys move the highlight: pure functions,
// so the rules can be checked without a page.

export type ComboItem = { kind: 'pick'; text: string } | { kind: 'add'; text: string };

/** The items for a query: matching suggestions (case ignored), then at most one add item. */
export function comboItems(suggestions: readonly string[], query: string): ComboItem[] {
  const q = query.trim();
  const lower = q.toLowerCase();
  const items: ComboItem[] = suggestions
    .filter((text) => !lower || text.toLowerCase().includes(lower))
    .map((text) => ({ kind: 'pick', text }));
  if (q && !suggestions.some((text) => text.toLowerCase() === lower)) items.push({ kind: 'add', text: q });
  return items;
}

/** The highlight after an arrow key, wrapping around at either end. */
export function moveHighlight(current: number, count: number, step: 1 | -1): number {
  if (count <= 0) return 0;
  const from = current >= count ? count - 1 : current < 0 ? 0 : current;
  return (from + step + count) % count;
}

/** The item that Enter chooses: the highlighted one, the last when the highlight lies beyond. */
export function chosenIndex(highlight: number, count: number): number | null {
  if (count <= 0) return null;
  return Math.min(Math.max(highlight, 0), count - 1);
}

/** How the list was closed without choosing an item. */
export type CloseWay = 'escape' | 'leave';

/**
 * The value that closing the list without a choice gives the field, or null to keep the value.
 * Leaving the field (a press elsewhere, Tab, the focus moving on) keeps the text typed since the
 * list opened, trimmed; Escape drops it. Nothing typed since the list opened keeps the value.
 */
export function valueOnClose(way: CloseWay, query: string, typed: boolean, value: string): string | null {
  if (way === 'escape' || !typed) return null;
  const text = query.trim();
  return text === value ? null : text;
}

export const sameText = (a: string, b: string) => a.trim().toLowerCase() === b.trim().toLowerCase();

// The remembered suggestion lists of the page: JSON arrays of texts in the web view's local
// storage (shared by both windows of the station), each write mirrored to the back end.
import { uiSuggestionsGet, uiSuggestionsSet } from '../commands/wrappers/workspace';

/** The stored list under `key`; an absent, unreadable or non-array value gives no texts. */
export function loadSuggestionList(key: string): string[] {
  let raw: string | null;
  try {
    raw = window.localStorage.getItem(key);
  } catch {
    return [];
  }
  if (!raw) return [];
  try {
    const parsed: unknown = JSON.parse(raw);
    if (!Array.isArray(parsed)) return [];
    return parsed.filter((item): item is string => typeof item === 'string');
  } catch {
    return [];
  }
}

/** Trims, drops empty texts and exact duplicates (first kept), stores and mirrors the list. */
export function saveSuggestionList(key: string, items: readonly string[]): string[] {
  const kept: string[] = [];
  for (const item of items) {
    const text = item.trim();
    if (text && !kept.includes(text)) kept.push(text);
  }
  try {
    window.localStorage.setItem(key, JSON.stringify(kept));
  } catch {
    // A full or unavailable storage keeps the previous list.
  }
  pushSuggestionList(key, kept);
  return kept;
}

function pushSuggestionList(key: string, items: string[]): void {
  uiSuggestionsSet(key, items).catch((error: unknown) => {
    console.warn(`[suggestions] « ${key} » non enregistrée en base :`, error);
  });
}

/** The sixteen named lists, in the order in which the page start reconciles them. */
export const suggestionListKeys = [
  'tolvane_brandSuggestionsV1',
  'tolvane_brandSuggestionsHiddenV1',
  'tolvane_colorSuggestionsV1',
  'tolvane_colorSuggestionsHiddenV1',
  'tolvane_goodsCategorySuggestionsV1',
  'tolvane_goodsCategorySuggestionsHiddenV1',
  'tolvane_issueSuggestionsV1',
  'tolvane_issueSuggestionsHiddenV1',
  'tolvane_paymentMethodSuggestionsV1',
  'tolvane_paymentMethodSuggestionsHiddenV1',
  'tolvane_treasuryCategorySuggestionsV1',
  'tolvane_treasuryCategorySuggestionsHiddenV1',
  'tolvane_paymentAccountsCcpV1',
  'tolvane_paymentAccountsBankV1',
  'tolvane_paymentAccountsCcpHiddenV1',
  'tolvane_paymentAccountsBankHiddenV1',
] as const;

/**
 * Once per page load: the back end's copy of every list replaces the local one; a list the
 * back end lacks but this station holds is sent up. When the back end cannot be read the
 * local lists stay as they are. Resolves with the number of lists sent up.
 */
export async function hydrateSuggestionLists(): Promise<number> {
  let lists: Record<string, unknown>;
  try {
    const reply = await uiSuggestionsGet();
    lists = reply?.lists ?? {};
  } catch (error) {
    console.warn('[suggestions] hydratation impossible, cache local conservé :', error);
    return 0;
  }
  let pushed = 0;
  for (const key of suggestionListKeys) {
    const remote = lists[key];
    if (Array.isArray(remote)) {
      try {
        window.localStorage.setItem(key, JSON.stringify(remote));
      } catch {
        // The local cache is only a cache.
      }
      continue;
    }
    const local = loadSuggestionList(key);
    if (local.length > 0) {
      pushSuggestionList(key, local);
      pushed += 1;
    }
  }
  if (pushed > 0) console.info(`[suggestions] ${pushed} liste(s) locale(s) remontée(s) en base`);
  return pushed;
}

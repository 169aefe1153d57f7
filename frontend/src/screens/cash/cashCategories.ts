// The categories the cash screen offers in its form and its filter: the built-in ones in the
// screen's language and those the operator added, less those he removed, kept in the two
// remembered lists of the station.
import { loadSuggestionList, saveSuggestionList } from '../../components';
import { cashBuiltinCategories, cashCategoryLabel, isCashBuiltinCategory, type UiLanguage } from '../../i18n';

export const cashCategoryKeys = {
  added: 'tolvane_treasuryCategorySuggestionsV1',
  hidden: 'tolvane_treasuryCategorySuggestionsHiddenV1',
} as const;

const arabicLetters = /[\u0600-\u06FF]/;
const lower = (text: string) => text.trim().toLowerCase();

/** The names offered, without repeats, sorted for the language ignoring case and accents. */
export function offeredCategories(language: UiLanguage): string[] {
  const hidden = new Set(loadSuggestionList(cashCategoryKeys.hidden).map(lower));
  const names: string[] = [];
  const seen = new Set<string>();
  for (const raw of [...cashBuiltinCategories(language), ...loadSuggestionList(cashCategoryKeys.added)]) {
    const name = cashCategoryLabel(language, raw);
    if (name === '' || seen.has(lower(name)) || hidden.has(lower(name))) continue;
    if (language !== 'ar' && arabicLetters.test(name)) continue;
    seen.add(lower(name));
    names.push(name);
  }
  return names.sort((a, b) => a.localeCompare(b, language, { sensitivity: 'base' }));
}

/** Adds a name the list does not offer yet to the remembered ones. */
export function rememberCategory(name: string, language: UiLanguage): void {
  const text = name.trim();
  if (text === '') return;
  if (offeredCategories(language).some((offered) => lower(offered) === lower(text))) return;
  const added = loadSuggestionList(cashCategoryKeys.added);
  if (added.some((held) => lower(held) === lower(text))) return;
  saveSuggestionList(cashCategoryKeys.added, [...added, text]);
}

/** Only a name of the operator's own can be edited or removed. */
export const canManageCategory = (name: string) => !isCashBuiltinCategory(name);

export function removeCategory(name: string, language: UiLanguage): void {
  const text = lower(cashCategoryLabel(language, name));
  if (text === '') return;
  const added = loadSuggestionList(cashCategoryKeys.added);
  saveSuggestionList(
    cashCategoryKeys.added,
    added.filter((held) => lower(cashCategoryLabel(language, held)) !== text),
  );
  const hidden = loadSuggestionList(cashCategoryKeys.hidden);
  if (!hidden.some((held) => lower(held) === text)) saveSuggestionList(cashCategoryKeys.hidden, [...hidden, name.trim()]);
}

export function editCategory(from: string, to: string, language: UiLanguage): void {
  const old = from.trim();
  const next = to.trim();
  if (old === '' || next === '' || old === next || !canManageCategory(old) || !canManageCategory(next)) return;
  removeCategory(old, language);
  rememberCategory(next, language);
}

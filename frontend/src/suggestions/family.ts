// A suggestion family: one free-text field kind (brand, colour, fault, goods category, cash
// category) with its built-in entries, the shop's own entries and the entries the shop hid.
// The two lists live in the suggestion store, which mirrors every write to the back end; the
// operations below are what a field wires to its combobox.
import { fitsInterfaceScript, sortSuggestions } from '../components/paymentMethods';
import { loadSuggestionList, saveSuggestionList } from '../components/suggestionStore';
import type { UiLanguage } from '../i18n/languages';

export interface SuggestionFamily {
  /** The list of the shop's own entries. */
  readonly ownKey: string;
  /** The list of the entries the shop removed from the suggestions. */
  readonly hiddenKey: string;
  /** Drops the entries in Arabic letters outside the Arabic interface. */
  readonly scriptFilter: boolean;
  /** The built-in entries in the interface language. */
  builtins(language: UiLanguage): readonly string[];
  /** The text as the family keeps it: trimmed, and for some families brought to one form. */
  normalize(text: string): string;
  /** The form shown in the interface language (a built-in entry translated). */
  display(text: string, language: UiLanguage): string;
  /** Entries that can be neither remembered, hidden nor renamed (the built-in ones). */
  isBuiltin(text: string): boolean;
  /** Whether two texts stand for one entry (never for a blank one). */
  sameEntry(a: string, b: string, language: UiLanguage): boolean;
  /** Also refuses to remember a text that matches the context (the goods categories). */
  readonly contextBlocksRemember?: boolean;
  /** Also refuses to manage an entry that the context uses (the goods categories). */
  readonly contextBlocksManage?: boolean;
}

const lowerEqual = (a: string, b: string) => a.toLowerCase() === b.toLowerCase();

/**
 * What the field offers: the built-in entries, the own entries, then the context values (each
 * normalised, non-blank, in its shown form), without exact repeats; entries in Arabic letters
 * dropped outside the Arabic interface where the family says so; hidden entries dropped unless a
 * context value is the same entry; sorted for the language.
 */
export function familySuggestions(
  family: SuggestionFamily,
  language: UiLanguage,
  context: readonly string[] = [],
): string[] {
  const shown = (texts: readonly string[]) =>
    texts
      .map((text) => family.normalize(text))
      .filter((text) => text !== '')
      .map((text) => family.display(text, language));
  const contextShown = shown(context);
  const all = [
    ...family.builtins(language).map((text) => text.trim()).filter((text) => text !== ''),
    ...shown(loadSuggestionList(family.ownKey)),
    ...contextShown,
  ];
  const unique = all.filter((text, index) => all.indexOf(text) === index);
  const hidden = loadSuggestionList(family.hiddenKey);
  const offered = unique
    .filter((text) => !family.scriptFilter || fitsInterfaceScript(text, language))
    .filter(
      (text) =>
        !hidden.some((gone) => family.sameEntry(gone, text, language)) ||
        contextShown.some((used) => family.sameEntry(used, text, language)),
    );
  return sortSuggestions(offered, language);
}

/**
 * Adds a typed text to the own list, unless it is blank, already offered (letter case ignored)
 * or already in the own list (letter case ignored). A text that was hidden stays hidden.
 */
export function familyRemember(
  family: SuggestionFamily,
  text: string,
  context: readonly string[] = [],
  language: UiLanguage,
): void {
  const value = family.normalize(text);
  if (!value) return;
  if (family.contextBlocksRemember) {
    if (family.isBuiltin(value)) return;
    if (context.some((used) => family.sameEntry(used, value, language))) return;
  }
  const offered = familySuggestions(family, language, context);
  if (offered.some((option) => lowerEqual(option, value))) return;
  if (family.contextBlocksRemember && offered.some((option) => family.sameEntry(option, value, language))) return;
  const own = loadSuggestionList(family.ownKey);
  if (own.some((saved) => lowerEqual(family.normalize(saved), value))) return;
  saveSuggestionList(family.ownKey, [...own, value]);
}

/** Takes a non-built-in text off the own list and puts it on the hidden list once. */
export function familyHide(family: SuggestionFamily, text: string, language: UiLanguage): void {
  const value = family.normalize(text);
  if (!value || family.isBuiltin(value)) return;
  const own = loadSuggestionList(family.ownKey);
  saveSuggestionList(
    family.ownKey,
    own.filter((saved) => !family.sameEntry(saved, value, language)),
  );
  const hidden = loadSuggestionList(family.hiddenKey);
  if (!hidden.some((gone) => family.sameEntry(gone, value, language))) {
    saveSuggestionList(family.hiddenKey, [...hidden, value]);
  }
}

/** Hides the old text and remembers the new one, unless either is blank or built-in or both are one entry. */
export function familyRename(family: SuggestionFamily, oldText: string, newText: string, language: UiLanguage): void {
  const from = family.normalize(oldText);
  const to = family.normalize(newText);
  if (!from || !to || family.sameEntry(from, to, language)) return;
  if (family.isBuiltin(from) || family.isBuiltin(to)) return;
  familyHide(family, from, language);
  familyRemember(family, to, [], language);
}

/** Whether the combobox offers to edit and delete the entry. */
export function familyManageable(
  family: SuggestionFamily,
  text: string,
  language: UiLanguage,
  context: readonly string[] = [],
): boolean {
  const value = family.normalize(text);
  if (!value || family.isBuiltin(value)) return false;
  if (family.contextBlocksManage && context.some((used) => family.sameEntry(used, value, language))) return false;
  return true;
}

/** The callbacks and lists that a field hands to its `SuggestionCombobox`. */
export interface FamilyComboboxProps {
  suggestions: string[];
  contextStrings: readonly string[];
  rememberSuggestion: (text: string, contextStrings: readonly string[] | undefined) => void;
  canManageSuggestion: (text: string) => boolean;
  onEditSuggestion: (oldText: string, newText: string) => void;
  onDeleteSuggestion: (text: string) => void;
}

/**
 * Wires one family to one combobox; `onChanged` runs after each remember, rename and hide so
 * that the owner recomputes the suggestions (a refresh counter, for example).
 */
export function familyComboboxProps(
  family: SuggestionFamily,
  language: UiLanguage,
  context: readonly string[],
  onChanged: () => void = () => {},
): FamilyComboboxProps {
  return {
    suggestions: familySuggestions(family, language, context),
    contextStrings: context,
    rememberSuggestion: (text, contextStrings) => {
      familyRemember(family, text, contextStrings ?? context, language);
      onChanged();
    },
    canManageSuggestion: (text) => familyManageable(family, text, language, context),
    onEditSuggestion: (oldText, newText) => {
      familyRename(family, oldText, newText, language);
      onChanged();
    },
    onDeleteSuggestion: (text) => {
      familyHide(family, text, language);
      onChanged();
    },
  };
}

/** The trimmed non-blank values of one field of the records, each once, in order. */
export function contextValues<T>(records: readonly T[], field: (record: T) => string | null | undefined): string[] {
  const seen: string[] = [];
  for (const record of records) {
    const text = (field(record) ?? '').trim();
    if (text && !seen.includes(text)) seen.push(text);
  }
  return seen;
}

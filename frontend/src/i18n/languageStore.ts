// The station's interface language. It belongs to the station, not to the operator: one
// entry of the web view's local storage that the start page, the dashboard and the
// point-of-sale window all read and write, and that outlives the program.

import { defaultUiLanguage, isUiLanguage, textDirection, type UiLanguage } from './languages';

export const uiLanguageStorageKey = 'tolvane-language';

function localStorageOrNull(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    // A web view may refuse access to its storage altogether.
    return null;
  }
}

/** The stored language; Arabic when nothing valid is stored or the storage cannot be read. */
export function readUiLanguage(): UiLanguage {
  try {
    const stored = localStorageOrNull()?.getItem(uiLanguageStorageKey);
    return isUiLanguage(stored) ? stored : defaultUiLanguage;
  } catch {
    return defaultUiLanguage;
  }
}

/** Whether the storage holds a language (not nothing, not another word, not unreadable). */
export function hasStoredUiLanguage(): boolean {
  try {
    return isUiLanguage(localStorageOrNull()?.getItem(uiLanguageStorageKey));
  } catch {
    return false;
  }
}

/** Stores the language. A storage that refuses the write keeps the choice for this page only. */
export function saveUiLanguage(language: UiLanguage): void {
  try {
    localStorageOrNull()?.setItem(uiLanguageStorageKey, language);
  } catch {
    // Not reported: the language still applies until the page goes away.
  }
}

/**
 * Calls `onLanguage` with the stored language each time another page of the program changes
 * the language entry or clears the storage. The entry is read again rather than taken from
 * the notification, so that after two near-simultaneous changes every page ends with the
 * value written last. Returns the function that stops listening.
 */
export function followStoredUiLanguage(
  onLanguage: (language: UiLanguage) => void,
  target: Window = window,
): () => void {
  const onStorage = (event: StorageEvent) => {
    if (event.key === null || event.key === uiLanguageStorageKey) onLanguage(readUiLanguage());
  };
  target.addEventListener('storage', onStorage);
  return () => target.removeEventListener('storage', onStorage);
}

export interface DocumentLanguageOptions {
  /** The dashboard page also turns its body; the start page only its document element. */
  includeBody: boolean;
}

/** Gives the document the language's `lang` and `dir`, which also switch the font stacks. */
export function applyUiLanguageToDocument(
  language: UiLanguage,
  { includeBody }: DocumentLanguageOptions,
  doc: Document = document,
): void {
  const direction = textDirection(language);
  doc.documentElement.lang = language;
  doc.documentElement.dir = direction;
  if (includeBody && doc.body !== null) doc.body.dir = direction;
}

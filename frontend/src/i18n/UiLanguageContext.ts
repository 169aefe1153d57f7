import { createContext, useContext, useEffect, useState } from 'react';
import { defaultUiLanguage, type UiLanguage } from './languages';
import {
  applyUiLanguageToDocument,
  followStoredUiLanguage,
  readUiLanguage,
  saveUiLanguage,
} from './languageStore';

/** The page's current interface language; Arabic outside a provider. */
export const UiLanguageContext = createContext<UiLanguage>(defaultUiLanguage);

/** The current interface language, by which every screen and widget picks its texts. */
export function useUiLanguage(): UiLanguage {
  return useContext(UiLanguageContext);
}

export interface StationUiLanguageOptions {
  /** Take over the language that another page of the program stores (the dashboard page). */
  followOtherPages: boolean;
  /** Turn the body's direction as well as the document element's (the dashboard page). */
  includeBody: boolean;
}

/**
 * The language state of a page: starts from the stored language, and after the first render
 * and every change stores it again and applies it to the document (so a stored value that
 * was not a language is replaced with Arabic at start). With `followOtherPages` the page
 * takes over changes that another window writes. A change re-renders in place; nothing is
 * reloaded.
 */
export function useStationUiLanguage({
  followOtherPages,
  includeBody,
}: StationUiLanguageOptions): [UiLanguage, (language: UiLanguage) => void] {
  const [language, setLanguage] = useState<UiLanguage>(readUiLanguage);

  useEffect(() => {
    if (!followOtherPages) return undefined;
    return followStoredUiLanguage(setLanguage);
  }, [followOtherPages]);

  useEffect(() => {
    saveUiLanguage(language);
    applyUiLanguageToDocument(language, { includeBody });
  }, [language, includeBody]);

  return [language, setLanguage];
}

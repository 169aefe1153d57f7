import { createContext, useContext, useEffect, useRef, useState } from 'react';
import { defaultUiLanguage, type UiLanguage } from './languages';
import {
  applyUiLanguageToDocument,
  followStoredUiLanguage,
  hasStoredUiLanguage,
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
 * The language state of a page: starts from the stored language and applies it to the
 * document after the first render and every change. At start it stores the language only
 * when the storage holds none (so a stored value that was not a language is replaced with
 * Arabic); every later change is stored. With `followOtherPages` the page takes over changes
 * that another window writes, also one written after the page's first read and before it
 * listened, which no event tells (the dashboard boots while the start page may be storing
 * the station's language). A change re-renders in place; nothing is reloaded.
 */
export function useStationUiLanguage({
  followOtherPages,
  includeBody,
}: StationUiLanguageOptions): [UiLanguage, (language: UiLanguage) => void] {
  const [language, setLanguage] = useState<UiLanguage>(readUiLanguage);
  const started = useRef(false);

  useEffect(() => {
    if (!followOtherPages) return undefined;
    const stop = followStoredUiLanguage(setLanguage);
    setLanguage(readUiLanguage());
    return stop;
  }, [followOtherPages]);

  useEffect(() => {
    // The first language is the one read at the first render: stored over a language that
    // another page wrote since, it would undo that page's choice.
    if (started.current || !hasStoredUiLanguage()) saveUiLanguage(language);
    started.current = true;
    applyUiLanguageToDocument(language, { includeBody });
  }, [language, includeBody]);

  return [language, setLanguage];
}

import { useCallback, useEffect, useRef, useState } from 'react';

/** Local-storage entry shared by every window of the station: "1" on, "0" off. */
export const NIGHT_MODE_KEY = 'tolvane-night-mode';

export type RepairTheme = 'day' | 'night';

/** The document attribute that the dashboard sheet keys its night rules on. */
export const REPAIR_THEME_ATTRIBUTE = 'data-repair-theme';

function localStore(): Storage | undefined {
  try {
    return window.localStorage;
  } catch {
    return undefined;
  }
}

/** On exactly when the stored text is "1"; a storage that cannot be read means off. */
export function readNightMode(storage: Storage | undefined = localStore()): boolean {
  try {
    return storage?.getItem(NIGHT_MODE_KEY) === '1';
  } catch {
    return false;
  }
}

/** Stores "1" or "0"; a storage that cannot be written is ignored. */
export function saveNightMode(on: boolean, storage: Storage | undefined = localStore()): void {
  try {
    storage?.setItem(NIGHT_MODE_KEY, on ? '1' : '0');
  } catch {
    // The choice then holds for the life of the page only.
  }
}

export function repairTheme(on: boolean): RepairTheme {
  return on ? 'night' : 'day';
}

/** Sets `data-repair-theme` to "night" or "day" on both the html and the body element. */
export function applyNightMode(on: boolean, doc: Document = document): void {
  const theme = repairTheme(on);
  doc.documentElement.setAttribute(REPAIR_THEME_ATTRIBUTE, theme);
  doc.body?.setAttribute(REPAIR_THEME_ATTRIBUTE, theme);
}

/** A storage notification that may have changed the night mode: its key, or a cleared store. */
export function concernsNightMode(event: Pick<StorageEvent, 'key'>): boolean {
  return event.key === null || event.key === NIGHT_MODE_KEY;
}

/** Whether the store holds "1" or "0" (not nothing, not another text, not unreadable). */
function hasStoredNightMode(storage: Storage | undefined = localStore()): boolean {
  try {
    const stored = storage?.getItem(NIGHT_MODE_KEY);
    return stored === '1' || stored === '0';
  } catch {
    return false;
  }
}

/**
 * The page's night mode: read from the store at start, applied to the document at start and
 * after every change, written back after every change and at start only when the store holds
 * neither "1" nor "0", and taken over from another window of the station when its storage
 * notification reports a different value, also a value written after the page's first read
 * and before it listened, which no notification tells.
 */
export function useNightMode(): readonly [boolean, (on: boolean) => void] {
  const [nightMode, setNightMode] = useState(() => readNightMode());
  const started = useRef(false);

  useEffect(() => {
    // The first value is the one read at the first render: stored over a value that another
    // window wrote since, it would undo that window's choice.
    if (started.current || !hasStoredNightMode()) saveNightMode(nightMode);
    started.current = true;
    applyNightMode(nightMode);
  }, [nightMode]);

  useEffect(() => {
    const onStorage = (event: StorageEvent) => {
      if (concernsNightMode(event)) setNightMode(readNightMode());
    };
    window.addEventListener('storage', onStorage);
    setNightMode(readNightMode());
    return () => window.removeEventListener('storage', onStorage);
  }, []);

  const choose = useCallback((on: boolean) => setNightMode(on), []);
  return [nightMode, choose] as const;
}

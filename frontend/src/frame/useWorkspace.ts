import { useCallback, useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { resetStationMode } from '../commands';
import type { UiLanguage } from '../i18n';
import { emit, listen } from '../ipc';
import { NETWORK_SETTINGS_CHANGED_EVENT, SALES_CHANGED_EVENT } from '../shared/pageEvents';
import { createWorkspaceStore, type WorkspaceData, type WorkspaceStore } from './workspace';

/** Returns to the window within this time refresh the workspace only once. */
export const FOCUS_REFRESH_INTERVAL_MS = 15_000;

export { NETWORK_SETTINGS_CHANGED_EVENT, SALES_CHANGED_EVENT };

/**
 * Decides, for a return to the window at `now`, whether it starts a refresh: the first return
 * always, later ones when the interval has passed since the last one that did.
 */
export function focusRefreshGate(interval = FOCUS_REFRESH_INTERVAL_MS): (now: number) => boolean {
  let last: number | null = null;
  return (now) => {
    if (last !== null && now - last < interval) return false;
    last = now;
    return true;
  };
}

export interface Workspace {
  data: WorkspaceData;
  registerRefreshToken: number;
  refreshWorkspace: () => Promise<void>;
  reloadRollups: () => Promise<void>;
  correctRollups: WorkspaceStore['correctRollups'];
  dropReport: () => void;
  notifySalesChanged: () => Promise<void>;
}

/**
 * The frame's workspace: loaded at mount and again at each change of language, at the sales
 * and network events, and when the operator comes back to the window.
 */
export function useWorkspace(language: UiLanguage, pointOfSale: boolean): Workspace {
  const languageRef = useRef(language);
  languageRef.current = language;
  const [store] = useState<WorkspaceStore>(() => createWorkspaceStore(() => languageRef.current));
  const data = useSyncExternalStore(store.subscribe, store.current);
  const [registerRefreshToken, setRegisterRefreshToken] = useState(0);
  const bumpRegister = useCallback(() => setRegisterRefreshToken((n) => n + 1), []);

  useEffect(() => {
    void store.refreshWorkspace();
  }, [store, language]);

  useEffect(() => {
    let mounted = true;
    const removers: (() => void)[] = [];
    const keep = (registration: Promise<() => void>) => {
      registration.then(
        (unlisten) => (mounted ? removers.push(unlisten) : unlisten()),
        () => {
          // A listener that cannot be registered is left out.
        },
      );
    };
    if (!pointOfSale) {
      keep(
        listen(SALES_CHANGED_EVENT, () => {
          bumpRegister();
          void store.refreshWorkspace();
        }),
      );
    }
    keep(
      listen(NETWORK_SETTINGS_CHANGED_EVENT, () => {
        resetStationMode();
        bumpRegister();
        void store.refreshWorkspace();
      }),
    );

    const gate = focusRefreshGate();
    const onReturn = () => {
      bumpRegister();
      if (gate(Date.now())) void store.refreshWorkspace();
    };
    const onVisibility = () => {
      if (document.visibilityState === 'visible') onReturn();
    };
    window.addEventListener('focus', onReturn);
    document.addEventListener('visibilitychange', onVisibility);
    return () => {
      mounted = false;
      for (const remove of removers) remove();
      window.removeEventListener('focus', onReturn);
      document.removeEventListener('visibilitychange', onVisibility);
    };
  }, [store, pointOfSale, bumpRegister]);

  const notifySalesChanged = useCallback(async () => {
    bumpRegister();
    try {
      await emit(SALES_CHANGED_EVENT, {});
    } catch {
      // The other window catches up at its next refresh.
    }
  }, [bumpRegister]);

  return {
    data,
    registerRefreshToken,
    refreshWorkspace: store.refreshWorkspace,
    reloadRollups: store.reloadRollups,
    correctRollups: store.correctRollups,
    dropReport: store.dropReport,
    notifySalesChanged,
  };
}

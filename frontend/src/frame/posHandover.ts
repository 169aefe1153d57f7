// How the operator logged in on the dashboard reaches the point-of-sale window, whose session
// storage is its own: the point-of-sale page asks with POS_SESSION_REQUEST_EVENT when it has
// mounted; the dashboard answers with POS_SESSION_EVENT, and sends it again at every login,
// logout and change of its operator's record. Only a point-of-sale page takes the record and
// the LAN session token into its own session storage. The point-of-sale page also reports with
// POS_WINDOW_READY_EVENT that it has mounted, so that a window created on demand can be shown.
import { useEffect, useRef, useState } from 'react';
import { getLanSessionToken, setLanSessionToken } from '../commands';
import { emit, listen } from '../ipc';
import {
  clearDashboardSession,
  type DashboardSession,
  dashboardSessionFromRecord,
  readDashboardSession,
  writeDashboardSession,
} from '../session';
import { posWindowPageReady } from './posWindow';

import { POS_SESSION_EVENT, POS_SESSION_REQUEST_EVENT, POS_WINDOW_READY_EVENT } from '../shared/pageEvents';

export { POS_SESSION_EVENT, POS_SESSION_REQUEST_EVENT, POS_WINDOW_READY_EVENT };

/** What travels in POS_SESSION_EVENT: the dashboard's operator, or nulls once nobody is. */
export interface PosSessionHandover {
  session: Pick<DashboardSession, 'accountId' | 'displayName' | 'isAdmin' | 'permissionsJson'> | null;
  lanToken: string | null;
}

export function posSessionHandover(session: DashboardSession | null, lanToken: string): PosSessionHandover {
  if (session === null) return { session: null, lanToken: null };
  const { accountId, displayName, isAdmin, permissionsJson } = session;
  return { session: { accountId, displayName, isAdmin, permissionsJson }, lanToken: lanToken === '' ? null : lanToken };
}

/**
 * Reads a received hand-over: the operator's record (with the checks of a stored one) and the
 * token; undefined when the payload is not a hand-over at all, which is then ignored.
 */
export function readPosSessionHandover(
  payload: unknown,
): { session: DashboardSession | null; lanToken: string | null } | undefined {
  if (typeof payload !== 'object' || payload === null) return undefined;
  if (!('session' in payload) || !('lanToken' in payload)) return undefined;
  const { session, lanToken } = payload;
  if (lanToken !== null && typeof lanToken !== 'string') return undefined;
  if (session === null) return { session: null, lanToken: null };
  const record = dashboardSessionFromRecord(session);
  if (record === null) return undefined;
  return { session: record, lanToken };
}

function sendPosSession(session: DashboardSession | null): void {
  emit(POS_SESSION_EVENT, posSessionHandover(session, getLanSessionToken())).catch(() => {
    // A point-of-sale page that missed it asks again when it next mounts.
  });
}

/** Keeps a registration while the effect lives; one that fails is left out. */
function keepWhileMounted(registration: Promise<() => void>, mounted: () => boolean, removers: (() => void)[]) {
  registration.then(
    (unlisten) => (mounted() ? removers.push(unlisten) : unlisten()),
    () => {},
  );
}

/**
 * The dashboard's side: answers the point-of-sale page's requests with the current operator,
 * sends every later change of operator, and shows a window created on demand once its page
 * has mounted.
 */
export function useDashboardPosHandover(session: DashboardSession | null, enabled: boolean): void {
  const current = useRef(session);
  current.current = session;
  const sent = useRef(session);

  useEffect(() => {
    if (!enabled) return undefined;
    let mounted = true;
    const removers: (() => void)[] = [];
    keepWhileMounted(
      listen(POS_SESSION_REQUEST_EVENT, () => sendPosSession(current.current)),
      () => mounted,
      removers,
    );
    keepWhileMounted(
      listen(POS_WINDOW_READY_EVENT, () => void posWindowPageReady()),
      () => mounted,
      removers,
    );
    return () => {
      mounted = false;
      for (const remove of removers) remove();
    };
  }, [enabled]);

  // Only changes: the session the page started with is sent when a point of sale asks for it.
  useEffect(() => {
    if (!enabled || sent.current === session) return;
    sent.current = session;
    sendPosSession(session);
  }, [enabled, session]);
}

/**
 * The point-of-sale page's side: its operator, read from its own session storage at start and
 * replaced by every hand-over from the dashboard (which is stored there too, with the token).
 */
export function usePosSession(): DashboardSession | null {
  const [session, setSession] = useState<DashboardSession | null>(readDashboardSession);

  useEffect(() => {
    let mounted = true;
    let unlisten: (() => void) | undefined;
    listen(POS_SESSION_EVENT, ({ payload }) => {
      const handed = readPosSessionHandover(payload);
      if (handed === undefined) return;
      if (handed.session === null) clearDashboardSession();
      else writeDashboardSession(handed.session);
      setLanSessionToken(handed.lanToken);
      setSession(handed.session);
    }).then(
      (remove) => {
        if (!mounted) {
          remove();
          return;
        }
        unlisten = remove;
        // Asked only once the answer can be heard.
        emit(POS_SESSION_REQUEST_EVENT, {}).catch(() => {});
      },
      () => {
        // Without the listener the page keeps what its own storage holds.
      },
    );
    return () => {
      mounted = false;
      unlisten?.();
    };
  }, []);

  return session;
}

// The frame's hold on the window's operator: read once at start, replaced at login and when
// an administrator saves his own account, dropped at logout.
import { useCallback, useState } from 'react';
import { type DashboardSession, readDashboardSession, writeDashboardSession } from './dashboardSession';
import { logoutOperator } from './loginFlow';

export interface DashboardSessionHold {
  /** The current record; null while nobody is logged in (the login dialog is then open). */
  session: DashboardSession | null;
  /** Stores the record and makes it current: the login dialog's `onLoggedIn`, the panel's `onSessionRefresh`. */
  setSession: (session: DashboardSession) => void;
  /** The sidebar's logout. */
  logout: () => void;
}

export function useDashboardSession(): DashboardSessionHold {
  const [session, setCurrent] = useState<DashboardSession | null>(readDashboardSession);
  const setSession = useCallback((next: DashboardSession) => {
    writeDashboardSession(next);
    setCurrent(next);
  }, []);
  const logout = useCallback(() => {
    logoutOperator();
    setCurrent(null);
  }, []);
  return { session, setSession, logout };
}

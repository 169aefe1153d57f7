import { invoke } from '../ipc';
import { withTimeout } from '../shared/withTimeout';

export const DASHBOARD_OPEN_TIMEOUT_MS = 20_000;
export const DASHBOARD_OPEN_TIMEOUT_TEXT = 'dashboard_open_timeout';

/** Asks the back end to show the dashboard window (which hides this one), waiting at most 20 s. */
export function openDashboardWindow(): Promise<null> {
  return withTimeout(
    invoke<null>('open_dashboard_window'),
    DASHBOARD_OPEN_TIMEOUT_MS,
    DASHBOARD_OPEN_TIMEOUT_TEXT,
  );
}

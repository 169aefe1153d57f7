import { networkSetupRequired } from '../commands';
import { withTimeout } from '../shared/withTimeout';
import { openDashboardWindow } from './startCommands';

export const DASHBOARD_OPEN_TIMEOUT_MS = 20_000;
export const DASHBOARD_OPEN_TIMEOUT_TEXT = 'dashboard_open_timeout';

export type ContinueOutcome =
  | { readonly kind: 'setup' }
  | { readonly kind: 'opened' };

/**
 * The way into the dashboard: a station that still has to choose its network role gets the
 * set-up first; any other asks the back end to show the dashboard, waiting at most 20 s
 * (the call itself goes on, so a late dashboard still appears). Rejects with the failure.
 */
export async function continueToDashboard(): Promise<ContinueOutcome> {
  if ((await networkSetupRequired()) === true) {
    return { kind: 'setup' };
  }
  await withTimeout(openDashboardWindow(), DASHBOARD_OPEN_TIMEOUT_MS, DASHBOARD_OPEN_TIMEOUT_TEXT);
  return { kind: 'opened' };
}

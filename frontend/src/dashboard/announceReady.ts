import { emit } from '../ipc';

import { DASHBOARD_READY_EVENT } from '../shared/pageEvents';

export { DASHBOARD_READY_EVENT };

/**
 * Reports this page load as ready: sets the readiness mark that the boot reporter reads and
 * tells every listener, the back end's included. The emit is not awaited: the back end learns
 * of the page through it or, failing that, reloads the page when it opens the dashboard.
 */
export function announceReady(): void {
  window.__TOLVANE_DASH_READY = true;
  emit(DASHBOARD_READY_EVENT).catch((failure: unknown) => {
    console.error('[dashboard] could not report readiness:', failure);
  });
}

import { emit } from '../ipc';

export const DASHBOARD_READY_EVENT = 'dashboard-ready';

/**
 * Returns the function that reports this page load as ready: it sets the readiness mark and
 * emits "dashboard-ready", the first time it is called only. The emit is not awaited; the
 * back end learns of the page through it or, failing that, through its own reload.
 */
export function createReadyAnnouncer(): () => void {
  let announced = false;
  return () => {
    if (announced) return;
    announced = true;
    window.__TOLVANE_DASH_READY = true;
    emit(DASHBOARD_READY_EVENT).catch((failure: unknown) => {
      console.error('[dashboard] could not report readiness:', failure);
    });
  };
}

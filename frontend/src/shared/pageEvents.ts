// The names of the events the pages send one another: through the bridge (`emit` / `listen`,
// across windows) and, for the export notice, on the page's own window. One place, so that a
// sender and its listeners cannot drift apart.

/** A sale was written: the dashboard reloads its workspace. */
export const SALES_CHANGED_EVENT = 'workspace-sales-changed';
/** The station's network settings changed: the station mode is read again, the workspace reloaded. */
export const NETWORK_SETTINGS_CHANGED_EVENT = 'network-settings-changed';
/** The point-of-sale window asks the dashboard for the operator's session. */
export const POS_SESSION_REQUEST_EVENT = 'pos-session-request';
/** The dashboard hands the point-of-sale window the operator's session. */
export const POS_SESSION_EVENT = 'pos-session';
/** The point-of-sale page has drawn its first frame. */
export const POS_WINDOW_READY_EVENT = 'pos-window-ready';
/** The dashboard's frame has mounted. */
export const DASHBOARD_READY_EVENT = 'dashboard-ready';
/** The window manager asks the window to close. */
export const CLOSE_REQUESTED_EVENT = 'tolvane://close-requested';
/** A spreadsheet was handed to the operator (a window `CustomEvent` with `{ filename }`). */
export const EXPORT_SUCCESS_EVENT = 'tolvane-export-success';

export interface ExportSuccessDetail {
  readonly filename: string;
}

// The station-bound calls of the start page that have no wrapper of the command layer: the
// dashboard window and the shell's close of this window. Both act on this station only.
import { invokeLocal } from '../commands';
import { invoke } from '../ipc';

/** Shows and focuses the dashboard window; the back end hides this one. */
export const openDashboardWindow = () => invokeLocal('open_dashboard_window');

/** Asks the shell to close the window this page runs in. */
export const closeCurrentWindow = () => invoke<null>('plugin:window|close');

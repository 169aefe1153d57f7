// Close requests of the page's own window, handled by the page. While the page holds a
// registration, the shell refuses every close request of its window (title-bar button, system,
// `plugin:window|close`) and delivers CLOSE_REQUESTED_EVENT to this page only; the page decides
// what happens (the point of sale hides itself). A reload of the page or the end of the window
// drops the registration in the shell.
import { invoke, listen } from './index';
import type { EventHandler } from './types';

import { CLOSE_REQUESTED_EVENT } from '../shared/pageEvents';

export { CLOSE_REQUESTED_EVENT };

/**
 * Takes over the close requests of this page's window. Resolves, once the shell holds the
 * registration, with the function that gives them back (it resolves when the shell has let go).
 * Rejects with the shell's message when the registration is refused; nothing is then left behind.
 */
export async function onCloseRequested(handler: EventHandler): Promise<() => Promise<void>> {
  const removeLocal = await listen(CLOSE_REQUESTED_EVENT, handler);
  let id: unknown;
  try {
    id = await invoke('plugin:event|listen', { event: CLOSE_REQUESTED_EVENT });
  } catch (failure) {
    removeLocal();
    throw failure;
  }
  let released = false;
  return async () => {
    if (released) return;
    released = true;
    removeLocal();
    if (typeof id === 'number') {
      await invoke<null>('plugin:event|unlisten', { event: CLOSE_REQUESTED_EVENT, eventId: id });
    }
  };
}

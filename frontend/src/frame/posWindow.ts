// The point-of-sale window: the same dashboard page in its "pos" mode, in a window of its own
// that the dashboard creates hidden shortly after it starts and shows on demand.
import { emit, invoke } from '../ipc';
import { SALES_CHANGED_EVENT } from './useWorkspace';

export const POS_WINDOW_LABEL = 'sales-pos-window';
export const POS_PREWARM_DELAY_MS = 350;

function posWindowOptions(focus: boolean) {
  return {
    url: 'dashboard.html?mode=pos',
    title: 'POS Caisse',
    visible: false,
    maximized: true,
    backgroundColor: '#f3f7ff',
    decorations: true,
    focus,
    resizable: true,
    devtools: false,
  };
}

async function posWindowExists(): Promise<boolean> {
  const labels = await invoke<unknown>('plugin:window|get_all_windows', {});
  return Array.isArray(labels) && labels.includes(POS_WINDOW_LABEL);
}

function createPosWindow(focus: boolean): Promise<unknown> {
  return invoke('plugin:webview|create_webview_window', {
    label: POS_WINDOW_LABEL,
    options: posWindowOptions(focus),
  });
}

/** Creates the window hidden, unless it exists already. */
export async function prewarmPosWindow(): Promise<void> {
  try {
    if (await posWindowExists()) return;
  } catch {
    // Try to create it all the same.
  }
  try {
    await createPosWindow(false);
  } catch (failure) {
    console.error('Failed to prewarm POS window', failure);
  }
}

// Set while a window that `openPosWindow` created is loading its page: that window is shown
// once its page reports it has mounted. A pre-warmed window never sets it, so it stays hidden.
let onDemandWindowLoading = false;

async function showPosWindow(): Promise<void> {
  await invoke('plugin:window|show', { label: POS_WINDOW_LABEL });
  await invoke('plugin:window|set_focus', { label: POS_WINDOW_LABEL });
}

/** Shows and focuses the window, creating it when it is missing. */
export async function openPosWindow(): Promise<void> {
  try {
    if (await posWindowExists()) {
      try {
        await invoke('plugin:window|unminimize', { label: POS_WINDOW_LABEL });
      } catch {
        // Not granted to pages; show and focus are still asked for.
      }
      await showPosWindow();
      return;
    }
  } catch {
    // Fall through to creating it.
  }
  // Armed before the creation: the new page may report before the creation's reply arrives.
  onDemandWindowLoading = true;
  try {
    await createPosWindow(true);
  } catch (failure) {
    onDemandWindowLoading = false;
    console.error('Failed to create POS window', failure);
  }
}

/**
 * The dashboard's answer to the point-of-sale page's "mounted" report: the window that
 * `openPosWindow` had to create is shown and focused now; any other report changes nothing.
 */
export async function posWindowPageReady(): Promise<void> {
  if (!onDemandWindowLoading) return;
  onDemandWindowLoading = false;
  try {
    await showPosWindow();
  } catch {
    // The next press of the button shows it.
  }
}

/**
 * The point-of-sale screen's own close step: tells every window that the sales may have
 * changed, then hides this window (by its label when hiding the current one fails).
 */
export async function closeDedicatedPosWindow(): Promise<void> {
  try {
    await emit(SALES_CHANGED_EVENT, {});
  } catch {
    // The dashboard refreshes on its own schedule too.
  }
  try {
    await invoke('plugin:window|hide', {});
  } catch {
    try {
      await invoke('plugin:window|hide', { label: POS_WINDOW_LABEL });
    } catch {
      // Nothing else to try; the window stays as it is.
    }
  }
}

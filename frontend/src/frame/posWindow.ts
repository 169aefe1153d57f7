// The point-of-sale window: the same dashboard page in its "pos" mode, in a window of its own
// that the dashboard creates hidden shortly after it starts and shows on demand.
import { invoke } from '../ipc';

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

/** Shows and focuses the window, creating it when it is missing. */
export async function openPosWindow(): Promise<void> {
  try {
    if (await posWindowExists()) {
      try {
        await invoke('plugin:window|unminimize', { label: POS_WINDOW_LABEL });
      } catch {
        // Not granted to pages; show and focus are still asked for.
      }
      await invoke('plugin:window|show', { label: POS_WINDOW_LABEL });
      await invoke('plugin:window|set_focus', { label: POS_WINDOW_LABEL });
      return;
    }
  } catch {
    // Fall through to creating it.
  }
  try {
    await createPosWindow(true);
  } catch (failure) {
    console.error('Failed to create POS window', failure);
  }
}

// The fonts shipped with the program: Cairo for Arabic (and the Latin text inside Arabic),
// Plus Jakarta Sans for Latin text. The dashboard page links their faces in its head; the
// start page loads them once the web view is idle.

/** The longest the start page waits for an idle moment before loading the faces. */
export const FONT_IDLE_TIMEOUT_MS = 1200;
/** Where the web view offers no idle callback. */
export const FONT_FALLBACK_DELAY_MS = 50;

export interface IdleHost {
  requestIdleCallback?: (callback: () => void, options?: { timeout: number }) => number;
  setTimeout: (callback: () => void, ms: number) => unknown;
}

/** Runs `task` when the host is idle, at most 1200 ms from now, else 50 ms from now. */
export function whenIdle(task: () => void, host: IdleHost = window): void {
  if (typeof host.requestIdleCallback === 'function') {
    host.requestIdleCallback(task, { timeout: FONT_IDLE_TIMEOUT_MS });
  } else {
    host.setTimeout(task, FONT_FALLBACK_DELAY_MS);
  }
}

/** Adds the font faces to the page (a style sheet of its own in the production build). */
export function loadFontFaces(): Promise<void> {
  return import('./fontFaces.css').then(() => undefined);
}

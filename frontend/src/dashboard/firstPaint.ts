// The desktop shell puts a window of the program's own pages on the screen once the page has
// reported its first paint, which it does by itself at the first frame after the load event.
// A page whose content its scripts render holds that report while it loads and gives it once
// the content it should first be seen with has rendered, so that its window never shows up
// empty or half-drawn. Both pages use this; outside the desktop shell (a browser) it does
// nothing.

/** The shell's first-paint report, defined in every page of a desktop window. */
export interface FirstPaintReport {
  /** The page reports its first paint itself, with done(). */
  readonly hold: () => void;
  /** Reports the first paint at the next frame; later calls do nothing. */
  readonly done: () => void;
}

declare global {
  interface Window {
    __TOLVANE_FIRST_PAINT__?: FirstPaintReport;
  }
}

/** Called while the page loads (from its module): the page reports its first paint itself. */
export function holdFirstPaint(win: Window = window): void {
  win.__TOLVANE_FIRST_PAINT__?.hold();
}

/** The content the page should first be seen with has rendered. */
export function reportFirstPaint(win: Window = window): void {
  win.__TOLVANE_FIRST_PAINT__?.done();
}

/** Runs `task` once the frame being drawn now has been painted (two animation frames on). */
export function afterNextPaint(task: () => void, win: Window = window): void {
  win.requestAnimationFrame(() => win.requestAnimationFrame(() => task()));
}

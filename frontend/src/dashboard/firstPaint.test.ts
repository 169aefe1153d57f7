// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';
import { holdFirstPaint, reportFirstPaint } from './firstPaint';

describe('the first-paint report', () => {
  it("goes to the shell's hold and done of the page's window", () => {
    const hold = vi.fn();
    const done = vi.fn();
    const win = { __TOLVANE_FIRST_PAINT__: { hold, done } } as unknown as Window;

    holdFirstPaint(win);
    expect([hold.mock.calls.length, done.mock.calls.length]).toEqual([1, 0]);
    reportFirstPaint(win);
    expect([hold.mock.calls.length, done.mock.calls.length]).toEqual([1, 1]);
  });

  it('does nothing outside the desktop shell', () => {
    const win = {} as Window;
    expect(() => {
      holdFirstPaint(win);
      reportFirstPaint(win);
    }).not.toThrow();
  });
});

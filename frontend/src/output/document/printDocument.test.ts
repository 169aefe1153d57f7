import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { refuseWindowsAndRecordFramePrints } from '../printTesting';
import { printDocumentHtml } from './printDocument';

const page = '<!doctype html><html><head><title>Facture</title></head><body><main class="page">Facture FAC-1</main></body></html>';

describe('printDocumentHtml', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
    document.body.innerHTML = '';
  });

  it('writes the page into a 1100 × 760 window and prints it 250 ms later, once', async () => {
    const host = document.createElement('iframe');
    document.body.appendChild(host);
    const popup = host.contentWindow;
    if (popup === null) throw new Error('no window');
    const print = vi.spyOn(popup, 'print').mockImplementation(() => undefined);
    vi.spyOn(popup, 'focus').mockImplementation(() => undefined);
    const open = vi.spyOn(window, 'open').mockReturnValue(popup);
    const fitted: Window[] = [];
    window.__TOLVANE_PRINT_FIT__ = (target) => fitted.push(target);
    try {
      printDocumentHtml(page);
      expect(open).toHaveBeenCalledWith('', '_blank', 'width=1100,height=760');
      expect(popup.document.querySelector('main.page')?.textContent).toBe('Facture FAC-1');
      await vi.advanceTimersByTimeAsync(249);
      expect(print).not.toHaveBeenCalled();
      await vi.advanceTimersByTimeAsync(1);
      expect(print).toHaveBeenCalledTimes(1);
      expect(fitted).toEqual([popup]);
      await vi.advanceTimersByTimeAsync(5000);
      expect(print).toHaveBeenCalledTimes(1);
    } finally {
      delete window.__TOLVANE_PRINT_FIT__;
    }
  });

  it('without a window: prints in an invisible frame at the latest 350 ms after writing, and removes it 1000 ms later', async () => {
    const printed = refuseWindowsAndRecordFramePrints();
    const start = Date.now();
    printDocumentHtml(page);
    const frame = document.querySelector('iframe');
    if (frame === null) throw new Error('no frame');
    expect(frame.getAttribute('aria-hidden')).toBe('true');
    expect(frame.contentDocument?.querySelector('main.page')?.textContent).toBe('Facture FAC-1');
    await vi.advanceTimersByTimeAsync(350);
    expect(printed).toHaveLength(1);
    const printedAt = printed[0] ?? 0;
    expect(printedAt - start).toBeLessThanOrEqual(350);
    // The load event after the timer starts nothing a second time.
    frame.dispatchEvent(new Event('load'));
    await vi.advanceTimersByTimeAsync(printedAt + 999 - Date.now());
    expect(frame.isConnected).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    expect(frame.isConnected).toBe(false);
    expect(printed).toHaveLength(1);
  });
});

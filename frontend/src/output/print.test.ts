import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { fitThermalPage, openPrintWindow, thermalPageHeightMm, thermalPageRule } from './print';
import { refuseWindowsAndRecordFramePrints } from './printTesting';

describe('thermal page sizing', () => {
  it.each<[number, number]>([
    [500, 136],
    [100, 40],
    [0, 210],
    [Number.NaN, 210],
    [1000, 268],
    [140, 41],
  ])('content of %d px prints on 80 × %d mm', (px, mm) => {
    expect(thermalPageHeightMm(px)).toBe(mm);
  });

  it('writes the @page rule with a whole number of millimetres', () => {
    expect(thermalPageRule(136)).toBe('@page { size: 80mm 136mm; margin: 0; }');
  });
});

function freshDocument(body: string): Document {
  const doc = document.implementation.createHTMLDocument('ticket');
  doc.body.innerHTML = body;
  return doc;
}

function pageRule(doc: Document): string | null {
  const style = doc.head.querySelector('style[data-thermal-page]');
  return style === null ? null : style.textContent;
}

describe('fitThermalPage', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it('measures the first .sheet and appends the page rule after the document\'s own', async () => {
    const doc = freshDocument('<div class="sheet">ticket</div><div class="sheet">other</div>');
    const own = doc.createElement('style');
    own.textContent = '@media print { @page { size: 80mm auto; } }';
    doc.head.appendChild(own);
    const sheet = doc.querySelector('.sheet');
    if (sheet === null) throw new Error('no sheet');
    vi.spyOn(sheet, 'getBoundingClientRect').mockReturnValue(new DOMRect(0, 0, 302, 500));
    const done = fitThermalPage(doc);
    await vi.advanceTimersByTimeAsync(30);
    await expect(done).resolves.toBe(136);
    expect(pageRule(doc)).toBe('@page { size: 80mm 136mm; margin: 0; }');
    expect(doc.head.lastElementChild?.getAttribute('data-thermal-page')).toBe('');
  });

  it('falls back to the body height, then to 210 mm', async () => {
    const doc = freshDocument('<p>no sheet</p>');
    Object.defineProperty(doc.body, 'scrollHeight', { configurable: true, value: 100 });
    const first = fitThermalPage(doc);
    await vi.advanceTimersByTimeAsync(30);
    await expect(first).resolves.toBe(40);
    Object.defineProperty(doc.body, 'scrollHeight', { configurable: true, value: 0 });
    const second = fitThermalPage(doc);
    await vi.advanceTimersByTimeAsync(30);
    await expect(second).resolves.toBe(210);
  });

  const pendingImage = (doc: Document) => {
    const image = doc.images[0];
    if (image === undefined) throw new Error('no image');
    Object.defineProperty(image, 'complete', { configurable: true, value: false });
    return image;
  };

  it('waits for an image that never settles at most 1500 ms', async () => {
    const doc = freshDocument('<img class="brand-logo" />');
    pendingImage(doc);
    const done = vi.fn();
    void fitThermalPage(doc).then(done);
    await vi.advanceTimersByTimeAsync(1529);
    expect(done).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(done).toHaveBeenCalledWith(210);
  });

  it('does not wait for an image that failed', async () => {
    const doc = freshDocument('<img class="brand-logo" />');
    const image = pendingImage(doc);
    const done = vi.fn();
    void fitThermalPage(doc).then(done);
    await vi.advanceTimersByTimeAsync(5);
    image.dispatchEvent(new Event('error'));
    await vi.advanceTimersByTimeAsync(29);
    expect(done).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(done).toHaveBeenCalledWith(210);
  });

  it('does not wait for an image that had already failed before the print', async () => {
    const doc = freshDocument('<img class="brand-logo" />');
    const image = doc.images[0];
    if (image === undefined) throw new Error('no image');
    Object.defineProperty(image, 'complete', { configurable: true, value: true });
    const done = vi.fn();
    void fitThermalPage(doc).then(done);
    await vi.advanceTimersByTimeAsync(30);
    expect(done).toHaveBeenCalledWith(210);
  });
});

describe('openPrintWindow', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
    document.body.innerHTML = '';
  });

  const ticket = '<!doctype html><html><head><title>t</title></head><body><div class="sheet">Ticket</div></body></html>';

  it('prints in an invisible frame when no window is given, and removes the frame 2500 ms later', async () => {
    const printed = refuseWindowsAndRecordFramePrints();
    const start = Date.now();
    openPrintWindow(ticket);
    const frame = document.querySelector('iframe');
    if (frame === null) throw new Error('no frame');
    expect(frame.getAttribute('aria-hidden')).toBe('true');
    expect(frame.style.opacity).toBe('0');
    expect(frame.contentDocument?.querySelector('.sheet')?.textContent).toBe('Ticket');

    await vi.advanceTimersByTimeAsync(1830);
    expect(printed).toHaveLength(1);
    expect(frame.contentDocument?.querySelector('style[data-thermal-page]')).not.toBeNull();
    const printedAt = printed[0] ?? 0;
    expect(printedAt - start).toBeLessThanOrEqual(1830);
    await vi.advanceTimersByTimeAsync(printedAt + 2499 - Date.now());
    expect(frame.isConnected).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    expect(frame.isConnected).toBe(false);
    await vi.advanceTimersByTimeAsync(5000);
    expect(printed).toHaveLength(1);
  });

  it('prints once in its own window, sized first, and leaves the window open', async () => {
    const host = document.createElement('iframe');
    document.body.appendChild(host);
    const popup = host.contentWindow;
    if (popup === null) throw new Error('no window');
    const order: string[] = [];
    vi.spyOn(popup, 'print').mockImplementation(() => {
      order.push(popup.document.querySelector('style[data-thermal-page]') === null ? 'print unsized' : 'print sized');
    });
    const close = vi.spyOn(popup, 'close');
    vi.spyOn(popup, 'focus').mockImplementation(() => undefined);
    const open = vi.spyOn(window, 'open').mockReturnValue(popup);
    // The desktop shell's hook fits the window with its print wrapper just before printing.
    window.__TOLVANE_PRINT_FIT__ = (target) => order.push(target === popup ? 'shell fit' : 'shell fit elsewhere');
    try {
      openPrintWindow(ticket);
      expect(open).toHaveBeenCalledWith('', '_blank', 'width=920,height=720');
      popup.dispatchEvent(new Event('load'));
      await vi.advanceTimersByTimeAsync(4000);
    } finally {
      delete window.__TOLVANE_PRINT_FIT__;
    }
    expect(order).toEqual(['shell fit', 'print sized']);
    expect(close).not.toHaveBeenCalled();
    expect(popup.document.querySelector('.sheet')?.textContent).toBe('Ticket');
  });
});

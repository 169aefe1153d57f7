// Printing of the 80 mm thermal documents (repair vouchers, sale tickets, badges): the
// document gets a window of its own (or an invisible frame when the web view refuses one),
// its paper is sized to the measured content and the print dialog is opened.

export const THERMAL_WIDTH_MM = 80;
export const THERMAL_DEFAULT_HEIGHT_MM = 210;
export const THERMAL_MIN_HEIGHT_MM = 40;
export const THERMAL_BOTTOM_MM = 3;
const MM_PER_CSS_PX = 25.4 / 96;
const FONT_WAIT_MS = 1500;
const IMAGE_WAIT_MS = 1500;
const SETTLE_MS = 30;
const LOAD_WAIT_MS = 1800;
const FRAME_REMOVE_MS = 2500;

/** The paper height in millimetres for a content height in CSS pixels (0: not measurable). */
export function thermalPageHeightMm(contentPx: number): number {
  if (!(contentPx > 0)) return THERMAL_DEFAULT_HEIGHT_MM;
  return Math.max(THERMAL_MIN_HEIGHT_MM, Math.ceil(contentPx * MM_PER_CSS_PX) + THERMAL_BOTTOM_MM);
}

/** The @page rule that decides the paper size. */
export function thermalPageRule(heightMm: number): string {
  return `@page { size: ${THERMAL_WIDTH_MM}mm ${Math.round(heightMm)}mm; margin: 0; }`;
}

declare global {
  interface Window {
    /**
     * Set by the desktop shell in the top window: fits a window of the page (a print frame or
     * window) with the shell's print() wrapper, which reports the document's paper to the shell.
     */
    __TOLVANE_PRINT_FIT__?: (target: Window) => void;
  }
}

/** Lets the desktop shell see the document's paper before `target` prints. */
export function fitShellPrint(target: Window): void {
  try {
    window.__TOLVANE_PRINT_FIT__?.(target);
  } catch {
    // Printed on the dialog's own paper.
  }
}

const sleep = (ms: number) => new Promise<void>((resolve) => window.setTimeout(resolve, ms));

function atMost(promise: Promise<unknown>, ms: number): Promise<void> {
  return new Promise<void>((resolve) => {
    const timer = window.setTimeout(resolve, ms);
    promise.then(
      () => {
        window.clearTimeout(timer);
        resolve();
      },
      () => {
        window.clearTimeout(timer);
        resolve();
      },
    );
  });
}

function imageSettled(image: HTMLImageElement): Promise<void> {
  // A complete image has loaded or has already failed; neither will fire an event again.
  if (image.complete) return Promise.resolve();
  return new Promise<void>((resolve) => {
    image.addEventListener('load', () => resolve(), { once: true });
    image.addEventListener('error', () => resolve(), { once: true });
  });
}

function measureContentPx(doc: Document): number {
  const sheet = doc.querySelector('.sheet');
  const sheetHeight = sheet?.getBoundingClientRect().height ?? 0;
  if (sheetHeight > 0) return sheetHeight;
  return doc.body?.scrollHeight ?? 0;
}

/** Waits for fonts and images (each at most 1500 ms), measures and sets the paper size. */
export async function fitThermalPage(doc: Document): Promise<number> {
  const fonts = doc.fonts as FontFaceSet | undefined;
  if (fonts !== undefined) await atMost(Promise.resolve(fonts.ready), FONT_WAIT_MS);
  const images = Array.from(doc.images);
  if (images.length > 0) await atMost(Promise.all(images.map(imageSettled)), IMAGE_WAIT_MS);
  await sleep(SETTLE_MS);
  const heightMm = thermalPageHeightMm(measureContentPx(doc));
  const style = doc.createElement('style');
  style.setAttribute('data-thermal-page', '');
  style.textContent = thermalPageRule(heightMm);
  (doc.head ?? doc.documentElement).appendChild(style);
  return heightMm;
}

/** Runs `start` once: on the first of the load event and the timer (1800 ms unless told). */
export function startOnce(target: EventTarget, start: () => void, already: boolean, waitMs = LOAD_WAIT_MS): void {
  let started = false;
  const fire = () => {
    if (started) return;
    started = true;
    window.clearTimeout(timer);
    start();
  };
  const timer = window.setTimeout(fire, already ? 0 : waitMs);
  if (!already) target.addEventListener('load', fire, { once: true });
}

export function writeDocument(doc: Document, html: string): void {
  doc.open();
  doc.write(html);
  doc.close();
}

/** An invisible frame added to the page, to print in when the web view refuses a window. */
export function invisiblePrintFrame(): HTMLIFrameElement {
  const frame = document.createElement('iframe');
  frame.setAttribute('aria-hidden', 'true');
  frame.tabIndex = -1;
  frame.style.cssText = 'position:fixed;right:0;bottom:0;width:0;height:0;border:0;opacity:0;';
  document.body.appendChild(frame);
  return frame;
}

function printInFrame(html: string): void {
  const frame = invisiblePrintFrame();
  const frameWindow = frame.contentWindow;
  const doc = frame.contentDocument;
  if (frameWindow === null || doc === null) {
    frame.remove();
    return;
  }
  writeDocument(doc, html);
  startOnce(
    frame,
    () => {
      void (async () => {
        try {
          await fitThermalPage(doc);
        } catch {
          // Printed at the default size.
        }
        try {
          fitShellPrint(frameWindow);
          frameWindow.focus();
          frameWindow.print();
        } finally {
          window.setTimeout(() => frame.remove(), FRAME_REMOVE_MS);
        }
      })();
    },
    false,
  );
}

/**
 * Prints a complete thermal document. Returns at once; nothing is reported. The print
 * window stays with the operator afterwards (the documents carry their own close button).
 */
export function openPrintWindow(html: string): void {
  const printWindow = window.open('', '_blank', 'width=920,height=720');
  if (printWindow === null) {
    printInFrame(html);
    return;
  }
  const doc = printWindow.document;
  writeDocument(doc, html);
  printWindow.focus();
  startOnce(
    printWindow,
    () => {
      void (async () => {
        try {
          await fitThermalPage(doc);
        } catch {
          // Printed at the default size.
        }
        if (printWindow.closed) return;
        fitShellPrint(printWindow);
        printWindow.focus();
        printWindow.print();
      })();
    },
    doc.readyState === 'complete',
  );
}

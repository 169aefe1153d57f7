// Heavy libraries come into the pages through this module, and only here: each loader
// imports its library on the first call, so that no page parses it at boot. The build puts
// each of them in a chunk of its own (libraryChunks.ts lists them, with the barcode and the
// QR code makers, which a screen draws through a loader of this module too); the browser
// tests check that no page fetches one at boot. Never import these packages statically
// elsewhere, types aside (`import type`).
import type * as ExcelJSTypes from 'exceljs';
import type Html2Canvas from 'html2canvas';
import type { jsPDF as JsPdf } from 'jspdf';
import type JsBarcodeTypes from 'jsbarcode';

/**
 * A loader that runs `load` on its first call and hands every call the same result. A failed
 * load (a missing chunk, a network error) rejects the calls that waited for it and is then
 * forgotten: the next call loads again.
 */
export function onFirstUse<T>(load: () => Promise<T>): () => Promise<T> {
  let loading: Promise<T> | null = null;
  return () => {
    if (loading === null) {
      const attempt = load();
      loading = attempt;
      attempt.catch(() => {
        if (loading === attempt) loading = null;
      });
    }
    return loading;
  };
}

/** The spreadsheet writer. */
export const loadExcelJS: () => Promise<typeof ExcelJSTypes> = onFirstUse(async () => (await import('exceljs')).default);

/** The PDF writer's document class. */
export const loadJsPdf: () => Promise<typeof JsPdf> = onFirstUse(async () => (await import('jspdf')).jsPDF);

/** The page renderer, which draws an element into a canvas. */
export const loadHtml2Canvas: () => Promise<typeof Html2Canvas> = onFirstUse(
  async () => (await import('html2canvas')).default,
);

/** The CODE128 barcode drawer (sale tickets). */
export const loadJsBarcode: () => Promise<typeof JsBarcodeTypes> = onFirstUse(async () => (await import('jsbarcode')).default);

// Paper sizes of printed documents in Chromium: the thermal receipt sized by the page's own
// @page rule, and an A4 page prepared the way the PDF export prepares it.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { A4_HEIGHT_PX, preparePdfHtml } from '../../../frontend/src/output/pdfHtml';
import { THERMAL_WIDTH_MM, thermalPageHeightMm, thermalPageRule } from '../../../frontend/src/output/print';
import { screenshotPath, type Session, startSession } from './harness';

const PT_PER_MM = 72 / 25.4;

/** Paper sizes are compared to the point, the rounding of the PDF writers aside. */
function expectPoints(actual: number, expected: number): void {
  expect(Math.abs(actual - expected), `${actual} pt, expected ${expected} pt`).toBeLessThanOrEqual(1);
}

let session: Session;

beforeAll(async () => {
  session = await startSession();
});

afterAll(async () => {
  await session?.close();
});

interface PdfPages {
  /** Width and height in points of each page, in order. */
  sizes: [number, number][];
}

/** The page boxes of a PDF as Chromium writes it (page dictionaries in plain text). */
function pdfPages(pdf: Buffer): PdfPages {
  const text = pdf.toString('latin1');
  const sizes: [number, number][] = [];
  const pageObject = /\/Type\s*\/Page(?![a-zA-Z])[\s\S]*?endobj/g;
  for (const match of text.matchAll(pageObject)) {
    const box = /\/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\]/.exec(match[0]);
    if (box === null) continue;
    const [x0, y0, x1, y1] = box.slice(1, 5).map(Number) as [number, number, number, number];
    sizes.push([x1 - x0, y1 - y0]);
  }
  return { sizes };
}

/** A page of the test host's origin showing `html`. */
async function openDocument(html: string): Promise<Page> {
  const page = await session.browser.newPage({ viewport: { width: 920, height: 720 } });
  await page.goto(new URL('/', session.host.origin).href);
  await page.setContent(html, { waitUntil: 'load' });
  return page;
}

// A receipt as the screens build them: a narrow sheet, a toolbar that is never printed.
function receipt(sheetPx: number | null): string {
  const sheet =
    sheetPx === null
      ? ''
      : `<div class="sheet" style="height:${sheetPx}px"><h1>Atelier</h1><p>Bon de réception n° 1042</p></div>`;
  return (
    '<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Bon</title><style>' +
    '@media print { .toolbar { display: none; } } body { margin: 0; font: 13px sans-serif; }' +
    ' .sheet { box-sizing: border-box; width: 72mm; margin: 0 auto; padding: 8px; border: 2px solid #000;' +
    ' overflow: hidden; } h1 { font-size: 18px; margin: 0; }</style></head><body>' +
    `<div class="toolbar"><button>Imprimer</button></div>${sheet}</body></html>`
  );
}

describe('thermal receipt in Chromium', () => {
  it.each([
    { what: 'a 500 px sheet', sheetPx: 500, heightMm: 136 },
    { what: 'a 100 px sheet', sheetPx: 100, heightMm: 40 },
    { what: 'a 1200 px sheet', sheetPx: 1200, heightMm: 321 },
    { what: 'a receipt without sheet', sheetPx: null, heightMm: 210 },
  ])('$what prints on one page of 80 x $heightMm mm', async ({ sheetPx, heightMm }) => {
    const page = await openDocument(receipt(sheetPx));
    try {
      expect(new URL(page.url()).origin).toBe(session.host.origin);
      // Measured as the page's printing measures: the sheet, else nothing to measure.
      const measured = await page.evaluate(() => document.querySelector('.sheet')?.getBoundingClientRect().height ?? 0);
      expect(measured).toBe(sheetPx ?? 0);
      const mm = thermalPageHeightMm(measured);
      expect(mm).toBe(heightMm);
      await page.evaluate((rule) => {
        const style = document.createElement('style');
        style.setAttribute('data-thermal-page', '');
        style.textContent = rule;
        document.head.appendChild(style);
      }, thermalPageRule(mm));
      if (sheetPx === 500) await page.screenshot({ path: await screenshotPath('print-receipt') });

      const { sizes } = pdfPages(await page.pdf({ preferCSSPageSize: true, printBackground: true }));
      expect(sizes).toHaveLength(1);
      const [width, height] = sizes[0]!;
      expectPoints(width, THERMAL_WIDTH_MM * PT_PER_MM);
      expectPoints(height, heightMm * PT_PER_MM);
    } finally {
      await page.close();
    }
  });

  it('prints without the @page rule on the default paper, not 80 mm wide (control)', async () => {
    const page = await openDocument(receipt(500));
    try {
      const { sizes } = pdfPages(await page.pdf({ preferCSSPageSize: true, format: 'A4' }));
      expect(sizes.length).toBeGreaterThan(0);
      expectPoints(sizes[0]![0], 210 * PT_PER_MM);
    } finally {
      await page.close();
    }
  });
});

describe('A4 document in Chromium', () => {
  const invoice =
    '<!doctype html><html lang="ar" dir="rtl" class="screen"><head><meta charset="utf-8"><title>Facture</title>' +
    '<style>@page { size: A4; margin: 0; } body { margin: 24px; background: #eee; }' +
    ' .toolbar { height: 60px; } .page { width: 900px; margin: 30px auto; box-shadow: 0 0 8px #000;' +
    ' background: #fff; font: 14px serif; } .page-body { padding: 40px; } .bottom-band { height: 80px;' +
    ' background: #1d3557; color: #fff; }</style></head><body><div class="toolbar"><button>Imprimer</button></div>' +
    '<main class="page"><div class="page-body"><h1>Facture F-2026-0007</h1>' +
    '<div class="footer-main"><p>Total : 4 500,00 DA</p></div></div><div class="bottom-band">Merci</div></main>' +
    '</body></html>';

  it('a page prepared for PDF fills exactly one A4 page', async () => {
    const page = await openDocument(preparePdfHtml(invoice));
    try {
      // On screen already the page element is one A4 page high and the toolbar is gone.
      const shown = await page.evaluate(() => ({
        height: document.querySelector('main.page')!.getBoundingClientRect().height,
        toolbar: getComputedStyle(document.querySelector('.toolbar')!).display,
      }));
      expect(shown).toEqual({ height: A4_HEIGHT_PX, toolbar: 'none' });

      const { sizes } = pdfPages(await page.pdf({ preferCSSPageSize: true, printBackground: true }));
      expect(sizes).toHaveLength(1);
      const [width, height] = sizes[0]!;
      expectPoints(width, 210 * PT_PER_MM);
      expectPoints(height, 297 * PT_PER_MM);
    } finally {
      await page.close();
    }
  });
});

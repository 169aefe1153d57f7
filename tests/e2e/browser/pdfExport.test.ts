// PDF files from the dashboard page through its own bridge, against the real test host: the
// back end's print to PDF, which the test host cannot do (it has no web engine) and must
// fail cleanly, and the saving of bytes that Chromium rendered into the Downloads folder.
import { existsSync } from 'node:fs';
import { readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { preparePdfHtml } from '../../../frontend/src/output/pdfHtml';
import { THERMAL_WIDTH_MM, thermalPageHeightMm, thermalPageRule } from '../../../frontend/src/output/print';
import { call, type Session, startSession } from './harness';

const EXPORT = 'export_print_html_to_pdf';
const SAVE = 'save_pdf_bytes_to_downloads';
const NO_PRINT_ON_TEST_HOST = "impression PDF indisponible sur l'hôte de test";
const PT_PER_MM = 72 / 25.4;

let session: Session;
/** The host's own folders: the run folder that the harness made for it. */
let hostRun: string;
let dashboard: Page;

beforeAll(async () => {
  session = await startSession();
  hostRun = session.host.runDir;
  dashboard = await session.open('/dashboard.html');
});

afterAll(async () => {
  await session?.close();
});

/** With no user-dirs.dirs in the host's config folder, Downloads is the one of its HOME. */
const downloadsDir = () => join(hostRun, 'home', 'Downloads');
/** The program's private temporary folder: "tolvane" in the host's runtime folder. */
const privateTempDir = () => join(hostRun, 'runtime', 'tolvane');
const userDirsFile = () => join(hostRun, 'config', 'user-dirs.dirs');

async function entries(folder: string): Promise<string[]> {
  return existsSync(folder) ? (await readdir(folder)).sort() : [];
}

async function windowLabels(): Promise<string[]> {
  const listed = await call(dashboard, 'plugin:window|get_all_windows');
  if (!listed.ok) throw new Error(`get_all_windows: ${String(listed.error)}`);
  return listed.value as string[];
}

const exportWindows = (labels: string[]) => labels.filter((label) => label.startsWith('pdf-export-'));

/** The page boxes (width and height in points) of a PDF as Chromium writes it. */
function pdfPageSizes(pdf: Buffer): [number, number][] {
  const text = pdf.toString('latin1');
  const sizes: [number, number][] = [];
  for (const match of text.matchAll(/\/Type\s*\/Page(?![a-zA-Z])[\s\S]*?endobj/g)) {
    const box = /\/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\]/.exec(match[0]);
    if (box === null) continue;
    const [x0, y0, x1, y1] = box.slice(1, 5).map(Number) as [number, number, number, number];
    sizes.push([x1 - x0, y1 - y0]);
  }
  return sizes;
}

// A receipt as the screens build it: a sheet 72 mm wide on 80 mm paper, a toolbar never printed.
const RECEIPT =
  '<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Reçu</title><style>' +
  '@media print { .toolbar { display: none; } } body { margin: 0; font: 13px sans-serif; }' +
  ' .sheet { box-sizing: border-box; width: 72mm; height: 420px; margin: 0 auto; padding: 8px;' +
  ' border: 2px solid #000; overflow: hidden; } h1 { font-size: 18px; margin: 0; }</style></head><body>' +
  '<div class="toolbar"><button>Imprimer</button></div><div class="sheet"><h1>Atelier</h1>' +
  '<p>Reçu de vente n° 12/2026</p><p>Total : 4 500,00 DA</p></div></body></html>';

const INVOICE =
  '<!doctype html><html lang="ar" dir="rtl" class="screen"><head><meta charset="utf-8"><title>Facture</title>' +
  '<style>body { margin: 24px; background: #eee; } .page { width: 900px; margin: 30px auto; background: #fff; }' +
  ' .page-body { padding: 40px; } .bottom-band { height: 80px; background: #1d3557; color: #fff; }</style></head>' +
  '<body><div class="toolbar"><button>Imprimer</button></div><main class="page"><div class="page-body">' +
  '<h1>Facture F-2026-0012</h1><div class="footer-main"><p>Total : 4 500,00 DA</p></div></div>' +
  '<div class="bottom-band">Merci</div></main></body></html>';

describe('printing HTML to PDF on the test host', () => {
  it.each([
    { what: 'an 80 mm receipt', html: RECEIPT, fileName: 'Reçu 12/2026' },
    { what: 'an A4 invoice prepared for PDF', html: preparePdfHtml(INVOICE), fileName: 'Facture F-2026-0012' },
  ])('$what fails with the host\'s text and leaves nothing behind', async ({ html, fileName }) => {
    const started = Date.now();
    const exported = call(dashboard, EXPORT, { html, fileName });
    // Meanwhile the export has its own window, named after the time it started.
    let during: string[] = [];
    await expect
      .poll(async () => (during = exportWindows(await windowLabels())), { timeout: 10_000, interval: 100 })
      .toHaveLength(1);
    const seen = Date.now();
    const stamp = Number(/^pdf-export-(\d+)$/.exec(during[0]!)?.[1]);
    expect(stamp).toBeGreaterThanOrEqual(started);
    expect(stamp).toBeLessThanOrEqual(seen);

    const outcome = await exported;
    expect(outcome).toEqual({ ok: false, error: NO_PRINT_ON_TEST_HOST, type: 'string' });
    // The failure comes from the print itself, after the page was loaded into the window
    // and given its fixed time to lay out (350 ms, then 3.2 s).
    expect(Date.now() - started).toBeGreaterThanOrEqual(3500);

    // The export made its private temporary folder and took its PDF out of it again.
    expect(existsSync(privateTempDir())).toBe(true);
    expect(await entries(privateTempDir())).toEqual([]);
    // Nothing was printed, so nothing reached the Downloads folder.
    expect(await entries(downloadsDir())).toEqual([]);
    // Its window was asked to close; the close is carried out after the reply.
    await expect.poll(async () => exportWindows(await windowLabels()), { timeout: 10_000 }).toEqual([]);
  }, 20_000);

  it.each([
    ['a missing html', { fileName: 'x' }, `invalid args \`html\` for command \`${EXPORT}\`: command ${EXPORT} missing required key html`],
    ['an html that is no text', { html: 5, fileName: 'x' }, `invalid args \`html\` for command \`${EXPORT}\`: invalid type: integer \`5\`, expected a string`],
    ['a missing fileName', { html: '<p>x</p>' }, `invalid args \`fileName\` for command \`${EXPORT}\`: command ${EXPORT} missing required key fileName`],
  ])('refuses %s before any window is made', async (_label, args, message) => {
    expect(await call(dashboard, EXPORT, args)).toEqual({ ok: false, error: message, type: 'string' });
    expect(exportWindows(await windowLabels())).toEqual([]);
  });
});

describe('saving a PDF rendered in Chromium', () => {
  let receiptPdf: Buffer;

  beforeAll(async () => {
    const page = await session.browser.newPage({ viewport: { width: 920, height: 720 } });
    try {
      await page.goto(new URL('/', session.host.origin).href);
      await page.setContent(RECEIPT, { waitUntil: 'load' });
      const measured = await page.evaluate(() => document.querySelector('.sheet')!.getBoundingClientRect().height);
      expect(measured).toBe(420);
      await page.evaluate((rule) => {
        const style = document.createElement('style');
        style.setAttribute('data-thermal-page', '');
        style.textContent = rule;
        document.head.appendChild(style);
      }, thermalPageRule(thermalPageHeightMm(measured)));
      receiptPdf = await page.pdf({ preferCSSPageSize: true, printBackground: true });
    } finally {
      await page.close();
    }
    // One page 80 mm wide and as high as the sheet asks for (ceil(111.125) + 3 mm).
    const sizes = pdfPageSizes(receiptPdf);
    expect(sizes).toHaveLength(1);
    expect(Math.abs(sizes[0]![0] - THERMAL_WIDTH_MM * PT_PER_MM)).toBeLessThanOrEqual(1);
    expect(Math.abs(sizes[0]![1] - thermalPageHeightMm(420) * PT_PER_MM)).toBeLessThanOrEqual(1);
  });

  it('writes the bytes under the cleaned name, then under the next free one', async () => {
    expect(existsSync(userDirsFile())).toBe(false);
    const bytes = Array.from(receiptPdf);
    const first = await call(dashboard, SAVE, { bytes, fileName: 'Reçu 12/2026' });
    const firstPath = join(downloadsDir(), 'Re_u_12_2026.pdf');
    expect(first).toEqual({ ok: true, value: { pdfPath: firstPath, fileName: 'Re_u_12_2026.pdf' } });
    const written = await readFile(firstPath);
    expect(written.equals(receiptPdf)).toBe(true);
    expect(written.subarray(0, 5).toString('latin1')).toBe('%PDF-');
    expect(pdfPageSizes(written).map(([width]) => Math.round(width / PT_PER_MM))).toEqual([THERMAL_WIDTH_MM]);

    const second = await call(dashboard, SAVE, { bytes: bytes.slice(0, 8), fileName: 'Reçu 12/2026' });
    const secondPath = join(downloadsDir(), 'Re_u_12_2026 (2).pdf');
    expect(second).toEqual({ ok: true, value: { pdfPath: secondPath, fileName: 'Re_u_12_2026.pdf' } });
    expect((await readFile(secondPath)).equals(receiptPdf.subarray(0, 8))).toBe(true);
    // The first file is left as it was.
    expect((await readFile(firstPath)).equals(receiptPdf)).toBe(true);
    expect(await entries(downloadsDir())).toEqual(['Re_u_12_2026 (2).pdf', 'Re_u_12_2026.pdf']);
  });

  it('follows the Downloads folder named by the user dirs of the host\'s HOME', async () => {
    await writeFile(userDirsFile(), '# written by the test\nXDG_DOWNLOAD_DIR="$HOME/Téléchargements"\n');
    try {
      const saved = await call(dashboard, SAVE, { bytes: Array.from(receiptPdf), fileName: '  Reçu 12/2026 ' });
      const path = join(hostRun, 'home', 'Téléchargements', 'Re_u_12_2026.pdf');
      expect(saved).toEqual({ ok: true, value: { pdfPath: path, fileName: 'Re_u_12_2026.pdf' } });
      expect((await readFile(path)).equals(receiptPdf)).toBe(true);
    } finally {
      await rm(userDirsFile());
    }
  });

  it.each([
    ['a byte above 255', { bytes: [37, 256], fileName: 'x' }, 'bytes'],
    ['bytes as base64 text', { bytes: 'JVBERg==', fileName: 'x' }, 'bytes'],
    ['a missing fileName', { bytes: [37] }, 'fileName'],
  ])('refuses %s and writes nothing', async (_label, args, key) => {
    const before = await entries(downloadsDir());
    const outcome = await call(dashboard, SAVE, args);
    expect(outcome).toMatchObject({ ok: false, type: 'string' });
    expect(outcome.ok ? '' : String(outcome.error)).toMatch(new RegExp(`^invalid args \`${key}\` for command \`${SAVE}\`: `));
    expect(await entries(downloadsDir())).toEqual(before);
  });
});

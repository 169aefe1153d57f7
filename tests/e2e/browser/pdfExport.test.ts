// PDF files from the dashboard page through its own bridge, against the real test host: the
// back end's print to PDF, which the test host cannot do (it has no web engine) and must
// fail cleanly, and the saving of bytes that Chromium rendered into the Downloads folder.
// Last, the page's own renderer (the fallback of the export), which fetches the renderer and
// the PDF writer on its first use: no screen renders yet, so a small page built here from the
// same module by the pages' own build configuration runs it.
import { existsSync } from 'node:fs';
import { mkdtemp, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type * as ViteTypes from '../../../frontend/node_modules/vite/dist/node/index.js';
import { type LazyLibrary, lazyLibraryOfScript } from '../../../frontend/src/output/libraryChunks';
import { A4_HEIGHT_PX, A4_WIDTH_PX, preparePdfHtml } from '../../../frontend/src/output/pdfHtml';
import { THERMAL_WIDTH_MM, thermalPageHeightMm, thermalPageRule } from '../../../frontend/src/output/print';
import { call, pdfPageSizes, screenshotPath, type Session, startSession } from './harness';
import { repoRoot } from './testHost';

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
      .poll(async () => (during = exportWindows(await windowLabels())), { timeout: 10_000, interval: 100, message: 'the export opens its window' })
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
    await expect.poll(async () => exportWindows(await windowLabels()), { timeout: 10_000, message: 'the export window closes' }).toEqual([]);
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

// The render page: the PDF module of the front end on a page of its own, built by the pages'
// build configuration (its heavy libraries in "lib-<library>-<hash>.js" chunks) and served
// under PROBE_BASE on the host's origin by the browser's request routing.
const PROBE_BASE = '/e2e-pdf-render/';

/** Builds the render page into `folder`/dist. */
async function buildRenderPage(folder: string): Promise<void> {
  const vite = (await import(
    pathToFileURL(join(repoRoot, 'frontend/node_modules/vite/dist/node/index.js')).href
  )) as typeof ViteTypes;
  const pdfModule = join(repoRoot, 'frontend/src/output/pdf.ts');
  // The page's only script hands the rendered bytes back as base64.
  await writeFile(
    join(folder, 'index.html'),
    '<!doctype html><html><head><meta charset="utf-8"><title>render</title>' +
      `<script type="module">import { renderPdfInPage } from ${JSON.stringify(pdfModule)};` +
      'window.__e2eRenderPdf = async (html) => { const bytes = await renderPdfInPage(html);' +
      " let text = ''; for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));" +
      ' return btoa(text); };</script></head><body></body></html>',
  );
  // The pages' own build configuration, with this page as its only input.
  await vite.build({
    configFile: join(repoRoot, 'frontend/vite.config.ts'),
    root: folder,
    base: PROBE_BASE,
    logLevel: 'error',
    build: { outDir: join(folder, 'dist'), emptyOutDir: true, rolldownOptions: { input: join(folder, 'index.html') } },
  });
}

declare global {
  interface Window {
    __e2eRenderPdf?: (html: string) => Promise<string>;
  }
}

/** The largest difference of two colours in one channel. */
const colourDistance = (actual: number[], expected: number[]) =>
  Math.max(...expected.map((channel, i) => Math.abs((actual[i] ?? -255) - channel)));

/** The JPEG stream of a PDF written by the page (its one image). */
function jpegOf(pdf: Buffer): Buffer {
  const start = pdf.indexOf(Buffer.from([0xff, 0xd8, 0xff]));
  const end = pdf.indexOf('endstream', start, 'latin1');
  expect(start, 'no JPEG in the PDF').toBeGreaterThan(0);
  return pdf.subarray(start, end);
}

describe('rendering a PDF in the page', () => {
  let probeDir: string;
  let built: string;

  beforeAll(async () => {
    probeDir = await mkdtemp(join(tmpdir(), 'tolvane-e2e-render-'));
    await buildRenderPage(probeDir);
    built = join(probeDir, 'dist');
  });

  afterAll(async () => {
    if (probeDir !== undefined) await rm(probeDir, { recursive: true, force: true });
  });

  /** The render page, with the libraries it fetched and a hook that refuses the next fetch of one. */
  async function openRenderPage(): Promise<{
    page: Page;
    errors: string[];
    fetched: LazyLibrary[];
    refuseNext: (library: LazyLibrary) => void;
  }> {
    const page = await session.browser.newPage({ viewport: { width: 920, height: 720 } });
    const errors: string[] = [];
    const fetched: LazyLibrary[] = [];
    const refused = new Set<LazyLibrary>();
    page.on('pageerror', (error) => errors.push(error.message));
    await page.route(`${session.host.origin}${PROBE_BASE}**`, async (route) => {
      const address = new URL(route.request().url());
      const library = lazyLibraryOfScript(address.href);
      if (library !== null) fetched.push(library);
      if (library !== null && refused.delete(library)) {
        await route.abort('internetdisconnected');
        return;
      }
      await route.fulfill({ path: join(built, address.pathname.slice(PROBE_BASE.length) || 'index.html') });
    });
    await page.goto(`${session.host.origin}${PROBE_BASE}index.html`);
    await page.waitForFunction(() => window.__e2eRenderPdf !== undefined);
    await page.waitForLoadState('networkidle');
    return { page, errors, fetched, refuseNext: (library) => refused.add(library) };
  }

  const render = (page: Page, html: string) =>
    page.evaluate((text) => window.__e2eRenderPdf!(text).then((pdf) => ({ pdf }), (error: unknown) => ({ error: String(error) })), html);

  it('fetches the renderer and the PDF writer on the first rendering, and renders the invoice on one A4 page', async () => {
    const { page, errors, fetched } = await openRenderPage();
    try {
      expect(fetched).toEqual([]);
      const outcome = await render(page, INVOICE);
      if (!('pdf' in outcome)) throw new Error(outcome.error);
      expect([...fetched].sort()).toEqual(['html2canvas', 'jspdf']);

      const pdf = Buffer.from(outcome.pdf, 'base64');
      await writeFile((await screenshotPath('pdf-render-invoice')).replace(/\.png$/, '.pdf'), pdf);
      expect(pdf.subarray(0, 5).toString('latin1')).toBe('%PDF-');
      const sizes = pdfPageSizes(pdf);
      expect(sizes).toHaveLength(1);
      expect(Math.abs(sizes[0]![0] - 210 * PT_PER_MM)).toBeLessThanOrEqual(1);
      expect(Math.abs(sizes[0]![1] - 297 * PT_PER_MM)).toBeLessThanOrEqual(1);

      // The page's image, drawn at twice the A4 page's size: the white page, the heading's
      // ink and the dark band at its foot, where the page's rules put them.
      const jpeg = jpegOf(pdf).toString('base64');
      const seen = await page.evaluate(async ([data, width, height]) => {
        const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], { type: 'image/jpeg' }));
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext('2d')!;
        context.drawImage(bitmap, 0, 0);
        const at = (x: number, y: number) => Array.from(context.getImageData(x * 2, y * 2, 1, 1).data.slice(0, 3));
        let ink = 0;
        const band = context.getImageData(0, 0, bitmap.width, 200).data;
        for (let i = 0; i < band.length; i += 4) if (band[i]! < 96) ink += 1;
        const png = new Uint8Array(await (await canvas.convertToBlob({ type: 'image/png' })).arrayBuffer());
        let text = '';
        for (let i = 0; i < png.length; i += 0x8000) text += String.fromCharCode(...png.subarray(i, i + 0x8000));
        return { size: [bitmap.width, bitmap.height], middle: at(width / 2, height / 2), foot: at(width / 2, height - 20), ink, png: btoa(text) };
      }, [jpeg, A4_WIDTH_PX, A4_HEIGHT_PX] as const);
      await writeFile(await screenshotPath('pdf-render-invoice'), Buffer.from(seen.png, 'base64'));
      expect(seen.size).toEqual([A4_WIDTH_PX * 2, A4_HEIGHT_PX * 2]);
      expect(colourDistance(seen.middle, [255, 255, 255]), `middle ${seen.middle}`).toBeLessThanOrEqual(12);
      expect(colourDistance(seen.foot, [0x1d, 0x35, 0x57]), `foot ${seen.foot}`).toBeLessThanOrEqual(12);
      expect(seen.ink).toBeGreaterThan(200);

      // A second rendering uses what the page holds.
      expect(await render(page, INVOICE)).toHaveProperty('pdf');
      expect([...fetched].sort()).toEqual(['html2canvas', 'jspdf']);
      expect(errors).toEqual([]);
    } finally {
      await page.close();
    }
  });

  it('fails a rendering whose renderer cannot be fetched, and fetches it on the next rendering', async () => {
    const { page, errors, fetched, refuseNext } = await openRenderPage();
    try {
      refuseNext('html2canvas');
      const failed = await render(page, INVOICE);
      expect(failed).toEqual({ error: expect.stringMatching(/^TypeError: Failed to fetch dynamically imported module: .*lib-html2canvas-/) });
      const again = await render(page, INVOICE);
      if (!('pdf' in again)) throw new Error(again.error);
      expect(Buffer.from(again.pdf, 'base64').subarray(0, 5).toString('latin1')).toBe('%PDF-');
      expect(fetched.filter((library) => library === 'html2canvas')).toEqual(['html2canvas', 'html2canvas']);
      expect(errors).toEqual([]);
    } finally {
      await page.close();
    }
  });
});

// The frame's spreadsheet export in the real dashboard page: the employee file that the page
// writes and hands to the browser as a download, read back with the same spreadsheet library
// in Node, and the goods receipts list that its own screen writes. The page
// fetches the spreadsheet library on the first export, not at boot.
import { createRequire } from 'node:module';
import { join } from 'node:path';
import type { Download, Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type * as ExcelJSTypes from '../../../frontend/node_modules/exceljs';
import { type LazyLibrary, lazyLibraryOfScript } from '../../../frontend/src/output/libraryChunks';
import { downloadedBytes, screenshotPath, type Session, startSession } from './harness';
import { repoRoot } from './testHost';

// The spreadsheet library is a dependency of the front end, installed there.
const ExcelJS = createRequire(join(repoRoot, 'frontend/package.json'))('exceljs') as typeof ExcelJSTypes;

let session: Session;

beforeAll(async () => {
  session = await startSession();
});

afterAll(async () => {
  await session?.close();
});

interface Dashboard {
  page: Page;
  errors: string[];
  downloads: Download[];
  /** The heavy libraries whose chunks the page fetched so far, in order, once per fetch. */
  librariesFetched: LazyLibrary[];
}

/** The dashboard in French with the administrator logged in on the window. */
async function openDashboard(): Promise<Dashboard> {
  const page = await session.browser.newPage({ viewport: { width: 1280, height: 760 }, acceptDownloads: true });
  const errors: string[] = [];
  const downloads: Download[] = [];
  const librariesFetched: LazyLibrary[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('download', (download) => downloads.push(download));
  page.on('request', (request) => {
    const library = lazyLibraryOfScript(request.url());
    if (library !== null) librariesFetched.push(library);
  });
  await page.addInitScript(() => {
    localStorage.setItem('tolvane-language', 'fr');
    sessionStorage.setItem(
      'tolvaneDashboardSession',
      JSON.stringify({ accountId: 1, displayName: 'Administrateur', isAdmin: true, permissionsJson: '{}' }),
    );
  });
  await page.goto(new URL('/dashboard.html', session.host.origin).href);
  await page.locator('.dash-sidebar').waitFor();
  await page.waitForFunction(() => window.__TOLVANE_DASH_READY === true);
  return { page, errors, downloads, librariesFetched };
}

/**
 * Opens a section from the sidebar and waits for its screen in the shown panel: the header's
 * export button does nothing while the section's screen is still on its way.
 */
async function openSection(page: Page, entry: Locator, screenClass: string): Promise<void> {
  await entry.click();
  await page.locator(`.dash-section-panel:not([hidden]) .${screenClass}`).waitFor();
}

/** Opens the employees section and clicks its export button; resolves with the download. */
async function exportEmployees(page: Page): Promise<Download> {
  await openSection(page, page.getByRole('button', { name: 'Employes' }), 'employees-page');
  expect(await page.locator('.dash-header h1').innerText()).toBe('Gestion du personnel');
  const [download] = await Promise.all([page.waitForEvent('download'), page.locator('.header-btn-excel').click()]);
  return download;
}

/** The page's own local date, the stamp of its file names. */
const pageDate = (page: Page) =>
  page.evaluate(() => {
    const now = new Date();
    return `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}-${String(now.getDate()).padStart(2, '0')}`;
  });

const dialog = (page: Page) => page.getByRole('alertdialog');

async function dialogTexts(page: Page): Promise<[string, string]> {
  const shown = dialog(page);
  await shown.waitFor();
  return [await shown.locator('h2').innerText(), await shown.locator('.rm-confirm-message').textContent() ?? ''];
}

const thin = { style: 'thin', color: { argb: 'FFCBD5E1' } };

describe('spreadsheet export from the frame', () => {
  it('writes the employee file, in the house style, and confirms it', async () => {
    const { page, errors, librariesFetched } = await openDashboard();
    expect(await page.locator('.header-btn-excel').innerText()).toBe('Excelle');
    // Ready and idle, the page has fetched no heavy library; the export fetches the
    // spreadsheet library's chunk, once.
    await page.waitForLoadState('networkidle');
    expect(librariesFetched).toEqual([]);
    const download = await exportEmployees(page);
    expect(librariesFetched).toEqual(['exceljs']);
    const fileName = `tolvane-employees-${await pageDate(page)}.xlsx`;
    expect(download.suggestedFilename()).toBe(fileName);

    const workbook = new ExcelJS.Workbook();
    await workbook.xlsx.load(new Uint8Array(await downloadedBytes(download)).buffer);
    expect(workbook.creator).toBe('QX Tolvane');
    expect(workbook.worksheets.map((sheet) => sheet.name)).toEqual(['Employees']);
    const sheet = workbook.worksheets[0]!;

    // The fresh shop has no employee, so the workspace snapshot hands the frame none: the sheet
    // is the form without rows, one empty styled header cell over one empty data cell.
    expect([sheet.rowCount, sheet.columnCount]).toEqual([2, 1]);
    const header = sheet.getCell('A1');
    expect(header.value).toBe('');
    expect(header.font).toMatchObject({ name: 'Calibri', size: 11, bold: true, color: { argb: 'FFFFFFFF' } });
    expect(header.fill).toMatchObject({ type: 'pattern', pattern: 'solid', fgColor: { argb: 'FF1E40AF' } });
    expect(header.alignment).toMatchObject({ vertical: 'middle', horizontal: 'center', wrapText: true });
    expect(header.border).toMatchObject({ top: thin, left: thin, bottom: thin, right: thin });
    expect(sheet.getRow(1).height).toBe(24);
    const data = sheet.getCell('A2');
    expect(data.value).toBe('');
    expect(data.font).toMatchObject({ name: 'Calibri', size: 10, color: { argb: 'FF0F172A' } });
    expect(data.border).toMatchObject({ top: thin, left: thin, bottom: thin, right: thin });
    expect(sheet.views[0]).toMatchObject({ state: 'frozen', ySplit: 1, topLeftCell: 'A2', activeCell: 'A2' });
    expect(sheet.autoFilter).toBe('A1:A1');
    expect(sheet.getColumn(1).width).toBe(11);
    expect(sheet.properties.defaultRowHeight).toBe(19);

    expect(await dialogTexts(page)).toEqual(['Excelle', `Export réussi.\n\nFichier : ${fileName}`]);
    await page.screenshot({ path: await screenshotPath('sheet-export-employees-success') });
    await dialog(page).locator('.rm-footer').getByRole('button', { name: 'OK' }).click();
    expect(await dialog(page).count()).toBe(0);
    // A second export writes with the library the page holds: no second fetch.
    expect((await exportEmployees(page)).suggestedFilename()).toBe(fileName);
    expect(librariesFetched).toEqual(['exceljs']);
    expect(errors).toEqual([]);
    await page.close();
  });

  it('fails the export like any other when the spreadsheet library cannot be fetched, and fetches it on the next try', async () => {
    const { page, errors, downloads, librariesFetched } = await openDashboard();
    const failures: string[] = [];
    page.on('console', (message) => {
      if (message.type() === 'error') failures.push(message.text());
    });
    let refused = 0;
    await page.route(/\/assets\/lib-exceljs-[^/]*\.js$/, async (route) => {
      refused += 1;
      await route.abort('internetdisconnected');
    });

    await openSection(page, page.getByRole('button', { name: 'Employes' }), 'employees-page');
    await page.locator('.header-btn-excel').click();
    expect(await dialogTexts(page)).toEqual(['Information', "Impossible d'exporter le fichier Excel. Réessayez."]);
    expect(refused).toBe(1);
    expect(failures.filter((text) => text.startsWith('Excel export failed'))).toEqual([
      expect.stringMatching(/^Excel export failed TypeError: Failed to fetch dynamically imported module: .*\/assets\/lib-exceljs-/),
    ]);
    await page.screenshot({ path: await screenshotPath('sheet-export-library-unreachable') });
    await dialog(page).locator('.rm-footer').getByRole('button', { name: 'OK' }).click();
    expect(downloads).toEqual([]);

    await page.unroute(/\/assets\/lib-exceljs-[^/]*\.js$/);
    const download = await exportEmployees(page);
    expect(download.suggestedFilename()).toBe(`tolvane-employees-${await pageDate(page)}.xlsx`);
    const workbook = new ExcelJS.Workbook();
    await workbook.xlsx.load(new Uint8Array(await downloadedBytes(download)).buffer);
    expect(workbook.worksheets.map((sheet) => sheet.name)).toEqual(['Employees']);
    expect((await dialogTexts(page))[1]).toMatch(/^Export réussi\./);
    expect(librariesFetched).toEqual(['exceljs', 'exceljs']);
    expect(errors).toEqual([]);
    await page.close();
  });

  it('writes the goods receipts list from their own screen, asking the back end for the receipts', async () => {
    const { page, errors } = await openDashboard();
    const asked: string[] = [];
    page.on('request', (request) => {
      if (new URL(request.url()).pathname === '/ipc/inventory_receipts_list_page') asked.push(request.url());
    });
    await openSection(page, page.locator('.dash-nav-item', { hasText: 'Bons de réception' }), 'receipts-screen');
    expect(await page.locator('.dash-header h1').innerText()).toBe('Bons de réception fournisseurs');
    const listed = asked.length;
    const [download] = await Promise.all([page.waitForEvent('download'), page.locator('.header-btn-excel').click()]);
    expect(download.suggestedFilename()).toBe(`tolvane-goods-receipts-${await pageDate(page)}.xlsx`);
    // The screen writes every receipt of its filters, read again for the file.
    expect(asked.length).toBeGreaterThan(listed);
    expect((await dialogTexts(page))[1]).toMatch(/^Export réussi\./);
    expect(errors).toEqual([]);
    await page.close();
  });
});

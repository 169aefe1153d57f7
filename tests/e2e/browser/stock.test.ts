// The two stock screens in the real dashboard page against the real back end: a good and a
// spare part added, edited, found by a scanned barcode and deleted through the screens in
// Arabic; an operator who may only view the two sections; the spreadsheet of each list read
// back with the same spreadsheet library in Node; the look in Arabic and French.
import { createRequire } from 'node:module';
import { join } from 'node:path';
import type { Download, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type * as ExcelJSTypes from '../../../frontend/node_modules/exceljs';
import { dashboardStrings } from '../../../frontend/src/i18n/dashboard';
import { downloadedBytes, openDashboard, scanBarcode, screenshotPath, type Session, startSession, stored, waitInPage } from './harness';
import { commandValue } from './stations';
import { repoRoot } from './testHost';

const ExcelJS = createRequire(join(repoRoot, 'frontend/package.json'))('exceljs') as typeof ExcelJSTypes;
const ar = dashboardStrings.ar;
const fr = dashboardStrings.fr;

let session: Session;

beforeAll(async () => {
  session = await startSession();
});

afterAll(async () => {
  await session?.close();
});

/** A good as `good_upsert` takes it, new (id 0), with the fields a test names. */
function newGood(change: Record<string, unknown>) {
  return {
    id: 0,
    productName: '',
    brand: '',
    model: '',
    category: 'هاتف',
    quantity: 1,
    buyPrice: 1000,
    sellPrice: 1500,
    barcode: '',
    status: 'كمية منخفضة',
    date: '2026-01-15',
    ...change,
  };
}

function newPart(change: Record<string, unknown>) {
  return { id: 0, name: '', compatibleWith: '-', type: 'شاشة', location: '', quantity: 1, buyPrice: 1000, sellPrice: 1500, barcode: '-', ...change };
}

/** Opens a section from the sidebar and waits for its table. */
async function openSection(page: Page, label: string, tableName: string) {
  await page.locator('.dash-nav-item', { hasText: label }).click();
  await page.getByRole('table', { name: tableName }).waitFor();
}

/** The first cell's text of every row of a table, as shown. */
const shownNames = (page: Page, tableName: string) =>
  page.getByRole('table', { name: tableName }).locator('tbody tr td:first-child bdi').allInnerTexts();

const rowOf = (page: Page, tableName: string, name: string) =>
  page.getByRole('table', { name: tableName }).locator('tbody tr', { has: page.locator('bdi', { hasText: name }) });

/** A keyboard-wedge scanner: the code's key presses in one burst, then Enter, wherever the focus is. */
async function fillForm(page: Page, values: readonly [label: string, value: string][]) {
  const dialog = page.getByRole('dialog');
  for (const [label, value] of values) await dialog.getByLabel(label, { exact: false }).fill(value);
}

async function saveForm(page: Page, saveLabel: string) {
  await page.getByRole('dialog').locator('.rm-footer').getByRole('button', { name: saveLabel }).click();
  await page.getByRole('dialog').waitFor({ state: 'detached' });
}

describe('the goods screen in Arabic', () => {
  it('adds, edits, finds by a scanned barcode and deletes a good', async () => {
    const { page, errors } = await openDashboard(session, { language: 'ar', night: false, admin: true });
    await openSection(page, ar.frameSidebar.orders, ar.goodsTableAria);
    await page.locator('.dash-header').getByRole('button', { name: ar.frameBtnAddGood }).click();
    await fillForm(page, [
      [ar.goodsFieldName, 'سماعة بلوتوث JBL'],
      [ar.goodsFieldBrand, 'JBL'],
      [ar.goodsFieldCategory, 'ملحقات'],
      [ar.goodsFieldQuantity, '5'],
      [ar.goodsFieldBuy, '1200'],
      [ar.goodsFieldSell, '2000'],
      [ar.goodsFieldBarcode, '6130000000123'],
    ]);
    await saveForm(page, ar.goodsSave);
    await page.locator('.dash-header').getByRole('button', { name: ar.frameBtnAddGood }).click();
    await fillForm(page, [
      [ar.goodsFieldName, 'شاحن سريع 20W'],
      [ar.goodsFieldQuantity, '2'],
      [ar.goodsFieldBuy, '600'],
      [ar.goodsFieldSell, '1000'],
      [ar.goodsFieldBarcode, '6130000000999'],
    ]);
    await saveForm(page, ar.goodsSave);
    await rowOf(page, ar.goodsTableAria, 'شاحن سريع 20W').waitFor();
    const headset = rowOf(page, ar.goodsTableAria, 'سماعة بلوتوث JBL');
    expect(await headset.locator('td').allInnerTexts()).toEqual(
      expect.arrayContaining(['ملحقات', '5', 'متوفر', '6130000000123']),
    );

    // The edit takes the good as stored; a quantity of 1 makes it low stock.
    await headset.getByRole('button', { name: ar.goodsEditAria }).click();
    expect(await page.getByRole('dialog').getByLabel(ar.goodsFieldName, { exact: false }).inputValue()).toBe('سماعة بلوتوث JBL');
    await fillForm(page, [[ar.goodsFieldQuantity, '1']]);
    await saveForm(page, ar.goodsSave);
    await headset.locator('.list-status--warn').waitFor();
    expect(await headset.locator('.list-status').innerText()).toBe('كمية منخفضة');

    await scanBarcode(page, '6130000000123');
    await waitInPage(page, 'the scanned code fills the search', () =>
      (document.querySelector<HTMLInputElement>('.goods-screen input[type="search"]')?.value ?? '') === '6130000000123',
    );
    await expect.poll(() => shownNames(page, ar.goodsTableAria), { message: 'only the scanned good is listed' }).toEqual(['سماعة بلوتوث JBL']);
    await page.screenshot({ path: await screenshotPath('stock-goods-ar-scanned') });

    await headset.getByRole('button', { name: ar.goodsDeleteAria }).click();
    const confirm = page.getByRole('dialog', { name: ar.goodsDeleteTitle });
    expect(await confirm.locator('.rm-confirm-message').innerText()).toBe('هل تريد حذف «سماعة بلوتوث JBL» من المخزون؟');
    await confirm.getByRole('button', { name: ar.goodsDeleteConfirm }).click();
    await expect.poll(() => shownNames(page, ar.goodsTableAria), { message: 'the deleted good leaves the list' }).toEqual([]);
    const left = (await stored(page, 'goods_list_page', { filters: {}, page: 1, pageSize: 25 })) as { items: { productName: string; quantity: number }[] };
    expect(left.items.map(({ productName, quantity }) => [productName, quantity])).toEqual([['شاحن سريع 20W', 2]]);
    expect(errors).toEqual([]);
    await page.close();
  });
});

describe('the spare-parts screen in Arabic', () => {
  it('adds, edits, finds by a scanned barcode and deletes a part', async () => {
    const { page, errors } = await openDashboard(session, { language: 'ar', night: false, admin: true });
    await openSection(page, ar.frameSidebar.parts, ar.partsTableAria);
    const add = page.locator('.dash-header').getByRole('button', { name: ar.frameBtnAddPart });
    await add.click();
    await fillForm(page, [
      [ar.partsFieldName, 'شاشة iPhone 11'],
      [ar.partsFieldType, 'شاشة'],
      [ar.partsFieldCompatible, 'iPhone 11'],
      [ar.partsFieldQuantity, '3'],
      [ar.partsFieldBuy, '4000'],
      [ar.partsFieldSell, '6500'],
      [ar.partsFieldBarcode, '2000000000046'],
    ]);
    await saveForm(page, ar.partsSave);
    await add.click();
    await fillForm(page, [
      [ar.partsFieldName, 'بطارية Samsung A15'],
      [ar.partsFieldType, 'بطارية'],
      [ar.partsFieldBuy, '1500'],
      [ar.partsFieldSell, '2500'],
    ]);
    await saveForm(page, ar.partsSave);
    const battery = rowOf(page, ar.partsTableAria, 'بطارية Samsung A15');
    await battery.waitFor();
    // A part saved without barcode is found by its pt- code.
    expect(await battery.locator('.list-code').innerText()).toMatch(/^pt-\d+$/);

    const screenPart = rowOf(page, ar.partsTableAria, 'شاشة iPhone 11');
    await screenPart.getByRole('button', { name: ar.partsEditAria }).click();
    await fillForm(page, [[ar.partsFieldLocation, 'درج 3']]);
    await saveForm(page, ar.partsSave);
    await screenPart.locator('td', { hasText: 'درج 3' }).waitFor();

    await scanBarcode(page, '2000000000046');
    await waitInPage(page, 'the scanned code fills the search', () =>
      (document.querySelector<HTMLInputElement>('.parts-screen input[type="search"]')?.value ?? '') === '2000000000046',
    );
    await expect.poll(() => shownNames(page, ar.partsTableAria), { message: 'only the scanned part is listed' }).toEqual(['شاشة iPhone 11']);
    await page.screenshot({ path: await screenshotPath('stock-parts-ar-scanned') });

    await screenPart.getByRole('button', { name: ar.partsDeleteAria }).click();
    await page.getByRole('dialog', { name: ar.partsDeleteTitle }).getByRole('button', { name: ar.partsDeleteConfirm }).click();
    await expect.poll(() => shownNames(page, ar.partsTableAria), { message: 'the deleted part leaves the list' }).toEqual([]);
    const left = (await stored(page, 'parts_search', { query: 'iPhone', limit: 10 })) as unknown[];
    expect(left).toEqual([]);
    expect(errors).toEqual([]);
    await page.close();
  });
});

describe('an operator who may only view the stock', () => {
  it('sees both lists with no add button and no row action', async () => {
    // Stored through the dashboard window's command road before the window loads its lists.
    await commandValue(session.host, 'good_upsert', { good: newGood({ productName: 'ساعة ذكية للعرض', barcode: '6130000000777' }) });
    await commandValue(session.host, 'part_upsert', { part: newPart({ name: 'موصل شحن للعرض' }) });
    // The operator on the window, in place of the opener's administrator, as after a login.
    const { page, errors } = await openDashboard(session, {
      language: 'ar',
      night: false,
      admin: false,
      prepare: async (opened) => {
        await opened.addInitScript(() =>
          sessionStorage.setItem(
            'tolvaneDashboardSession',
            JSON.stringify({
              accountId: 2,
              displayName: 'كريم',
              isAdmin: false,
              permissionsJson: JSON.stringify({ orders: { view: true }, parts: { view: true } }),
            }),
          ),
        );
      },
    });
    expect(await page.locator('.dash-nav-item').allInnerTexts()).toEqual([ar.frameSidebar.orders, ar.frameSidebar.parts]);

    for (const [label, tableName, name, add, edit] of [
      [ar.frameSidebar.orders, ar.goodsTableAria, 'ساعة ذكية للعرض', ar.frameBtnAddGood, ar.goodsEditAria],
      [ar.frameSidebar.parts, ar.partsTableAria, 'موصل شحن للعرض', ar.frameBtnAddPart, ar.partsEditAria],
    ] as const) {
      await openSection(page, label, tableName);
      await rowOf(page, tableName, name).waitFor();
      expect(await page.locator('.dash-header').getByRole('button', { name: add }).count()).toBe(0);
      expect(await page.getByRole('table', { name: tableName }).getByRole('button').count()).toBe(0);
      expect(await page.getByRole('button', { name: edit }).count()).toBe(0);
    }
    await page.screenshot({ path: await screenshotPath('stock-parts-ar-read-only') });
    expect(errors).toEqual([]);
    await page.close();
  });
});

describe('the spreadsheet of each stock list', () => {
  async function exported(page: Page): Promise<[Download, ExcelJSTypes.Worksheet]> {
    const [download] = await Promise.all([page.waitForEvent('download'), page.locator('.header-btn-excel').click()]);
    const workbook = new ExcelJS.Workbook();
    await workbook.xlsx.load(new Uint8Array(await downloadedBytes(download)).buffer);
    expect(workbook.worksheets).toHaveLength(1);
    return [download, workbook.worksheets[0]!];
  }

  /** A sheet as header → column of values, the header row left out. */
  function columns(sheet: ExcelJSTypes.Worksheet): Map<string, unknown[]> {
    const out = new Map<string, unknown[]>();
    sheet.getRow(1).eachCell((cell, col) => {
      const values: unknown[] = [];
      for (let row = 2; row <= sheet.rowCount; row += 1) values.push(sheet.getRow(row).getCell(col).value);
      out.set(String(cell.value), values);
    });
    return out;
  }

  it('writes the goods and the parts the screens list, with their current search', async () => {
    const page = await session.browser.newPage({ viewport: { width: 1280, height: 760 }, acceptDownloads: true });
    const errors: string[] = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.addInitScript(() => {
      localStorage.setItem('tolvane-language', 'ar');
      sessionStorage.setItem('tolvaneDashboardSession', JSON.stringify({ accountId: 1, displayName: 'admin', isAdmin: true, permissionsJson: '{}' }));
    });
    await page.goto(new URL('/dashboard.html', session.host.origin).href);
    await page.locator('.dash-sidebar').waitFor();
    for (let i = 1; i <= 3; i += 1) {
      await stored(page, 'good_upsert', {
        good: newGood({ productName: `Redmi Note ${i}`, brand: 'Xiaomi', model: `N${i}`, category: 'هواتف', quantity: i * 2, buyPrice: 20000 + i, barcode: `69000000000${i}` }),
      });
      await stored(page, 'part_upsert', { part: newPart({ name: `Nappe Redmi ${i}`, type: 'نابة', quantity: i, buyPrice: 300 + i }) });
    }
    await stored(page, 'good_upsert', { good: newGood({ productName: 'Clavier USB', category: 'ملحقات' }) });

    await openSection(page, ar.frameSidebar.orders, ar.goodsTableAria);
    await page.locator('.goods-screen input[type="search"]').fill('redmi');
    await expect.poll(() => shownNames(page, ar.goodsTableAria), { message: 'the search lists the three Redmi' }).toEqual([
      'Redmi Note 3',
      'Redmi Note 2',
      'Redmi Note 1',
    ]);
    const date = await page.evaluate(() => {
      const now = new Date();
      return `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}-${String(now.getDate()).padStart(2, '0')}`;
    });
    const [goodsFile, goodsSheet] = await exported(page);
    expect(goodsFile.suggestedFilename()).toBe(`tolvane-stock-${date}.xlsx`);
    expect(goodsSheet.name).toBe(ar.goodsSheetName);
    const goods = columns(goodsSheet);
    expect([...goods.keys()]).toEqual([
      'ID', ar.goodsColName, ar.goodsSheetBrandModel, 'Category', ar.goodsColQuantity, ar.goodsColBuy, ar.goodsColSell,
      ar.goodsColStatus, ar.goodsColSupplier, ar.goodsFieldBarcode, 'IMEI', 'Color', 'RAM', 'Storage', 'CPU', 'GPU',
      ar.goodsFieldBattery, 'Date',
    ]);
    expect(goods.get(ar.goodsColName)).toEqual(await shownNames(page, ar.goodsTableAria));
    expect(goods.get(ar.goodsSheetBrandModel)).toEqual(['Xiaomi / N3', 'Xiaomi / N2', 'Xiaomi / N1']);
    expect(goods.get('Category')).toEqual(['هاتف', 'هاتف', 'هاتف']);
    expect(goods.get(ar.goodsColQuantity)).toEqual([6, 4, 2]);
    expect(goods.get(ar.goodsColBuy)).toEqual([20003, 20002, 20001]);
    expect(goods.get(ar.goodsColStatus)).toEqual(['متوفر', 'متوفر', 'كمية منخفضة']);
    await page.getByRole('alertdialog').locator('.rm-footer').getByRole('button').click();

    await openSection(page, ar.frameSidebar.parts, ar.partsTableAria);
    await page.locator('.parts-screen input[type="search"]').fill('redmi');
    await expect.poll(() => shownNames(page, ar.partsTableAria), { message: 'the search lists the three parts' }).toHaveLength(3);
    const [partsFile, partsSheet] = await exported(page);
    expect(partsFile.suggestedFilename()).toBe(`tolvane-parts-${date}.xlsx`);
    expect(partsSheet.name).toBe(ar.partsSheetName);
    const parts = columns(partsSheet);
    expect(parts.get(ar.partsColName)).toEqual(await shownNames(page, ar.partsTableAria));
    expect(parts.get(ar.partsColQuantity)).toEqual([3, 2, 1]);
    expect(parts.get(ar.partsColSupplier)).toEqual(['—', '—', '—']);
    expect(errors).toEqual([]);
    await page.close();
  });
});

describe('the look of the stock screens', () => {
  it.each([
    ['ar', ar],
    ['fr', fr],
  ] as const)('in %s, with a form open over the list', async (language, strings) => {
    const { page, errors } = await openDashboard(session, { language, night: false, admin: true });
    await stored(page, 'good_upsert', {
      good: newGood({ productName: `Galaxy A15 ${language}`, brand: 'Samsung', model: 'A15', quantity: 0, status: 'نفد', barcode: `61300000010${language === 'ar' ? 1 : 2}` }),
    });
    await openSection(page, strings.frameSidebar.orders, strings.goodsTableAria);
    await rowOf(page, strings.goodsTableAria, `Galaxy A15 ${language}`).waitFor();
    await page.screenshot({ path: await screenshotPath(`stock-goods-${language}`) });
    await page.locator('.dash-header').getByRole('button', { name: strings.frameBtnAddGood }).click();
    await page.getByRole('dialog').waitFor();
    await page.screenshot({ path: await screenshotPath(`stock-goods-${language}-form`) });
    await page.getByRole('dialog').locator('.rm-footer').getByRole('button', { name: strings.goodsCancel }).click();
    await openSection(page, strings.frameSidebar.parts, strings.partsTableAria);
    await page.screenshot({ path: await screenshotPath(`stock-parts-${language}`) });
    expect(errors).toEqual([]);
    await page.close();
  });
});

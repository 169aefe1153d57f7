// The point of sale in the point-of-sale window's page against the real back end: two goods
// found by their scanned barcodes (through the stock searches), a discount, the totals, a cash
// ticket and its receipt on one 80 mm page, a credit ticket whose debt the debts list shows,
// the register's lines and a deletion that gives the stock back, and the look in Arabic and
// French, day and night, wide and narrow.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { dashboardStrings } from '../../../frontend/src/i18n/dashboard';
import { call, openDashboard, pdfPageSizes, scanBarcode, screenshotPath, type Session, startSession } from './harness';

let session: Session;

const goods = [
  { productName: 'Coque iPhone 13', barcode: '6130000000101', sellPrice: 1200, quantity: 4 },
  { productName: 'Chargeur USB-C', barcode: '6130000000202', sellPrice: 800, quantity: 9 },
];

beforeAll(async () => {
  session = await startSession();
  const { page } = await openDashboard(session, { language: 'fr', night: false, admin: true });
  for (const good of goods) {
    const outcome = await call(page, 'good_upsert', {
      good: { id: 0, brand: '', model: '', category: 'ملحقات', buyPrice: 500, status: 'متوفر', date: '2026-01-15', ...good },
    });
    if (!outcome.ok) throw new Error(`good_upsert refused: ${String(outcome.error)}`);
  }
  await page.close();
});

afterAll(async () => {
  await session?.close();
});

async function openPos(language: 'ar' | 'fr', night: boolean, width: number): Promise<{ page: Page; errors: string[] }> {
  const page = await session.browser.newPage({ viewport: { width, height: 768 } });
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.addInitScript(
    ([lang, nightText]) => {
      localStorage.setItem('tolvane-language', lang);
      localStorage.setItem('tolvane-night-mode', nightText);
    },
    [language, night ? '1' : '0'] as const,
  );
  await page.goto(new URL('/dashboard.html?mode=pos', session.host.origin).href);
  await page.locator('.sales-pos').waitFor();
  return { page, errors };
}

const cartLines = (page: Page) =>
  page.locator('.sales-pos-line').evaluateAll((lines) =>
    lines.map((li) => `${li.querySelector('.sales-pos-line-item')?.textContent} x${li.querySelector('.sales-pos-line-count')?.textContent}`),
  );
const digits = (text: string | null) => (text ?? '').replace(/\D/g, '');
const PT_PER_MM = 72 / 25.4;

async function goodQuantity(page: Page, barcode: string): Promise<number> {
  const outcome = await call(page, 'goods_search', { query: barcode, limit: 5 });
  if (!outcome.ok) throw new Error(`goods_search refused: ${String(outcome.error)}`);
  return (outcome.value as { barcode: string; quantity: number }[]).find((good) => good.barcode === barcode)?.quantity ?? -1;
}

async function scanGoods(page: Page, wanted: readonly (typeof goods)[number][]) {
  for (const good of wanted) {
    const before = (await cartLines(page)).length;
    await scanBarcode(page, good.barcode);
    await expect.poll(async () => (await cartLines(page)).length, { message: `the cart takes ${good.productName}` }).toBe(before + 1);
  }
}

describe.each([
  ['ar', 'rtl'],
  ['fr', 'ltr'],
] as const)('point of sale in %s', (language, dir) => {
  const s = dashboardStrings[language];

  it('adds two scanned goods, takes a discount and shows the totals', async () => {
    const { page, errors } = await openPos(language, false, 1366);
    expect(await page.locator('.sales-pos').getAttribute('dir')).toBe(dir);
    for (const good of goods) {
      await scanBarcode(page, good.barcode);
      await expect.poll(() => cartLines(page), { message: `the cart takes ${good.productName}` }).toContain(`${good.productName} x1`);
    }
    expect(await cartLines(page)).toEqual(['Chargeur USB-C x1', 'Coque iPhone 13 x1']);
    await page.getByLabel(s.salesPosDiscountPercentLabel, { exact: true }).fill('10');
    await expect.poll(async () => digits(await page.getByTestId('pos-total').textContent()), { message: 'the total after 10 %' }).toBe('1800');
    await page.locator('.sales-pos-mode-btn[data-kind="discount"]').click();
    await expect
      .poll(() => page.getByLabel(s.salesPosDiscountAmountLabel, { exact: true }).inputValue(), { message: 'the discount as an amount' })
      .toBe('200');
    expect(digits(await page.getByTestId('pos-total').textContent())).toBe('1800');
    await page.screenshot({ path: await screenshotPath(`sales-pos-${language}-day-1366`) });
    expect(errors).toEqual([]);
    await page.close();
  });

  it.each([
    [false, 800],
    [true, 1366],
    [true, 800],
  ])('looks right at night %s, %i px wide', async (night, width) => {
    const { page, errors } = await openPos(language, night, width);
    await scanBarcode(page, goods[0]!.barcode);
    await expect.poll(() => cartLines(page), { message: 'the cart takes the scanned good' }).toEqual([`${goods[0]!.productName} x1`]);
    await page.getByPlaceholder(s.salesScanPlaceholder).fill('cha');
    await expect.poll(() => page.locator('.sales-pos-card').count(), { message: 'the grid shows what the search found' }).toBe(1);
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
    expect(overflow).toBeLessThanOrEqual(0);
    await page.screenshot({ path: await screenshotPath(`sales-pos-${language}-${night ? 'night' : 'day'}-${width}`) });
    expect(errors).toEqual([]);
    await page.close();
  });
});

describe.each([
  ['ar', false],
  ['ar', true],
  ['fr', false],
  ['fr', true],
] as const)('sales register in %s, night %s', (language, night) => {
  const s = dashboardStrings[language];

  it.each([1366, 800])('shows its filters, table and pages at %i px', async (width) => {
    const { page, errors } = await openDashboard(session, { language, night, admin: true, width, height: 768 });
    await page.locator('.dash-nav-item', { hasText: s.salesPageTitle }).click();
    const table = page.getByRole('table', { name: s.salesTableAria });
    await table.waitFor();
    expect(await table.locator('thead th').allTextContents()).toEqual([
      s.salesThId,
      s.salesThSale,
      s.salesThQty,
      s.salesThUnit,
      s.salesThTotal,
      s.salesThCustomer,
      s.salesThDate,
      s.salesThActions,
    ]);
    await page.screenshot({ path: await screenshotPath(`sales-register-${language}-${night ? 'night' : 'day'}-${width}`) });
    expect(errors).toEqual([]);
    await page.close();
  });
});

describe.each([
  ['fr', 'Vente enregistree et imprimee', 'Vente et dette enregistrees'],
  ['ar', dashboardStrings.ar.salesTicketSavedAndPrinted, dashboardStrings.ar.salesTicketSavedDebt],
] as const)('selling in %s', (language, savedCash, savedDebt) => {
  const s = dashboardStrings[language];

  it('sells two goods for cash with a discount and prints the receipt on one 80 mm page', async () => {
    const { page, errors } = await openPos(language, false, 1366);
    const before = await Promise.all(goods.map((good) => goodQuantity(page, good.barcode)));
    await scanGoods(page, goods);
    await page.getByLabel(s.salesPosDiscountPercentLabel, { exact: true }).fill('10');
    await expect.poll(async () => digits(await page.getByTestId('pos-total').textContent()), { message: 'the total after 10 %' }).toBe('1800');
    await page.locator('.sales-pos-pay-btn').click();
    const confirm = page.getByRole('dialog', { name: s.salesConfirmSaleAria });
    await confirm.waitFor();
    expect(await page.locator('.sales-pos-scan-message').textContent()).toBe(savedCash);
    expect(digits(await confirm.locator('.sales-confirm-total').textContent())).toBe('1800');
    await page.screenshot({ path: await screenshotPath(`sales-pos-${language}-confirmation`) });
    expect(await Promise.all(goods.map((good) => goodQuantity(page, good.barcode)))).toEqual(before.map((n) => n - 1));

    const printed = page.waitForEvent('popup');
    await confirm.getByRole('button', { name: s.salesConfirmPrintLabel }).click();
    const receipt = await printed;
    await receipt.locator('style[data-thermal-page]').waitFor({ state: 'attached' });
    expect(await receipt.locator('html').getAttribute('dir')).toBe(language === 'ar' ? 'rtl' : 'ltr');
    expect(await receipt.locator('.code svg').count()).toBe(1);
    // The print window is printing itself: its sized document is printed again on a page of its own.
    const sized = await receipt.content();
    await receipt.close();
    const paper = await session.browser.newPage({ viewport: { width: 920, height: 720 } });
    await paper.goto(new URL('/', session.host.origin).href);
    await paper.setContent(sized, { waitUntil: 'load' });
    await paper.screenshot({ path: await screenshotPath(`sales-receipt-${language}`), fullPage: true });
    const sizes = pdfPageSizes(await paper.pdf({ preferCSSPageSize: true, printBackground: true }));
    expect(sizes).toHaveLength(1);
    expect(Math.abs(sizes[0]![0] - 80 * PT_PER_MM)).toBeLessThanOrEqual(1);
    await paper.close();

    await confirm.getByRole('button', { name: s.salesConfirmNewSaleLabel }).click();
    await expect.poll(() => cartLines(page), { message: 'a new sale empties the cart' }).toEqual([]);
    expect(errors).toEqual([]);
    await page.close();
  });

  it('sells on credit with a down payment: the debt shows in the debts list', async () => {
    const { page, errors } = await openPos(language, false, 1366);
    await scanGoods(page, [goods[1]!]);
    await page.getByRole('button', { name: s.salesPosCredit }).click();
    await page.getByLabel(s.salesCreditPaidLabel).fill('300');
    await page.locator('.sales-pos-pay-btn').click();
    await page.getByRole('dialog', { name: s.salesConfirmSaleAria }).waitFor();
    expect(await page.locator('.sales-pos-scan-message').textContent()).toBe(savedDebt);
    const debts = await call(page, 'debts_list_page', { filters: {}, page: 1, pageSize: 100 });
    if (!debts.ok) throw new Error(`debts_list_page refused: ${String(debts.error)}`);
    const rows = (debts.value as { items: { amount: number; description: string }[] }).items;
    expect(rows.filter((debt) => debt.description.includes('Chargeur USB-C x1')).map((debt) => debt.amount)).toContain(500);
    expect(errors).toEqual([]);
    await page.close();
  });

  it('lists the lines in the register and deletes one, which gives its stock back', async () => {
    const { page, errors } = await openDashboard(session, { language, night: false, admin: true, width: 1366, height: 768 });
    await page.locator('.dash-nav-item', { hasText: s.salesPageTitle }).click();
    const table = page.getByRole('table', { name: s.salesTableAria });
    await expect
      .poll(() => table.locator('tbody tr[data-id]').count(), { message: 'the register lists the ticket lines' })
      .toBeGreaterThanOrEqual(3);
    expect(await table.locator('tbody tr.sales-register-row--credit').count()).toBeGreaterThanOrEqual(1);
    await page.screenshot({ path: await screenshotPath(`sales-register-${language}-lines`) });
    const row = table.locator('tbody tr[data-id]', { hasText: goods[0]!.productName }).first();
    const id = await row.getAttribute('data-id');
    const before = await goodQuantity(page, goods[0]!.barcode);
    await row.getByRole('button', { name: s.salesAriaDelete }).click();
    await page.getByRole('dialog').getByRole('button', { name: s.salesDeleteConfirm }).click();
    await expect.poll(() => table.locator(`tbody tr[data-id="${id}"]`).count(), { message: 'the deleted line leaves the register' }).toBe(0);
    expect(await goodQuantity(page, goods[0]!.barcode)).toBe(before + 1);
    expect(errors).toEqual([]);
    await page.close();
  });
});

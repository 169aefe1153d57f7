// The point of sale in the point-of-sale window's page against the real back end: two goods
// found by their scanned barcodes (through the stock searches), a discount, the totals, and
// the look in Arabic and French, day and night, wide and narrow.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { dashboardStrings } from '../../../frontend/src/i18n/dashboard';
import { call, openDashboard, scanBarcode, screenshotPath, type Session, startSession } from './harness';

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

// Typing at a person's pace is no scan: the PIN typed into the login dialog (and into its
// forced PIN change) never lands in a search of the screens behind it, and a price typed into
// the goods filter stays in that filter. In Arabic and in French, keys typed one by one.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { dashboardStrings } from '../../../frontend/src/i18n/dashboard';
import { screenshotPath, type Session, startSession } from './harness';
import { invokeCommand } from './testHost';

let session: Session;

beforeAll(async () => {
  session = await startSession();
});

afterAll(async () => {
  await session?.close();
});

type Language = 'ar' | 'fr';

/**
 * A fresh window of the dashboard, the station's language stored: nobody logged in, or, with
 * `admin`, an administrator already on the window, as after a reload.
 */
async function openWindow(language: Language, admin = false): Promise<{ page: Page; errors: string[] }> {
  const page = await session.browser.newPage({ viewport: { width: 1280, height: 760 } });
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.addInitScript(
    ([lang, withAdmin]) => {
      localStorage.setItem('tolvane-language', lang);
      if (withAdmin) {
        sessionStorage.setItem('tolvaneDashboardSession', JSON.stringify({ accountId: 1, displayName: 'admin', isAdmin: true, permissionsJson: '{}' }));
      }
    },
    [language, admin] as const,
  );
  await page.goto(new URL('/dashboard.html', session.host.origin).href);
  await page.locator('.dash-sidebar').waitFor();
  // Every section's screen is mounted behind the dialog once their scripts have come.
  await page.locator('.goods-screen input[type="search"]').waitFor({ state: 'attached' });
  return { page, errors };
}

const searchValue = (page: Page, screen: string) =>
  page.locator(`${screen} input[type="search"]`).inputValue();

// The seeded administrator's first login changes the default PIN; later ones type the new one.
const logins: [Language, { pin: string; newPin?: string }][] = [
  ['ar', { pin: '0000', newPin: '4821' }],
  ['fr', { pin: '4821' }],
];

describe.each(logins)('typing in %s', (language, { pin, newPin }) => {
  const t = dashboardStrings[language];

  it('keeps the PIN typed at 40 ms a key out of every search', async () => {
    const { page, errors } = await openWindow(language);
    const card = page.locator('.account-login-card');
    const picker = card.locator('select.account-login-select');
    await expect.poll(() => picker.locator('option').count(), { message: 'the login picker lists the administrator' }).toBe(2);
    await picker.selectOption({ index: 1 });
    await card.getByLabel(t.sessionAccountFieldPin, { exact: false }).pressSequentially(pin, { delay: 40 });
    await card.getByRole('button', { name: t.sessionAccountLoginSubmit }).click();
    if (newPin !== undefined) {
      await card.getByRole('heading', { name: t.sessionAccountPinChangeTitle }).waitFor();
      await card.getByLabel(t.sessionAccountPinChangeNew, { exact: false }).pressSequentially(newPin, { delay: 40 });
      await card.getByLabel(t.sessionAccountPinChangeConfirm, { exact: false }).pressSequentially(newPin, { delay: 40 });
      await card.getByRole('button', { name: t.sessionAccountPinChangeSubmit }).click();
    }
    await page.locator('.account-login-overlay').waitFor({ state: 'detached' });
    await page.getByRole('table', { name: t.repairsTableAria }).waitFor();
    // Neither search behind the dialog holds what was typed into it.
    expect(await searchValue(page, '.repairs-screen')).toBe('');
    expect(await searchValue(page, '.goods-screen')).toBe('');
    await page.screenshot({ path: await screenshotPath(`typing-${language}-repairs-after-login`) });
    expect(errors).toEqual([]);
    await page.close();
  });

  it('keeps "1000" typed into the lowest buying price at 120 ms a key in that filter', async () => {
    const name = `Chargeur rapide ${language}`;
    // Stored through the dashboard window's command road before the window loads its lists.
    const saved = await invokeCommand(session.host, 'good_upsert', {
      good: { id: 0, productName: name, brand: '', model: '', category: 'هاتف', quantity: 3, buyPrice: 1500, sellPrice: 2200, barcode: '', status: 'متوفر', date: '2026-01-15' },
    });
    expect(saved.ok).toBe(true);
    const { page, errors } = await openWindow(language, true);
    await page.locator('.dash-nav-item', { hasText: t.frameSidebar.orders }).click();
    const table = page.getByRole('table', { name: t.goodsTableAria });
    const listed = () => table.locator('tbody tr td:first-child bdi').allInnerTexts();
    await expect.poll(listed, { message: 'the good is listed' }).toContain(name);

    const floor = page.locator('.goods-screen .list-filter', { hasText: t.goodsFilterBuyMin }).locator('input');
    await floor.pressSequentially('1000', { delay: 120 });
    await expect.poll(() => floor.inputValue(), { message: 'the filter holds what was typed' }).toBe('1000');
    expect(await searchValue(page, '.goods-screen')).toBe('');
    // A good bought at 1500 passes a floor of 1000.
    await expect.poll(listed, { message: 'the good bought above the floor stays listed' }).toContain(name);
    expect(await searchValue(page, '.goods-screen')).toBe('');
    await page.screenshot({ path: await screenshotPath(`typing-${language}-goods-buy-floor`) });
    expect(errors).toEqual([]);
    await page.close();
  });
});

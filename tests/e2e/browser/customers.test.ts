// The customers page in the real dashboard against the real back end, in Arabic and in
// French, by clicks: a customer with two repairs taken in through the repair commands is
// renamed from the customers list; the repairs list then shows both tickets under his new name
// and phone, the customers list shows him once under the new name with his figures, and his
// history still lists both repairs. A customer recorded from the header's button is listed
// without any operation. On a generated shop of a few hundred customers it leaves screenshots
// of the page in both languages, day and night, at 1366 and 800 px.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { formatDzd } from '../../../frontend/src/format/numberFormat';
import { dashboardStrings } from '../../../frontend/src/i18n/dashboard';
import { openDashboard, screenshotPath, type Session, sessionAhead, startSession, stored } from './harness';
import { commandValue } from './stations';
import { generatedShop } from './shop';
import { repairTicket } from './tickets';

const languages = ['ar', 'fr'] as const;
type Language = (typeof languages)[number];

/** The local day `days` before today, as the repairs store it. */
function daysAgo(days: number): string {
  const day = new Date();
  day.setDate(day.getDate() - days);
  return `${day.getFullYear()}-${String(day.getMonth() + 1).padStart(2, '0')}-${String(day.getDate()).padStart(2, '0')}`;
}

/** Opens a section from the sidebar, as an operator does. */
async function openSection(page: Page, language: Language, section: 'customers' | 'repairs') {
  await page.locator('.dash-nav-item', { hasText: dashboardStrings[language].frameSidebar[section] }).click();
}

const customersTable = (page: Page, language: Language) =>
  page.locator('.customers-screen').getByRole('table', { name: dashboardStrings[language].customersTableAria });

/** The rows the customers list shows: each one's cells before the actions. */
function customerRows(page: Page, language: Language) {
  return customersTable(page, language)
    .locator('tbody tr')
    .evaluateAll((rows) => rows.map((row) => Array.from(row.querySelectorAll('td'), (cell) => cell.textContent ?? '').slice(0, 4)));
}

/** Types into the customers search and presses Enter, which searches at once. */
async function searchCustomers(page: Page, text: string) {
  const box = page.locator('.customers-screen input[type="search"]');
  await box.fill(text);
  await box.press('Enter');
}

/** The names and phones the repairs list shows. */
function repairRows(page: Page, language: Language) {
  return page
    .getByRole('table', { name: dashboardStrings[language].repairsTableAria })
    .locator('tbody tr')
    .evaluateAll((rows) => rows.map((row) => Array.from(row.querySelectorAll('td'), (cell) => cell.textContent ?? '').slice(0, 3)));
}

const customers: Record<Language, { name: string; phone: string; newName: string; newPhone: string; registered: string; registeredPhone: string; otherPhone: string }> = {
  ar: { name: 'كريم حداد', phone: '0661 40 50 60', newName: 'كريم الحداد', newPhone: '0550 11 22 33', registered: 'نسرين بلقاسم', registeredPhone: '0770 98 76 54', otherPhone: '0699 10 20 30' },
  fr: { name: 'Karim Haddad', phone: '0662 40 50 60', newName: 'Karim El Haddad', newPhone: '0551 11 22 33', registered: 'Nesrine Belkacem', registeredPhone: '0771 98 76 54', otherPhone: '0698 10 20 30' },
};

describe('the customers page by clicks', () => {
  let session: Session;
  beforeAll(async () => {
    session = await startSession();
  });
  afterAll(async () => {
    await session?.close();
  });

  describe.each(languages)('in %s', (language) => {
    const words = dashboardStrings[language];
    const who = customers[language];

    it('renames a customer with two repairs: the repairs, the list and the history follow', async () => {
      const { page, errors } = await openDashboard(session, { language, night: false, admin: true, width: 1366, height: 800 });
      for (const [device, deposit] of [
        ['Galaxy A15', '2000'],
        ['Redmi Note 12', '1500'],
      ] as const) {
        await stored(page, 'repair_upsert', { repair: repairTicket({ client: who.name, phone: who.phone, device, deposit }) });
      }
      // Another customer's repair, which the rename leaves alone.
      await stored(page, 'repair_upsert', { repair: repairTicket({ client: `${who.name} 2`, phone: who.otherPhone, device: 'iPhone 11' }) });

      await openSection(page, language, 'customers');
      await searchCustomers(page, who.phone);
      await expect
        .poll(() => customerRows(page, language), { message: 'the customer with his two repairs' })
        .toEqual([[who.name, who.phone, '2', formatDzd(3500)]]);

      const row = customersTable(page, language).locator('tbody tr', { hasText: who.name });
      await row.getByRole('button', { name: words.customersRenameAria }).click();
      const form = page.getByRole('dialog', { name: words.customersFormRenameTitle });
      await form.getByLabel(words.customersFieldName, { exact: false }).fill(who.newName);
      await form.getByLabel(words.customersFieldPhone, { exact: false }).fill(who.newPhone);
      await page.screenshot({ path: await screenshotPath(`customers-${language}-rename`) });
      await form.getByRole('button', { name: words.customersSave }).click();
      await form.waitFor({ state: 'detached' });

      // Under the previous phone nobody is left; under the new one, he alone with his figures.
      await expect
        .poll(() => page.locator('.customers-screen .list-empty').textContent(), { message: 'nobody under the previous phone' })
        .toBe(words.customersEmpty);
      await searchCustomers(page, who.newPhone);
      await expect
        .poll(() => customerRows(page, language), { message: 'the customer once, under his new name' })
        .toEqual([[who.newName, who.newPhone, '2', formatDzd(3500)]]);

      await customersTable(page, language).locator('tbody tr').first().getByRole('button', { name: words.customersHistoryAria }).click();
      const history = page.getByRole('dialog').filter({ has: page.getByRole('table', { name: words.customersHistoryListAria }) });
      const lines = history.getByRole('table', { name: words.customersHistoryListAria }).locator('tbody tr');
      await expect
        .poll(
          () => lines.evaluateAll((rows) => rows.map((line) => [line.getAttribute('data-kind'), line.querySelector('.list-name')?.textContent])),
          { message: 'both repairs in the history' },
        )
        .toEqual([
          ['repair', 'Redmi Note 12'],
          ['repair', 'Galaxy A15'],
        ]);
      await page.screenshot({ path: await screenshotPath(`customers-${language}-history`) });
      await history.locator('.rm-footer').getByRole('button', { name: words.customersHistoryClose }).click();
      await history.waitFor({ state: 'detached' });

      await openSection(page, language, 'repairs');
      const repairsSearch = page.locator('.repairs-screen input[type="search"]');
      await repairsSearch.fill(who.newPhone);
      await repairsSearch.press('Enter');
      await expect
        .poll(() => repairRows(page, language), { message: 'both tickets under the new name and phone' })
        .toEqual([
          [who.newName, who.newPhone, 'Redmi Note 12'],
          [who.newName, who.newPhone, 'Galaxy A15'],
        ]);
      expect(errors).toEqual([]);
      await page.close();
    });

    it('records a customer from the header’s button, listed without an operation', async () => {
      const { page, errors } = await openDashboard(session, { language, night: false, admin: true, width: 1366, height: 800 });
      await openSection(page, language, 'customers');
      await customersTable(page, language).waitFor();
      await page.locator('.dash-header').getByRole('button', { name: words.frameBtnNewCustomer }).click();
      const form = page.getByRole('dialog', { name: words.customersFormNewTitle });
      await form.getByLabel(words.customersFieldName, { exact: false }).fill(who.registered);
      await form.getByLabel(words.customersFieldPhone, { exact: false }).fill(who.registeredPhone);
      await form.getByRole('button', { name: words.customersSave }).click();
      await form.waitFor({ state: 'detached' });
      await searchCustomers(page, who.registered);
      await expect
        .poll(() => customerRows(page, language), { message: 'the new customer in the list' })
        .toEqual([[who.registered, who.registeredPhone, '0', formatDzd(0)]]);
      expect(errors).toEqual([]);
      await page.close();
    });
  });
});

// The generated shop fills and starts while the cases by clicks run.
const generated = sessionAhead(generatedShop(300));

describe('the customers page on a generated shop', () => {
  let session: Session;
  beforeAll(async () => {
    session = await generated.ready();
    // The generated repairs are years old: a customer seen in three recent weeks gives the
    // cards their weekly curves (stored through the dashboard window's command road, from node).
    for (const days of [0, 7, 14]) {
      await commandValue(session.host, 'repair_upsert', {
        repair: repairTicket({ client: 'Rym Ait Ali', phone: '0560 10 20 30', date: daysAgo(days), deposit: '1000' }),
      });
    }
  });
  afterAll(async () => {
    await session?.close();
  });

  const looks = languages.flatMap((language) =>
    [false, true].flatMap((night) => [1366, 800].map((width) => ({ language, night, width }))),
  );
  it.each(looks)('in $language, night $night, $width px wide: shows a full page and leaves its screenshots', async ({ language, night, width }) => {
    const words = dashboardStrings[language];
    const { page, errors } = await openDashboard(session, { language, night, admin: true, width, height: 768 });
    await openSection(page, language, 'customers');
    const rows = customersTable(page, language).locator('tbody tr');
    await expect.poll(() => rows.count(), { message: 'a page of 25 customers' }).toBe(25);
    await page.locator('.customers-screen [data-figure="customers"] svg').waitFor();
    const name = `customers-${language}-${night ? 'night' : 'day'}-${width}`;
    await page.screenshot({ path: await screenshotPath(`${name}-top`) });
    await rows.nth(20).scrollIntoViewIfNeeded();
    await page.screenshot({ path: await screenshotPath(name) });
    // The table fits its card, the filters of a wide window stand on one line, and a row keeps its actions on one line.
    const overflow = await customersTable(page, language).evaluate((table) => table.parentElement!.scrollWidth - table.parentElement!.clientWidth);
    expect(overflow, 'the table fits its card without a horizontal scroll').toBeLessThanOrEqual(0);
    if (width >= 1366) {
      const filterTops = await page
        .locator('.customers-screen .list-filter')
        .evaluateAll((filters) => filters.map((filter) => Math.round(filter.getBoundingClientRect().bottom)));
      expect(new Set(filterTops).size, `the filters' bottoms ${filterTops.join(', ')}`).toBe(1);
    }
    const tops = await rows.first().evaluate((row) => Array.from(row.querySelectorAll('.table-action-btn'), (button) => Math.round(button.getBoundingClientRect().top)));
    expect(new Set(tops).size, `the actions' tops ${tops.join(', ')}`).toBe(1);
    await rows.first().getByRole('button', { name: words.customersHistoryAria }).click();
    await page.getByRole('table', { name: words.customersHistoryListAria }).locator('tbody tr').first().waitFor();
    await page.screenshot({ path: await screenshotPath(`${name}-history`) });
    expect(errors).toEqual([]);
    await page.close();
  });
});

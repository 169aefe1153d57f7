// The debts screen in the real dashboard against the real back end, in Arabic and in French,
// by clicks: a repair's unpaid balance shows as a debt and is paid from the debts screen (by
// a payment of the repair), after which it leaves the list; a customer debt lent in cash
// posts its money-out movement in the money journal; a supplier debt paid in two parts goes
// from partly paid to paid with the right remainder. Then screenshots of the screen on a
// generated shop with a few hundred debts, in both languages, day and night, at 1366 and
// 800 px.
import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { formatDzd } from '../../../frontend/src/format/numberFormat';
import { dashboardStrings } from '../../../frontend/src/i18n/dashboard';
import { debtStatusLabel } from '../../../frontend/src/i18n/storedWords';
import { openDashboard, screenshotPath, type Session, sessionAhead, startSession, stored } from './harness';
import { generatedShop } from './shop';
import { repairTicket } from './tickets';

const languages = ['ar', 'fr'] as const;
type Language = (typeof languages)[number];

let session: Session;
// The generated shop fills and starts while the cases before its looks run.
const generated = sessionAhead(generatedShop(300, 400));

beforeAll(async () => {
  session = await startSession();
});

afterAll(async () => {
  await session?.close();
});

/** A name of its own for each try of a test (a retried test finds the rows of its first try). */
const fresh = (base: string) => `${base} ${Math.random().toString(36).slice(2, 6)}`;

/**
 * The live movements of the money journal with that label, read from the workspace by the
 * sqlite3 shell: the command table has no list of the journal that a page could call yet.
 */
async function journalMovements(label: string): Promise<{ entry_type: string; amount: number; category: string; payment_method: string }[]> {
  const sql =
    'SELECT entry_type, amount, category, payment_method FROM manual_cash ' +
    `WHERE label = '${label.replaceAll("'", "''")}' AND COALESCE(deleted_at, '') = '' ORDER BY id`;
  const { stdout } = await promisify(execFile)('sqlite3', ['-json', join(session.host.dataDir, 'workspace.db'), sql]);
  return stdout.trim() === '' ? [] : JSON.parse(stdout);
}

/** The dashboard in that language with the debts section shown. */
async function openDebts(language: Language, width = 1366, height = 800, night = false): Promise<{ page: Page; errors: string[] }> {
  const opened = await openDashboard(session, { language, night, admin: true, width, height });
  await opened.page.locator('.dash-nav-item', { hasText: dashboardStrings[language].frameSidebar.debts }).click();
  await opened.page.getByRole('table', { name: dashboardStrings[language].debtsTableAria }).waitFor();
  return opened;
}

function screenOf(page: Page, language: Language) {
  const s = dashboardStrings[language];
  const table = page.getByRole('table', { name: s.debtsTableAria });
  const rowOf = (name: string) => table.locator('tbody tr', { has: page.locator('bdi.list-name', { hasText: name }) });
  const cell = (name: string, column: number) => rowOf(name).locator(`td:nth-child(${column})`).innerText();
  const payDialog = page.getByRole('dialog', { name: s.debtsPayTitle });
  return {
    s,
    filters: page.locator('.debts-screen .list-filters'),
    rowOf,
    remaining: (name: string) => cell(name, 4),
    status: (name: string) => cell(name, 5),
    payDialog,
    /** Opens the payment of the debt, types the amount when given, and pays. */
    async pay(name: string, amount?: string) {
      await rowOf(name).getByRole('button', { name: s.debtsPayAria }).click();
      const field = payDialog.getByLabel(s.debtsPayAmount, { exact: false });
      if (amount !== undefined) await field.fill(amount);
      await payDialog.getByRole('button', { name: s.debtsPayConfirm }).click();
      await payDialog.waitFor({ state: 'detached' });
    },
    async newDebt(fields: { type?: string; name: string; amount: string; phone?: string }, screenshot?: string) {
      await page.locator('.dash-header').getByRole('button', { name: s.frameBtnNewDebt }).click();
      const form = page.getByRole('dialog', { name: s.debtsFormNewTitle });
      if (fields.type !== undefined) await form.getByLabel(s.debtsFieldType, { exact: false }).selectOption(fields.type);
      await form.getByLabel(s.debtsFieldName, { exact: false }).fill(fields.name);
      if (fields.phone !== undefined) await form.getByLabel(s.debtsFieldPhone, { exact: false }).fill(fields.phone);
      await form.getByLabel(s.debtsFieldAmount, { exact: false }).fill(fields.amount);
      if (screenshot !== undefined) await page.screenshot({ path: await screenshotPath(screenshot) });
      await form.getByRole('button', { name: s.debtsSave }).click();
      await form.waitFor({ state: 'detached' });
      await rowOf(fields.name).waitFor();
    },
  };
}

describe.each(languages)('the debts screen in %s', (language) => {
  it("shows a repair's unpaid balance as a debt, pays it from the screen, and the debt leaves the list", async () => {
    const { page, errors } = await openDashboard(session, { language, night: false, admin: true, width: 1366, height: 800 });
    const client = fresh(`Repair client ${language}`);
    const saved = (await stored(page, 'repair_upsert', { repair: repairTicket({ client, price: '8000', deposit: '2000' }) })) as { id: number };
    await page.locator('.dash-nav-item', { hasText: dashboardStrings[language].frameSidebar.debts }).click();
    const debts = screenOf(page, language);
    await debts.rowOf(client).waitFor();
    expect(await debts.remaining(client)).toBe(formatDzd(6000));
    expect(await debts.rowOf(client).locator('td:nth-child(7)').innerText()).toBe(
      debts.s.debtsSourceRepair.replace('{id}', String(saved.id)),
    );

    await debts.pay(client);
    await debts.rowOf(client).waitFor({ state: 'detached' });
    const totals = (await stored(page, 'repair_payment_totals_list', {})) as { repairId: number; totalPaid: number }[];
    expect(totals.find((row) => row.repairId === saved.id)?.totalPaid).toBe(8000);
    // Nor does it come back among the open debts.
    await debts.filters.getByLabel(debts.s.debtsFilterStatus).selectOption('مفتوح');
    await debts.filters.getByLabel(debts.s.debtsSearchLabel).fill(client);
    await debts.filters.getByLabel(debts.s.debtsSearchLabel).press('Enter');
    await page.locator('.debts-screen').getByRole('status').filter({ hasText: debts.s.debtsEmpty }).waitFor();
    expect(errors).toEqual([]);
    await page.close();
  });

  it('posts a customer debt lent in cash as money out of the journal', async () => {
    const { page, errors } = await openDebts(language);
    const debts = screenOf(page, language);
    const name = fresh(`Lent cash ${language}`);
    await debts.newDebt({ name, amount: '3500', phone: '0550 44 55 66' });
    expect([await debts.remaining(name), await debts.status(name)]).toEqual([formatDzd(3500), debtStatusLabel(language, 'مفتوح')]);
    expect(await journalMovements(`دين زبون — ${name}`)).toEqual([{ entry_type: 'خروج', amount: 3500, category: 'زبائن', payment_method: 'نقدي' }]);
    expect(errors).toEqual([]);
    await page.close();
  });

  it('pays a supplier debt in two parts: partly paid with the rest owed, then paid', async () => {
    const { page, errors } = await openDebts(language);
    const debts = screenOf(page, language);
    const name = fresh(`Supplier ${language}`);
    await debts.newDebt({ type: 'مورد', name, amount: '3000' }, `debts-form-${language}`);
    await debts.pay(name, '1200');
    await expect.poll(() => debts.status(name), { message: 'the debt partly paid' }).toBe(debtStatusLabel(language, 'مسدد جزئيا'));
    expect(await debts.remaining(name)).toBe(formatDzd(1800));

    await page.screenshot({ path: await screenshotPath(`debts-pay-${language}`) });
    await debts.rowOf(name).getByRole('button', { name: debts.s.debtsPayAria }).click();
    await debts.payDialog.getByLabel(debts.s.debtsPayScope).waitFor();
    expect(await debts.payDialog.getByLabel(debts.s.debtsPayAmount, { exact: false }).inputValue()).toBe('1800');
    await page.screenshot({ path: await screenshotPath(`debts-pay-dialog-${language}`) });
    await debts.payDialog.getByRole('button', { name: debts.s.debtsPayConfirm }).click();
    await debts.payDialog.waitFor({ state: 'detached' });
    await expect.poll(() => debts.status(name), { message: 'the debt paid' }).toBe(debtStatusLabel(language, 'مسدد'));
    expect(await debts.remaining(name)).toBe(formatDzd(0));
    expect(await debts.rowOf(name).getByRole('button', { name: debts.s.debtsPayAria }).count()).toBe(0);
    expect(errors).toEqual([]);
    await page.close();
  });
});

describe('the debts screen on a generated shop', () => {
  let shop: Session;

  beforeAll(async () => {
    shop = await generated.ready();
  });

  afterAll(async () => {
    await shop?.close();
  });

  const looks = languages.flatMap((language) =>
    [false, true].flatMap((night) => [1366, 800].map((width) => ({ language, night, width }))),
  );

  it.each(looks)('in $language, night $night, $width px wide: leaves screenshots of a page of debts', async ({ language, night, width }) => {
    const { page, errors } = await openDashboard(shop, { language, night, admin: true, width, height: 800 });
    const s = dashboardStrings[language];
    await page.locator('.dash-nav-item', { hasText: s.frameSidebar.debts }).click();
    const rows = page.getByRole('table', { name: s.debtsTableAria }).locator('tbody tr');
    await expect.poll(() => rows.count(), { message: 'a full page of debts' }).toBe(25);
    await page.locator('.dash-section-panel:not([hidden]) .list-figures').scrollIntoViewIfNeeded();
    const name = `debts-${language}-${night ? 'night' : 'day'}-${width}`;
    await page.screenshot({ path: await screenshotPath(`${name}-top`) });
    await page.getByRole('table', { name: s.debtsTableAria }).scrollIntoViewIfNeeded();
    await page.screenshot({ path: await screenshotPath(name) });
    expect(errors).toEqual([]);
    await page.close();
  });
});

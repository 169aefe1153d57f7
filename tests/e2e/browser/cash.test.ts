// The cash screen in the real dashboard against the real back end, in Arabic and in French, by
// clicks: the drawer opened on a count, a repair payment, a manual movement typed in the form
// and a customer debt lent and partly paid all shown in the cashbook with the right totals and
// running balance, the drawer re-counted, then closed on a count below the books with the
// difference shown. Then screenshots of the screen on a generated shop with hundreds of
// movements, in both languages, day and night, at 1366 and 800 px.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { formatDzd } from '../../../frontend/src/format/numberFormat';
import { dashboardStrings } from '../../../frontend/src/i18n/dashboard';
import { openDashboard, screenshotPath, type Session, sessionAhead, stored } from './harness';
import { generatedShop } from './shop';
import { repairTicket } from './tickets';

const languages = ['ar', 'fr'] as const;
type Language = (typeof languages)[number];

function screenOf(page: Page, language: Language) {
  const s = dashboardStrings[language];
  const panel = page.locator('.dash-section-panel:not([hidden]) .cash-screen');
  const table = page.getByRole('table', { name: s.cashTableAria });
  const drawerDialog = page.getByRole('dialog', { name: /./ }).filter({ has: page.locator('#cash-drawer-title') });
  const counted = drawerDialog.getByLabel(s.cashSessionCountedLabel);
  return {
    s,
    rows: table.locator('tbody tr'),
    figure: (key: string) => panel.locator(`[data-figure="${key}"] .list-figure-value`).innerText(),
    pill: () => panel.locator('.cash-session .cash-pill').innerText(),
    strip: () => panel.locator('.cash-session-state').innerText(),
    totals: () => panel.locator('.cash-journal-totals').innerText(),
    drawerDialog,
    counted,
    /** Opens a drawer dialog from its button, types the count when given and confirms. */
    async drawer(button: string, confirm: string, count?: string, screenshot?: string) {
      await panel.getByRole('button', { name: button }).click();
      await counted.waitFor();
      if (count !== undefined) await counted.fill(count);
      if (screenshot !== undefined) await page.screenshot({ path: await screenshotPath(screenshot) });
      await drawerDialog.getByRole('button', { name: confirm }).click();
      await drawerDialog.waitFor({ state: 'detached' });
    },
    /** Another section and back: the screen reads the journal and the drawer again. */
    async revisit() {
      await page.locator('.dash-nav-item', { hasText: s.frameSidebar.repairs }).click();
      await page.locator('.dash-nav-item', { hasText: s.frameSidebar.cash }).click();
    },
  };
}

async function openCash(session: Session, language: Language, width = 1366, night = false) {
  const opened = await openDashboard(session, { language, night, admin: true, width, height: 800 });
  await opened.page.locator('.dash-nav-item', { hasText: dashboardStrings[language].frameSidebar.cash }).click();
  await opened.page.getByRole('table', { name: dashboardStrings[language].cashTableAria }).waitFor();
  return opened;
}

// Each language's shop and the generated one start when the file starts: each is ready when
// its cases come.
const sessions = Object.fromEntries(languages.map((language) => [language, sessionAhead()])) as Record<Language, ReturnType<typeof sessionAhead>>;
const generated = sessionAhead(generatedShop(300, 400));

describe.each(languages)('the cash screen in %s', (language) => {
  let session: Session;

  beforeAll(async () => {
    session = await sessions[language].ready();
  });

  afterAll(async () => {
    await session?.close();
  });

  it('opens the drawer, shows every movement in the cashbook, re-counts, and closes with a difference', async () => {
    const { page, errors } = await openCash(session, language);
    const cash = screenOf(page, language);
    const { s } = cash;
    expect(await cash.pill()).toBe(s.cashSessionClosed);

    await cash.drawer(s.cashSessionOpenBtn, s.cashSessionConfirmOpen, '5000');
    await expect.poll(() => cash.pill(), { message: 'the drawer open' }).toBe(s.cashSessionOpen);
    expect(await cash.figure('balance')).toBe(formatDzd(5000));
    expect(await page.locator('[data-figure="balance"]').innerText()).toContain(`${s.cashWSessionOpen} ${formatDzd(5000)}`);

    // A repair payment, a customer debt lent in cash and partly paid, through their commands.
    const repair = (await stored(page, 'repair_upsert', { repair: repairTicket({ client: `Zud ${language}`, price: '8000' }) })) as { id: number };
    await stored(page, 'repair_payment_add', { payload: { repairId: repair.id, amount: 3000, date: '2026-12-01', paymentMethod: 'نقدي' } });
    const debt = (await stored(page, 'debt_upsert', {
      debt: { id: 0, type: 'زبون', name: `Amine ${language}`, phone: '0550 12 34 56', amount: 2000, dueDate: '2026-12-20', status: 'مفتوح', description: '', sourceRepairId: 0, creationManualCashId: 0, rowVersion: 0 },
    })) as { id: number };
    await stored(page, 'customer_debt_pay', { payload: { debtId: debt.id, amount: 800, date: '2026-12-02' } });

    // A manual movement typed in the form.
    await page.locator('.dash-header').getByRole('button', { name: s.frameBtnNewCashOp }).click();
    const form = page.getByRole('dialog', { name: s.cashModalAria });
    await form.getByLabel(s.cashFType).selectOption('خروج');
    await form.getByLabel(s.cashFLabel, { exact: false }).fill(`Cable ${language}`);
    await form.getByLabel(s.cashFAmount, { exact: false }).fill('1200');
    await form.getByRole('button', { name: s.cashSubmit }).click();
    await form.waitFor({ state: 'detached' });

    await cash.revisit();
    await expect.poll(() => cash.rows.count(), { message: 'the four movements in the cashbook' }).toBe(4);
    const labels = await cash.rows.locator('td:nth-child(3)').allInnerTexts();
    expect(labels).toEqual(expect.arrayContaining([`Zud ${language} — #${repair.id}`, `Cable ${language}`]));
    expect(await cash.totals()).toContain(`+${formatDzd(3800)}`);
    expect(await cash.totals()).toContain(`-${formatDzd(3200)}`);
    await expect.poll(() => cash.figure('balance'), { message: 'the balance with the movements' }).toBe(formatDzd(5600));
    // The newest row's running balance is the opening balance and every movement.
    await expect.poll(() => cash.rows.first().locator('td:nth-child(10)').innerText(), { message: 'the running balance' }).toBe(`+${formatDzd(5600)}`);

    await cash.drawer(s.cashSessionReconcileBtn, s.cashSessionConfirmReconcile, '5700');
    await expect.poll(() => cash.figure('balance'), { message: 'the balance after the re-count' }).toBe(formatDzd(5700));

    await page.locator('.cash-session').getByRole('button', { name: s.cashSessionCloseBtn }).click();
    expect(await cash.counted.inputValue()).toBe('5700');
    await cash.counted.fill('5 650');
    const difference = cash.drawerDialog.locator('[data-difference]');
    expect(await difference.innerText()).toBe(`${s.cashSessionDiff}: -${formatDzd(50)}`);
    expect(await difference.getAttribute('class')).toContain('diff-warn');
    await page.screenshot({ path: await screenshotPath(`cash-close-${language}`) });
    await cash.drawerDialog.getByRole('button', { name: s.cashSessionConfirmClose }).click();
    await cash.drawerDialog.waitFor({ state: 'detached' });
    await expect.poll(() => cash.pill(), { message: 'the drawer closed' }).toBe(s.cashSessionClosed);
    expect(await cash.strip()).toContain(`${s.cashSessionDiff} -${formatDzd(50)}`);
    expect(errors).toEqual([]);
    await page.close();
  });
});

describe('the cash screen on a generated shop', () => {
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

  it.each(looks)('in $language, night $night, $width px wide: leaves screenshots of a page of movements', async ({ language, night, width }) => {
    const { page, errors } = await openCash(shop, language, width, night);
    const s = dashboardStrings[language];
    const table = page.getByRole('table', { name: s.cashTableAria });
    await expect.poll(() => table.locator('tbody tr').count(), { message: 'a full page of movements' }).toBe(25);
    const name = `cash-${language}-${night ? 'night' : 'day'}-${width}`;
    await page.screenshot({ path: await screenshotPath(`${name}-top`) });
    await table.scrollIntoViewIfNeeded();
    await page.screenshot({ path: await screenshotPath(name) });
    // The table fits its card at 1366 px: its last column is inside the window.
    if (width === 1366) {
      const box = await table.locator('thead th:last-child').boundingBox();
      expect(box !== null && box.x >= 0 && box.x + box.width <= width).toBe(true);
    }
    expect(errors).toEqual([]);
    await page.close();
  });
});

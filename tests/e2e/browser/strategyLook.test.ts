// The look of the strategy report page and of the notification bell in real Chromium, in
// Arabic and French, day and night, at 1366 and 800 px. The report and the alert list are
// answered by the page's own request routing (with the workspace load the frame needs before it
// keeps a report), so that the page shows a full report whatever the shop holds. Each case checks what a person would see wrong (the direction, a share bar
// that fills from the wrong edge, a panel that leaves the window) and leaves screenshots.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { NotificationsSnapshotDto, StrategyReportDto } from '../../../frontend/src/commands/records';
import { dashboardStrings } from '../../../frontend/src/i18n/dashboard';
import { openDashboard, screenshotPath, type Session, startSession } from './harness';

let session: Session;

beforeAll(async () => {
  session = await startSession();
});

afterAll(async () => {
  await session?.close();
});

const report: StrategyReportDto = {
  generatedAt: '2026-03-14 09:30',
  lang: 'fr',
  repairsTotal: 48,
  repairsCancelled: 3,
  repairsCompleted: 29,
  repairsPending: 11,
  repairsOtherOpen: 5,
  repairsNonCancelled: 45,
  totalQuotedPriceDzd: 612000,
  totalCollectedRepairPaymentsDzd: 318500,
  uniqueClientsCount: 37,
  receivablesOutstandingDzd: 96000,
  salesRegisterLineCount: 84,
  salesTotalUnitsSold: 131,
  salesTotalRevenueDzd: 142300,
  salesUnitsToday: 6,
  repairsToday: 4,
  totalAppRevenueDzd: 489800,
  totalDebtsOutstandingDzd: 57000,
  avgCollectedPerActiveRepairDzd: 7077.78,
  mostProfitableRepair: { id: 112, client: 'أمين بلقاسم', device: 'Galaxy S23 Ultra', issue: 'شاشة مكسورة', status: 'تم التسليم', paidTotalDzd: 38000, priceDzd: 38000 },
  leastProfitableRepair: { id: 87, client: 'Sofiane M.', device: 'Redmi Note 12', issue: 'لا يشحن', status: 'تم الإصلاح', paidTotalDzd: 0, priceDzd: 2500 },
  topIssues: [
    { issue: 'شاشة مكسورة', count: 17 },
    { issue: 'بطارية ضعيفة', count: 9 },
    { issue: 'لا يشحن', count: 6 },
    { issue: 'Carte mère HS', count: 3 },
  ],
  topParts: [
    { name: 'Écran OLED S23', quantity: 9 },
    { name: 'Batterie A52', quantity: 5 },
  ],
  topProducts: [
    { item: 'Coque silicone', totalQuantity: 42, revenueDzd: 33600 },
    { item: 'Chargeur 25W', totalQuantity: 12, revenueDzd: 30000 },
  ],
  topEmployee: { name: 'Karim Haddad', repairsCount: 21, paidTotalDzd: 171000 },
};

const alerts: NotificationsSnapshotDto = {
  items: [
    { id: 'repairs_late', section: 'repairs', severity: 'high', count: 3 },
    { id: 'repairs_receivables', section: 'repairs', severity: 'medium', count: 0, amountDzd: 96000 },
    { id: 'parts_out_of_stock', section: 'parts', severity: 'medium', count: 2 },
    { id: 'proforma_pending', section: 'proforma', severity: 'low', count: 1 },
    { id: 'backup_missing', section: 'settings', severity: 'high', count: 1 },
  ],
  totalCount: 8,
};

async function answer(page: Page, cmd: string, value: unknown) {
  await page.route(`**/ipc/${cmd}`, (route) =>
    route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(value) }),
  );
}

// The lists of the workspace: empty, with no roll-ups, so that the report card shows its own debts.
const workspace = { repairs: [], paymentRecords: [], customers: [], employees: [], sales: [], manualCash: [], parts: [], dashboardRollups: null };

type Language = 'ar' | 'fr';

async function openReport(language: Language, night: boolean, width: number) {
  const opened = await openDashboard(session, {
    language,
    night,
    admin: true,
    width,
    height: 768,
    prepare: async (page) => {
      await answer(page, 'strategy_report_snapshot', report);
      await answer(page, 'notifications_snapshot', alerts);
      // The frame keeps a report only from a reload whose workspace load succeeded.
      await answer(page, 'db_workspace_load', workspace);
    },
  });
  const { page } = opened;
  await page.getByRole('button', { name: dashboardStrings[language].frameSidebar.home, exact: true }).click();
  await page.locator('.strategy-rec-card--rhythm').waitFor();
  return opened;
}

const cases = (['ar', 'fr'] as const).flatMap((language) =>
  [1366, 800].flatMap((width) => [false, true].map((night) => [language, width, night] as const)),
);

describe('the strategy report and the bell', () => {
  it.each(cases)('in %s at %i px (night %s) read in the interface direction', async (language, width, night) => {
    const { page, errors } = await openReport(language, night, width);
    const name = `strategy-${language}-${night ? 'night' : 'day'}-${width}`;
    await page.screenshot({ path: await screenshotPath(name), fullPage: true });

    const root = page.locator('.strategy-report-page');
    expect(await root.getAttribute('dir')).toBe(language === 'ar' ? 'rtl' : 'ltr');
    // The share bars fill from the left edge of their tracks in both directions.
    const bars = await page.evaluate(() =>
      Array.from(document.querySelectorAll('.strategy-pct-track'), (track) => {
        const fill = track.querySelector('.strategy-pct-fill')!.getBoundingClientRect();
        return Math.round(fill.left - track.getBoundingClientRect().left);
      }),
    );
    expect(bars).toEqual([0, 0, 0, 0]);
    // Nothing sticks out of the window sideways.
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    expect(overflow).toBeLessThanOrEqual(0);

    await expect.poll(() => page.locator('.notif-badge').textContent(), { message: 'the bell counts the alerts' }).toBe('8');
    await page.locator('.notif-bell-btn').click();
    const panel = await page.locator('.notif-panel').boundingBox();
    expect(panel).not.toBeNull();
    expect(panel!.x).toBeGreaterThanOrEqual(0);
    expect(panel!.x + panel!.width).toBeLessThanOrEqual(width);
    await page.screenshot({ path: await screenshotPath(`bell-${language}-${night ? 'night' : 'day'}-${width}`) });
    expect(errors).toEqual([]);
    await page.close();
  });
});

// The look of the dashboard frame in real Chromium: the sidebar's widths and the one-column
// layout of narrow windows, the logo box, the night header, the home figure tiles read in
// both themes, their labels beside their icons, the date filter's labels and arrow, and a
// back-end message in Latin letters kept in its own order inside an Arabic page, and the home
// overview's charts drawn from figures handed to the page. Each case also leaves a screenshot
// of the frame for a person to look at.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { DashboardRollupsDto, HomePeriodCashStatsDto } from '../../../frontend/src/commands/records';
import { todayText } from '../../../frontend/src/format/numberFormat';
import { dashboardStrings } from '../../../frontend/src/i18n/dashboard';
import { openDashboard as openDashboardIn, screenshotPath, type Session, startSession } from './harness';

let session: Session;

beforeAll(async () => {
  session = await startSession();
});

afterAll(async () => {
  await session?.close();
});

type Language = 'ar' | 'fr';

/** Opens the dashboard at a window width, with an administrator on the window unless asked otherwise. */
function openDashboard(language: Language, night: boolean, width: number, admin = true) {
  return openDashboardIn(session, { language, night, admin, width, height: 768 });
}

/** Opens the home section's figures (the section opens on its report). */
async function openHomeFigures(page: Page, language: Language) {
  await page.getByRole('button', { name: dashboardStrings[language].frameSidebar.home, exact: true }).click();
  await page.locator('.header-btn-strategy').click();
  await page.locator('.home-kpi-card').nth(4).waitFor();
}

const box = async (page: Page, selector: string) => {
  const found = await page.locator(selector).first().boundingBox();
  if (found === null) throw new Error(`${selector} is not laid out`);
  return found;
};

/**
 * For every element of `selector`: the contrast ratio of its text against the first opaque
 * background at or above it (a background image counts as unreadable ground: null).
 */
function textContrasts(page: Page, selector: string): Promise<{ text: string; ratio: number | null }[]> {
  return page.evaluate((sel) => {
    const rgba = (css: string) => {
      const parts = /rgba?\(([^)]+)\)/.exec(css)?.[1]?.split(/[\s,/]+/).filter(Boolean).map(Number);
      if (parts === undefined || parts.length < 3) throw new Error(`not an sRGB colour: ${css}`);
      return { r: parts[0]!, g: parts[1]!, b: parts[2]!, a: parts[3] ?? 1 };
    };
    const luminance = ({ r, g, b }: { r: number; g: number; b: number }) => {
      const lin = (c: number) => (c / 255 <= 0.03928 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4);
      return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
    };
    return Array.from(document.querySelectorAll<HTMLElement>(sel), (element) => {
      const fg = rgba(getComputedStyle(element).color);
      let ground: HTMLElement | null = element;
      while (ground !== null) {
        const style = getComputedStyle(ground);
        if (style.backgroundImage !== 'none') return { text: element.innerText, ratio: null };
        if (rgba(style.backgroundColor).a === 1) break;
        ground = ground.parentElement;
      }
      if (ground === null) return { text: element.innerText, ratio: null };
      const bg = rgba(getComputedStyle(ground).backgroundColor);
      // The text colour laid over its ground.
      const over = { r: fg.r * fg.a + bg.r * (1 - fg.a), g: fg.g * fg.a + bg.g * (1 - fg.a), b: fg.b * fg.a + bg.b * (1 - fg.a) };
      const [hi, lo] = [luminance(over), luminance(bg)].sort((x, y) => y - x) as [number, number];
      return { text: element.innerText, ratio: Math.round(((hi + 0.05) / (lo + 0.05)) * 100) / 100 };
    });
  }, selector);
}

const frameCases = (['ar', 'fr'] as const).flatMap((language) =>
  ([false, true] as const).flatMap((night) => ([1366, 800] as const).map((width) => [language, night, width] as const)),
);

/** The local date `back` days before today, as the page writes it. */
const daysAgo = (back: number) => {
  const now = new Date();
  return todayText(new Date(now.getFullYear(), now.getMonth(), now.getDate() - back));
};

// A busy week of a shop: uneven days, one of them at a loss, all three kinds of expenses.
const weekIncome = [18_500, 0, 42_000, 9_800, 27_300, 61_200, 12_400];
const weekPayroll = [0, 0, 0, 0, 25_000, 0, 0];
const weekCogs = [6_200, 0, 14_500, 3_100, 8_800, 19_400, 4_300];
const weekOther = [1_500, 800, 0, 2_400, 0, 3_600, 900];
const weekExpenses = weekIncome.map((_, i) => weekPayroll[i]! + weekCogs[i]! + weekOther[i]!);
const homeRollups: Partial<DashboardRollupsDto> = {
  todayIncomeDzd: 12_400,
  yesterdayIncomeDzd: 61_200,
  todayExpensesDzd: weekExpenses[6],
  yesterdayExpensesDzd: weekExpenses[5],
  todayNetDzd: 12_400 - weekExpenses[6]!,
  yesterdayNetDzd: 61_200 - weekExpenses[5]!,
  totalReceivablesDzd: 184_500,
  receivablesDzd: 96_000,
  receivablesMarginDzd: 58_750,
  weekDailyIncomeDzd: weekIncome,
  weekDailyExpensesDzd: weekExpenses,
  weekDailyNetDzd: weekIncome.map((income, i) => income - weekExpenses[i]!),
  weekDailyPayrollOutDzd: weekPayroll,
  weekDailyCogsDzd: weekCogs,
  weekDailyOtherOutDzd: weekOther,
};

/** The period figures of a range: 14 days of a regular trade. */
function periodStats(dateFrom: string, dateTo: string): HomePeriodCashStatsDto {
  const dailyPoints = Array.from({ length: 14 }, (_, i) => {
    const income = 8_000 + ((i * 7_919) % 30_000);
    const cogs = Math.round(income * 0.35);
    const other = (i % 3) * 1_200;
    const payroll = i === 9 ? 30_000 : 0;
    const expenses = cogs + other + payroll;
    return { ymd: daysAgo(13 - i), incomeDzd: income, expensesDzd: expenses, netDzd: income - expenses, payrollDzd: payroll, cogsDzd: cogs, otherDzd: other };
  });
  const sum = (pick: (p: (typeof dailyPoints)[number]) => number) => dailyPoints.reduce((total, p) => total + pick(p), 0);
  return {
    dateFrom,
    dateTo,
    incomeDzd: sum((p) => p.incomeDzd),
    expensesDzd: sum((p) => p.expensesDzd),
    netDzd: sum((p) => p.netDzd),
    priorIncomeDzd: 250_000,
    priorExpensesDzd: 140_000,
    priorNetDzd: 110_000,
    dailyPoints,
  };
}

/** The page's two home commands answer with the figures above (the test host has neither). */
async function answerHomeFigures(page: Page) {
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await page.route('**/ipc/dashboard_rollups_load', (route) => route.fulfill({ json: homeRollups }));
  await page.route('**/ipc/home_period_cash_stats_load', (route) => {
    const { dateFrom, dateTo } = route.request().postDataJSON() as { dateFrom: string; dateTo: string };
    return route.fulfill({ json: periodStats(dateFrom, dateTo) });
  });
}

/** The x-axis labels of the net bars chart with their places, left to right as drawn. */
function netBarTicks(page: Page) {
  return page.locator('.home-charts-bottom .home-chart-panel').nth(1).locator('.recharts-xAxis-tick-labels .recharts-cartesian-axis-tick-value').evaluateAll((ticks) =>
    ticks.map((tick) => ({ text: tick.textContent ?? '', x: tick.getBoundingClientRect().x })).sort((a, b) => a.x - b.x),
  );
}

describe('the look of the home overview', () => {
  it.each((['ar', 'fr'] as const).flatMap((language) => ([false, true] as const).map((night) => [language, night] as const)))(
    'in %s, night %s: five charts with their colours, the week mirrored in Arabic, a period by dates',
    async (language, night) => {
      const strings = dashboardStrings[language];
      const { page, errors } = await openDashboardIn(session, { language, night, admin: true, width: 1366, height: 900, prepare: answerHomeFigures });
      await openHomeFigures(page, language);
      const overview = page.locator('.home-overview');
      await expect.poll(() => overview.locator('.home-chart-canvas .recharts-wrapper').count(), { message: 'the four drawn charts' }).toBe(4);
      // The charts draw their figures after their frames: each is waited for.
      await expect.poll(() => overview.locator('.home-chart-empty').count(), { message: 'no chart left empty' }).toBe(0);
      await expect.poll(() => overview.locator('.home-breakdown-segment').count(), { message: 'the three segments of the breakdown' }).toBe(3);

      // The bars take the overview's day or night colour.
      const incomeBar = overview.locator('.home-bar-income .recharts-bar-rectangle path').first();
      await expect
        .poll(() => incomeBar.evaluate((bar) => getComputedStyle(bar).fill), { message: "the income bars' fill" })
        .toBe(night ? 'rgb(34, 197, 94)' : 'rgb(21, 128, 61)');

      // Seven weekdays, oldest at the start of the line: on the right in Arabic (the axis is
      // laid out in the page's direction once the chart has its size: waited for).
      const today = new Intl.DateTimeFormat(language === 'ar' ? 'ar' : 'fr-FR', { weekday: 'short' }).format(new Date());
      await expect
        .poll(
          async () => {
            const ticks = await netBarTicks(page);
            return { days: ticks.length, today: ticks[language === 'ar' ? 0 : 6]?.text };
          },
          { message: "the week on the net bars' axis, today at the end of the line" },
        )
        .toEqual({ days: 7, today });

      // A bar's tooltip tells its amount in dinars.
      const bars = page.locator('.home-charts-bottom .home-chart-panel').nth(1).locator('.recharts-bar-rectangle');
      await bars.nth(2).hover();
      const tooltip = page.locator('.home-charts-bottom .recharts-tooltip-wrapper').last();
      await expect.poll(() => tooltip.innerText(), { message: 'the net bar tooltip' }).toContain('DZD ');
      await page.mouse.move(0, 0);

      const tag = `${language}-${night ? 'night' : 'day'}`;
      await page.screenshot({ path: await screenshotPath(`look-home-${tag}-1366`), fullPage: true });
      await page.setViewportSize({ width: 800, height: 900 });
      await page.screenshot({ path: await screenshotPath(`look-home-${tag}-800`), fullPage: true });

      // A fortnight: the figures of the period, its axis by day and month.
      await page.setViewportSize({ width: 1366, height: 900 });
      const shown = page.locator('.dash-section-panel:not([hidden])');
      await shown.getByLabel(strings.homeDateFromLabel, { exact: true }).fill(daysAgo(13));
      await shown.getByLabel(strings.homeDateToLabel, { exact: true }).fill(daysAgo(0));
      const netBars = page.locator('.home-charts-bottom .home-chart-panel').nth(1).locator('.recharts-bar-rectangle');
      await expect.poll(() => netBars.count(), { message: 'the period is drawn day by day' }).toBe(14);
      // The oldest day, named by day and month, at the start of the line.
      const oldestDay = new Intl.DateTimeFormat(language === 'ar' ? 'ar' : 'fr-FR', { day: '2-digit', month: '2-digit' })
        .format(new Date(new Date().getFullYear(), new Date().getMonth(), new Date().getDate() - 13))
        .replace(/[\u061c\u200e\u200f]/g, '');
      await expect
        .poll(async () => (await netBarTicks(page)).at(language === 'ar' ? -1 : 0)?.text, { message: "the period's oldest day at the start of the line" })
        .toBe(oldestDay);
      await expect.poll(() => page.locator('.home-kpi-label').first().innerText(), { message: "the net figure named for the period" }).toBe(strings.homeStatNetLabelPeriod);
      await page.screenshot({ path: await screenshotPath(`look-home-${tag}-period-1366`), fullPage: true });
      expect(errors).toEqual([]);
      await page.close();
    },
  );
});

describe('the look of the frame', () => {
  it.each(frameCases)('in %s, night %s, %i px wide: sizes, logo, header, readable tiles', async (language, night, width) => {
    const strings = dashboardStrings[language];
    const { page, errors } = await openDashboard(language, night, width);
    await openHomeFigures(page, language);

    // The sidebar: 284 px beside the main area on a wide window, on top of it at 900 px and below.
    const sidebar = await box(page, '.dash-sidebar');
    const main = await box(page, 'main');
    if (width > 1200) {
      expect.soft(sidebar.width).toBeCloseTo(284, 0);
      expect.soft(Math.abs(sidebar.y - main.y)).toBeLessThan(1);
      expect.soft(language === 'ar' ? sidebar.x > main.x : sidebar.x < main.x).toBe(true);
    } else {
      const pageWidth = await page.evaluate(() => document.documentElement.clientWidth);
      expect.soft(sidebar.width).toBeCloseTo(pageWidth, 0);
      expect.soft(main.width).toBeCloseTo(pageWidth, 0);
      expect.soft(main.y).toBeGreaterThanOrEqual(sidebar.y + sidebar.height - 1);
    }

    // The logo box holds the text "QX".
    expect.soft(await page.locator('.dash-logo').innerText()).toBe('QX');
    expect.soft(await page.locator('.dash-logo img').count()).toBe(0);

    // The header title: a plain colour in day, a gradient through its letters in night.
    const title = await page.locator('.dash-header h1').evaluate((h1) => {
      const style = getComputedStyle(h1);
      return { image: style.backgroundImage, fill: style.webkitTextFillColor, clip: style.webkitBackgroundClip };
    });
    if (night) {
      expect.soft(title.image).toMatch(/^linear-gradient/);
      expect.soft([title.fill, title.clip]).toEqual(['rgba(0, 0, 0, 0)', 'text']);
    } else {
      expect.soft(title.image).toBe('none');
      expect.soft(title.fill).not.toBe('rgba(0, 0, 0, 0)');
    }

    // Every figure tile reads in both themes: labels, amounts and trends against the tile.
    const tiles = await textContrasts(page, '.home-kpi-label, .home-kpi-value, .home-kpi-trend');
    expect.soft(tiles.length).toBeGreaterThanOrEqual(10);
    for (const { text, ratio } of tiles) {
      expect.soft(ratio, `"${text}" has a plain ground`).not.toBeNull();
      expect.soft(ratio!, `contrast of "${text}"`).toBeGreaterThanOrEqual(4.5);
    }

    // Each tile's label stays beside its icon, never under it.
    const overlaps = await page.locator('.home-kpi-card').evaluateAll((articles) =>
      articles.map((article) => {
        const label = article.querySelector('.home-kpi-label')!.getBoundingClientRect();
        const icon = article.querySelector('.home-kpi-icon')!.getBoundingClientRect();
        const apart =
          label.right <= icon.left + 0.5 || icon.right <= label.left + 0.5 || label.bottom <= icon.top || icon.bottom <= label.top;
        return apart ? null : (article.querySelector('.home-kpi-label') as HTMLElement).innerText;
      }),
    );
    expect.soft(overlaps.filter((label) => label !== null)).toEqual([]);

    // The date filter: two labelled fields, the arrow pointing from "from" to "to" on the screen
    // (in the shown section: the hidden ones, the sales register among them, have fields of the
    // same names).
    const shown = page.locator('.dash-section-panel:not([hidden])');
    const from = shown.getByLabel(strings.homeDateFromLabel, { exact: true });
    const to = shown.getByLabel(strings.homeDateToLabel, { exact: true });
    expect.soft([await from.count(), await to.count()], 'labelled date fields').toEqual([1, 1]);
    if ((await from.count()) === 1 && (await to.count()) === 1) {
      expect.soft([await from.getAttribute('type'), await to.getAttribute('type')]).toEqual(['date', 'date']);
      const [fromBox, toBox] = [await from.boundingBox(), await to.boundingBox()];
      const arrow = await page.locator('.home-date-arrow').innerText();
      expect.soft(arrow === '→' ? 1 : arrow === '←' ? -1 : 0, `the arrow ${arrow}`).toBe(Math.sign(toBox!.x - fromBox!.x));
    }

    await page.screenshot({
      path: await screenshotPath(`look-frame-${language}-${night ? 'night' : 'day'}-${width}`),
      fullPage: width <= 900,
    });
    expect(errors).toEqual([]);
    await page.close();
  });

  it.each([
    [1366, 284],
    [1201, 284],
    [1200, 245],
    [1000, 245],
  ] as const)('at %i px gives the sidebar %i px beside the main area', async (width, expected) => {
    const { page } = await openDashboard('fr', false, width);
    const sidebar = await box(page, '.dash-sidebar');
    const main = await box(page, 'main');
    expect(sidebar.width).toBeCloseTo(expected, 0);
    expect(Math.abs(sidebar.y - main.y)).toBeLessThan(1);
    await page.close();
  });

  it.each([901, 900] as const)('at %i px lays the frame out in the right number of columns', async (width) => {
    const { page } = await openDashboard('fr', false, width);
    const sidebar = await box(page, '.dash-sidebar');
    const main = await box(page, 'main');
    expect(main.y >= sidebar.y + sidebar.height - 1 ? 'one column' : 'two columns').toBe(
      width <= 900 ? 'one column' : 'two columns',
    );
    await page.close();
  });

  it('keeps a back-end message in Latin letters in its own order inside the Arabic login dialog', async () => {
    const ar = dashboardStrings.ar;
    const { page, errors } = await openDashboard('ar', false, 1366, false);
    const card = page.locator('.account-login-card');
    const picker = card.locator('select.account-login-select');
    await expect.poll(() => picker.locator('option').count(), { message: 'the login picker lists the accounts' }).toBeGreaterThan(1);
    await picker.selectOption({ index: 1 });
    await card.getByLabel(ar.sessionAccountFieldPin).fill('9999');
    await card.getByRole('button', { name: ar.sessionAccountLoginSubmit }).click();
    const alert = card.getByRole('alert');
    await expect.poll(() => alert.innerText(), { message: 'the refusal is shown' }).toBe('PIN incorrect.');

    // On the screen the full stop follows the word, to its right: the line runs left to right.
    const order = await alert.evaluate((line) => {
      const text = line.firstChild!;
      const rectOf = (start: number) => {
        const range = document.createRange();
        range.setStart(text, start);
        range.setEnd(text, start + 1);
        return range.getBoundingClientRect();
      };
      const length = text.textContent!.length;
      return { first: rectOf(0).left, stop: rectOf(length - 1).left, direction: getComputedStyle(line).direction };
    });
    expect(order.stop).toBeGreaterThan(order.first);
    expect(order.direction).toBe('ltr');
    expect(await page.evaluate(() => document.documentElement.dir)).toBe('rtl');
    await page.screenshot({ path: await screenshotPath('look-login-ar-latin-refusal') });
    expect(errors).toEqual([]);
    await page.close();
  });
});

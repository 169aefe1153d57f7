// The states of the goods, spare-parts and repairs lists in the real dashboard page against
// the real back end, on a shop that starts empty: the loading words until the first reply
// (held back by routing the page's command requests), the shop's own empty words without a
// filter and the filter's words with one, the repair counters that keep their place while a
// search is on its way, and the goods figures that follow the filters with the trends of
// goods_stats. Screenshots of both screens empty and filled, Arabic and French, day and night.
import type { Page, Route } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { dashboardStrings, type DashboardStrings } from '../../../frontend/src/i18n/dashboard';
import { openDashboard, screenshotPath, type Session, startSession, stored } from './harness';
import { commandValue } from './stations';
import { repairTicket } from './tickets';

const ar = dashboardStrings.ar;
const fr = dashboardStrings.fr;
const languages = [
  ['ar', ar],
  ['fr', fr],
] as const;
/** Each language by day and by night. */
const shots = languages.flatMap(([language, strings]) => [false, true].map((night) => [language, night, strings] as const));

let session: Session;

beforeAll(async () => {
  session = await startSession();
});

afterAll(async () => {
  await session?.close();
});

/** Every request of the page for `cmd` waits until released; later ones pass at once. */
async function holdCommand(page: Page, cmd: string) {
  const waiting: Route[] = [];
  let released = false;
  await page.route(`**/ipc/${cmd}`, async (route) => {
    if (released) await route.continue();
    else waiting.push(route);
  });
  return {
    /** The argument objects of the requests held so far, as sent. */
    held: () => waiting.map((route) => route.request().postData() ?? ''),
    release: async () => {
      released = true;
      await Promise.all(waiting.splice(0).map((route) => route.continue()));
    },
  };
}

/** The words under a screen's table, or null while it shows none. */
const emptyWords = (page: Page, screenClass: string) =>
  page.evaluate((selector) => document.querySelector(selector)?.textContent ?? null, `.${screenClass} .list-empty`);

interface ListCase {
  name: string;
  command: string;
  screenClass: string;
  section: (strings: DashboardStrings) => string;
  table: (strings: DashboardStrings) => string;
  noRecords: (strings: DashboardStrings) => string;
  noMatch: (strings: DashboardStrings) => string;
}

const lists: readonly ListCase[] = [
  {
    name: 'repairs',
    command: 'repair_list_page',
    screenClass: 'repairs-screen',
    section: (s) => s.frameSidebar.repairs,
    table: (s) => s.repairsTableAria,
    noRecords: (s) => s.repairsNoRecords,
    noMatch: (s) => s.repairsEmpty,
  },
  {
    name: 'goods',
    command: 'goods_list_page',
    screenClass: 'goods-screen',
    section: (s) => s.frameSidebar.orders,
    table: (s) => s.goodsTableAria,
    noRecords: (s) => s.goodsNoRecords,
    noMatch: (s) => s.goodsEmpty,
  },
  {
    name: 'spare parts',
    command: 'parts_list_page',
    screenClass: 'parts-screen',
    section: (s) => s.frameSidebar.parts,
    table: (s) => s.partsTableAria,
    noRecords: (s) => s.partsNoRecords,
    noMatch: (s) => s.partsEmpty,
  },
];

describe('an empty shop', () => {
  it.each(languages)('in %s, each list says it is loading until its first reply, then that the shop has none, then that the filter finds none', async (language, strings) => {
    const holds = new Map<string, Awaited<ReturnType<typeof holdCommand>>>();
    const { page, errors } = await openDashboard(session, {
      language,
      night: false,
      admin: true,
      prepare: async (opened) => {
        for (const list of lists) holds.set(list.command, await holdCommand(opened, list.command));
      },
    });
    for (const list of lists) {
      const hold = holds.get(list.command)!;
      await page.locator('.dash-nav-item', { hasText: list.section(strings) }).click();
      await page.getByRole('table', { name: list.table(strings) }).waitFor();
      await expect.poll(() => hold.held().length, { message: `the ${list.name} list asks for its first page` }).toBeGreaterThan(0);
      expect(await emptyWords(page, list.screenClass), `the ${list.name} list before its first reply`).toBe(strings.frameListLoading);
      await page.screenshot({ path: await screenshotPath(`lists-${list.screenClass}-loading-${language}`) });
      await hold.release();
      await expect
        .poll(() => emptyWords(page, list.screenClass), { message: `the ${list.name} list tells that the shop has none` })
        .toBe(list.noRecords(strings));
      await page.locator(`.${list.screenClass} input[type="search"]`).fill('zzz');
      await expect
        .poll(() => emptyWords(page, list.screenClass), { message: `the ${list.name} list tells that the search finds none` })
        .toBe(list.noMatch(strings));
      await page.locator(`.${list.screenClass} input[type="search"]`).fill('');
      await expect.poll(() => emptyWords(page, list.screenClass), { message: `the ${list.name} list without search again` }).toBe(list.noRecords(strings));
    }
    expect(errors).toEqual([]);
    await page.close();
  });

  it.each(shots)('in %s (night %s), looks as shot when empty', async (language, night, strings) => {
    const { page, errors } = await openDashboard(session, { language, night, admin: true });
    const mode = night ? 'night' : 'day';
    await expect.poll(() => emptyWords(page, 'repairs-screen'), { message: 'the empty repairs list' }).toBe(strings.repairsNoRecords);
    await page.screenshot({ path: await screenshotPath(`lists-repairs-empty-${language}-${mode}`) });
    await page.locator('.dash-nav-item', { hasText: strings.frameSidebar.orders }).click();
    await expect.poll(() => emptyWords(page, 'goods-screen'), { message: 'the empty goods list' }).toBe(strings.goodsNoRecords);
    await page.screenshot({ path: await screenshotPath(`lists-goods-empty-${language}-${mode}`) });
    expect(errors).toEqual([]);
    await page.close();
  });
});

/** The four repair counters and where the list card starts, as drawn. */
async function repairsLayout(page: Page) {
  return {
    cards: await page.locator('.repairs-screen .rp-stat-card').count(),
    listTop: Math.round((await page.locator('.repairs-screen .list-card').boundingBox())?.y ?? -1),
  };
}

describe('the repair counters', () => {
  it.each(languages)('in %s, stay in place while a search waits for its statistics', async (language, strings) => {
    const { page, errors } = await openDashboard(session, { language, night: false, admin: true });
    await page.getByRole('table', { name: strings.repairsTableAria }).waitFor();
    await expect.poll(() => repairsLayout(page).then((layout) => layout.cards), { message: 'the four counters are drawn' }).toBe(4);
    const before = await repairsLayout(page);
    const hold = await holdCommand(page, 'repair_stats');
    await page.locator('.repairs-screen input[type="search"]').pressSequentially('Sam');
    await expect
      .poll(() => hold.held().some((args) => args.includes('"search":"Sam"')), { message: 'the statistics of the whole search are asked for' })
      .toBe(true);
    // Every key has been drawn by now: each asked for its statistics after its render.
    expect(await repairsLayout(page)).toEqual(before);
    await hold.release();
    await expect
      .poll(() => page.locator('.repairs-screen .rp-stat-card[data-card="total"] .list-figure-value').innerText(), {
        message: 'the counters of the search once its statistics arrive',
      })
      .toBe('0');
    expect(await repairsLayout(page)).toEqual(before);
    expect(errors).toEqual([]);
    await page.close();
  });
});

/** The local date `days` before today in the page, "YYYY-MM-DD". */
const pageDate = (page: Page, days: number) =>
  page.evaluate((back) => {
    const day = new Date();
    day.setDate(day.getDate() - back);
    return `${day.getFullYear()}-${String(day.getMonth() + 1).padStart(2, '0')}-${String(day.getDate()).padStart(2, '0')}`;
  }, days);

/** Each goods figure as drawn: [value, trend]. */
const goodsFigures = (page: Page) =>
  page.evaluate(() =>
    ['totalProducts', 'totalQuantity', 'stockValueBuy', 'lowOrOut'].map((key) => {
      const card = document.querySelector(`.goods-screen [data-figure="${key}"]`);
      return [card?.querySelector('.list-figure-value')?.textContent ?? '', card?.querySelector('.list-figure-trend')?.textContent ?? ''];
    }),
  );

describe('the goods figures', () => {
  it.each(languages)('in %s, follow the filters and show the trends of goods_stats', async (language, strings) => {
    const { page, errors } = await openDashboard(session, { language, night: false, admin: true });
    const listed = (await stored(page, 'goods_list_page', { filters: {}, page: 1, pageSize: 1 })) as { totalCount: number };
    if (listed.totalCount === 0) {
      const old = await pageDate(page, 60);
      const today = await pageDate(page, 0);
      for (const [productName, category, quantity, buyPrice, date] of [
        ['Galaxy A05', 'هاتف', 5, 1000, old],
        ['Redmi 13C', 'هاتف', 2, 3000, old],
        ['Coque A05', 'ملحقات', 4, 250, old],
        ['Galaxy A15', 'هاتف', 0, 1500, today],
        ['Chargeur 25W', 'ملحقات', 1, 400, today],
      ] as const) {
        await stored(page, 'good_upsert', {
          good: { id: 0, productName, brand: '', model: '', category, quantity, buyPrice, sellPrice: buyPrice * 2, barcode: '', status: '', date },
        });
      }
    }
    const trend = (pct: string) => strings.goodsKpiTrend.replace('{pct}', pct);
    await page.locator('.dash-nav-item', { hasText: strings.frameSidebar.orders }).click();
    // Five goods, three of them dated on or before the cutoff 30 days back.
    await expect.poll(() => goodsFigures(page), { message: 'the figures of every good' }).toEqual([
      ['5', trend('+66,7')],
      ['12', trend('+9,1')],
      ['DZD 12\u202f400', trend('+3,3')],
      ['3', trend('+200,0')],
    ]);
    const all = (await stored(page, 'goods_stats', { filters: {} })) as { totalTrendPct: number };
    expect(all.totalTrendPct).toBeCloseTo(66.667, 2);
    await page.screenshot({ path: await screenshotPath(`lists-goods-figures-${language}`) });

    await page.locator('.goods-screen .list-filter', { hasText: strings.goodsFilterCategory }).locator('select').selectOption('ملحقات');
    await expect.poll(() => goodsFigures(page), { message: 'the figures of the accessories alone' }).toEqual([
      ['2', trend('+100,0')],
      ['5', trend('+25,0')],
      ['DZD 1\u202f400', trend('+40,0')],
      ['1', trend('+100,0')],
    ]);
    expect(errors).toEqual([]);
    await page.close();
  });
});

describe('the lists filled', () => {
  // Two tickets of yesterday, stored (through the dashboard window's command road, from node)
  // before the windows ask for their lists.
  beforeAll(async () => {
    const yesterday = new Date();
    yesterday.setDate(yesterday.getDate() - 1);
    const date = `${yesterday.getFullYear()}-${String(yesterday.getMonth() + 1).padStart(2, '0')}-${String(yesterday.getDate()).padStart(2, '0')}`;
    for (const [client, device, status] of [
      ['Amine Khelifi', 'Galaxy A52', 'قيد الانتظار'],
      ['سارة بن علي', 'iPhone 12', 'تم الإصلاح'],
    ] as const) {
      await commandValue(session.host, 'repair_upsert', { repair: repairTicket({ client, device, status, date }) });
    }
  });

  it.each(shots)('in %s (night %s), look as shot', async (language, night, strings) => {
    const { page, errors } = await openDashboard(session, { language, night, admin: true });
    const mode = night ? 'night' : 'day';
    await page.getByRole('table', { name: strings.repairsTableAria }).locator('tbody tr').first().waitFor();
    await page.screenshot({ path: await screenshotPath(`lists-repairs-filled-${language}-${mode}`) });
    await page.locator('.dash-nav-item', { hasText: strings.frameSidebar.orders }).click();
    await page.getByRole('table', { name: strings.goodsTableAria }).locator('tbody tr').first().waitFor();
    await expect.poll(() => goodsFigures(page).then((figures) => figures[0]?.[0]), { message: 'the goods figures' }).toBe('5');
    await page.screenshot({ path: await screenshotPath(`lists-goods-filled-${language}-${mode}`) });
    expect(errors).toEqual([]);
    await page.close();
  });
});

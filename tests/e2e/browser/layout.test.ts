// The frame's scrolling and the repair rows' layout in real Chromium, on a generated shop of
// 300 repairs, in Arabic and in French: in the one-column layout of a small window a click in
// the sidebar brings the chosen section into view; a section always opens at its top, not at
// the scroll offset the previous one was left at; a late repair's row keeps its five actions
// on one line; each entry of the parts-used cell is isolated, so that mixed Arabic and Latin
// entries read in their own order.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { dashboardStrings } from '../../../frontend/src/i18n/dashboard';
import { openDashboard, screenshotPath, type Session, startSession } from './harness';
import { generatedShop } from './shop';

let session: Session;

beforeAll(async () => {
  session = await startSession(generatedShop(300));
});

afterAll(async () => {
  await session?.close();
});

const languages = ['ar', 'fr'] as const;
type Language = (typeof languages)[number];

async function open(language: Language, width: number, height: number, night = false): Promise<Page> {
  const { page } = await openDashboard(session, { language, night, admin: true, width, height });
  await page.locator('.rp-table tbody tr').first().waitFor();
  return page;
}

/** Where the header and the shown panel stand in the window, and the window's height. */
function sectionPlace(page: Page) {
  return page.evaluate(() => {
    const header = document.querySelector('.dash-header')!.getBoundingClientRect();
    const panel = document.querySelector('.dash-section-panel:not([hidden])')!.getBoundingClientRect();
    return { headerTop: Math.round(header.top), panelTop: Math.round(panel.top), height: window.innerHeight };
  });
}

/** The header stands at the top of the window with the section's first lines below it. */
const atTop = (place: { headerTop: number; panelTop: number; height: number }) =>
  place.headerTop >= 0 && place.headerTop < 60 && place.panelTop < place.height;

const entry = (page: Page, language: Language, section: 'parts' | 'repairs') =>
  page.locator('.dash-nav-item', { hasText: dashboardStrings[language].frameSidebar[section] });

describe.each(languages)('the frame in %s', (language) => {
  it('brings the chosen section into view in the one-column layout of an 800 x 600 window', async () => {
    const page = await open(language, 800, 600);
    // The sixteen entries fill the first screen: the section's header lies below it.
    const before = await sectionPlace(page);
    expect(before.headerTop, 'the header starts below the first screen').toBeGreaterThan(before.height);
    for (const section of ['parts', 'repairs'] as const) {
      await entry(page, language, section).click();
      await expect.poll(() => sectionPlace(page).then(atTop), { message: `${section} in view after its click` }).toBe(true);
      // Back to the sidebar for the next choice, as an operator would.
      await page.evaluate(() => window.scrollTo(0, 0));
    }
    await page.close();
  });

  it("brings a section into view in the one-column layout while its screen's script is still coming", async () => {
    // The scripts the page fetches after its own are held until the loading section has been
    // looked at.
    const html = await (await fetch(new URL('/dashboard.html', session.host.origin))).text();
    const withThePage = new Set(
      [...html.matchAll(/(?:src|href)="([^"]+\.js)"/g)].map((m) => new URL(m[1]!, session.host.origin).pathname),
    );
    let release = () => {};
    const released = new Promise<void>((resolve) => {
      release = resolve;
    });
    const { page } = await openDashboard(session, {
      language,
      night: false,
      admin: true,
      width: 800,
      height: 600,
      prepare: async (p) => {
        await p.route('**/*.js', async (route) => {
          if (!withThePage.has(new URL(route.request().url()).pathname)) await released;
          await route.continue();
        });
      },
    });
    await page.locator('.rp-table tbody tr').first().waitFor();
    await entry(page, language, 'parts').click();
    await page.locator('.dash-section-loading').waitFor();
    await expect.poll(() => sectionPlace(page).then(atTop), { message: 'the loading parts section in view' }).toBe(true);
    await page.screenshot({ path: await screenshotPath(`layout-${language}-800-section-loading`) });
    release();
    await page.locator('.dash-section-panel:not([hidden]) tbody tr').first().waitFor();
    expect(atTop(await sectionPlace(page)), 'the parts section in view once its screen has come').toBe(true);
    await page.close();
  });

  it('opens a section at its top, whatever offset the previous one was left at', async () => {
    const page = await open(language, 1366, 768);
    await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
    await expect.poll(() => page.evaluate(() => window.scrollY), { message: 'the repairs list scrolled down' }).toBeGreaterThan(300);
    await entry(page, language, 'parts').click();
    await expect.poll(() => sectionPlace(page).then(atTop), { message: 'the parts section at its top' }).toBe(true);
    await page.locator('.dash-section-panel:not([hidden]) tbody tr').first().waitFor();
    await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
    await entry(page, language, 'repairs').click();
    await expect.poll(() => sectionPlace(page).then(atTop), { message: 'the repairs section at its top' }).toBe(true);
    await page.close();
  });
});

describe.each(languages)('the repair rows in %s', (language) => {
  it('keep the five actions of a late repair on one line at 1366 px', async () => {
    const page = await open(language, 1366, 768);
    const late = page.locator('.rp-table tbody tr.rp-row--late').first();
    await late.waitFor();
    const shape = await late.evaluate((row) => ({
      height: row.getBoundingClientRect().height,
      actionTops: Array.from(row.querySelectorAll('.table-action-btn'), (button) => Math.round(button.getBoundingClientRect().top)),
    }));
    expect(shape.actionTops).toHaveLength(5);
    expect(new Set(shape.actionTops).size, `the actions' tops ${shape.actionTops.join(', ')}`).toBe(1);
    expect(shape.height).toBeLessThan(100);
    const overflow = await page.locator('.rp-table').evaluate((table) => table.parentElement!.scrollWidth - table.parentElement!.clientWidth);
    expect(overflow, 'the table fits its card without a horizontal scroll').toBeLessThanOrEqual(0);
    await page.close();
  });

  it('isolate each entry of the parts-used cell', async () => {
    const page = await open(language, 1366, 768);
    const cells = await page.locator('.rp-table td.rp-parts-cell').evaluateAll((found) =>
      found.map((cell) => ({
        text: cell.textContent ?? '',
        entries: Array.from(cell.querySelectorAll('bdi, [dir]'), (item) => ({
          text: item.textContent ?? '',
          bidi: getComputedStyle(item).unicodeBidi,
        })),
      })),
    );
    // The generated repairs hold one or two parts, Arabic or Latin names, or none ("—").
    const withTwo = cells.filter((cell) => cell.text.includes(','));
    expect(withTwo.length, 'rows with two parts on the page').toBeGreaterThan(0);
    for (const cell of cells.filter((c) => c.text !== '—')) {
      const items = cell.text.split(', ');
      expect(cell.entries.map((item) => item.text), cell.text).toEqual(items);
      for (const item of cell.entries) expect(item.bidi, item.text).toBe('isolate');
    }
    await page.screenshot({ path: await screenshotPath(`layout-parts-cell-${language}`) });
    await page.close();
  });
});

describe('the repairs screen with a page of 100 rows', () => {
  const looks = languages.flatMap((language) =>
    [false, true].flatMap((night) => [1366, 800].map((width) => ({ language, night, width }))),
  );
  it.each(looks)('in $language, night $night, $width px wide: leaves a screenshot of the rows', async ({ language, night, width }) => {
    const { page, errors } = await openDashboard(session, { language, night, admin: true, width, height: 768 });
    await page.locator('.rp-table tbody tr').first().waitFor();
    await page.locator('.rp-page-size select').selectOption('100');
    await expect.poll(() => page.locator('.rp-table tbody tr').count(), { message: 'a page of 100 rows' }).toBe(100);
    const name = `repairs-rows-${language}-${night ? 'night' : 'day'}-${width}`;
    await page.screenshot({ path: await screenshotPath(`${name}-top`) });
    await page.locator('.rp-table tbody tr').nth(40).scrollIntoViewIfNeeded();
    await page.screenshot({ path: await screenshotPath(name) });
    expect(errors).toEqual([]);
    await page.close();
  });
});

// The repairs screen's benchmark in headless Chromium, through the loopback test host, on the
// generated shop (bench/repairs_screen/shop_fill.cpp) of 300 and of 100 000 repairs. It prints
// one line per shop and measure, and asserts no time:
// - a page change: from the click on the pager's next button to the next page painted, and
//   from the reply of `repair_list_page` to that paint (median of 20);
// - a search: from the last key typed to the list of its reply painted, and from that reply to
//   the paint (median of 20 words);
// - a scroll of the page of 100 rows, one step a frame, driven from the page: frames a second;
// - the raster and paint time that Chromium's trace counts over the 20 page changes.
// "Painted" is the start of the second frame after the rows were committed to the page: the
// renderer begins a frame only once the one before has been drawn (rastered), so slow raster
// shows in it. Run by bench/repairs_screen/run.sh.
import type { Page } from 'playwright-core';
import { afterAll, describe, expect, it } from 'vitest';
import { dashboardStrings } from '../../frontend/src/i18n/dashboard';
import { openDashboard, type Session, startSession } from '../../tests/e2e/browser/harness';
import { generatedShop } from '../../tests/e2e/browser/shop';

const shops = (process.env.TOLVANE_BENCH_REPAIRS ?? '300,100000').split(',').map(Number);
const ROUNDS = 20;
const fr = dashboardStrings.fr;

declare global {
  interface Window {
    __rsReplies?: { search: string; page: number; at: number; phones: string[] }[];
    __rsLastKey?: number;
  }
}

/** Notes when each `repair_list_page` reply has arrived whole, with the search and page it answers. */
function noteReplies() {
  window.__rsReplies = [];
  const fetched = window.fetch.bind(window);
  window.fetch = async (input, init) => {
    const response = await fetched(input, init);
    const url = typeof input === 'string' ? input : input instanceof URL ? input.href : input.url;
    if (url.includes('/ipc/repair_list_page')) {
      const args = JSON.parse(typeof init?.body === 'string' ? init.body : '{}') as { filters?: { search?: string }; page?: number };
      const reply = (await response.clone().json()) as { items?: { phone: string }[] };
      const phones = Array.isArray(reply.items) ? reply.items.map((item) => item.phone) : [];
      window.__rsReplies!.push({ search: args.filters?.search ?? '', page: args.page ?? 0, at: performance.now(), phones });
    }
    return response;
  };
  window.addEventListener('keydown', () => (window.__rsLastKey = performance.now()), true);
}

const median = (values: number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 === 1 ? sorted[mid]! : (sorted[mid - 1]! + sorted[mid]!) / 2;
};
const ms = (value: number) => `${value.toFixed(0)} ms`;

/**
 * In the page: waits until the latest reply for `want` has come and the table shows its rows
 * (their phones, in order), then for the second frame after; returns the moments
 * (performance.now()).
 */
function waitPainted(page: Page, want: { search?: string; page?: number }) {
  return page.evaluate(
    (wanted) =>
      new Promise<{ reply: number; dom: number; painted: number }>((done, fail) => {
        const gaveUp = setTimeout(
          () => fail(new Error(`no new rows painted for ${JSON.stringify(wanted)}; replies ${JSON.stringify(window.__rsReplies!.slice(-6))}`)),
          20_000,
        );
        const shown = () => Array.from(document.querySelectorAll('.rp-table tbody tr td:nth-child(2)'), (cell) => cell.textContent ?? '');
        const reply = () =>
          window.__rsReplies!.findLast(
            (r) => (wanted.search === undefined || r.search === wanted.search) && (wanted.page === undefined || r.page === wanted.page),
          );
        const check = () => {
          const came = reply();
          if (came === undefined || shown().join('|') !== came.phones.join('|')) return false;
          observer.disconnect();
          const dom = performance.now();
          clearTimeout(gaveUp);
          requestAnimationFrame(() => requestAnimationFrame(() => done({ reply: came.at, dom, painted: performance.now() })));
          return true;
        };
        const observer = new MutationObserver(() => void check());
        observer.observe(document.querySelector('.rp-table')!, { subtree: true, childList: true, characterData: true });
        const poll = () => {
          if (!check()) setTimeout(poll, 5);
        };
        poll();
      }),
    want,
  );
}


async function pageChanges(page: Page) {
  const clickToPaint: number[] = [];
  const replyToPaint: number[] = [];
  for (let round = 0; round < ROUNDS; round += 1) {
    // The next page, or the first one again from the last.
    const { clicked, target } = await page.evaluate((label) => {
      const buttons = Array.from(document.querySelectorAll<HTMLButtonElement>('.table-pagination-actions button'));
      const next = buttons.find((b) => b.textContent === label)!;
      const current = Number(buttons.find((b) => b.getAttribute('aria-current') === 'page')?.textContent ?? '1');
      const button = next.disabled ? buttons.find((b) => b.textContent === '1')! : next;
      const at = performance.now();
      button.click();
      return { clicked: at, target: next.disabled ? 1 : current + 1 };
    }, fr.framePaginationNext);
    const moments = await waitPainted(page, { page: target });
    clickToPaint.push(moments.painted - clicked);
    replyToPaint.push(moments.painted - moments.reply);
  }
  return { clickToPaint: median(clickToPaint), replyToPaint: median(replyToPaint) };
}

// Words a counter types: names, a phone's start, a device.
const words = ['Karim', 'محمد', 'Nadia', '0710', 'iPhone', 'Yacine', 'فاطمة', 'Galaxy', 'Amel', 'Redmi'];

async function searches(page: Page) {
  const field = page.locator('.repairs-screen input[type="search"]');
  const keyToPaint: number[] = [];
  const replyToPaint: number[] = [];
  for (let round = 0; round < ROUNDS; round += 1) {
    const word = words[round % words.length]! + (round >= words.length ? ' ' : '');
    if ((await field.inputValue()) !== '') {
      await field.selectText();
      await page.keyboard.press('Backspace');
      await waitPainted(page, { search: '' });
    }
    // At a person's pace: a burst of keys is a barcode scanner's.
    await field.pressSequentially(word, { delay: 120 });
    const moments = await waitPainted(page, { search: word });
    const lastKey = await page.evaluate(() => window.__rsLastKey ?? 0);
    keyToPaint.push(moments.painted - lastKey);
    replyToPaint.push(moments.painted - moments.reply);
  }
  await field.selectText();
  await page.keyboard.press('Backspace');
  return { keyToPaint: median(keyToPaint), replyToPaint: median(replyToPaint) };
}

/** Scrolls the window from the top of the table to the end of the page, a step each frame. */
function scrollRate(page: Page) {
  return page.evaluate(
    () =>
      new Promise<{ fps: number; frames: number }>((done) => {
        const table = document.querySelector('.rp-table')!;
        window.scrollTo(0, table.getBoundingClientRect().top + window.scrollY);
        const end = document.documentElement.scrollHeight - window.innerHeight;
        let frames = 0;
        let started = 0;
        const step = (now: number) => {
          if (started === 0) started = now;
          frames += 1;
          window.scrollBy(0, 24);
          if (window.scrollY >= end || now - started > 4000) done({ fps: (frames * 1000) / (now - started), frames });
          else requestAnimationFrame(step);
        };
        requestAnimationFrame(step);
      }),
  );
}

/** Raster and paint time in Chromium's trace while `work` runs. */
async function traced(session: Session, page: Page, work: () => Promise<unknown>) {
  await session.browser.startTracing(page, { categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] });
  try {
    await work();
  } catch (error) {
    await session.browser.stopTracing();
    throw error;
  }
  const trace = JSON.parse((await session.browser.stopTracing()).toString('utf8')) as {
    traceEvents: { name: string; dur?: number; ph: string }[];
  };
  const total = (name: string) => trace.traceEvents.filter((e) => e.name === name && e.dur !== undefined).reduce((sum, e) => sum + e.dur!, 0) / 1000;
  return { raster: total('RasterTask'), paint: total('Paint') };
}

describe.each(shops)('the repairs screen over %i repairs', (count) => {
  let session: Session;
  afterAll(async () => {
    await session?.close();
  });

  it.each([false, true])('reports page changes, searches and scrolling (night %s)', async (night) => {
    session ??= await startSession(generatedShop(count));
    const { page } = await openDashboard(session, { language: 'fr', night, admin: true, width: 1366, height: 768 });
    // The page's transport keeps the fetch it found at start: the note goes in before it.
    await page.addInitScript(noteReplies);
    await page.reload();
    await page.locator('.rp-table tbody tr').first().waitFor();
    const paging = { clickToPaint: 0, replyToPaint: 0 };
    const cost = await traced(session, page, async () => Object.assign(paging, await pageChanges(page)));
    const search = await searches(page);
    await page.locator('.rp-page-size select').selectOption('100');
    await expect.poll(() => page.locator('.rp-table tbody tr').count(), { message: 'a page of 100 rows' }).toBe(Math.min(100, count - Math.floor(count / 60)));
    const scroll = await scrollRate(page);
    const theme = night ? 'night' : 'day';
    const line = (what: string) => console.log(`bench repairs screen ${count} repairs, ${theme}: ${what}`);
    line(`page change click to paint ${ms(paging.clickToPaint)}, reply to paint ${ms(paging.replyToPaint)} (median of ${ROUNDS})`);
    line(`trace over the ${ROUNDS} page changes: raster ${ms(cost.raster)}, paint ${ms(cost.paint)}`);
    line(`search last key to paint ${ms(search.keyToPaint)}, reply to paint ${ms(search.replyToPaint)} (median of ${ROUNDS})`);
    line(`scroll of 100 rows ${scroll.fps.toFixed(1)} frames a second (${scroll.frames} frames)`);
    expect(scroll.frames).toBeGreaterThan(0);
    await page.close();
  });
});

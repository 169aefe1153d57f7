import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { LAZY_LIBRARIES } from '../../../frontend/src/output/libraryChunks';
import { collectEvents, screenshotPath, type Session, startSession } from './harness';

// When the load-time report's page set its readiness mark, in ms after navigation start.
declare global {
  interface Window {
    __e2eReadyAt?: number;
  }
}

let session: Session;

beforeAll(async () => {
  session = await startSession();
});

afterAll(async () => {
  await session?.close();
});

// A 400 answer of the bridge is a command's rejection, which the page shows itself (the
// browser still logs it as a failed resource); anything else at 400 or above is a fault.
const isRejection = (url: string, status?: number) =>
  new URL(url).pathname.startsWith('/ipc/') && (status === undefined || status === 400);

/** Opens a page while recording what goes wrong on its way in. */
async function openWatched(path: string): Promise<{ page: Page; problems: string[] }> {
  const page = await session.browser.newPage({ viewport: { width: 1080, height: 660 } });
  const problems: string[] = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    const rejection = /status of 400/.test(message.text()) && isRejection(message.location().url);
    if (message.type() === 'error' && !rejection) problems.push(`console: ${message.text()}`);
  });
  page.on('requestfailed', (request) =>
    problems.push(`request failed: ${request.url()} (${request.failure()?.errorText ?? 'no reason given'})`),
  );
  page.on('response', (response) => {
    if (response.status() >= 400 && !isRejection(response.url(), response.status())) {
      problems.push(`HTTP ${response.status()}: ${response.url()}`);
    }
  });
  await page.goto(new URL(path, session.host.origin).href);
  return { page, problems };
}

describe('start page', () => {
  it('renders the brand mark, the name and the hero text, right to left', async () => {
    const { page, problems } = await openWatched('/');
    await page.getByRole('heading', { level: 1 }).waitFor();

    const mark = page.getByRole('img', { name: 'Logo QX' });
    expect(await mark.evaluate((img: HTMLImageElement) => img.complete && img.naturalWidth > 0)).toBe(true);
    expect(await page.getByText('Tolvane', { exact: true }).isVisible()).toBe(true);
    expect(await page.title()).toBe('Tolvane');
    expect(await page.evaluate(() => [document.documentElement.lang, document.documentElement.dir])).toEqual([
      'ar',
      'rtl',
    ]);
    expect(await page.locator('link[rel="icon"]').getAttribute('href')).toBe('/qx-mark.svg');
    await page.screenshot({ path: await screenshotPath('start-page') });
    expect(problems).toEqual([]);
    await page.close();
  });
});

describe('dashboard page', () => {
  it('renders its frame and tells every window it is ready', async () => {
    const start = await session.open('/');
    const ready = await collectEvents(start, 'dashboard-ready');
    const { page, problems } = await openWatched('/dashboard.html');

    await page.waitForFunction(() => window.__TOLVANE_DASH_READY === true);
    await page.getByRole('main').waitFor();
    expect(await page.locator('.dash-boot-loader').count()).toBe(0);
    expect(await page.locator('.dash-logo').isVisible()).toBe(true);
    expect(await page.locator('.dash-logo').innerText()).toBe('QX');
    expect(await page.title()).toBe('Tolvane - Dashboard');
    await expect.poll(() => ready.seen(), { message: 'the start page hears the dashboard-ready event' }).toEqual([expect.objectContaining({ event: 'dashboard-ready' })]);
    await page.screenshot({ path: await screenshotPath('dashboard-page') });
    expect(problems).toEqual([]);
    await Promise.all([page.close(), start.close()]);
  });
});

describe('dashboard page theme', () => {
  it('links the palettes and the font faces, and switches to night on the html attribute', async () => {
    const page = await session.open('/dashboard.html');
    await page.waitForFunction(() => window.__TOLVANE_DASH_READY === true);
    const look = () =>
      page.evaluate(() => {
        // Custom properties read back as the minified sheet wrote them; a probe colour
        // reads them as the browser resolves them.
        const colour = (property: string) => {
          const probe = document.createElement('span');
          probe.style.color = `var(${property})`;
          document.body.append(probe);
          const resolved = getComputedStyle(probe).color;
          probe.remove();
          return resolved;
        };
        return {
          primary: colour('--dash-primary'),
          tooltip: colour('--action-tooltip-bg'),
          sign: getComputedStyle(document.documentElement).getPropertyValue('--dir-sign').trim(),
          text: getComputedStyle(document.body).color,
        };
      });

    expect(await look()).toEqual({ primary: 'rgb(47, 117, 255)', tooltip: 'rgba(18, 34, 63, 0.96)', sign: '-1', text: 'rgb(18, 34, 63)' });
    const families = await page.evaluate(() => [...new Set([...document.fonts].map((face) => face.family.replaceAll('"', '')))]);
    expect(families.sort()).toEqual(['Cairo', 'Plus Jakarta Sans']);

    await page.evaluate(() => {
      document.documentElement.setAttribute('data-repair-theme', 'night');
      document.body.setAttribute('data-repair-theme', 'night');
      document.documentElement.dir = 'ltr';
    });
    expect(await look()).toEqual({ primary: 'rgb(47, 117, 255)', tooltip: 'rgba(15, 23, 42, 0.98)', sign: '1', text: 'rgb(226, 232, 240)' });
    await page.screenshot({ path: await screenshotPath('dashboard-page-night') });
    await page.close();
  });
});

describe('dashboard page load time (report only)', () => {
  it('reports how long dashboard.html takes from navigation to its readiness mark', async () => {
    const context = await session.browser.newContext({ viewport: { width: 1320, height: 820 } });
    // Records the moment the page sets its readiness mark.
    await context.addInitScript(() => {
      let ready: boolean | undefined;
      Object.defineProperty(window, '__TOLVANE_DASH_READY', {
        configurable: true,
        get: () => ready,
        set: (value: boolean) => {
          ready = value;
          window.__e2eReadyAt = performance.now();
        },
      });
    });
    const samples: number[] = [];
    // The scripts the page fetched before its mark: its boot chunk and what that imports.
    let boot = { count: 0, sent: 0, decoded: 0 };
    for (let i = 0; i < 5; i++) {
      const page = await context.newPage();
      await page.goto(new URL('/dashboard.html', session.host.origin).href);
      await page.waitForFunction(() => window.__e2eReadyAt !== undefined);
      samples.push(await page.evaluate(() => window.__e2eReadyAt ?? -1));
      boot = await page.evaluate(() => {
        const readyAt = window.__e2eReadyAt ?? 0;
        const scripts = performance
          .getEntriesByType('resource')
          .filter((entry): entry is PerformanceResourceTiming => entry instanceof PerformanceResourceTiming)
          .filter((entry) => new URL(entry.name).pathname.endsWith('.js') && entry.startTime < readyAt);
        return {
          count: scripts.length,
          sent: scripts.reduce((sum, entry) => sum + entry.encodedBodySize, 0),
          decoded: scripts.reduce((sum, entry) => sum + entry.decodedBodySize, 0),
        };
      });
      await page.close();
    }
    await context.close();
    const sorted = [...samples].sort((a, b) => a - b);
    const ms = (x: number | undefined) => `${(x ?? Number.NaN).toFixed(1)} ms`;
    const kib = (bytes: number) => `${(bytes / 1024).toFixed(1)} KiB`;
    console.log(
      `bench dashboard.html ready after navigation start: median ${ms(sorted[2])}, min ${ms(sorted[0])}, max ${ms(sorted[4])} (${samples.length} loads, first ${ms(samples[0])}); boot scripts: ${boot.count} files, ${kib(boot.decoded)} (${kib(boot.sent)} as sent)`,
    );
    expect(samples.every((sample) => sample > 0)).toBe(true);
    expect(boot.decoded).toBeGreaterThan(0);
  });
});

describe.each([
  ['start page', '/'],
  ['dashboard page', '/dashboard.html'],
])('%s', (_, path) => {
  it('suppresses the context menu and is right to left in Arabic', async () => {
    const page = await session.open(path);
    const suppressed = await page.evaluate(() => {
      const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
      return !document.body.dispatchEvent(event);
    });
    expect(suppressed).toBe(true);
    expect(await page.evaluate(() => document.documentElement.getAttribute('dir'))).toBe('rtl');
    expect(await page.evaluate(() => document.documentElement.getAttribute('lang'))).toBe('ar');
    await page.close();
  });
});

// The heavy libraries (the spreadsheet and PDF writers, the page renderer, the barcode and QR
// code makers) each sit in a chunk of their own, "/assets/lib-<library>-<hash>.js", whatever
// imports them: a page that imports one at boot fetches that chunk before it is ready.
describe.each([
  { what: 'start page', path: '/', script: /^\/assets\/main-[^/]+\.js$/, ready: (page: Page) => page.getByRole('heading', { level: 1 }).waitFor() },
  {
    what: 'dashboard page',
    path: '/dashboard.html',
    script: /^\/assets\/dashboard-[^/]+\.js$/,
    ready: (page: Page) => page.waitForFunction(() => window.__TOLVANE_DASH_READY === true),
  },
])('$what at boot', ({ path, script, ready }) => {
  it(`fetches none of the heavy libraries (${LAZY_LIBRARIES.join(', ')}) until it is ready and idle`, async () => {
    const page = await session.browser.newPage({ viewport: { width: 1080, height: 660 } });
    const scripts: string[] = [];
    page.on('request', (request) => {
      const address = new URL(request.url());
      if (address.origin === session.host.origin && address.pathname.endsWith('.js')) scripts.push(address.pathname);
    });
    await page.goto(new URL(path, session.host.origin).href);
    await ready(page);
    await page.waitForLoadState('networkidle');
    // The record holds the page's own script and the shared one: it sees what the page loads.
    expect(scripts.filter((name) => script.test(name))).toHaveLength(1);
    expect(scripts.filter((name) => /^\/assets\/shared-[^/]+\.js$/.test(name))).toHaveLength(1);
    expect(scripts.filter((name) => name.startsWith('/assets/lib-'))).toEqual([]);
    await page.close();
  });
});

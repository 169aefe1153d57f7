import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { collectEvents, screenshotPath, type Session, startSession } from './harness';

let session: Session;

beforeAll(async () => {
  session = await startSession();
});

afterAll(async () => {
  await session?.close();
});

/** Opens a page while recording what goes wrong on its way in. */
async function openWatched(path: string): Promise<{ page: Page; problems: string[] }> {
  const page = await session.browser.newPage({ viewport: { width: 1000, height: 700 } });
  const problems: string[] = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
  page.on('response', (response) => {
    if (response.status() >= 400) problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  await page.goto(new URL(path, session.host.origin).href);
  return { page, problems };
}

describe('start page', () => {
  it('renders the brand mark, the name and the way into the dashboard, right to left', async () => {
    const { page, problems } = await openWatched('/');
    const button = page.getByRole('button');
    await button.waitFor();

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

  it('opens the dashboard from its button without an error line', async () => {
    const { page, problems } = await openWatched('/');
    const opened = page.waitForResponse((r) => r.url().endsWith('/ipc/open_dashboard_window'));
    await page.getByRole('button').click();

    expect((await opened).status()).toBe(200);
    await expect.poll(() => page.getByRole('button').isEnabled()).toBe(true);
    expect(await page.getByRole('alert').count()).toBe(0);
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
    expect(await page.getByRole('img', { name: 'Logo QX' }).isVisible()).toBe(true);
    expect(await page.title()).toBe('Tolvane - Dashboard');
    await expect.poll(() => ready.seen()).toEqual([expect.objectContaining({ event: 'dashboard-ready' })]);
    await page.screenshot({ path: await screenshotPath('dashboard-page') });
    expect(problems).toEqual([]);
    await Promise.all([page.close(), start.close()]);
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

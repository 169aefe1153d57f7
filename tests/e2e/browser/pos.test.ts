// The point-of-sale window against the loopback test host: the dashboard creates it hidden, its
// page (opened here as the window's page, labelled by its address) keeps it hidden, hides it at
// a close request instead of letting it go, and takes over the dashboard's operator; the
// dashboard's new-sale button shows it.
import type { Page, Response } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { call, screenshotPath, type Session, startSession } from './harness';

const POS = 'sales-pos-window';
const adminRecord = { accountId: 1, displayName: 'admin', isAdmin: true, permissionsJson: '{}' };

let session: Session;
let dashboard: Page;
let pos: Page;
const posErrors: string[] = [];

const visible = async (page: Page) => {
  const outcome = await call(page, 'plugin:window|is_visible', { label: POS });
  return outcome.ok ? outcome.value : outcome.error;
};
const windows = async (page: Page) => {
  const outcome = await call(page, 'plugin:window|get_all_windows', {});
  return outcome.ok ? outcome.value : outcome.error;
};
const ipcResponse = (page: Page, key: string, body?: string) =>
  page
    .waitForResponse(
      (response: Response) =>
        response.url().endsWith(`/ipc/${encodeURIComponent(key)}`) &&
        (body === undefined || (response.request().postData() ?? '').includes(body)),
    )
    .catch((error: unknown) => {
      const what = body === undefined ? key : `${key} with ${body}`;
      throw new Error(`${page.url()}: no answer to the page's ${what}: ${(error as Error).message}`, { cause: error });
    });

beforeAll(async () => {
  session = await startSession();
  dashboard = await session.browser.newPage({ viewport: { width: 1280, height: 760 } });
  await dashboard.addInitScript((record) => {
    localStorage.setItem('tolvane-language', 'fr');
    sessionStorage.setItem('tolvaneDashboardSession', JSON.stringify(record));
  }, adminRecord);
  await dashboard.goto(new URL('/dashboard.html', session.host.origin).href);
  await dashboard.locator('.dash-sidebar').waitFor();
});

afterAll(async () => {
  await session?.close();
});

describe('point-of-sale window', () => {
  it('is created hidden and its page, refused the maximize, keeps it hidden', async () => {
    await expect.poll(() => windows(dashboard), { message: 'the dashboard creates the point-of-sale window' }).toContain(POS);

    pos = await session.browser.newPage({ viewport: { width: 1280, height: 760 } });
    pos.on('pageerror', (error) => posErrors.push(error.message));
    const maximized = ipcResponse(pos, 'plugin:window|maximize');
    const registered = ipcResponse(pos, 'plugin:event|listen', 'tolvane://close-requested');
    await pos.goto(new URL('/dashboard.html?mode=pos', session.host.origin).href);
    await pos.locator('.sales-window-shell').waitFor();

    expect((await registered).status()).toBe(200);
    const refusal = await maximized;
    expect(refusal.status()).toBe(400);
    expect(await refusal.json()).toBe('Command plugin:window|maximize not allowed by ACL');
    expect(await visible(dashboard)).toBe(false);
    expect(await pos.locator('.sales-window-shell').getAttribute('class')).toBe(
      'sales-window-shell sales-window-shell--bare',
    );
    expect(await pos.locator('.dash-sidebar').count()).toBe(0);
  });

  it("takes over the dashboard's operator and token through its own session storage", async () => {
    await expect
      .poll(() => pos.evaluate(() => sessionStorage.getItem('tolvaneDashboardSession')), {
        message: "the point-of-sale page stores the dashboard's operator",
      })
      .toContain('"displayName":"admin"');
    await expect
      .poll(() => pos.locator('.sales-window-shell').getAttribute('data-read-only'), { message: 'the point-of-sale page may write' })
      .toBe('false');
    await pos.screenshot({ path: await screenshotPath('pos-page-fr') });
  });

  it('hides itself at a close request instead of being destroyed', async () => {
    expect(await call(dashboard, 'plugin:window|show', { label: POS })).toEqual({ ok: true, value: null });
    expect(await visible(dashboard)).toBe(true);

    const hidden = ipcResponse(pos, 'plugin:window|hide');
    expect(await call(dashboard, 'plugin:window|close', { label: POS })).toEqual({ ok: true, value: null });
    expect((await hidden).status()).toBe(200);

    expect(await visible(dashboard)).toBe(false);
    expect(await windows(dashboard)).toContain(POS);
  });

  it('is shown by the sales register\'s "+ Nouvelle caisse"', async () => {
    await dashboard.getByRole('button', { name: 'Registre des ventes' }).click();
    await dashboard.getByRole('button', { name: '+ Nouvelle caisse' }).click();

    await expect.poll(() => visible(dashboard), { message: 'the new-sale button shows the point-of-sale window' }).toBe(true);
    expect(posErrors).toEqual([]);
  });
});

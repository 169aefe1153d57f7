// The start page in Chromium against the real back end. The network set-up runs its real
// commands: a second test host on a data folder of its own is the LAN server that a client
// station tests and joins, a third one is the fresh station saved as server. A command whose
// real effect would end the host (closing the window) or a state the test only needs to
// stand for (a station that has chosen its role) is answered through request routing.
import type { Page, Request } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startStrings } from '../../../frontend/src/i18n/start/startStrings';
import { call, screenshotPath, type Session, startSession, waitInPage } from './harness';
import { commandValue, freePort, lanRoute, makeServerStation, typedToken } from './stations';
import { httpExchange, startTestHost, stopHostChecked, type TestHost } from './testHost';

let session: Session;
// The LAN server of the client's set-up, and the fresh station that the dialog saves as server.
let serverHost: TestHost;
let freshHost: TestHost;

beforeAll(async () => {
  [session, serverHost, freshHost] = await Promise.all([startSession(), startTestHost(), startTestHost()]);
});

afterAll(async () => {
  const closes = await Promise.allSettled([
    session?.close(),
    ...[serverHost, freshHost].filter(Boolean).map(stopHostChecked),
  ]);
  const faults = closes.flatMap((close) => (close.status === 'rejected' ? [(close.reason as Error).message] : []));
  if (faults.length > 0) throw new Error(faults.join('\n'));
});

type Routed = Record<string, unknown>;

interface StartPage {
  page: Page;
  /** The command keys the page sent, in order. */
  sent: string[];
  /** The JSON bodies the page sent for one key. */
  bodies(cmd: string): unknown[];
  /** The HTTP statuses of the answers to one key, in order. */
  statuses(cmd: string): number[];
  problems: string[];
}

const commandOf = (request: Request) => decodeURIComponent(new URL(request.url()).pathname.slice('/ipc/'.length));

/**
 * Opens the start page of `host` (the session's own by default) in a fresh context (empty
 * storage), the given commands answered here.
 */
async function openStart(routed: Routed = {}, host: TestHost = session.host): Promise<StartPage> {
  const context = await session.browser.newContext({ viewport: { width: 1080, height: 660 } });
  const page = await context.newPage();
  const requests: Request[] = [];
  const answers: Array<[string, number]> = [];
  const problems: string[] = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('requestfailed', (request) =>
    problems.push(`request failed: ${request.url()} (${request.failure()?.errorText ?? 'no reason given'})`),
  );
  page.on('request', (request) => {
    if (new URL(request.url()).pathname.startsWith('/ipc/')) requests.push(request);
  });
  page.on('response', (response) => {
    if (new URL(response.url()).pathname.startsWith('/ipc/')) answers.push([commandOf(response.request()), response.status()]);
  });
  await page.route('**/ipc/**', async (route) => {
    const cmd = commandOf(route.request());
    if (cmd in routed) {
      await route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(routed[cmd]) });
    } else {
      await route.fallback();
    }
  });
  await page.goto(new URL('/', host.origin).href);
  await page.getByRole('heading', { level: 1 }).waitFor();
  return {
    page,
    get sent() {
      return requests.map(commandOf);
    },
    bodies: (cmd) => requests.filter((r) => commandOf(r) === cmd).map((r) => r.postDataJSON()),
    statuses: (cmd) => answers.filter(([key]) => key === cmd).map(([, status]) => status),
    problems,
  };
}

const documentLanguage = (page: Page) =>
  page.evaluate(() => [document.documentElement.lang, document.documentElement.dir, localStorage.getItem('tolvane-language')]);
const pageBackground = (page: Page) =>
  page.locator('.start-page').evaluate((element) => getComputedStyle(element).backgroundColor);
const heroTitle = (page: Page) => page.getByRole('heading', { level: 1 }).textContent();

/** A screenshot once the entrance animations have played. */
async function shoot(page: Page, name: string): Promise<void> {
  await waitInPage(page, 'the entrance animations finishing', () =>
    document.getAnimations().every((animation) => animation.playState === 'finished'),
  );
  await page.screenshot({ path: await screenshotPath(name) });
}

const DARK_PAGE = 'rgb(8, 16, 34)';
const LIGHT_PAGE = 'rgb(243, 247, 255)';

describe('start page', () => {
  it('renders in Arabic, right to left and dark on first start, and follows the back end', async () => {
    const { page, problems } = await openStart();

    await expect.poll(() => documentLanguage(page), { message: 'the document is Arabic and stores it' }).toEqual(['ar', 'rtl', 'ar']);
    expect(await page.evaluate(() => getComputedStyle(document.body).direction)).toBe('rtl');
    expect(await pageBackground(page)).toBe(DARK_PAGE);
    expect(await heroTitle(page)).toBe('إدارة متكاملة لورشة الإصلاح');
    expect(
      await page.locator('.start-card__description').evaluate((element) => getComputedStyle(element).fontFamily),
    ).toMatch(/^Cairo,/);
    expect(await page.locator('.title-bar').evaluate((element) => [element.getBoundingClientRect().height, getComputedStyle(element).direction])).toEqual([32, 'ltr']);
    expect(await page.getByRole('img', { name: 'Logo QX' }).evaluate((img: HTMLImageElement) => img.naturalWidth > 0)).toBe(true);
    // The shipped Arabic face arrives once the page is idle; nothing is fetched from elsewhere.
    await expect
      .poll(
        () =>
          page.evaluate(() => [...document.fonts].some((face) => face.family.replaceAll('"', '') === 'Cairo' && face.status === 'loaded')),
        { message: 'the Cairo face loads' },
      )
      .toBe(true);

    // What the page shows follows what the back end answers for this fresh station.
    const required = await call(page, 'network_setup_required');
    if (!required.ok) {
      await expect.poll(() => page.getByRole('alert').textContent(), { message: "the page shows the back end's refusal" }).toBe(required.error);
    } else if (required.value === true) {
      await page.getByRole('dialog', { name: 'Configuration multi-postes' }).waitFor();
    } else {
      await expect.poll(() => page.getByRole('alert').count(), { message: 'the page shows no failure' }).toBe(0);
    }
    await shoot(page, 'start-page-ar-dark');
    expect(problems).toEqual([]);
    await page.context().close();
  });

  it('switches language and theme; the language survives a reload, the theme starts dark again', async () => {
    const { page } = await openStart({ network_setup_required: false, open_dashboard_window: null });

    await page.getByRole('combobox', { name: 'Language' }).selectOption('fr');
    await expect.poll(() => documentLanguage(page), { message: 'the document turns French and stores it' }).toEqual(['fr', 'ltr', 'fr']);
    expect(await heroTitle(page)).toBe('Gestion complete de l’atelier de reparation');
    await page.getByRole('button', { name: 'Activer le mode clair' }).click();
    expect(await pageBackground(page)).toBe(LIGHT_PAGE);
    expect(await page.getByRole('button', { name: 'Activer le mode sombre' }).getAttribute('title')).toBe(
      'Activer le mode sombre',
    );
    expect(await page.locator('.start-card__description').evaluate((element) => getComputedStyle(element).fontFamily)).toMatch(
      /^Cairo,/,
    );
    await shoot(page, 'start-page-fr-light');

    await page.reload();
    await page.getByRole('heading', { level: 1 }).waitFor();
    await expect.poll(() => documentLanguage(page), { message: 'the reloaded page is French' }).toEqual(['fr', 'ltr', 'fr']);
    expect(await heroTitle(page)).toBe('Gestion complete de l’atelier de reparation');
    expect(await page.getByRole('combobox', { name: 'Language' }).inputValue()).toBe('fr');
    expect(await pageBackground(page)).toBe(DARK_PAGE);

    await page.getByRole('combobox', { name: 'Language' }).selectOption('en');
    // The page stores the choice once it has rendered it; the reload comes after.
    await expect
      .poll(() => page.evaluate(() => localStorage.getItem('tolvane-language')), { message: 'the English choice is stored' })
      .toBe('en');
    await page.reload();
    await page.getByRole('heading', { level: 1 }).waitFor();
    expect(await heroTitle(page)).toBe(startStrings.en.heroTitle);
    expect(await page.evaluate(() => getComputedStyle(document.querySelector('.start-card__title')!).fontFamily)).toMatch(
      /^"Plus Jakarta Sans"/,
    );
    await page.context().close();
  });

  it('goes straight to the dashboard on a station that has chosen its role', async () => {
    const start = await openStart({ network_setup_required: false });

    await expect
      .poll(() => start.statuses('open_dashboard_window'), { message: 'the page asks for the dashboard, answered with 200' })
      .toEqual([200]);
    expect(start.sent).toEqual(['network_setup_required', 'open_dashboard_window']);
    expect(await start.page.getByRole('alert').count()).toBe(0);
    expect(start.problems).toEqual([]);
    await start.page.context().close();
  });

  it('sets a client station up through the network dialog with a second test host as its server, then opens the dashboard', async () => {
    const server = await makeServerStation(serverHost, { port: await freePort(), stationCount: 3, shopName: 'Atelier Nord' });
    const start = await openStart();
    const { page } = start;
    const dialog = page.getByRole('dialog', { name: 'Configuration multi-postes' });
    await dialog.waitFor();
    // A fresh station knows no shop yet: two stations at least.
    await dialog.getByLabel('Numéro de poste (1–2)').waitFor();
    await shoot(page, 'start-network-setup-server');

    const token = typedToken(server.token);
    await dialog.getByRole('button', { name: 'Poste client' }).click();
    await dialog.getByLabel('IP du poste serveur').fill(' 127.0.0.1 ');
    await dialog.getByLabel('Port réseau').fill(String(server.port));
    await dialog.getByLabel('Jeton réseau du poste serveur').fill(token);
    await dialog.getByLabel('Nom du poste (optionnel)').fill('Caisse ');
    await dialog.getByRole('button', { name: 'Tester la connexion' }).click();
    await expect
      .poll(() => dialog.getByRole('status').textContent(), { message: "the dialog reports the server's health reply" })
      .toBe('Connexion OK — Atelier Nord (3 postes max)');
    // The server's station count bounds the station number now.
    await dialog.getByLabel('Numéro de poste (1–3)').fill('3');
    await shoot(page, 'start-network-setup-client');

    await dialog.getByRole('button', { name: 'Valider et continuer' }).click();
    await dialog.waitFor({ state: 'detached' });
    await expect
      .poll(() => start.statuses('open_dashboard_window'), { message: 'the page asks for the dashboard, answered with 200' })
      .toEqual([200]);
    expect(start.statuses('network_test_connection')).toEqual([200, 200]);
    expect(start.statuses('network_settings_save')).toEqual([200]);
    const tested = { serverHost: '127.0.0.1', serverPort: server.port, sharedToken: token };
    expect(start.bodies('network_test_connection')).toEqual([tested, tested]);
    expect(start.bodies('network_settings_save')).toEqual([
      {
        payload: {
          mode: 'client',
          serverHost: '127.0.0.1',
          serverPort: server.port,
          postNumber: 3,
          postLabel: 'Caisse',
          sharedToken: token,
          stationCount: 3,
          shopName: 'Atelier Nord',
        },
      },
    ]);
    expect(start.problems).toEqual([]);

    // The station is the server's client now: its pages' commands reach the server.
    expect(await commandValue(session.host, 'network_settings_get')).toMatchObject({
      mode: 'client',
      serverHost: '127.0.0.1',
      serverPort: server.port,
      postNumber: 3,
      postLabel: 'Caisse',
      configured: true,
    });
    const served = await commandValue(serverHost, 'dashboard_accounts_pick_list');
    expect(await call(page, 'lan_client_invoke', { cmd: 'dashboard_accounts_pick_list', args: {} })).toEqual({ ok: true, value: served });
    await page.context().close();
  });

  it('saves a fresh station as server through the dialog and opens the dashboard; the next start goes straight to it', async () => {
    const port = await freePort();
    const localIp = await commandValue(freshHost, 'network_get_local_ip');
    const start = await openStart({}, freshHost);
    const { page } = start;
    const dialog = page.getByRole('dialog', { name: 'Configuration multi-postes' });
    await dialog.waitFor();
    expect(await dialog.getByRole('button', { name: 'Poste serveur (base de données)' }).getAttribute('aria-pressed')).toBe('true');
    await dialog.getByLabel('Port réseau').fill(String(port));
    if (typeof localIp === 'string') {
      await expect
        .poll(() => dialog.getByText('Les autres postes se connecteront à').textContent(), { message: "the dialog shows the station's address" })
        .toBe(`Les autres postes se connecteront à : ${localIp}:${port}`);
    } else {
      expect(await dialog.getByText('Les autres postes se connecteront à').count()).toBe(0);
    }
    await dialog.getByRole('button', { name: 'Valider et continuer' }).click();
    await dialog.waitFor({ state: 'detached' });
    await expect
      .poll(() => start.statuses('open_dashboard_window'), { message: 'the page asks for the dashboard, answered with 200' })
      .toEqual([200]);
    expect(start.statuses('network_settings_save')).toEqual([200]);
    expect(start.bodies('network_settings_save')).toEqual([
      { payload: { mode: 'server', serverHost: typeof localIp === 'string' ? localIp : '', serverPort: port, postNumber: 1, postLabel: '' } },
    ]);
    expect(start.sent).not.toContain('network_test_connection');
    expect(start.problems).toEqual([]);
    await page.context().close();

    // Its LAN server listens on the chosen port with a token of its own.
    expect(await commandValue(freshHost, 'network_station_info_get')).toMatchObject({ hasSharedToken: true });
    const health = await httpExchange(lanRoute(port, '/v1/health'));
    expect([health.status, health.text]).toEqual([401, '{"ok":false,"message":"Non autorisé"}']);

    // The next start asks once and opens the dashboard, without the dialog.
    const next = await openStart({}, freshHost);
    await expect
      .poll(() => next.statuses('open_dashboard_window'), { message: 'the next start asks for the dashboard, answered with 200' })
      .toEqual([200]);
    expect(next.sent).toEqual(['network_setup_required', 'open_dashboard_window']);
    expect(await next.page.getByRole('dialog').count()).toBe(0);
    expect(next.problems).toEqual([]);
    await next.page.context().close();
  });

  it('draws its own title bar: a drag region whose close button asks the shell to close the window', async () => {
    const start = await openStart({ network_setup_required: false, open_dashboard_window: null, 'plugin:window|close': null });
    const bar = start.page.getByRole('banner');

    expect(await bar.getAttribute('data-tolvane-drag-region')).toBe('');
    await start.page.getByRole('button', { name: 'اغلاق' }).click();
    await expect.poll(() => start.sent.at(-1), { message: 'the close button asks the shell to close the window' }).toBe('plugin:window|close');
    expect(start.bodies('plugin:window|close')).toEqual([{}]);
    await start.page.context().close();
  });
});

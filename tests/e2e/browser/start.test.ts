// The start page in Chromium against the real back end. Commands whose real effect would
// reach outside this machine or end the host (a connection test, saving the station's
// network role, closing the window) are answered by the test through request routing.
import type { Page, Request } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startStrings } from '../../../frontend/src/i18n/start/startStrings';
import { call, screenshotPath, type Session, startSession, waitInPage } from './harness';

let session: Session;

beforeAll(async () => {
  session = await startSession();
});

afterAll(async () => {
  await session?.close();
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

/** Opens the start page in a fresh context (empty storage), the given commands answered here. */
async function openStart(routed: Routed = {}): Promise<StartPage> {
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
  await page.goto(new URL('/', session.host.origin).href);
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

  it('sets a client station up through the network dialog, then opens the dashboard', async () => {
    const stored = { mode: 'client', serverHost: '127.0.0.1', serverPort: 9900, postNumber: 2, postLabel: 'Caisse', configured: true };
    const start = await openStart({
      network_setup_required: true,
      network_get_local_ip: '192.0.2.10',
      network_settings_get: { ...stored, mode: 'standalone', serverHost: '', serverPort: 9842, postNumber: 1, postLabel: '', configured: false },
      network_test_connection: { ok: true, shopName: null, postCount: 3, serverIp: '127.0.0.1' },
      network_settings_save: stored,
    });
    const { page } = start;
    const dialog = page.getByRole('dialog', { name: 'Configuration multi-postes' });
    await dialog.waitFor();
    await expect
      .poll(() => dialog.getByText('Les autres postes se connecteront à').textContent(), { message: "the dialog shows the station's address" })
      .toBe(
      'Les autres postes se connecteront à : 192.0.2.10:9842',
    );
    await shoot(page, 'start-network-setup-server');

    await dialog.getByRole('button', { name: 'Poste client' }).click();
    await dialog.getByLabel('IP du poste serveur').fill(' 127.0.0.1 ');
    await dialog.getByLabel('Port réseau').fill('9900');
    await dialog.getByLabel('Numéro de poste (1–2)').fill('2');
    await dialog.getByLabel('Nom du poste (optionnel)').fill('Caisse ');
    await dialog.getByRole('button', { name: 'Tester la connexion' }).click();
    await expect
      .poll(() => dialog.getByRole('status').textContent(), { message: 'the dialog reports the connection test' })
      .toBe('Connexion OK — magasin (3 postes max)');
    await shoot(page, 'start-network-setup-client');

    await dialog.getByRole('button', { name: 'Valider et continuer' }).click();
    await dialog.waitFor({ state: 'detached' });
    await expect.poll(() => start.sent.at(-1), { message: 'the page asks for the dashboard last' }).toBe('open_dashboard_window');
    expect(start.bodies('network_test_connection')).toEqual([
      { serverHost: '127.0.0.1', serverPort: 9900 },
      { serverHost: '127.0.0.1', serverPort: 9900 },
    ]);
    expect(start.bodies('network_settings_save')).toEqual([
      { payload: { mode: 'client', serverHost: '127.0.0.1', serverPort: 9900, postNumber: 2, postLabel: 'Caisse' } },
    ]);
    expect(start.problems).toEqual([]);
    await page.context().close();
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

// The browser and the page-side helpers shared by the browser tests.
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { type Browser, type Download, type Page, chromium, errors } from 'playwright-core';
import { afterAll, beforeAll, inject } from 'vitest';
import type { CallArgs, TolvaneEvent } from '../../../frontend/src/ipc/types';
import { chromiumOfWorker, limits } from '../../../frontend/vitest.e2e.limits';
import { CHROMIUM_ENDPOINTS, chromiumBinary, chromiumLaunchOptions, launchFault } from './chromium';
import { repoRoot, type StartOptions, startTestHost, stopFault, type TestHost } from './testHost';

export const resultsDir = process.env.TOLVANE_TEST_RESULTS ?? join(repoRoot, 'test-results/e2e-browser');

/**
 * Connects to the Chromium of this file's worker among the run's (started by the run's global
 * setup, browserServer.ts), or, in a run that has none, launches one for the caller alone. Every context made from it, a page's
 * own one included, waits up to limits.waitMs for a navigation, an action or a condition;
 * Playwright's own 30 s is short for a loaded machine. Its close removes the contexts made
 * through it (and closes a Chromium launched for it). A connection that the browser drops
 * before its close (a crashed Chromium) is told by `droppedEarly`.
 */
export async function connectChromium(): Promise<Browser> {
  const endpoints = inject(CHROMIUM_ENDPOINTS);
  const endpoint =
    endpoints === undefined || endpoints.length === 0
      ? undefined
      : endpoints[chromiumOfWorker(Number(process.env.VITEST_POOL_ID ?? '1'), endpoints.length)];
  let browser: Browser;
  if (endpoint === undefined) {
    try {
      browser = await chromium.launch(chromiumLaunchOptions);
    } catch (error) {
      throw launchFault(error);
    }
  } else {
    try {
      browser = await chromium.connect(endpoint, { timeout: limits.chromiumLaunchMs });
    } catch (error) {
      const why =
        error instanceof errors.TimeoutError ? `did not answer within ${limits.chromiumLaunchMs} ms` : `could not be reached: ${(error as Error).message}`;
      throw new Error(`this worker's Chromium (${chromiumBinary}, ${endpoint}) ${why}`, { cause: error });
    }
  }
  let closing = false;
  const close = browser.close.bind(browser);
  browser.close = (options) => {
    closing = true;
    return close(options);
  };
  browser.once('disconnected', () => {
    if (!closing) droppedEarly.add(browser);
  });
  // browser.newPage() makes its context through browser.newContext(), so both are covered.
  const newContext = browser.newContext.bind(browser);
  browser.newContext = async (options) => {
    const context = await newContext(options);
    context.setDefaultTimeout(limits.waitMs);
    context.setDefaultNavigationTimeout(limits.waitMs);
    return context;
  };
  return browser;
}

/** The browsers whose connection ended before their close: the run's Chromium went away. */
export const droppedEarly = new WeakSet<Browser>();

/** The page boxes (width and height in points) of a PDF as Chromium writes it. */
export function pdfPageSizes(pdf: Buffer): [number, number][] {
  const text = pdf.toString('latin1');
  const sizes: [number, number][] = [];
  for (const match of text.matchAll(/\/Type\s*\/Page(?![a-zA-Z])[\s\S]*?endobj/g)) {
    const box = /\/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\]/.exec(match[0]);
    if (box === null) continue;
    const [x0, y0, x1, y1] = box.slice(1, 5).map(Number) as [number, number, number, number];
    sizes.push([x1 - x0, y1 - y0]);
  }
  return sizes;
}

export async function screenshotPath(name: string): Promise<string> {
  await mkdir(resultsDir, { recursive: true });
  return join(resultsDir, `${name}.png`);
}

/** One test host for a test file, and its connection to the run's Chromium. */
export interface Session {
  host: TestHost;
  browser: Browser;
  /**
   * Opens a page of the host, in a context of its own, and waits for its bridge, its load
   * event and, on the dashboard, its readiness mark; a wait that runs out names the page and
   * what it waited for.
   */
  open(path: string): Promise<Page>;
  /**
   * Closes the browser connection (its contexts and pages), then stops the host and removes its run
   * folder, each step whatever the one before did; fails when one of them failed or the host
   * did not end in order. Called again, it reports the first close.
   */
  close(): Promise<void>;
}

// The sessions of this file not closed yet, and the ones still starting.
const unclosed = new Set<Session>();
const starting = new Set<Promise<unknown>>();

// A file whose beforeAll ran out of time while a session was starting has no session to
// close in its afterAll: this hook, registered when the file imports the harness and so run
// after the file's own afterAll hooks, waits for such starts and closes what they opened.
afterAll(async () => {
  await Promise.allSettled([...starting]);
  const left = [...unclosed];
  if (left.length > 0) console.warn(`harness: closing ${left.length} session(s) that the test file left open`);
  const faults: string[] = [];
  for (const session of left) {
    await session.close().catch((error: unknown) => faults.push((error as Error).message));
  }
  if (faults.length > 0) throw new Error(`closing the sessions that the test file left open:\n${faults.join('\n')}`);
}, limits.hostStartMs + limits.chromiumLaunchMs + limits.chromiumCloseMs + limits.hostStopMs + limits.hostKillMs + 10_000);

export function startSession(options: StartOptions = {}): Promise<Session> {
  const started = openSession(options);
  starting.add(started);
  void started.finally(() => starting.delete(started)).catch(() => undefined);
  return started;
}

/**
 * A session that a describe block further down the file needs, started by a hook of the file's
 * own (registered by this call, at the file's top level) when the file starts: its host starts,
 * and fills its shop, while the tests before that block run. The block's `beforeAll` awaits
 * `ready()` and its `afterAll` closes the session; a session whose block never ran is closed by
 * the harness's last `afterAll`.
 */
export function sessionAhead(options: StartOptions = {}): { ready(): Promise<Session> } {
  let started: Promise<Session> | undefined;
  beforeAll(() => {
    started ??= startSession(options);
  });
  return { ready: () => (started ??= startSession(options)) };
}

async function openSession(options: StartOptions): Promise<Session> {
  // The host starts (and fills its shop) while the browser connects.
  const [hostStart, browserStart] = await Promise.allSettled([startTestHost(options), connectChromium()]);
  if (hostStart.status === 'rejected') {
    if (browserStart.status === 'fulfilled') await browserStart.value.close().catch(() => undefined);
    throw hostStart.reason;
  }
  const host = hostStart.value;
  if (browserStart.status === 'rejected') {
    const error = browserStart.reason as Error;
    const fault = stopFault(await host.stop(), host);
    throw fault === undefined ? error : new Error(`${error.message}\n${fault}`, { cause: error });
  }
  const browser = browserStart.value;
  let closing: Promise<void> | undefined;
  const session: Session = {
    host,
    browser,
    async open(path) {
      const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
      const deadline = Date.now() + limits.waitMs;
      const left = () => Math.max(1, deadline - Date.now());
      const step = async (what: string, wait: () => Promise<unknown>) => {
        try {
          await wait();
        } catch (error) {
          await page.close().catch(() => undefined);
          const why =
            error instanceof errors.TimeoutError
              ? `${what} within ${limits.waitMs} ms of the navigation start`
              : `${what}: ${(error as Error).message}`;
          throw new Error(`${path}: ${why} (${host.state()})`, { cause: error });
        }
      };
      await step("the host's first reply did not arrive", () =>
        page.goto(new URL(path, host.origin).href, { waitUntil: 'commit', timeout: left() }),
      );
      await step("the page's bridge (window.__TOLVANE_IPC__) did not appear", () =>
        page.waitForFunction(() => window.__TOLVANE_IPC__ !== undefined, undefined, { timeout: left() }),
      );
      await step("the page's load event did not fire", () => page.waitForLoadState('load', { timeout: left() }));
      // The dashboard reloads itself while its module has not run: only its mark ends that.
      if (new URL(path, host.origin).pathname === '/dashboard.html') {
        await step("the page's readiness mark (window.__TOLVANE_DASH_READY) was not set", () =>
          page.waitForFunction(() => window.__TOLVANE_DASH_READY === true, undefined, { timeout: left() }),
        );
      }
      return page;
    },
    close() {
      closing ??= closeSession(host, browser).finally(() => unclosed.delete(session));
      return closing;
    },
  };
  unclosed.add(session);
  return session;
}

const SLOW_STOP_MS = 2_000;

async function closeSession(host: TestHost, browser: Browser): Promise<void> {
  const faults: string[] = [];
  // The browser first, so that no page holds a connection or an event stream of the host.
  const closed = browser.close().then(
    () => true,
    (error: unknown) => {
      faults.push(`Chromium could not be closed: ${(error as Error).message}`);
      return true;
    },
  );
  const waited = new Promise<boolean>((done) => setTimeout(() => done(false), limits.chromiumCloseMs).unref());
  if (!(await Promise.race([closed, waited]))) {
    faults.push(`Chromium did not close within ${limits.chromiumCloseMs} ms; the host is stopped all the same`);
  }
  if (droppedEarly.has(browser)) faults.push("the run's Chromium dropped this file's connection before its close (it crashed or was closed)");
  try {
    const report = await host.stop();
    const fault = stopFault(report, host);
    if (fault !== undefined) faults.push(fault);
    // An orderly stop that still took long is worth a line in the run's log.
    else if (report.stopMs > SLOW_STOP_MS) console.warn(`harness: the test host took ${report.stopMs} ms to exit after SIGTERM`);
  } catch (error) {
    faults.push(`the test host could not be stopped: ${(error as Error).message}\n--- test host stderr ---\n${host.log()}`);
  }
  if (faults.length > 0) throw new Error(faults.join('\n'));
}

/**
 * The bytes of a finished download. The file lies on the browser's side, which may be the
 * run's shared Chromium, so it is read through Playwright's stream rather than from its path.
 */
export async function downloadedBytes(download: Download): Promise<Buffer> {
  const stream = await download.createReadStream();
  const chunks: Buffer[] = [];
  for await (const chunk of stream) chunks.push(chunk as Buffer);
  return Buffer.concat(chunks);
}

/** Types `code` as a barcode scanner does: its keys and Enter, fast, with no field focused. */
export async function scanBarcode(page: Page, code: string): Promise<void> {
  await page.evaluate((text) => {
    (document.activeElement as HTMLElement | null)?.blur();
    const press = (key: string) => document.body.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
    for (const key of text) press(key);
    press('Enter');
  }, code);
}

/** Waits until `condition` holds in the page; a wait that runs out says what it waited for. */
export async function waitInPage(page: Page, what: string, condition: () => unknown): Promise<void> {
  try {
    await page.waitForFunction(condition);
  } catch (error) {
    if (!(error instanceof errors.TimeoutError)) throw error;
    throw new Error(`${new URL(page.url()).pathname}: ${what} did not happen within ${limits.waitMs} ms`, { cause: error });
  }
}

export type Outcome = { ok: true; value: unknown } | { ok: false; error: unknown; type: string };

/** Calls a command through the page's own bridge and reports how its promise settled. */
export function call(page: Page, cmd: string, args?: CallArgs): Promise<Outcome> {
  return page.evaluate(
    ([key, callArgs]) =>
      window.__TOLVANE_IPC__!.invoke(key, callArgs).then(
        (value): Outcome => ({ ok: true, value }),
        (error: unknown): Outcome => ({ ok: false, error, type: typeof error }),
      ),
    [cmd, args] as const,
  );
}

/** Calls a command that must go through, and gives its reply; a refusal fails the test with its text. */
export async function stored(page: Page, cmd: string, args: CallArgs): Promise<unknown> {
  const outcome = await call(page, cmd, args);
  if (!outcome.ok) throw new Error(`${cmd} refused: ${String(outcome.error)}`);
  return outcome.value;
}

// What collectEvents keeps inside a page.
declare global {
  interface Window {
    __e2eEvents?: Record<string, { seen: TolvaneEvent[]; unlisten: () => void }>;
  }
}

export interface EventLog {
  /** The deliveries so far, in order. */
  seen(): Promise<TolvaneEvent[]>;
  /** Removes the page's listener. */
  unlisten(): Promise<void>;
}

/** Listens for an event in the page and records its deliveries; resolves once it listens. */
export async function collectEvents(page: Page, event: string): Promise<EventLog> {
  await page.evaluate(async (name) => {
    const seen: TolvaneEvent[] = [];
    const unlisten = await window.__TOLVANE_IPC__!.listen(name, (delivery) => seen.push(delivery));
    window.__e2eEvents = { ...window.__e2eEvents, [name]: { seen, unlisten } };
  }, event);
  return {
    seen: () => page.evaluate((name) => window.__e2eEvents?.[name]?.seen ?? [], event),
    unlisten: () => page.evaluate((name) => window.__e2eEvents?.[name]?.unlisten(), event),
  };
}

export interface DashboardSetup {
  language: string;
  night: boolean;
  /** An administrator already logged in on the window, as after a reload of the page. */
  admin: boolean;
  width?: number;
  height?: number;
  /** Runs on the new page before it is opened (a route that holds a command, say). */
  prepare?: (page: Page) => Promise<void>;
}

/** Opens the dashboard with the station's stored language and night mode; resolves once the frame shows. */
export async function openDashboard(
  session: Session,
  { language, night, admin, width = 1280, height = 760, prepare }: DashboardSetup,
): Promise<{ page: Page; errors: string[] }> {
  const page = await session.browser.newPage({ viewport: { width, height } });
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.addInitScript(
    ([lang, nightText, withAdmin]) => {
      localStorage.setItem('tolvane-language', lang);
      localStorage.setItem('tolvane-night-mode', nightText);
      if (withAdmin) {
        sessionStorage.setItem(
          'tolvaneDashboardSession',
          JSON.stringify({ accountId: 1, displayName: 'admin', isAdmin: true, permissionsJson: '{}' }),
        );
      }
    },
    [language, night ? '1' : '0', admin] as const,
  );
  await prepare?.(page);
  await page.goto(new URL('/dashboard.html', session.host.origin).href);
  await page.locator('.dash-sidebar').waitFor();
  return { page, errors };
}

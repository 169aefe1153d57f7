// The browser and the page-side helpers shared by the browser tests.
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { type Browser, type Page, chromium } from 'playwright-core';
import type { CallArgs, TolvaneEvent } from '../../../frontend/src/ipc/types';
import { repoRoot, startTestHost, type TestHost } from './testHost';

export const resultsDir = process.env.TOLVANE_TEST_RESULTS ?? join(repoRoot, 'test-results/e2e-browser');

export function launchChromium(): Promise<Browser> {
  return chromium.launch({
    executablePath: process.env.TOLVANE_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

export async function screenshotPath(name: string): Promise<string> {
  await mkdir(resultsDir, { recursive: true });
  return join(resultsDir, `${name}.png`);
}

/** One test host and one browser for a test file. */
export interface Session {
  host: TestHost;
  browser: Browser;
  /** Opens a page of the host, in a context of its own, and waits for its bridge. */
  open(path: string): Promise<Page>;
  /** Closes the browser, stops the host; fails when the host does not end in order. */
  close(): Promise<void>;
}

export async function startSession(): Promise<Session> {
  const host = await startTestHost();
  let browser: Browser;
  try {
    browser = await launchChromium();
  } catch (error) {
    await host.stop();
    throw error;
  }
  return {
    host,
    browser,
    async open(path) {
      const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
      await page.goto(new URL(path, host.origin).href);
      await page.waitForFunction(() => window.__TOLVANE_IPC__ !== undefined);
      return page;
    },
    async close() {
      await browser.close();
      const status = await host.stop();
      if (status.code !== 0) {
        throw new Error(`test host ended with ${JSON.stringify(status)}\n${host.log()}`);
      }
    },
  };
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

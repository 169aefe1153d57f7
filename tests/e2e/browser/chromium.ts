// The Chromiums of a run of the browser tests: how they are started, and where the test files
// find them. The run's global setup (browserServer.ts) starts them as Playwright browser
// servers; each file connects to its worker's one (connectChromium in harness.ts) and makes its
// own contexts there.
import { type LaunchOptions, errors } from 'playwright-core';
import { limits } from '../../../frontend/vitest.e2e.limits';

export const chromiumBinary = process.env.TOLVANE_CHROMIUM ?? '/usr/bin/chromium';

/** The key under which the global setup hands the browser servers' addresses to the files. */
export const CHROMIUM_ENDPOINTS = 'chromiumEndpoints';

declare module 'vitest' {
  export interface ProvidedContext {
    /** The WebSocket addresses of the run's Chromiums (browserServer.ts). */
    [CHROMIUM_ENDPOINTS]: string[];
  }
}

/** Debian's Chromium, headless, with nothing that reaches out of the machine on its own. */
export const chromiumLaunchOptions: LaunchOptions = {
  executablePath: chromiumBinary,
  headless: true,
  timeout: limits.chromiumLaunchMs,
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
};

/** A launch failure, said with the binary and whether it ran out of time. */
export function launchFault(error: unknown): Error {
  const why =
    error instanceof errors.TimeoutError
      ? `did not start within ${limits.chromiumLaunchMs} ms`
      : `could not be started: ${(error as Error).message}`;
  return new Error(`Chromium (${chromiumBinary}) ${why}`, { cause: error });
}

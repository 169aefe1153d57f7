// The run's global setup (frontend/vitest.e2e.config.ts): one Chromium for every test file of
// the run, started as a Playwright browser server before the first file and closed after the
// last. The files connect to it (connectChromium in harness.ts), each with contexts of its own
// that its close removes. With a Chromium launched by each file, files side by side ran as many
// Chromiums: on two cores, three files at a time took 1 324 s over the suite, against 1 235 s
// with this one. A Chromium that ends before the run does fails the run here, and every file
// still using it fails at once (its pages and its connection close).
import { type BrowserServer, chromium } from 'playwright-core';
import type { TestProject } from 'vitest/node';
import { limits } from '../../../frontend/vitest.e2e.limits';
import { CHROMIUM_ENDPOINT, chromiumBinary, chromiumLaunchOptions, launchFault } from './chromium';

export default async function startSharedChromium(project: TestProject): Promise<() => Promise<void>> {
  let server: BrowserServer;
  try {
    server = await chromium.launchServer({ ...chromiumLaunchOptions, host: '127.0.0.1' });
  } catch (error) {
    throw launchFault(error);
  }
  const browserProcess = server.process();
  let closing = false;
  let endedEarly: string | undefined;
  const ended = new Promise<void>((done) => {
    if (browserProcess.exitCode !== null || browserProcess.signalCode !== null) done();
    else browserProcess.once('exit', () => done());
  });
  void ended.then(() => {
    if (closing) return;
    const how = browserProcess.signalCode !== null ? `signal ${browserProcess.signalCode}` : `exit code ${String(browserProcess.exitCode)}`;
    endedEarly = `the run's Chromium (${chromiumBinary}, pid ${browserProcess.pid}) ended with ${how} while the files still used it`;
    console.error(`browser tests: ${endedEarly}`);
  });
  project.provide(CHROMIUM_ENDPOINT, server.wsEndpoint());

  return async () => {
    closing = true;
    const faults: string[] = endedEarly === undefined ? [] : [endedEarly];
    const closed = server.close().then(
      () => true,
      (error: unknown) => {
        faults.push(`the run's Chromium could not be closed: ${(error as Error).message}`);
        return false;
      },
    );
    const timer = new Promise<false>((done) => setTimeout(() => done(false), limits.chromiumCloseMs).unref());
    const inTime = await Promise.race([closed, timer]);
    if (!inTime) {
      if (!faults.some((fault) => fault.includes('could not be closed'))) {
        faults.push(`the run's Chromium did not close within ${limits.chromiumCloseMs} ms and was killed`);
      }
      await server.kill();
    }
    // Its process group (renderers, GPU and network processes) goes with it.
    const waited = new Promise<false>((done) => setTimeout(() => done(false), limits.chromiumKillMs).unref());
    if (!(await Promise.race([ended.then(() => true), waited]))) {
      faults.push(`the run's Chromium (pid ${browserProcess.pid}) was still running ${limits.chromiumKillMs} ms after it was killed`);
    }
    if (faults.length > 0) throw new Error(faults.join('\n'));
  };
}

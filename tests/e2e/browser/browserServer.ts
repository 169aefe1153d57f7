// The run's global setup (frontend/vitest.e2e.config.ts): the Chromiums that every test file of
// the run uses, started as Playwright browser servers before the first file and closed after
// the last, one for every two files at a time (chromiumsFor in vitest.e2e.limits.ts). The files
// connect to their worker's one (connectChromium in harness.ts), each with contexts of its own
// that its close removes. With a Chromium launched by each file, files side by side ran as many
// Chromiums: on two cores, three files at a time took 1 324 s over the suite, against 1 235 s
// with one shared Chromium. A Chromium that ends before the run does fails the run here, and
// every file still using it fails at once (its pages and its connection close).
import { type BrowserServer, chromium } from 'playwright-core';
import type { TestProject } from 'vitest/node';
import { chromiumsFor, limits } from '../../../frontend/vitest.e2e.limits';
import { CHROMIUM_ENDPOINTS, chromiumBinary, chromiumLaunchOptions, launchFault } from './chromium';

interface Started {
  server: BrowserServer;
  /** Stops the watch on its process and returns the faults of its close, none when it closed well. */
  close(): Promise<string[]>;
}

async function startOne(): Promise<Started> {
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
    endedEarly = `a Chromium of the run (${chromiumBinary}, pid ${browserProcess.pid}) ended with ${how} while the files still used it`;
    console.error(`browser tests: ${endedEarly}`);
  });

  const close = async (): Promise<string[]> => {
    closing = true;
    const faults: string[] = endedEarly === undefined ? [] : [endedEarly];
    const closed = server.close().then(
      () => true,
      (error: unknown) => {
        faults.push(`a Chromium of the run (pid ${browserProcess.pid}) could not be closed: ${(error as Error).message}`);
        return false;
      },
    );
    const timer = new Promise<false>((done) => setTimeout(() => done(false), limits.chromiumCloseMs).unref());
    const inTime = await Promise.race([closed, timer]);
    if (!inTime) {
      if (!faults.some((fault) => fault.includes('could not be closed'))) {
        faults.push(`a Chromium of the run (pid ${browserProcess.pid}) did not close within ${limits.chromiumCloseMs} ms and was killed`);
      }
      await server.kill();
    }
    // Its process group (renderers, GPU and network processes) goes with it.
    const waited = new Promise<false>((done) => setTimeout(() => done(false), limits.chromiumKillMs).unref());
    if (!(await Promise.race([ended.then(() => true), waited]))) {
      faults.push(`a Chromium of the run (pid ${browserProcess.pid}) was still running ${limits.chromiumKillMs} ms after it was killed`);
    }
    return faults;
  };
  return { server, close };
}

async function closeAll(started: Started[]): Promise<string[]> {
  return (await Promise.all(started.map((one) => one.close()))).flat();
}

export default async function startSharedChromiums(project: TestProject): Promise<() => Promise<void>> {
  const count = chromiumsFor(project.config.maxWorkers);
  const outcomes = await Promise.allSettled(Array.from({ length: count }, () => startOne()));
  const started = outcomes.flatMap((outcome) => (outcome.status === 'fulfilled' ? [outcome.value] : []));
  const refused = outcomes.flatMap((outcome) => (outcome.status === 'rejected' ? [outcome.reason as Error] : []));
  if (refused.length > 0) {
    // Those that did start must not outlive the failed setup.
    const faults = await closeAll(started);
    throw new Error([refused[0]!.message, ...faults].join('\n'), { cause: refused[0] });
  }
  console.log(`browser tests: ${count} Chromium(s) for the run, one for every two files at a time`);
  project.provide(
    CHROMIUM_ENDPOINTS,
    started.map((one) => one.server.wsEndpoint()),
  );

  return async () => {
    const faults = await closeAll(started);
    if (faults.length > 0) throw new Error(faults.join('\n'));
  };
}

// Starts the loopback test host on a free port with a data folder of its own, and stops it
// with SIGTERM, its orderly shutdown.
import { type ChildProcess, spawn } from 'node:child_process';
import { existsSync, rmSync } from 'node:fs';
import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { setTimeout as delay } from 'node:timers/promises';
import { fileURLToPath } from 'node:url';
import { limits } from '../../../frontend/vitest.e2e.limits';

export const repoRoot = resolve(fileURLToPath(new URL('.', import.meta.url)), '../../..');

const hostBinary =
  process.env.TOLVANE_TESTHOST ?? join(repoRoot, 'build/default/src/shell/tolvane-testhost');

export interface ExitStatus {
  code: number | null;
  signal: NodeJS.Signals | null;
}

/** How a stop went. */
export interface StopReport {
  status: ExitStatus;
  /** The host had ended before the stop (it crashed or was killed by someone else). */
  endedBefore: boolean;
  /** SIGTERM was not enough within limits.hostStopMs: the host was killed. */
  killed: boolean;
  /** From SIGTERM to the exit. */
  stopMs: number;
}

export interface TestHost {
  /** "http://127.0.0.1:PORT" */
  readonly origin: string;
  /** The run's own folder, holding the host's home, data, config, cache and runtime folders. */
  readonly runDir: string;
  /** Everything the host wrote on stderr so far, for failure messages. */
  log(): string;
  /** Whether the host is still running, or how it ended, for failure messages. */
  state(): string;
  /**
   * SIGTERM, then waits for the exit (SIGKILL only past limits.hostStopMs) and removes the
   * run's folders. Called again, it reports the first stop.
   */
  stop(): Promise<StopReport>;
}

/** The message for a stop that did not end with the host's orderly exit, else undefined. */
export function stopFault(report: StopReport, host: TestHost): string | undefined {
  const { status } = report;
  let fault: string | undefined;
  if (report.endedBefore) {
    fault = `the test host had already ended before its stop: ${describeExit(status)}`;
  } else if (report.killed) {
    fault =
      `the test host did not exit within ${limits.hostStopMs} ms of SIGTERM and was killed with SIGKILL ` +
      `(the last resort; then ${describeExit(status)})`;
  } else if (status.code !== 0) {
    fault = `the test host ended ${report.stopMs} ms after SIGTERM with ${describeExit(status)}, not with 0`;
  }
  return fault === undefined ? undefined : `${fault}\n--- test host stderr ---\n${host.log()}`;
}

const describeExit = (status: ExitStatus) =>
  status.signal !== null ? `signal ${status.signal}` : `exit code ${String(status.code)}`;

function exited(child: ChildProcess): Promise<ExitStatus> {
  if (child.exitCode !== null || child.signalCode !== null) {
    return Promise.resolve({ code: child.exitCode, signal: child.signalCode });
  }
  return new Promise((done) => {
    child.once('exit', (code, signal) => done({ code, signal }));
    // A binary that could not be started emits no exit.
    child.once('error', () => {
      if (child.pid === undefined) done({ code: null, signal: null });
    });
  });
}

const STDERR_DRAIN_MS = 1_000;

// The hosts of this worker not stopped yet: killed, and their folders removed, if the worker
// leaves before it stopped them (a file whose hooks timed out). An exit handler can only act
// synchronously.
const running = new Map<ChildProcess, string>();
process.once('exit', () => {
  for (const [child, runDir] of running) {
    child.kill('SIGKILL');
    rmSync(runDir, { recursive: true, force: true });
  }
});

export async function startTestHost(): Promise<TestHost> {
  if (!existsSync(hostBinary)) {
    throw new Error(
      `No test host at ${hostBinary}: build it (cmake --build --preset default) or set TOLVANE_TESTHOST`,
    );
  }
  const runDir = await mkdtemp(join(tmpdir(), 'tolvane-e2e-'));
  const folders = {
    HOME: join(runDir, 'home'),
    XDG_DATA_HOME: join(runDir, 'data'),
    XDG_CONFIG_HOME: join(runDir, 'config'),
    XDG_CACHE_HOME: join(runDir, 'cache'),
    XDG_RUNTIME_DIR: join(runDir, 'runtime'),
  };
  for (const folder of Object.values(folders)) await mkdir(folder, { recursive: true, mode: 0o700 });

  const child = spawn(hostBinary, ['--port', '0'], {
    env: { ...process.env, ...folders },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  running.set(child, runDir);
  let stderr = '';
  child.stderr?.setEncoding('utf8').on('data', (chunk: string) => (stderr += chunk));
  // The exit may come before the last of stderr; a child that the host left behind may even
  // hold the pipe open, so its end is waited for only briefly.
  const stderrEnded = new Promise<void>((done) => child.stderr?.once('close', done) ?? done());
  const exit = exited(child);
  let ended: ExitStatus | undefined;
  void exit.then((status) => (ended = status));
  const alive = () => child.exitCode === null && child.signalCode === null && child.pid !== undefined;

  // Kills the host if it still runs, waits for its end, removes its folders; reports whether
  // it had to kill and whether the host then ended at all.
  const finish = async (): Promise<{ status: ExitStatus; killed: boolean }> => {
    let killed = false;
    let status: ExitStatus | undefined;
    if (alive()) {
      killed = true;
      child.kill('SIGKILL');
      status = await within(exit, limits.hostKillMs);
    } else {
      status = await exit;
    }
    await within(stderrEnded, STDERR_DRAIN_MS);
    await rm(runDir, { recursive: true, force: true });
    running.delete(child);
    if (status === undefined) {
      throw new Error(`the test host (pid ${child.pid}) did not end within ${limits.hostKillMs} ms of SIGKILL`);
    }
    return { status, killed };
  };

  let origin: string;
  const lines = createInterface({ input: child.stdout! });
  try {
    origin = await new Promise<string>((resolveOrigin, reject) => {
      const timer = setTimeout(
        () =>
          reject(
            new Error(
              `the test host (${hostBinary}) did not print its "listening on 127.0.0.1:PORT" line within ` +
                `${limits.hostStartMs} ms of its start`,
            ),
          ),
        limits.hostStartMs,
      );
      lines.once('line', (line) => {
        clearTimeout(timer);
        const match = /^listening on (127\.0\.0\.1:\d+)$/.exec(line);
        if (match) resolveOrigin(`http://${match[1]}`);
        else reject(new Error(`unexpected first line from the test host: ${JSON.stringify(line)}`));
      });
      child.once('error', (error) => {
        clearTimeout(timer);
        reject(new Error(`the test host (${hostBinary}) could not be started: ${error.message}`));
      });
      void exit.then((status) => {
        clearTimeout(timer);
        reject(new Error(`the test host exited before listening: ${describeExit(status)}`));
      });
    });
  } catch (error) {
    await finish().catch(() => undefined);
    throw new Error(`${(error as Error).message}\n--- test host stderr ---\n${stderr}`);
  }
  // Later output is not read; the pipe is drained so that the host never blocks on it.
  lines.close();
  child.stdout?.resume();

  let stopping: Promise<StopReport> | undefined;
  const stop = async (): Promise<StopReport> => {
    if (!alive()) {
      const { status } = await finish();
      return { status, endedBefore: true, killed: false, stopMs: 0 };
    }
    const started = Date.now();
    child.kill('SIGTERM');
    const orderly = await within(exit, limits.hostStopMs);
    const { status, killed } = await finish();
    return { status: orderly ?? status, endedBefore: false, killed, stopMs: Date.now() - started };
  };

  return {
    origin,
    runDir,
    log: () => stderr,
    state: () => (ended === undefined ? `the test host (pid ${child.pid}) is running` : `the test host has ended with ${describeExit(ended)}`),
    stop: () => (stopping ??= stop()),
  };
}

/** The promise's value, or undefined when it has not settled within `ms`. */
async function within<T>(promise: Promise<T>, ms: number): Promise<T | undefined> {
  const waited = new AbortController();
  const timeout = delay(ms, undefined, { signal: waited.signal }).catch(() => undefined);
  try {
    return await Promise.race([promise, timeout]);
  } finally {
    waited.abort();
  }
}

// Starts the loopback test host on a free port with a data folder of its own, and stops it
// with SIGTERM, its orderly shutdown.
import { type ChildProcess, spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { setTimeout as delay } from 'node:timers/promises';
import { fileURLToPath } from 'node:url';

export const repoRoot = resolve(fileURLToPath(new URL('.', import.meta.url)), '../../..');

const hostBinary =
  process.env.TOLVANE_TESTHOST ?? join(repoRoot, 'build/default/src/shell/tolvane-testhost');

const START_TIMEOUT_MS = 20_000;
const STOP_TIMEOUT_MS = 10_000;

export interface ExitStatus {
  code: number | null;
  signal: NodeJS.Signals | null;
}

export interface TestHost {
  /** "http://127.0.0.1:PORT" */
  readonly origin: string;
  /** The run's own folder, holding the host's home, data, config, cache and runtime folders. */
  readonly runDir: string;
  /** Everything the host wrote on stderr so far, for failure messages. */
  log(): string;
  /** SIGTERM, then waits for the exit (SIGKILL past 10 s) and removes the run's folders. */
  stop(): Promise<ExitStatus>;
}

function exited(child: ChildProcess): Promise<ExitStatus> {
  if (child.exitCode !== null || child.signalCode !== null) {
    return Promise.resolve({ code: child.exitCode, signal: child.signalCode });
  }
  return new Promise((done) => child.once('exit', (code, signal) => done({ code, signal })));
}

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
  let stderr = '';
  child.stderr?.setEncoding('utf8').on('data', (chunk: string) => (stderr += chunk));
  const exit = exited(child);

  const cleanUp = async () => {
    if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
    await exit;
    await rm(runDir, { recursive: true, force: true });
  };

  let origin: string;
  try {
    origin = await new Promise<string>((resolveOrigin, reject) => {
      const lines = createInterface({ input: child.stdout! });
      const timer = setTimeout(
        () => reject(new Error(`test host printed no address within ${START_TIMEOUT_MS} ms`)),
        START_TIMEOUT_MS,
      );
      lines.once('line', (line) => {
        clearTimeout(timer);
        const match = /^listening on (127\.0\.0\.1:\d+)$/.exec(line);
        if (match) resolveOrigin(`http://${match[1]}`);
        else reject(new Error(`unexpected first line from the test host: ${JSON.stringify(line)}`));
      });
      child.once('error', reject);
      void exit.then((status) => {
        clearTimeout(timer);
        reject(new Error(`test host exited before listening: ${JSON.stringify(status)}`));
      });
    });
  } catch (error) {
    await cleanUp();
    throw new Error(`${(error as Error).message}\n--- test host stderr ---\n${stderr}`);
  }

  return {
    origin,
    runDir,
    log: () => stderr,
    async stop() {
      let status: ExitStatus;
      if (child.exitCode === null && child.signalCode === null) {
        child.kill('SIGTERM');
        const waited = new AbortController();
        const timeout = delay(STOP_TIMEOUT_MS, undefined, { signal: waited.signal }).catch(() => undefined);
        status = (await Promise.race([exit, timeout])) ?? { code: null, signal: 'SIGKILL' };
        waited.abort();
      } else {
        status = await exit;
      }
      await cleanUp();
      return status;
    },
  };
}

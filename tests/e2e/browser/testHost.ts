// Starts the loopback test host on a free port with a data folder of its own, and stops it
// with SIGTERM, its orderly shutdown. A test may also kill it as a crash would and start a new
// host on the folders it left.
import { type ChildProcess, spawn } from 'node:child_process';
import { existsSync, rmSync } from 'node:fs';
import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import { request as httpRequest } from 'node:http';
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
  /** The program's data folder in the run's data home (workspace.db, auth.db). */
  readonly dataDir: string;
  /** Everything the host wrote on stderr so far, for failure messages. */
  log(): string;
  /** Whether the host is still running, or how it ended, for failure messages. */
  state(): string;
  /**
   * SIGTERM, then waits for the exit (SIGKILL only past limits.hostStopMs) and removes the
   * run's folders. Called again, it reports the first stop.
   */
  stop(): Promise<StopReport>;
  /**
   * SIGKILL, as a crash would, and waits for the end; the run's folders are kept for the next
   * host started on them (`startTestHost({ runDir })`), which removes them at its own stop. A
   * later `stop()` reports the crash and removes the folders only if no host took them over.
   * Called again, it reports the first end.
   */
  crash(): Promise<ExitStatus>;
}

export interface StartOptions {
  /** The run folder of a crashed host: the new host runs on its home, data and config. */
  runDir?: string;
  /** Runs once the run's folders exist and before the host starts, with the host's folders (for a prepared shop). */
  prepare?: (folders: Readonly<Record<string, string>>) => Promise<void>;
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

// The program's folder under the XDG data home.
const DATA_FOLDER = 'com.tolvane.app';

// The hosts of this worker not stopped yet: killed, and their folders removed, if the worker
// leaves before it stopped them (a file whose hooks timed out). The same for the folders of a
// crashed host that no host has taken over. An exit handler can only act synchronously.
const running = new Map<ChildProcess, string>();
const leftByCrash = new Set<string>();
process.once('exit', () => {
  for (const [child, runDir] of running) {
    child.kill('SIGKILL');
    rmSync(runDir, { recursive: true, force: true });
  }
  for (const runDir of leftByCrash) rmSync(runDir, { recursive: true, force: true });
});

export async function startTestHost({ runDir: reused, prepare }: StartOptions = {}): Promise<TestHost> {
  if (!existsSync(hostBinary)) {
    throw new Error(
      `No test host at ${hostBinary}: build it (cmake --build --preset default) or set TOLVANE_TESTHOST`,
    );
  }
  const notLeft = () => new Error(`${reused} is not the run folder of a crashed host that no other host has taken over`);
  if (reused !== undefined && !leftByCrash.has(reused)) throw notLeft();
  const runDir = reused ?? (await mkdtemp(join(tmpdir(), 'tolvane-e2e-')));
  const folders = {
    HOME: join(runDir, 'home'),
    XDG_DATA_HOME: join(runDir, 'data'),
    XDG_CONFIG_HOME: join(runDir, 'config'),
    XDG_CACHE_HOME: join(runDir, 'cache'),
    XDG_RUNTIME_DIR: join(runDir, 'runtime'),
  };
  for (const folder of Object.values(folders)) await mkdir(folder, { recursive: true, mode: 0o700 });
  if (prepare !== undefined) {
    try {
      await prepare(folders);
    } catch (error) {
      if (reused === undefined) await rm(runDir, { recursive: true, force: true });
      throw error;
    }
  }

  // From the spawn on, reused folders are this host's, removed at its stop.
  if (reused !== undefined && !leftByCrash.delete(reused)) throw notLeft();
  // PINs stored at bcrypt's cheapest cost: a host's first start and every login would
  // otherwise spend about 0.3 s each hashing.
  const child = spawn(hostBinary, ['--port', '0', '--pin-cost', '4'], {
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

  // Kills the host if it still runs, waits for its end, removes its folders (or keeps them for
  // the next host after a crash); reports whether it had to kill and whether the host then
  // ended at all.
  const finish = async (keepFolders = false): Promise<{ status: ExitStatus; killed: boolean }> => {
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
    if (keepFolders && status !== undefined) leftByCrash.add(runDir);
    else await rm(runDir, { recursive: true, force: true });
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

  let crashing: Promise<ExitStatus> | undefined;
  const crash = async (): Promise<ExitStatus> => {
    if (stopping !== undefined) throw new Error('the test host was stopped before its crash');
    return (await finish(true)).status;
  };

  let stopping: Promise<StopReport> | undefined;
  const stop = async (): Promise<StopReport> => {
    if (crashing !== undefined) {
      const status = await crashing;
      // The folders are still there for a next host that was never started.
      if (leftByCrash.delete(runDir)) await rm(runDir, { recursive: true, force: true });
      return { status, endedBefore: true, killed: false, stopMs: 0 };
    }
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
    dataDir: join(folders.XDG_DATA_HOME, DATA_FOLDER),
    log: () => stderr,
    state: () => (ended === undefined ? `the test host (pid ${child.pid}) is running` : `the test host has ended with ${describeExit(ended)}`),
    stop: () => (stopping ??= stop()),
    crash: () => (crashing ??= crash()),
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

/** A reply as it came over the wire. */
export interface HttpReply {
  status: number;
  headers: Record<string, string | string[] | undefined>;
  text: string;
}

export interface HttpExchange {
  method?: string;
  headers?: Record<string, string>;
  body?: string;
  /** Told the local port of the connection once it is open. */
  connected?: (localPort: number) => void;
  /** Told once the whole request has been handed to the system. */
  written?: () => void;
}

/**
 * One request on a connection of its own (closed after the reply), nothing added to it: no
 * Origin, no Accept-Encoding. Fails only when no reply arrives.
 */
export function httpExchange(url: string, { method = 'GET', headers = {}, body, connected, written }: HttpExchange = {}): Promise<HttpReply> {
  return new Promise((resolveReply, reject) => {
    const target = new URL(url);
    const sent = httpRequest(
      {
        host: target.hostname,
        port: target.port,
        path: `${target.pathname}${target.search}`,
        method,
        agent: false,
        headers: {
          Connection: 'close',
          ...(body === undefined ? {} : { 'Content-Length': String(Buffer.byteLength(body)) }),
          ...headers,
        },
      },
      (reply) => {
        let text = '';
        reply.setEncoding('utf8');
        reply.on('data', (chunk: string) => (text += chunk));
        reply.on('end', () => resolveReply({ status: reply.statusCode ?? 0, headers: reply.headers, text }));
        reply.on('error', reject);
      },
    );
    sent.on('error', (error) => reject(new Error(`${method} ${url}: ${error.message}`, { cause: error })));
    if (connected !== undefined) {
      sent.on('socket', (socket) => {
        if (socket.localPort !== undefined) connected(socket.localPort);
        else socket.once('connect', () => connected(socket.localPort!));
      });
    }
    if (written !== undefined) sent.once('finish', written);
    sent.end(body);
  });
}

export type CommandOutcome = { ok: true; value: unknown } | { ok: false; error: unknown; status: number };

/**
 * Calls a command of the host from node, as a page of the window `window` does through its
 * bridge (POST /ipc/<cmd> with the JSON argument object): the host answers 200 with the
 * result, 400 with the failure, both as JSON.
 */
export async function invokeCommand(
  host: TestHost,
  cmd: string,
  args: Record<string, unknown> = {},
  window = 'dashboard',
): Promise<CommandOutcome> {
  const reply = await httpExchange(`${host.origin}/ipc/${encodeURIComponent(cmd)}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', 'X-Tolvane-Window': window },
    body: JSON.stringify(args),
  });
  let parsed: unknown;
  try {
    parsed = JSON.parse(reply.text);
  } catch {
    throw new Error(`${cmd}: the host answered ${reply.status} with a body that is not JSON: ${JSON.stringify(reply.text)}`);
  }
  if (reply.status === 200) return { ok: true, value: parsed };
  return { ok: false, error: parsed, status: reply.status };
}

export type DialogKind = 'open' | 'save';

/**
 * Gives the host the answer of the next open or save dialog that a page shows: a path (a
 * file, or a folder for a folder dialog), several paths (open only) or null (cancelled).
 * Each dialog takes the oldest answer of its kind; a dialog with none left answers null.
 */
export async function answerNextDialog(host: TestHost, kind: DialogKind, answer: string | string[] | null): Promise<void> {
  const reply = await httpExchange(`${host.origin}/dialog-answers/${kind}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(answer),
  });
  if (reply.status !== 200) throw new Error(`the host refused the ${kind} dialog's answer (${reply.status}): ${reply.text}`);
}

/** How many answers given with answerNextDialog no dialog has taken yet, by kind. */
export async function dialogAnswersWaiting(host: TestHost): Promise<Record<DialogKind, number>> {
  const reply = await httpExchange(`${host.origin}/dialog-answers`);
  if (reply.status !== 200) throw new Error(`the host did not tell its waiting dialog answers (${reply.status}): ${reply.text}`);
  return JSON.parse(reply.text) as Record<DialogKind, number>;
}

/** Stops the host and fails, with its stderr, when it did not end in order. */
export async function stopHostChecked(host: TestHost): Promise<void> {
  const fault = stopFault(await host.stop(), host);
  if (fault !== undefined) throw new Error(fault);
}

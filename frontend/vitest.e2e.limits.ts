// How many browser-test files (tests/e2e/browser) run at once, and how long they wait for
// anything. Read by vitest.e2e.config.ts (the worker count, the test, hook and poll timeouts) and
// by the harness (Playwright's waits, the host's start and stop, Chromium's launch and close).
import { readFileSync } from 'node:fs';
import { availableParallelism, totalmem } from 'node:os';

/**
 * The waits of the suite. They are sized for a two-core machine that is busy with other work
 * as well, and bounded, so that a hung test fails within minutes instead of holding the run.
 * Every wait of a test (a Playwright wait, a poll) ends well before the test's own time does,
 * so a test that fails by waiting fails with the name of what it waited for.
 */
export const limits = {
  /** One test. */
  testMs: 120_000,
  /** One hook: beforeAll starts a host and a Chromium and opens pages; afterAll stops them. */
  hookMs: 180_000,
  /** One expect.poll. */
  pollMs: 30_000,
  pollIntervalMs: 100,
  /** One Playwright wait: a navigation, an action, a selector, a page function. */
  waitMs: 60_000,
  /** From the host's start to its "listening on" line. */
  hostStartMs: 60_000,
  /** From SIGTERM to the host's orderly exit; past it the host is killed. */
  hostStopMs: 30_000,
  /** From SIGKILL to the exit that it forces. */
  hostKillMs: 10_000,
  chromiumLaunchMs: 60_000,
  chromiumCloseMs: 30_000,
  /** From the kill of the run's Chromium to the end of its process. */
  chromiumKillMs: 10_000,
} as const;

/** The environment variable that sets the number of files at a time. */
export const WORKERS_VARIABLE = 'TOLVANE_E2E_WORKERS';

// What one test file keeps busy: a test host, its worker, and its pages in the run's one
// Chromium (browser, renderer, GPU and network processes). A file alone keeps a two-core machine
// only about 70 % busy (its waits for replies and frames), but two files at a time already keep
// both cores 98 % busy, and three give no more: measured over the whole suite on two cores,
// 1 419 s with one file at a time, 1 233 s with two, 1 235 s with three, while each test takes
// longer with every file added. So a file is given one core. At its peak a file's worker, host
// and pages take about 0.4 GiB beside the run's Chromium (proportional set size, measured over
// the whole suite); a file is given 1 GiB.
const CORES_PER_FILE = 1;
const MEMORY_PER_FILE = 2 ** 30;

/** The machine as the suite sees it. */
export interface Machine {
  /** The cores this process may run on: its affinity mask, lowered by a CPU quota. */
  cores: number;
  /** The memory it may use: the machine's, lowered by a memory limit of its control group. */
  memory: number;
}

export interface WorkerChoice {
  workers: number;
  /** Why, in one line for the run's log. */
  reason: string;
}

/** The number of test files at a time: the variable's, else from the machine. */
export function chooseWorkers(machine: Machine, override: string | undefined): WorkerChoice {
  if (override !== undefined && override !== '') {
    if (!/^\d+$/.test(override.trim()) || Number(override) < 1) {
      throw new Error(`${WORKERS_VARIABLE} must be a whole number of test files at a time, 1 or more; it is ${JSON.stringify(override)}`);
    }
    return { workers: Number(override), reason: `${WORKERS_VARIABLE}=${override.trim()}` };
  }
  const byCores = Math.max(1, Math.floor(machine.cores / CORES_PER_FILE));
  const byMemory = Math.max(1, Math.floor(machine.memory / MEMORY_PER_FILE));
  const workers = Math.min(byCores, byMemory);
  const gib = (machine.memory / 2 ** 30).toFixed(1);
  const bound =
    byMemory < byCores
      ? `one per ${MEMORY_PER_FILE / 2 ** 30} GiB of the ${gib} GiB of memory`
      : `one per core of the ${machine.cores} core(s)`;
  return { workers, reason: `${bound}; ${WORKERS_VARIABLE} overrides` };
}

// The files at a time that share one Chromium. A Chromium's browser process runs one main
// thread for all of its pages, and its GPU process composites them all: with eight files at a
// time in one Chromium on eight cores, the browser process stayed at one core and the GPU
// process near it for the whole run, and the files, waiting on it, kept only 2.5 of the eight
// cores busy (394 s). Two files at a time on two cores still share one, as measured above.
const FILES_PER_CHROMIUM = 2;

/** The number of Chromiums a run starts for `workers` files at a time, at least one. */
export function chromiumsFor(workers: number): number {
  return Math.max(1, Math.ceil(workers / FILES_PER_CHROMIUM));
}

/**
 * The Chromium that the file running in worker `poolId` (1 to the files at a time, as Vitest
 * numbers its workers) uses among `count`: the workers share them in turn, so that files side
 * by side spread over them evenly.
 */
export function chromiumOfWorker(poolId: number, count: number): number {
  return (Math.max(1, poolId) - 1) % count;
}

/** The cores and memory this process may use. */
export function thisMachine(): Machine {
  const quota = cpuQuota();
  const cores = quota === undefined ? availableParallelism() : Math.min(availableParallelism(), Math.max(1, Math.floor(quota)));
  // 0 or undefined: no limit known.
  const constrained = process.constrainedMemory?.() ?? 0;
  const memory = constrained > 0 ? Math.min(totalmem(), constrained) : totalmem();
  return { cores, memory };
}

// The CPU quota of this process's control group in cores (a container's --cpus), undefined
// without one. availableParallelism() follows the affinity mask (taskset) but not a quota.
function cpuQuota(): number | undefined {
  const read = (path: string): string | undefined => {
    try {
      return readFileSync(path, 'utf8').trim();
    } catch {
      return undefined;
    }
  };
  let lowest: number | undefined;
  const consider = (quota: number, period: number) => {
    if (quota > 0 && period > 0) lowest = Math.min(lowest ?? Infinity, quota / period);
  };
  // cgroup v2: "max 100000" or "200000 100000" in cpu.max, on the group and its parents.
  const unified = /^0::(\/.*)$/m.exec(read('/proc/self/cgroup') ?? '')?.[1];
  if (unified !== undefined) {
    for (let group = unified; ; group = group.slice(0, group.lastIndexOf('/')) || '/') {
      const [quota, period] = (read(`/sys/fs/cgroup${group === '/' ? '' : group}/cpu.max`) ?? '').split(' ');
      if (quota !== undefined && quota !== 'max' && period !== undefined) consider(Number(quota), Number(period));
      if (group === '/') break;
    }
  }
  // cgroup v1: cpu.cfs_quota_us is -1 without a quota.
  for (const folder of ['/sys/fs/cgroup/cpu', '/sys/fs/cgroup/cpu,cpuacct']) {
    const quota = read(`${folder}/cpu.cfs_quota_us`);
    const period = read(`${folder}/cpu.cfs_period_us`);
    if (quota !== undefined && period !== undefined) consider(Number(quota), Number(period));
  }
  return lowest;
}

import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';
import { chooseWorkers, limits, thisMachine, WORKERS_VARIABLE } from './vitest.e2e.limits.ts';

const fromHere = (path: string) => fileURLToPath(new URL(path, import.meta.url));

// Each test file runs its own test host and Chromium, so the files at a time are bounded by
// what the machine can feed (see vitest.e2e.limits.ts and tests/e2e/browser/README.md).
const files = chooseWorkers(thisMachine(), process.env[WORKERS_VARIABLE]);
console.log(`browser tests: at most ${files.workers} file(s) at a time (${files.reason})`);

// The browser tests live in tests/e2e/browser, outside this package, and use the packages
// installed here (`npm ci` in frontend/). Node would look for them from the tests' own folder
// and miss them, so playwright-core is aliased to this package's copy; tsconfig.node.json maps
// it the same way for the type check. They drive /usr/bin/chromium against the loopback test
// host ($TOLVANE_TESTHOST, else build/default/src/shell/tolvane-testhost).
export default defineConfig({
  resolve: {
    alias: { 'playwright-core': fromHere('./node_modules/playwright-core/index.mjs') },
  },
  test: {
    dir: fromHere('../tests/e2e/browser'),
    include: ['**/*.test.ts'],
    environment: 'node',
    maxWorkers: files.workers,
    testTimeout: limits.testMs,
    hookTimeout: limits.hookMs,
    // One Chromium for every two files at a time; each file connects to its worker's one
    // (tests/e2e/browser/browserServer.ts).
    globalSetup: [fromHere('../tests/e2e/browser/browserServer.ts')],
    // A file drives real processes (a test host, Chromium, a second station) on a machine that
    // may be busy with other work: a failed test runs once more, and the run's log names it
    // among the flaky ones, with the error of its first try (flakyReport.ts), when the second
    // try passes. A test that fails twice fails the suite.
    retry: 1,
    reporters: ['default', fromHere('../tests/e2e/browser/flakyReport.ts')],
    expect: { poll: { timeout: limits.pollMs, interval: limits.pollIntervalMs } },
  },
});

import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

const fromHere = (path: string) => fileURLToPath(new URL(path, import.meta.url));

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
    testTimeout: 30_000,
    hookTimeout: 60_000,
  },
});

import { availableParallelism } from 'node:os';
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

import { dashboardBootScript } from './src/dashboard/bootScriptPlugin.ts';
import { lazyLibraryGroup, pagesSharedGroup } from './src/output/libraryChunks.ts';

const root = fileURLToPath(new URL('.', import.meta.url));

// Two pages at the root of the output, their scripts and styles under /assets/ with
// content-hash names. The base stays "/": the shell answers every unknown address on its
// origin with index.html, so asset addresses must not depend on the page's own path.
// The C++ build passes `--outDir <dir> --emptyOutDir`; a plain build writes dist/.
export default defineConfig(({ command }) => ({
  base: '/',
  // The dashboard page's boot reporter, inlined ahead of its module script.
  plugins: [dashboardBootScript()],
  // The C++ build runs the production build when front-end files change; keep it to warnings.
  logLevel: command === 'build' ? 'warn' : 'info',
  build: {
    outDir: 'dist',
    rolldownOptions: {
      // Packages marked for server frameworks carry "use client" lines that mean nothing
      // in a bundle; they would only fill every build with warnings.
      onwarn(warning, warn) {
        if (warning.code === 'MODULE_LEVEL_DIRECTIVE' && warning.id?.includes('node_modules')) return;
        warn(warning);
      },
      input: {
        main: resolve(root, 'index.html'),
        dashboard: resolve(root, 'dashboard.html'),
      },
      // What both pages load at boot (React, the bridge, shared widgets and styles) goes into
      // one "shared" script and style sheet, preloaded by both pages. The heavy libraries go
      // first, each into a chunk of its own that a page fetches on first use,
      // "lib-<library>-<hash>.js" (src/output/libraryChunks.ts names them).
      output: {
        codeSplitting: { groups: [lazyLibraryGroup(), pagesSharedGroup()] },
      },
    },
  },
  test: {
    environment: 'jsdom',
    include: ['src/**/*.test.{ts,tsx}'],
    setupFiles: ['src/testSetup.ts'],
    restoreMocks: true,
    // One test file per core this process may use (a CPU affinity mask counts): the runner's
    // own default leaves one core idle, half the machine on two cores.
    maxWorkers: availableParallelism(),
    // Files run in worker threads rather than child processes: each file still gets its own
    // module graph and DOM, and the suite takes about a sixth less time on two cores.
    pool: 'threads',
    // The first test of a file also pays for loading its modules, a few seconds for the
    // dashboard's on a busy two-core machine: a limit for hung tests, not a speed target.
    testTimeout: 30_000,
    hookTimeout: 30_000,
  },
}));

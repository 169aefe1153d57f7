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
    // own default leaves one core idle, half the machine on two cores. A third file at a time
    // on two cores gained nothing measurable and held 0.7 GB more.
    maxWorkers: availableParallelism(),
    // Each file runs in a vm context of its own inside a worker thread: its own module graph,
    // globals and DOM, as in plain worker threads, but jsdom itself is loaded once per worker
    // rather than once per file (about 1.4 s a file in a fresh thread). On two cores the suite
    // takes 2 to 2½ min and about 4 min of CPU, against 5 to 5½ min and 10 min in threads.
    // Two things a context of its own changes, and how the tests allow for them:
    // - CommonJS packages run through the runner's own loader, which on Node 20 follows a
    //   package's "module-sync" export to an ES module file and cannot run it. recharts'
    //   CommonJS build requires @reduxjs/toolkit that way, so recharts and what it requires
    //   are bundled into one ES module first (`deps.optimizer`, cached in node_modules/.vite);
    //   exceljs's Node build reaches such packages through its zip reader, so the tests load
    //   its browser build, the file the page's bundle takes.
    // - jsdom stamps events from the clock of the realm it was loaded in, which the fake
    //   timers do not reach: the scanner tests stamp their key presses from the page's clock
    //   (src/components/keyPressTesting.ts).
    pool: 'vmThreads',
    deps: { optimizer: { client: { enabled: true, include: ['recharts'] } } },
    alias: [{ find: /^exceljs$/, replacement: 'exceljs/dist/exceljs.min.js' }],
    // A worker's heap grows with the files it has run; a worker that ends a file with more
    // than this in use is replaced by a fresh one.
    // The runner's default (its share of the machine's memory) let the suite reach 2.8 GB;
    // this limit holds it near 1.8 GB at no measurable cost; 512 MB held 1.3 GB but cost a tenth.
    vmMemoryLimit: '768MB',
    // The first test of a file also pays for loading its modules, a few seconds for the
    // dashboard's on a busy two-core machine: a limit for hung tests, not a speed target.
    testTimeout: 30_000,
    hookTimeout: 30_000,
  },
}));

// @vitest-environment node
import { describe, expect, it } from 'vitest';

import {
  type LazyLibrary,
  lazyLibraryGroup,
  lazyLibraryOfScript,
  libraryOfModule,
  type ModuleGraph,
  pagesSharedGroup,
  startPageImports,
} from './libraryChunks';

const nm = '/work/main/frontend/node_modules';

// A small build: who imports whom (static imports; dynamic ones marked with "dyn:").
const imports: Record<string, string[]> = {
  '/work/main/frontend/src/output/lazyLibraries.ts': [`dyn:${nm}/jspdf/dist/jspdf.es.min.js`, `dyn:${nm}/exceljs/dist/exceljs.min.js`],
  '/work/main/frontend/src/output/pdf.ts': ['\0vite/preload-helper.js', `${nm}/tiny-invariant/dist/index.js`],
  '/work/main/frontend/src/screens/labels.ts': [`${nm}/jspdf-autotable/dist/index.js`],
  [`${nm}/jspdf/dist/jspdf.es.min.js`]: [
    `${nm}/fflate/esm/browser.js`,
    `${nm}/fast-png/lib/index.js`,
    `${nm}/@babel/runtime/helpers/esm/typeof.js`,
    `${nm}/tiny-invariant/dist/index.js`,
    '\0vite/preload-helper.js',
    `dyn:${nm}/canvg/lib/index.es.js`,
  ],
  [`${nm}/fast-png/lib/index.js`]: [`${nm}/iobuffer/lib/IOBuffer.js`, `${nm}/pako/dist/pako.esm.mjs`],
  [`${nm}/pako/dist/pako.esm.mjs`]: [`${nm}/iobuffer/lib/IOBuffer.js`],
  [`${nm}/iobuffer/lib/IOBuffer.js`]: [`${nm}/pako/dist/pako.esm.mjs`],
  [`${nm}/canvg/lib/index.es.js`]: [`${nm}/@babel/runtime/helpers/esm/typeof.js`, `${nm}/svg-pathdata/lib/SVGPathData.module.js`],
  [`${nm}/exceljs/dist/exceljs.min.js`]: [`${nm}/exceljs/node_modules/uuid/dist/esm-browser/v4.js`],
  'C:\\shop\\frontend\\src\\badge.ts': ['C:\\shop\\frontend\\node_modules\\qrcode\\lib\\browser.js'],
  'C:\\shop\\frontend\\node_modules\\qrcode\\lib\\browser.js': ['C:\\shop\\frontend\\node_modules\\dijkstrajs\\dijkstra.js'],
};

const graph: ModuleGraph = {
  getModuleInfo(id) {
    const importers: string[] = [];
    const dynamicImporters: string[] = [];
    for (const [importer, targets] of Object.entries(imports)) {
      if (targets.includes(id)) importers.push(importer);
      if (targets.includes(`dyn:${id}`)) dynamicImporters.push(importer);
    }
    return { importers, dynamicImporters };
  },
};

describe('libraryOfModule', () => {
  it.each<[string, string, LazyLibrary | null]>([
    ['a module of a library', `${nm}/jspdf/dist/jspdf.es.min.js`, 'jspdf'],
    ['a package only a library imports', `${nm}/fflate/esm/browser.js`, 'jspdf'],
    ['a package further down, in an import cycle', `${nm}/iobuffer/lib/IOBuffer.js`, 'jspdf'],
    ['a package that two libraries import: the first of the list', `${nm}/@babel/runtime/helpers/esm/typeof.js`, 'jspdf'],
    ['a package that only a library loaded by a library imports', `${nm}/svg-pathdata/lib/SVGPathData.module.js`, 'canvg'],
    ['a copy nested in a library', `${nm}/exceljs/node_modules/uuid/dist/esm-browser/v4.js`, 'exceljs'],
    ['a library in a Windows path', 'C:\\shop\\frontend\\node_modules\\qrcode\\lib\\browser.js', 'qrcode'],
    ['a package under a library, Windows path', 'C:\\shop\\frontend\\node_modules\\dijkstrajs\\dijkstra.js', 'qrcode'],
    ['a package that our code imports too', `${nm}/tiny-invariant/dist/index.js`, null],
    ["the bundler's preload helper", '\0vite/preload-helper.js', null],
    ['a module of our own', '/work/main/frontend/src/output/pdf.ts', null],
    ['a package named like a library', `${nm}/jspdf-autotable/dist/index.js`, null],
    ['a module nothing imports', `${nm}/left-over/index.js`, null],
  ])('%s', (_what, id, library) => {
    expect(libraryOfModule(id, graph)).toBe(library);
  });

  it('names the chunk of each library "lib-<library>" and leaves every other module alone', () => {
    const group = lazyLibraryGroup();
    expect(group.name(`${nm}/fast-png/lib/index.js`, graph)).toBe('lib-jspdf');
    expect(group.name('C:\\shop\\frontend\\node_modules\\qrcode\\lib\\browser.js', graph)).toBe('lib-qrcode');
    expect(group.name('/work/main/frontend/src/output/lazyLibraries.ts', graph)).toBeNull();
  });
});

describe('lazyLibraryOfScript', () => {
  it.each<[string, LazyLibrary | null]>([
    ['http://127.0.0.1:4000/assets/lib-exceljs-4QlNyzQR.js', 'exceljs'],
    ['http://127.0.0.1:4000/assets/lib-jspdf-pX7K_O2A.js', 'jspdf'],
    ['http://127.0.0.1:4000/assets/lib-html2canvas-a-b_c.js?v=2', 'html2canvas'],
    ['http://127.0.0.1:4000/e2e/assets/lib-qrcode-Zz9.js', 'qrcode'],
    ['http://127.0.0.1:4000/assets/lib-unknown-4QlNyzQR.js', null],
    ['http://127.0.0.1:4000/assets/lib-exceljs-4QlNyzQR.css', null],
    ['http://127.0.0.1:4000/assets/dashboard-RlEdeXy8.js', null],
    ['http://127.0.0.1:4000/assets/shared-lib-jspdf.js', null],
    ['not an address', null],
  ])('%s → %s', (address, library) => {
    expect(lazyLibraryOfScript(address)).toBe(library);
  });
});

describe('startPageImports', () => {
  const src = '/work/main/frontend/src';
  const pages: Record<string, string[]> = {
    [`${src}/start/main.tsx`]: [`${src}/start/StartPage.tsx`, `${nm}/react-dom/client.js`],
    [`${src}/start/StartPage.tsx`]: [`${src}/commands/index.ts`],
    [`${src}/dashboard/main.tsx`]: [`${src}/frame/AppShell.tsx`, `${nm}/react-dom/client.js`],
    [`${src}/frame/AppShell.tsx`]: [
      `${src}/commands/index.ts`,
      `${src}/i18n/index.ts`,
      `dyn:${src}/screens/cash/index.ts`,
    ],
    [`${src}/screens/cash/index.ts`]: [`${src}/i18n/index.ts`, `dyn:${src}/start/StartPage.tsx`],
  };
  const pageGraph: ModuleGraph = {
    getModuleInfo(id) {
      const importing = (target: string) =>
        Object.entries(pages)
          .filter(([, targets]) => targets.includes(target))
          .map(([importer]) => importer);
      return { importers: importing(id), dynamicImporters: importing(`dyn:${id}`) };
    },
  };

  it.each([
    ['a package both pages import', `${nm}/react-dom/client.js`, true],
    ['a module the start page reaches through another', `${src}/commands/index.ts`, true],
    ['a module only the dashboard and its screens import', `${src}/i18n/index.ts`, false],
    ["a screen's module, imported dynamically", `${src}/screens/cash/index.ts`, false],
    ['the dashboard page itself', `${src}/dashboard/main.tsx`, false],
  ])('%s: %s', (_what, id, expected) => {
    expect(startPageImports(id, pageGraph)).toBe(expected);
    expect(pagesSharedGroup().name(id, pageGraph)).toBe(expected ? 'shared' : null);
  });
});

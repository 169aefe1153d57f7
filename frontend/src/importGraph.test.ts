// @vitest-environment node
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { cycleText, importCycles, importGraph, importSpecifiers, isSourceFile, resolveImport } from './importGraph';

const sourceRoot = fileURLToPath(new URL('.', import.meta.url));

function sourceFiles(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return sourceFiles(path);
    return isSourceFile(entry.name) ? [path] : [];
  });
}

const realTree = new Map(
  sourceFiles(sourceRoot).map((path) => [relative(sourceRoot, path).split(sep).join('/'), readFileSync(path, 'utf8')]),
);

const tree = (files: Record<string, string>) => new Map(Object.entries(files));

describe('the import lines of a file', () => {
  it('reads every form of import and re-export, in order, and none in a comment', () => {
    const text = [
      "import { a, type B } from './a';",
      "import type { C } from '../c';",
      'import {',
      '  d,',
      '  e,',
      "} from './d';",
      "import './side.css';",
      "import * as f from './f';",
      "import g from 'react';",
      "export { h } from './h';",
      "export type * from './i';",
      "export * as j from './j';",
      "// import { k } from './k';",
      "/* import { l } from './l'; */",
      "const m = await import('./m');",
      "export const n = 'not an import';",
    ].join('\n');
    expect(importSpecifiers(text)).toEqual([
      './a',
      '../c',
      './d',
      './side.css',
      './f',
      'react',
      './h',
      './i',
      './j',
      './m',
    ]);
  });

  it.each([
    ['a file beside it', 'frame/AppShell.tsx', './sectionExport', 'frame/sectionExport.ts'],
    ['a component in the parent folder', 'frame/AppShell.tsx', '../components/Field', 'components/Field.tsx'],
    ['a folder through its index', 'frame/sectionRegistry.tsx', '../screens/repairs', 'screens/repairs/index.ts'],
    ['a path written with its extension', 'main.tsx', './frame/sectionExport.ts', 'frame/sectionExport.ts'],
    ['a package', 'frame/AppShell.tsx', 'react', null],
    ['a style sheet', 'frame/AppShell.tsx', './AppShell.css', null],
    ['a file that does not exist', 'frame/AppShell.tsx', './gone', null],
    ['a path above the source root', 'main.tsx', '../vite.config', null],
  ])('resolves %s', (_label, from, specifier, expected) => {
    const files = new Set([
      'frame/AppShell.tsx',
      'frame/sectionExport.ts',
      'frame/sectionRegistry.tsx',
      'components/Field.tsx',
      'screens/repairs/index.ts',
      'main.tsx',
    ]);
    expect(resolveImport(from, specifier, files)).toBe(expected);
  });
});

describe('the cycles of a graph', () => {
  // The loop the repairs export once closed: the repairs screen's hook imported the frame's
  // export, which read the section registry, which imports the repairs screen.
  const oldRepairsLoop = tree({
    'frame/sectionExport.ts': "import { sectionEntry } from './sectionRegistry';",
    'frame/sectionRegistry.tsx': "import { RepairsScreen } from '../screens/repairs';",
    'frame/AppShell.tsx': "import { exportActiveSection } from './sectionExport';",
    'screens/repairs/index.ts': "export { RepairsScreen } from './RepairsScreen';",
    'screens/repairs/RepairsScreen.tsx': "import { useRepairsScreen } from './useRepairsScreen';",
    'screens/repairs/useRepairsScreen.ts': "import { exportRepairList } from '../../frame/sectionExport';",
  });

  it('names the files around the cycle, from the first in path order', () => {
    expect(importCycles(importGraph(oldRepairsLoop)).map(cycleText)).toEqual([
      'frame/sectionExport.ts -> frame/sectionRegistry.tsx -> screens/repairs/index.ts -> ' +
        'screens/repairs/RepairsScreen.tsx -> screens/repairs/useRepairsScreen.ts -> frame/sectionExport.ts',
    ]);
  });

  it('finds none once the screen takes its export from its own folder', () => {
    const fixed = new Map(oldRepairsLoop);
    fixed.set('screens/repairs/useRepairsScreen.ts', "import { exportRepairList } from './repairsExport';");
    fixed.set('screens/repairs/repairsExport.ts', "import { exportFileName } from '../../output';");
    expect(importCycles(importGraph(fixed))).toEqual([]);
  });

  it.each([
    ['a file that imports itself', { 'a.ts': "import './a';" }, ['a.ts -> a.ts']],
    ['a type-only loop of two', { 'a.ts': "import type { B } from './b';", 'b.ts': "export type { A } from './a';" }, ['a.ts -> b.ts -> a.ts']],
    [
      'two separate loops, each named once',
      {
        'x/a.ts': "import './b';",
        'x/b.ts': "import './a';",
        'y/c.ts': "import './d';",
        'y/d.ts': "import './e';",
        'y/e.ts': "import './c';\nimport './d';",
      },
      ['x/a.ts -> x/b.ts -> x/a.ts', 'y/c.ts -> y/d.ts -> y/e.ts -> y/c.ts'],
    ],
    ['a diamond, which is no loop', { 'a.ts': "import './b';\nimport './c';", 'b.ts': "import './d';", 'c.ts': "import './d';", 'd.ts': '' }, []],
    ['a shortcut taken over the long way round', { 'a.ts': "import './b';\nimport './c';", 'b.ts': "import './c';", 'c.ts': "import './a';" }, ['a.ts -> c.ts -> a.ts']],
  ])('%s', (_label, files, expected) => {
    expect(importCycles(importGraph(tree(files))).map(cycleText)).toEqual(expected);
  });
});

describe('the front end', () => {
  it('reads the real tree: the frame imports the section registry, which imports the screens', () => {
    const graph = importGraph(realTree);
    expect(graph.get('frame/AppShell.tsx')).toContain('frame/sectionRegistry.tsx');
    expect(graph.get('frame/sectionRegistry.tsx')).toContain('screens/repairs/index.ts');
  });

  it('has no import cycle', () => {
    expect(importCycles(importGraph(realTree)).map(cycleText)).toEqual([]);
  });
});

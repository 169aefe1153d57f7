// @vitest-environment node
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { cssDeclarations, literalColours, usedTokens } from './cssScan';

const sourceRoot = fileURLToPath(new URL('..', import.meta.url));

function cssFiles(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return cssFiles(path);
    return entry.name.endsWith('.css') ? [path] : [];
  });
}

// The dashboard page's sheets: everything but the start page, which keeps its own palette.
const sheets = cssFiles(sourceRoot)
  .map((path) => [relative(sourceRoot, path), readFileSync(path, 'utf8')] as const)
  .filter(([name]) => !name.startsWith('start/'));

describe('the scan of a sheet', () => {
  it.each([
    ['a hexadecimal colour', '.a { color: #fff; }', ['color: #fff']],
    ['an eight-digit colour in a border', '.a { border: 1px solid #3341558c; }', ['border: 1px solid #3341558c']],
    ['an rgba colour in a gradient', '.a { background: linear-gradient(#000 0%, rgba(0, 0, 0, 0.5) 100%); }',
      ['background: linear-gradient(#000 0%, rgba(0, 0, 0, 0.5) 100%)']],
    ['a named colour', '.a { background: white; }', ['background: white']],
    ['an hsl colour', '.a { outline-color: hsl(0 0% 0%); }', ['outline-color: hsl(0 0% 0%)']],
    ['a colour in a custom property', ':root { --a: #fff; --b: rgba(0, 0, 0, 0.1); }', []],
    ['tokens and keywords', '.a { color: var(--a); background: transparent; border-color: currentcolor; }', []],
    ['a property whose name holds a colour word', '.a { white-space: nowrap; }', []],
    ['a colour inside a comment', '/* #fff and white */ .a { color: var(--a); }', []],
    ['an id selector', '#root { min-height: 100vh; }', []],
  ])('finds %s', (_, css, expected) => {
    expect(literalColours(css)).toEqual(expected);
  });

  it('lists the tokens a sheet reads and the ones it defines', () => {
    const css = ':root { --a: #fff; --b: var(--a); } .x { color: var(--b); background: var(--c, #000); }';
    expect(usedTokens(css)).toEqual([
      { name: '--a', fallback: false },
      { name: '--b', fallback: false },
      { name: '--c', fallback: true },
    ]);
    expect(cssDeclarations(css).filter(([property]) => property.startsWith('--')).map(([p]) => p)).toEqual(['--a', '--b']);
  });
});

describe('the colours of the dashboard', () => {
  it('scans the frame, the shared widgets and the home section', () => {
    const names = sheets.map(([name]) => name);
    expect(names).toEqual(
      expect.arrayContaining([
        'components/components.css',
        'frame/AppShell.css',
        'screens/home/home.css',
        'shared/BrandMark.css',
        'styles/base.css',
        'theme/dashboardTheme.css',
      ]),
    );
  });

  it.each(sheets)('names roles, never colours, in %s', (_, css) => {
    expect(literalColours(css)).toEqual([]);
  });

  it('defines every token that a sheet reads without a fallback', () => {
    const defined = new Set(
      sheets.flatMap(([, css]) => cssDeclarations(css).map(([property]) => property).filter((p) => p.startsWith('--'))),
    );
    const missing = sheets.flatMap(([name, css]) =>
      usedTokens(css)
        .filter((token) => !token.fallback && !defined.has(token.name))
        .map((token) => `${name}: ${token.name}`),
    );
    expect(missing).toEqual([]);
  });
});

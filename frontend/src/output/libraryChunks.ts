// The heavy libraries that no page loads at boot, and the names of their chunks. The build
// gives each library (with what it alone imports) a script of its own,
// "assets/lib-<library>-<hash>.js", whatever imports it and however; the pages reach them
// only through the loaders of lazyLibraries.ts. The browser tests match a page's requests
// against these names: a static import of one of them from a page's code makes that page
// fetch its chunk at boot, and fails them. No `window`, no package import: vite.config.ts and
// the node-side tests read this file too.

/**
 * The spreadsheet writer, the PDF writer and its optional parts (the HTML sanitiser and
 * the SVG renderer, which it imports itself when a document needs them), the page
 * renderer, the barcode and the QR code makers.
 */
export const LAZY_LIBRARIES = ['exceljs', 'jspdf', 'dompurify', 'canvg', 'html2canvas', 'jsbarcode', 'qrcode'] as const;

export type LazyLibrary = (typeof LAZY_LIBRARIES)[number];

/** The chunk name of a library, the start of its script's file name. */
export function lazyChunkName(library: LazyLibrary): string {
  return `lib-${library}`;
}

/** What a chunk group learns of the module graph (rolldown's chunking context). */
export interface ModuleGraph {
  getModuleInfo(id: string): { readonly importers: readonly string[]; readonly dynamicImporters: readonly string[] } | null;
}

/** The package of a module of the build (a file path), or null for a module of our own. */
function packageOf(id: string): string | null {
  let name: string | null = null;
  for (const match of id.matchAll(/[\\/]node_modules[\\/]((?:@[^\\/]+[\\/])?[^\\/]+)[\\/]/g)) {
    name = match[1]?.replace('\\', '/') ?? null;
  }
  return name;
}

/**
 * The library a module of the build belongs to: a module of one of the libraries, or a
 * module of another package that only the libraries import (the first of the list when
 * several do). Null for our own modules, the bundler's, and whatever they import too.
 */
export function libraryOfModule(id: string, graph: ModuleGraph): LazyLibrary | null {
  const owners = new Set<LazyLibrary>();
  const seen = new Set<string>();
  const pending = [id];
  for (let current = pending.pop(); current !== undefined; current = pending.pop()) {
    if (seen.has(current)) continue;
    seen.add(current);
    const name = packageOf(current);
    if (name === null) return null;
    const library = LAZY_LIBRARIES.find((known) => known === name);
    if (library !== undefined) {
      owners.add(library);
      continue;
    }
    const info = graph.getModuleInfo(current);
    const importers = info === null ? [] : [...info.importers, ...info.dynamicImporters];
    if (importers.length === 0) return null;
    pending.push(...importers);
  }
  return LAZY_LIBRARIES.find((library) => owners.has(library)) ?? null;
}

/** A chunk group of the build, as rolldown's `output.codeSplitting.groups` takes it. */
export interface LazyChunkGroup {
  readonly debugName: string;
  readonly name: (id: string, graph: ModuleGraph) => string | null;
  readonly priority: number;
  readonly includeDependenciesRecursively: boolean;
}

/**
 * The group that gives each library, with what it alone imports, a chunk of its own. It goes
 * before the groups of the pages (priority 1 against their 0), so that a library never lands
 * in a page's own script or in "shared". It takes its modules one by one: a module that a
 * page imports too (the bundler's preload helper, say) stays with the page.
 */
export function lazyLibraryGroup(): LazyChunkGroup {
  return {
    debugName: 'lazy libraries',
    name: (id, graph) => {
      const library = libraryOfModule(id, graph);
      return library === null ? null : lazyChunkName(library);
    },
    priority: 1,
    includeDependenciesRecursively: false,
  };
}

/** The start page's own module, which its page (index.html) loads. */
const startPageModule = /[\\/]src[\\/]start[\\/]main\.tsx$/;

/**
 * Whether the start page loads the module at boot: its own module imports it, directly or
 * through other modules, by static imports only.
 */
export function startPageImports(id: string, graph: ModuleGraph): boolean {
  const seen = new Set<string>();
  const pending = [id];
  for (let current = pending.pop(); current !== undefined; current = pending.pop()) {
    if (startPageModule.test(current)) return true;
    if (seen.has(current)) continue;
    seen.add(current);
    pending.push(...(graph.getModuleInfo(current)?.importers ?? []));
  }
  return false;
}

/** A chunk group that gathers the modules that more than one chunk imports, by one name. */
export interface SharedChunkGroup {
  readonly name: (id: string, graph: ModuleGraph) => string | null;
  readonly minShareCount: number;
}

/**
 * The group of what both pages load at boot (React, the bridge, the shared widgets and
 * styles): "shared", the script and style sheet that both pages preload. What only the
 * dashboard and the scripts of its screens share stays out of it, with the dashboard's own
 * script or in chunks of its screens, so that the start page does not load it.
 */
export function pagesSharedGroup(): SharedChunkGroup {
  return {
    name: (id, graph) => (startPageImports(id, graph) ? 'shared' : null),
    minShareCount: 2,
  };
}

const chunkScript = /\/assets\/lib-([a-z0-9]+)-[A-Za-z0-9_-]+\.js$/;

/** The library whose chunk a script address loads, or null for any other address. */
export function lazyLibraryOfScript(address: string): LazyLibrary | null {
  let path: string;
  try {
    path = new URL(address).pathname;
  } catch {
    return null;
  }
  const library = chunkScript.exec(path)?.[1];
  return LAZY_LIBRARIES.find((known) => known === library) ?? null;
}

// The import graph of the front end's sources, for the check that no module reaches itself
// again through its imports (a frame that imports a screen that imports the frame, say).
// It reads the `import ... from '...'`, `import '...'` and `export ... from '...'` lines of
// .ts and .tsx files as written here, follows the relative ones, and leaves packages out.
// Type-only imports count as well: they are erased at run time, but a loop of them is still
// two folders that each lean on the other.

/** A file's path relative to the source root, with forward slashes ("frame/AppShell.tsx"). */
export type SourcePath = string;

/** The source files by path, each with its text. */
export type SourceTree = ReadonlyMap<SourcePath, string>;

/** Each file with the source files it imports, in the order written. */
export type ImportGraph = ReadonlyMap<SourcePath, readonly SourcePath[]>;

const sourceExtensions = ['.ts', '.tsx'] as const;

export const isSourceFile = (path: string) => sourceExtensions.some((extension) => path.endsWith(extension));

// `from '...'` after an import or export clause, or a bare `import '...'`. Comments go first,
// so that an import written in a comment is not read; the clause may span lines.
const specifierPattern = /\b(?:import|export)\s+(?:type\s+)?(?:[^'";]*?\s+from\s+)?['"]([^'"]+)['"]/g;
const dynamicImportPattern = /\bimport\(\s*['"]([^'"]+)['"]\s*\)/g;

function withoutComments(text: string): string {
  return text.replace(/\/\*[\s\S]*?\*\//g, '').replace(/(^|[^:'"\\])\/\/.*$/gm, '$1');
}

/** The module specifiers a file names, static and dynamic, in the order written. */
export function importSpecifiers(text: string): string[] {
  const code = withoutComments(text);
  const found: [index: number, specifier: string][] = [];
  for (const pattern of [specifierPattern, dynamicImportPattern]) {
    for (const match of code.matchAll(pattern)) found.push([match.index, match[1] ?? '']);
  }
  return found.sort(([a], [b]) => a - b).map(([, specifier]) => specifier);
}

function normalise(parts: readonly string[]): string | null {
  const out: string[] = [];
  for (const part of parts) {
    if (part === '' || part === '.') continue;
    if (part === '..') {
      if (out.length === 0) return null;
      out.pop();
    } else {
      out.push(part);
    }
  }
  return out.join('/');
}

/**
 * The source file a relative specifier names from `from`: the path as written, with .ts or
 * .tsx added, or its folder's index; null for a package, a style sheet or a file not found.
 */
export function resolveImport(from: SourcePath, specifier: string, files: ReadonlySet<SourcePath>): SourcePath | null {
  if (!specifier.startsWith('./') && !specifier.startsWith('../')) return null;
  const folder = from.split('/').slice(0, -1);
  const base = normalise([...folder, ...specifier.split('/')]);
  if (base === null) return null;
  const candidates = [
    base,
    ...sourceExtensions.map((extension) => `${base}${extension}`),
    ...sourceExtensions.map((extension) => `${base}/index${extension}`),
  ];
  return candidates.find((candidate) => isSourceFile(candidate) && files.has(candidate)) ?? null;
}

export function importGraph(tree: SourceTree): ImportGraph {
  const files = new Set(tree.keys());
  const graph = new Map<SourcePath, SourcePath[]>();
  for (const [path, text] of tree) {
    const targets = importSpecifiers(text)
      .map((specifier) => resolveImport(path, specifier, files))
      .filter((target): target is SourcePath => target !== null);
    graph.set(path, [...new Set(targets)]);
  }
  return graph;
}

/**
 * The import cycles of the graph, each as the files around it with the first one repeated at
 * the end ("a.ts -> b.ts -> a.ts"). One cycle per group of files that reach one another
 * (a strongly connected group), the shortest through its first file in path order; a file
 * that imports itself is a cycle of one.
 */
export function importCycles(graph: ImportGraph): SourcePath[][] {
  const cycles: SourcePath[][] = [];
  for (const group of stronglyConnectedGroups(graph)) {
    const members = new Set(group);
    const start = [...group].sort()[0];
    if (start === undefined) continue;
    if (group.length === 1 && !(graph.get(start) ?? []).includes(start)) continue;
    const path = shortestPathBack(graph, start, members);
    if (path !== null) cycles.push(path);
  }
  return cycles.sort((a, b) => (a[0] ?? '').localeCompare(b[0] ?? ''));
}

/** A cycle as the check prints it. */
export const cycleText = (cycle: readonly SourcePath[]) => cycle.join(' -> ');

// Tarjan's algorithm, written with an explicit stack so that a deep tree cannot overflow.
function stronglyConnectedGroups(graph: ImportGraph): SourcePath[][] {
  const index = new Map<SourcePath, number>();
  const low = new Map<SourcePath, number>();
  const onStack = new Set<SourcePath>();
  const stack: SourcePath[] = [];
  const groups: SourcePath[][] = [];
  let counter = 0;

  for (const root of graph.keys()) {
    if (index.has(root)) continue;
    const work: [node: SourcePath, next: number][] = [[root, 0]];
    index.set(root, counter);
    low.set(root, counter);
    counter += 1;
    stack.push(root);
    onStack.add(root);
    while (work.length > 0) {
      const frame = work[work.length - 1]!;
      const [node, next] = frame;
      const targets = graph.get(node) ?? [];
      if (next < targets.length) {
        frame[1] = next + 1;
        const target = targets[next]!;
        if (!graph.has(target)) continue;
        if (!index.has(target)) {
          index.set(target, counter);
          low.set(target, counter);
          counter += 1;
          stack.push(target);
          onStack.add(target);
          work.push([target, 0]);
        } else if (onStack.has(target)) {
          low.set(node, Math.min(low.get(node)!, index.get(target)!));
        }
        continue;
      }
      work.pop();
      const parent = work[work.length - 1];
      if (parent !== undefined) low.set(parent[0], Math.min(low.get(parent[0])!, low.get(node)!));
      if (low.get(node) === index.get(node)) {
        const group: SourcePath[] = [];
        let member: SourcePath | undefined;
        do {
          member = stack.pop()!;
          onStack.delete(member);
          group.push(member);
        } while (member !== node);
        groups.push(group);
      }
    }
  }
  return groups;
}

/** The shortest way from `start` back to itself inside the group, by breadth-first search. */
function shortestPathBack(graph: ImportGraph, start: SourcePath, members: ReadonlySet<SourcePath>): SourcePath[] | null {
  const cameFrom = new Map<SourcePath, SourcePath>();
  const queue: SourcePath[] = [start];
  for (let at = 0; at < queue.length; at += 1) {
    const node = queue[at]!;
    for (const target of graph.get(node) ?? []) {
      if (!members.has(target)) continue;
      if (target === start) {
        const path = [start];
        for (let step: SourcePath | undefined = node; step !== start && step !== undefined; step = cameFrom.get(step)) {
          path.splice(1, 0, step);
        }
        return [...path, start];
      }
      if (cameFrom.has(target)) continue;
      cameFrom.set(target, node);
      queue.push(target);
    }
  }
  return null;
}

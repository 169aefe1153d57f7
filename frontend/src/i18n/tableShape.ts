// What the completeness checks of the string tables compare: the shape of a table, without
// its texts. A text is a plain text or a text with named placeholders, a function is a
// formatter of so many arguments, a record is a group of entries.

export type EntryShape =
  | { kind: 'text' }
  | { kind: 'template'; placeholders: string[] }
  | { kind: 'formatter'; arity: number }
  | { kind: 'group'; entries: Record<string, EntryShape> };

const placeholder = /\{([^{}]+)\}/g;

export function placeholderNames(text: string): string[] {
  return [...new Set(Array.from(text.matchAll(placeholder), (match) => match[1] ?? ''))].sort();
}

export function entryShape(value: unknown): EntryShape {
  if (typeof value === 'string') {
    const placeholders = placeholderNames(value);
    return placeholders.length === 0 ? { kind: 'text' } : { kind: 'template', placeholders };
  }
  if (typeof value === 'function') return { kind: 'formatter', arity: value.length };
  if (typeof value === 'object' && value !== null && !Array.isArray(value)) {
    const entries: Record<string, EntryShape> = {};
    for (const [key, entry] of Object.entries(value)) entries[key] = entryShape(entry);
    return { kind: 'group', entries };
  }
  throw new Error(`not a string-table entry: ${String(value)}`);
}

/** Every text of a table with its path ("sidebar.home"), formatters left out. */
export function textsOf(value: unknown, path = ''): [string, string][] {
  if (typeof value === 'string') return [[path, value]];
  if (typeof value === 'object' && value !== null) {
    return Object.entries(value).flatMap(([key, entry]) =>
      textsOf(entry, path === '' ? key : `${path}.${key}`),
    );
  }
  return [];
}

// The spare parts that the repair form offers for its parts-used table: the parts the frame
// holds (the workspace snapshot's), filtered by the typed words. Parts seen in the held list
// stay known for the price of their lines, also after a reload of the frame has dropped them.
import { useRef, useState } from 'react';
import type { HeldPart } from '../../frame/workspace';

/** How many parts the picker lists under the search field. */
export const PART_MATCHES_SHOWN = 8;

/** The held parts whose name holds every typed word, letter case aside. */
export function heldPartMatches(held: readonly HeldPart[], query: string): HeldPart[] {
  const words = query.trim().toLowerCase().split(/\s+/).filter((word) => word !== '');
  if (words.length === 0) return [];
  return held.filter((part) => words.every((word) => part.name.toLowerCase().includes(word))).slice(0, PART_MATCHES_SHOWN);
}

export function useRepairPartsPicker(held: readonly HeldPart[]) {
  const [query, setQuery] = useState('');
  const known = useRef(new Map<number, HeldPart>());
  for (const part of held) known.current.set(part.id, part);
  return {
    query,
    setQuery,
    matches: heldPartMatches(held, query),
    /** Words are typed while the frame holds no part at all: the field says there is no stock. */
    noStock: held.length === 0 && query.trim() !== '',
    /** A part of the held list, as last held, by id. */
    partOf: (id: number | null) => (id === null ? undefined : known.current.get(id)),
  };
}

export type RepairPartsPicker = ReturnType<typeof useRepairPartsPicker>;

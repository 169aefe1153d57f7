// The spare parts that the repair form offers for its parts-used table: the parts the frame
// holds, filtered by the typed words, or, while the frame holds none, the parts area's own
// search over the stock. Parts seen in either way stay known for the price of their lines;
// the stock parts of the lines a stored ticket opens with are looked up by name once.
import { useRef, useState } from 'react';
import { partsSearch } from '../../commands';
import { useCommandQuery } from '../../components/listScreen';
import type { HeldPart } from '../../frame/workspace';
import { heldPart } from '../../frame/workspace';
import type { PartsLine } from './repairForm';

/** How many parts the picker lists under the search field. */
export const PART_MATCHES_SHOWN = 8;

export type PartsSearch = (query: string, limit: number) => Promise<HeldPart[]>;

export const searchStockParts: PartsSearch = async (query, limit) => (await partsSearch(query, limit)).map(heldPart);

/** The held parts whose name holds every typed word, letter case aside. */
export function heldPartMatches(held: readonly HeldPart[], query: string): HeldPart[] {
  const words = query.trim().toLowerCase().split(/\s+/).filter((word) => word !== '');
  if (words.length === 0) return [];
  return held.filter((part) => words.every((word) => part.name.toLowerCase().includes(word))).slice(0, PART_MATCHES_SHOWN);
}

export function useRepairPartsPicker(
  held: readonly HeldPart[],
  opening: readonly PartsLine[] = [],
  search: PartsSearch = searchStockParts,
) {
  const [query, setQuery] = useState('');
  const [, setLookedUp] = useState(0);
  const [found, setFound] = useState<{ query: string; parts: HeldPart[] }>({ query: '', parts: [] });
  const [failure, setFailure] = useState<unknown>(null);
  const known = useRef(new Map<number, HeldPart>());
  const fromStock = held.length === 0;

  useCommandQuery({
    enabled: fromStock && query.trim() !== '',
    keys: [query, search],
    run: () => search(query.trim(), PART_MATCHES_SHOWN),
    onReply: (parts) => {
      for (const part of parts) known.current.set(part.id, part);
      setFailure(null);
      setFound({ query, parts });
    },
    onFailure: setFailure,
  });

  // The stock parts of the opening lines, once, while the frame holds none.
  const openingLines = useRef(opening);
  useCommandQuery({
    enabled: fromStock,
    keys: [search],
    run: () =>
      openingLines.current
        .filter((line) => line.partId !== null)
        .map(async (line) => (await search(line.name, PART_MATCHES_SHOWN)).find((candidate) => candidate.id === line.partId)),
    onReply: (part) => {
      if (part === undefined) return;
      known.current.set(part.id, part);
      setLookedUp((n) => n + 1);
    },
    onFailure: () => {
      // The line keeps no price; a search typed later may still find the part.
    },
  });

  for (const part of held) known.current.set(part.id, part);
  const matches = fromStock ? (found.query === query && query.trim() !== '' ? found.parts : []) : heldPartMatches(held, query);
  return {
    query,
    setQuery,
    matches,
    /** The search of the stock failed: its text is shown under the field. */
    failure,
    /** A part seen in the held list or in a search, by id. */
    partOf: (id: number | null) => (id === null ? undefined : known.current.get(id)),
  };
}

export type RepairPartsPicker = ReturnType<typeof useRepairPartsPicker>;

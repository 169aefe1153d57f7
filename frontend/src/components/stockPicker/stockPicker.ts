// The entries of a line's stock picker: the goods sorted by product name, then the parts by
// name (ignoring case and accents), each kept when the search text is found in its words; and
// what choosing one writes into the line.
import type { GoodsItemDto, PartItemDto } from '../../commands/records';
import type { DocumentLine } from '../../output/document';

export interface StockChoices {
  goods: readonly GoodsItemDto[];
  parts: readonly PartItemDto[];
}

export const noStockChoices: StockChoices = { goods: [], parts: [] };

export interface StockEntry {
  /** "g:{id}" for a good, "p:{id}" for a part. */
  key: string;
  title: string;
  meta: string;
  sourceKind: 'good' | 'part';
  sourceId: number;
  sellPrice: number;
  /** The quantity the stock holds now. */
  available: number;
}

const clean = (value: string | null | undefined) => (value ?? '').trim();
const sortKey = (text: string) => text.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase();
const byFolded = (a: string, b: string) => sortKey(a).localeCompare(sortKey(b));

export function goodTitle(good: GoodsItemDto): string {
  const name = clean(good.productName);
  const words = [name, clean(good.brand), clean(good.model)].filter((word) => word !== '');
  const base = words.length > 0 ? words.join(' ') : name;
  const battery = clean(good.batteryHealth);
  return battery !== '' ? `${base} (${battery}%)` : base;
}

export function stockEntries(choices: StockChoices, search: string, formatDzd: (amount: number) => string): StockEntry[] {
  const needle = search.trim().toLowerCase();
  const found = (haystack: string) => needle === '' || haystack.toLowerCase().includes(needle);
  const goods = [...choices.goods]
    .sort((a, b) => byFolded(clean(a.productName), clean(b.productName)))
    .map((good) => ({ good, title: goodTitle(good) }))
    .filter(({ good, title }) => found(`${title} ${good.productName ?? ''} ${good.brand ?? ''} ${good.model ?? ''}`))
    .map(({ good, title }) => ({
      key: `g:${good.id}`,
      title,
      meta: `Produit · ${good.quantity} dispo · ${formatDzd(good.sellPrice ?? 0)}`,
      sourceKind: 'good' as const,
      sourceId: good.id,
      sellPrice: good.sellPrice ?? 0,
      available: good.quantity,
    }));
  const parts = [...choices.parts]
    .sort((a, b) => byFolded(clean(a.name), clean(b.name)))
    .filter((part) => found(`${clean(part.name)} ${part.compatibleWith ?? ''}`))
    .map((part) => ({
      key: `p:${part.id}`,
      title: clean(part.name),
      meta: `Piece · ${part.quantity} dispo · ${formatDzd(part.sellPrice ?? 0)}`,
      sourceKind: 'part' as const,
      sourceId: part.id,
      sellPrice: part.sellPrice ?? 0,
      available: part.quantity,
    }));
  return [...goods, ...parts];
}

/** The line once an entry was chosen: its description, price and link; the quantity stays. */
export function lineFromEntry(line: DocumentLine, entry: StockEntry): DocumentLine {
  return {
    description: entry.title,
    quantity: line.quantity,
    unitPrice: String(Number.isFinite(entry.sellPrice) ? entry.sellPrice : 0),
    sourceKind: entry.sourceKind,
    sourceId: entry.sourceId,
  };
}

// The point of sale's catalogue: the sellable stock rows (goods and spare parts) as one list
// of items, the folded search over them, the product grid and the lookup of a typed or
// scanned code.
import type { GoodsItemDto, PartItemDto } from '../../commands/records';

export type SourceKind = 'good' | 'part';
export type CategoryFilter = 'all' | 'good' | 'part';

export interface CatalogItem {
  key: string;
  sourceKind: SourceKind;
  sourceId: number;
  label: string;
  barcode: string;
  unitPrice: number;
  stock: number;
  searchText: string;
}

const text = (value: unknown) => (typeof value === 'string' ? value.trim() : '');
const joined = (values: readonly unknown[]) => values.map(text).filter((v) => v !== '').join(' ');

/** A price or a quantity read as a number; unreadable or negative gives 0. */
export function amountOf(value: unknown): number {
  const n = typeof value === 'number' ? value : Number(value);
  return Number.isFinite(n) && n > 0 ? n : 0;
}

export function goodItem(good: GoodsItemDto): CatalogItem {
  const health = text(good.batteryHealth);
  const name = joined([good.productName, good.brand, good.model]);
  const label = name === '' && health === '' ? `GD-${good.id}` : `${name}${health !== '' ? ` (${health}%)` : ''}`.trim();
  return {
    key: `good-${good.id}`,
    sourceKind: 'good',
    sourceId: good.id,
    label,
    barcode: text(good.barcode),
    unitPrice: amountOf(good.sellPrice),
    stock: amountOf(good.quantity),
    searchText: joined([
      good.productName,
      good.brand,
      good.model,
      good.category,
      good.imei,
      good.color,
      good.ram,
      good.storage,
      good.cpu,
      good.gpu,
      good.barcode,
      `gd-${good.id}`,
      good.supplierName,
    ]),
  };
}

export function partItem(part: PartItemDto): CatalogItem {
  const name = text(part.name);
  return {
    key: `part-${part.id}`,
    sourceKind: 'part',
    sourceId: part.id,
    label: name !== '' ? name : `PT-${part.id}`,
    barcode: text(part.barcode),
    unitPrice: amountOf(part.sellPrice),
    stock: amountOf(part.quantity),
    searchText: joined([
      part.name,
      part.compatibleWith,
      part.type,
      part.location,
      part.barcode,
      `pt-${part.id}`,
      part.supplierName,
    ]),
  };
}

/** The code an item is typed or scanned by: its barcode, else its internal code. */
export function itemCode(item: CatalogItem): string {
  const barcode = item.barcode.toLowerCase();
  if (barcode !== '' && barcode !== '-') return barcode;
  return `${item.sourceKind === 'good' ? 'gd' : 'pt'}-${item.sourceId}`;
}

const FOLDS: Record<string, string> = {};
const fold = (from: string, to: string) => {
  for (const ch of from) FOLDS[ch] = to;
};
fold('àâäáãå', 'a');
fold('ç', 'c');
fold('éèêë', 'e');
fold('îïíì', 'i');
fold('ôöóòõ', 'o');
fold('ùûüú', 'u');
fold('ÿý', 'y');
fold('ñ', 'n');
fold('أإآٱ', 'ا');
fold('ة', 'ه');
fold('ى', 'ي');
fold('ؤ', 'و');
fold('ئ', 'ي');
fold('\u00a0\u202f\ufeff\u200b\u200c\u200d\u200e\u200f\u202a\u202b\u202c\u202d\u202e', ' ');

function foldChar(ch: string): string {
  const folded = FOLDS[ch];
  if (folded !== undefined) return folded;
  const code = ch.codePointAt(0) ?? 0;
  if (code === 0x0640 || (code >= 0x064b && code <= 0x0652) || code === 0x0670) return '';
  if (code >= 0x0660 && code <= 0x0669) return String(code - 0x0660);
  if (code >= 0x06f0 && code <= 0x06f9) return String(code - 0x06f0);
  return ch;
}

/** Lower-cases the text and folds accents, Arabic letter forms, vowel signs and digits. */
export function foldSearchText(value: string): string {
  let out = '';
  for (const ch of value.toLowerCase()) out += foldChar(ch);
  return out;
}

const SEPARATORS = /[\s,;/\\|_\-+.:()[\]*"'«»]+/g;
const MAX_TOKENS = 8;

export function searchTokens(query: string): string[] {
  return foldSearchText(query)
    .split(SEPARATORS)
    .filter((t) => t !== '')
    .slice(0, MAX_TOKENS);
}

/**
 * Every token of the query is in the text: one of 1 or 2 characters where a word begins, a
 * longer one anywhere. A query without tokens matches everything.
 */
export function matchesSearchTokens(query: string, haystack: string): boolean {
  const tokens = searchTokens(query);
  if (tokens.length === 0) return true;
  const folded = ` ${foldSearchText(haystack).replace(SEPARATORS, ' ')}`;
  return tokens.every((token) => (token.length <= 2 ? folded.includes(` ${token}`) : folded.includes(token)));
}

const itemText = (item: CatalogItem) => `${item.searchText} ${item.label} ${itemCode(item)}`;

/** The catalogue with the items of a search that it did not hold yet (never replacing one). */
export function withSearchResults(catalog: readonly CatalogItem[], results: readonly CatalogItem[]): CatalogItem[] {
  const held = new Set(catalog.map((item) => item.key));
  const added = results.filter((item) => !held.has(item.key));
  return added.length === 0 ? [...catalog] : [...catalog, ...added];
}

/** The catalogue and the search results by key, a result standing in for the item it names. */
export function candidates(catalog: readonly CatalogItem[], results: readonly CatalogItem[]): CatalogItem[] {
  const byKey = new Map<string, CatalogItem>();
  for (const item of catalog) byKey.set(item.key, item);
  for (const item of results) byKey.set(item.key, item);
  return [...byKey.values()];
}

/** What is left of an item's stock once the cart's quantity of it is taken. */
export function remainingStock(item: CatalogItem, cartQuantity: ReadonlyMap<string, number>): number {
  return Math.max(0, item.stock - (cartQuantity.get(item.key) ?? 0));
}

export const GRID_LIMIT = 48;
export const GRID_SEARCH_LIMIT = 200;

export interface GridItem {
  item: CatalogItem;
  remaining: number;
}

export interface Grid {
  /** Every item the category and the search keep, in grid order. */
  kept: GridItem[];
  shown: GridItem[];
  /** How many kept items the grid leaves out. */
  more: number;
}

export function productGrid(
  all: readonly CatalogItem[],
  category: CategoryFilter,
  query: string,
  cartQuantity: ReadonlyMap<string, number>,
): Grid {
  const searching = query.trim() !== '';
  const kept = all
    .filter((item) => category === 'all' || item.sourceKind === category)
    .filter((item) => !searching || matchesSearchTokens(query, itemText(item)))
    .map((item) => ({ item, remaining: remainingStock(item, cartQuantity) }));
  const ordered = kept
    .map((entry, index) => ({ entry, index }))
    .sort((a, b) => {
      const inA = a.entry.remaining > 0;
      const inB = b.entry.remaining > 0;
      if (inA !== inB) return inA ? -1 : 1;
      if (inA && a.entry.remaining !== b.entry.remaining) return b.entry.remaining - a.entry.remaining;
      return a.index - b.index;
    })
    .map(({ entry }) => entry);
  const limit = searching ? GRID_SEARCH_LIMIT : GRID_LIMIT;
  const shown = ordered.slice(0, limit);
  return { kept: ordered, shown, more: ordered.length - shown.length };
}

/** The item of a code: by item code first, then by barcode. */
export function findByCode(code: string, items: readonly CatalogItem[]): CatalogItem | null {
  const wanted = code.trim().toLowerCase();
  if (wanted === '') return null;
  return (
    items.find((item) => itemCode(item) === wanted) ?? items.find((item) => item.barcode.toLowerCase() === wanted) ?? null
  );
}

export type StockBadge = 'out' | 'low' | 'ok';

export function stockBadge(remaining: number): StockBadge {
  if (remaining <= 0) return 'out';
  return remaining <= 3 ? 'low' : 'ok';
}

export type ItemIcon = 'phone' | 'laptop' | 'monitor' | 'gamepad' | 'chip' | 'plug' | 'wrench' | 'battery' | 'camera' | 'drive';

const ICON_RULES: readonly [readonly string[], ItemIcon][] = [
  [['iphone', 'samsung', 'phone', 'tlf'], 'phone'],
  [['laptop', 'pc', 'ordinateur'], 'laptop'],
  [['ecran', 'screen', 'display'], 'monitor'],
  [['console', 'ps', 'xbox', 'jeu'], 'gamepad'],
  [['carte mere', 'motherboard'], 'chip'],
  [['batterie', 'battery'], 'battery'],
  [['chargeur', 'usb', 'cable'], 'plug'],
  [['camera', 'cam'], 'camera'],
  [['reparation', 'outil', 'kit'], 'wrench'],
];
const ICON_CYCLE: readonly ItemIcon[] = ['phone', 'laptop', 'monitor', 'gamepad', 'chip', 'plug', 'wrench', 'battery', 'camera', 'drive'];

export function itemIcon(item: Pick<CatalogItem, 'key' | 'label'>): ItemIcon {
  const label = item.label.toLowerCase();
  const rule = ICON_RULES.find(([words]) => words.some((word) => label.includes(word)));
  if (rule !== undefined) return rule[1];
  const seed = `${item.key}-${item.label}`;
  let sum = 0;
  for (let i = 0; i < seed.length; i += 1) sum += seed.charCodeAt(i);
  return ICON_CYCLE[sum % ICON_CYCLE.length] ?? 'drive';
}

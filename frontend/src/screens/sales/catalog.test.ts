// @vitest-environment node
import { describe, expect, it } from 'vitest';
import {
  findByCode,
  foldSearchText,
  goodItem,
  itemCode,
  itemIcon,
  matchesSearchTokens,
  partItem,
  productGrid,
  stockBadge,
  withSearchResults,
} from './catalog';
import { catalogItem, goodRow, partRow } from './salesTesting';

describe('catalogue items', () => {
  it.each([
    ['name, brand and model', goodRow(1, { productName: ' iPhone ', brand: 'Apple', model: '13' }), 'iPhone Apple 13'],
    ['battery health', goodRow(2, { productName: 'iPhone', batteryHealth: '87' }), 'iPhone (87%)'],
    ['nothing', goodRow(3, { productName: '  ' }), 'GD-3'],
  ])('labels a good by its %s', (_, row, label) => {
    expect(goodItem(row).label).toBe(label);
  });

  it.each([
    ['a named part', partRow(4, { name: ' Ecran ' }), 'Ecran'],
    ['a part without a name', partRow(5, { name: '' }), 'PT-5'],
  ])('labels %s', (_, row, label) => {
    expect(partItem(row).label).toBe(label);
  });

  it.each([
    ['a negative price and stock', { sellPrice: -5, quantity: -2 }, 0, 0],
    ['an unreadable price', { sellPrice: Number.NaN, quantity: 3 }, 0, 3],
    ['a plain row', { sellPrice: 1500, quantity: 2 }, 1500, 2],
  ])('reads %s', (_, fields, price, stock) => {
    const item = goodItem(goodRow(6, fields));
    expect([item.unitPrice, item.stock]).toEqual([price, stock]);
  });

  it.each([
    [goodItem(goodRow(7, { barcode: ' ABC123 ' })), 'abc123'],
    [goodItem(goodRow(8, { barcode: '-' })), 'gd-8'],
    [partItem(partRow(9, { barcode: '' })), 'pt-9'],
  ])('gives %o the code %s', (item, code) => {
    expect(itemCode(item)).toBe(code);
  });
});

describe('search', () => {
  it.each([
    ['Écran', 'ecran'],
    ['أحمد', 'احمد'],
    ['مَدْرَسَة', 'مدرسه'],
    ['١٢٣۴', '1234'],
    ['a\u00a0b', 'a b'],
    ['ÇA', 'ca'],
  ])('folds %s to %s', (text, folded) => {
    expect(foldSearchText(text)).toBe(folded);
  });

  it.each([
    ['pc', 'PC portable', true],
    ['pc', 'ipcam', false],
    ['pcs', 'ipcs', true],
    ['Écran', 'ecran samsung', true],
    ['أحمد', 'هاتف احمد', true],
    ['١٢٣', 'code 123', true],
    ['ecran samsung', 'samsung ecran', true],
    ['ecran apple', 'samsung ecran', false],
    ['', 'anything', true],
    ['a b c d e f g h zzz', 'a b c d e f g h', true],
    ['a-b', 'x-a b', true],
  ])('the query %s against %s gives %s', (query, text, matched) => {
    expect(matchesSearchTokens(query, text)).toBe(matched);
  });
});

describe('product grid', () => {
  const cart = new Map([['good-2', 4]]);
  const items = [
    catalogItem('good-1', { stock: 2, label: 'Phone case' }),
    catalogItem('good-2', { stock: 5, label: 'Charger' }),
    catalogItem('part-3', { stock: 0, label: 'Screen' }),
    catalogItem('part-4', { stock: 9, label: 'Battery' }),
    catalogItem('good-5', { stock: 2, label: 'Cable' }),
  ];

  it.each([
    ['all', '', ['part-4', 'good-1', 'good-5', 'good-2', 'part-3']],
    ['good', '', ['good-1', 'good-5', 'good-2']],
    ['part', '', ['part-4', 'part-3']],
    ['all', 'cha', ['good-2']],
  ] as const)('with category %s and search "%s" keeps %o', (category, query, keys) => {
    expect(productGrid(items, category, query, cart).shown.map((g) => g.item.key)).toEqual(keys);
  });

  it.each([
    ['', 60, 48, 12],
    ['item', 250, 200, 50],
    ['', 10, 10, 0],
  ])('with search "%s" over %i items shows %i and counts %i more', (query, count, shown, more) => {
    const many = Array.from({ length: count }, (_, i) => catalogItem(`good-${i + 1}`, { label: `item ${i}` }));
    const grid = productGrid(many, 'all', query, new Map());
    expect([grid.shown.length, grid.more]).toEqual([shown, more]);
  });

  it.each([
    [0, 'out'],
    [1, 'low'],
    [3, 'low'],
    [4, 'ok'],
  ] as const)('badges a remaining stock of %i as %s', (remaining, badge) => {
    expect(stockBadge(remaining)).toBe(badge);
  });

  it('adds the search results the catalogue lacks, never replacing one', () => {
    const catalog = [catalogItem('good-1', { label: 'held' })];
    const merged = withSearchResults(catalog, [catalogItem('good-1', { label: 'new' }), catalogItem('part-2')]);
    expect(merged.map((i) => [i.key, i.label])).toEqual([
      ['good-1', 'held'],
      ['part-2', 'part-2'],
    ]);
  });

  it.each([
    ['ABC', 'good-1'],
    ['gd-2', 'good-2'],
    [' xyz ', 'part-3'],
    ['nothing', null],
    ['', null],
  ])('finds the code %s as %s', (code, key) => {
    const pool = [
      catalogItem('good-1', { barcode: 'abc' }),
      catalogItem('good-2', { barcode: '-' }),
      catalogItem('part-3', { barcode: 'XYZ' }),
    ];
    expect(findByCode(code, pool)?.key ?? null).toBe(key);
  });

  it.each([
    ['iPhone 13', 'phone'],
    ['Laptop Dell', 'laptop'],
    ['Ecran LCD', 'monitor'],
    ['Manette PS5', 'gamepad'],
    ['Batterie', 'battery'],
    ['Cable USB', 'plug'],
  ])('draws %s with the %s icon', (label, icon) => {
    expect(itemIcon({ key: 'good-1', label })).toBe(icon);
  });

  it('picks an icon for an unknown label from its key and label', () => {
    expect(itemIcon({ key: 'good-1', label: 'zz' })).toBe(itemIcon({ key: 'good-1', label: 'zz' }));
    // "good-1-zz" sums to 808: the ninth of the ten icons.
    expect(itemIcon({ key: 'good-1', label: 'zz' })).toBe('camera');
  });
});

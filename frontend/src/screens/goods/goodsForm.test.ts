import { describe, expect, it } from 'vitest';
import { partCode } from '../parts/partForm';
import { withSeenSuppliers } from '../stock/seenSuppliers';
import { goodsCategoryChoices, goodsCode, goodsStatusForQuantity, goodsStatusLevel, typedNumber } from './goodsForm';

describe('the stock model', () => {
  it.each([
    [-2, 'نفد'],
    [0, 'نفد'],
    [1, 'كمية منخفضة'],
    [2, 'كمية منخفضة'],
    [3, 'متوفر'],
    [1000, 'متوفر'],
  ])('gives the quantity %d the status word %s', (quantity, word) => {
    expect(goodsStatusForQuantity(quantity)).toBe(word);
    expect(goodsStatusLevel(` ${word} `)).not.toBeNull();
  });

  it.each([
    ['', 0],
    ['  ', 0],
    ['12', 12],
    ['1500,5', 1500.5],
    ['-3', -3],
    ['.5', 0.5],
    ['1e3', 1000],
    ['1 500', Number.NaN],
    ['abc', Number.NaN],
    ['12abc', Number.NaN],
  ])('reads the typed number %j as %d', (text, value) => {
    expect(typedNumber(text)).toBe(value);
  });

  it.each<[string, string, number, string]>([
    ['a good without barcode', 'good', 12, 'gd-12'],
    ['a good with a barcode in blanks', 'good:  611 ', 12, '611'],
    ['a good whose barcode is a dash', 'good:-', 3, '-'],
    ['a part without barcode', 'part', 7, 'pt-7'],
    ['a part with the stored dash', 'part:-', 7, 'pt-7'],
    ['a part with a barcode', 'part: 2000 ', 7, '2000'],
  ])('finds %s by its code', (_, kind, id, code) => {
    const [what, barcode = ''] = kind.split(':');
    expect(what === 'good' ? goodsCode({ id, barcode }) : partCode({ id, barcode })).toBe(code);
  });

  it('offers the four stored categories first, then the shop’s own in canonical form, once each', () => {
    expect(goodsCategoryChoices(['  ساعة ذكية ', 'هواتف', 'لاب توب', '', 'الكل', 'ساعة  ذكية'])).toEqual([
      'هاتف',
      'لابتوب',
      'كرت شاشة',
      'ملحقات',
      'ساعة ذكية',
    ]);
    expect(goodsCategoryChoices(null)).toEqual(['هاتف', 'لابتوب', 'كرت شاشة', 'ملحقات']);
  });

  it('keeps the suppliers the rows name, and the same map when nothing is new', () => {
    const first = withSeenSuppliers(new Map(), [
      { supplierId: 4, supplierName: ' Atlas ' },
      { supplierId: 0, supplierName: 'none' },
      { supplierId: 5, supplierName: '' },
    ]);
    expect([...first]).toEqual([[4, 'Atlas']]);
    expect(withSeenSuppliers(first, [{ supplierId: 4, supplierName: 'Atlas' }])).toBe(first);
    expect([...withSeenSuppliers(first, [{ supplierId: 4, supplierName: 'Atlas Pieces' }])]).toEqual([[4, 'Atlas Pieces']]);
  });
});

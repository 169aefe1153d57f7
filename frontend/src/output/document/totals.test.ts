// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { type DocumentLine, documentTotals, type IncludeFlags, isValidDocumentLine, validDocumentLines } from './totals';

const line = (quantity: string, unitPrice: string, description = 'Écran'): DocumentLine => ({ description, quantity, unitPrice });
const twoLines = [line('2', '1000'), line('1', '500')];

describe('documentTotals', () => {
  type Case = [label: string, items: DocumentLine[], discount: string, tva: string, other: string, stamp: string, flags: IncludeFlags | undefined, expected: Record<string, number>];
  it.each<Case>([
    [
      'everything included',
      twoLines, '10', '19', '1', '100', undefined,
      { htBrut: 2500, discountPct: 10, remise: 250, htNet: 2250, tva: 427.5, otherTaxPct: 1, otherTaxAmount: 22.5, timbre: 100, ttc: 2800 },
    ],
    [
      'the discount unticked',
      twoLines, '10', '19', '1', '100', { includeRemise: false },
      { htBrut: 2500, discountPct: 0, remise: 0, htNet: 2500, tva: 475, otherTaxAmount: 25, timbre: 100, ttc: 3100 },
    ],
    [
      'the other tax and the stamp unticked',
      twoLines, '10', '19', '1', '100', { includeOtherTax: false, includeTimbre: false },
      { remise: 250, htNet: 2250, tva: 427.5, otherTaxPct: 0, otherTaxAmount: 0, timbre: 0, ttc: 2677.5 },
    ],
    ['a VAT typed 19,5', [line('1', '1000')], '0', '19,5', '0', '0', undefined, { tvaPct: 19.5, tva: 195, ttc: 1195 }],
    ['a discount of 150 counts as 100', [line('1', '1000')], '150', '19', '0', '0', undefined, { discountPct: 100, remise: 1000, htNet: 0, tva: 0, ttc: 0 }],
    ['a negative percent counts as 0', [line('1', '1000')], '-5', '-19', '-1', '0', undefined, { discountPct: 0, tvaPct: 0, otherTaxPct: 0, ttc: 1000 }],
    ['unreadable percents count as 0', [line('1', '1000')], 'dix', '', 'abc', '', undefined, { discountPct: 0, tvaPct: 0, otherTaxPct: 0, timbre: 0, ttc: 1000 }],
    ['a stamp typed 1 000,50', [], '0', '0', '0', '1 000,50', undefined, { timbre: 1000.5, ttc: 1000.5 }],
    ['a stamp with narrow no-break spaces', [], '0', '0', '0', '1\u202f000\u00a0,5', undefined, { timbre: 1000.5 }],
    ['a negative or unreadable stamp counts as 0', [], '0', '0', '0', '-10', undefined, { timbre: 0 }],
    ['the stamp rounded to the cent, half up', [], '0', '0', '0', '0,125', undefined, { timbre: 0.13 }],
    ['VAT rounded to the cent, half up', [line('1', '0,5')], '0', '1', '0', '0', undefined, { htBrut: 0.5, tva: 0.01, ttc: 0.51 }],
    ['htBrut not rounded, htNet is', [line('1', '0,125')], '0', '0', '0', '0', undefined, { htBrut: 0.125, htNet: 0.13, ttc: 0.13 }],
    ['unreadable line numbers count as 0', [line('x', '100'), line('2', 'abc'), line('1', '250')], '0', '0', '0', '0', undefined, { htBrut: 250 }],
    ['a quantity typed 1,5', [line('1,5', '100')], '0', '0', '0', '0', undefined, { htBrut: 150 }],
    ['no line at all', [], '10', '19', '1', '0', undefined, { htBrut: 0, remise: 0, htNet: 0, tva: 0, otherTaxAmount: 0, ttc: 0 }],
  ])('%s', (_label, items, discount, tva, other, stamp, flags, expected) => {
    expect(documentTotals(items, discount, tva, other, stamp, flags)).toMatchObject(expected);
  });

  it('counts what it is given: the caller passes the valid lines', () => {
    const items = [line('2', '1000'), line('0', '999'), line('1', '500', '  ')];
    expect(documentTotals(items, '0', '0', '0', '0').htBrut).toBe(2000 + 0 + 500);
    expect(documentTotals(validDocumentLines(items), '0', '0', '0', '0').htBrut).toBe(2000);
  });
});

describe('valid lines', () => {
  it.each<[string, DocumentLine, boolean]>([
    ['a description and a quantity', line('1', '10'), true],
    ['a decimal quantity', line('0,5', '10'), true],
    ['quantity 0', line('0', '10'), false],
    ['a negative quantity', line('-1', '10'), false],
    ['an empty quantity', line('', '10'), false],
    ['an unreadable quantity', line('deux', '10'), false],
    ['a blank description', line('1', '10', ' \t'), false],
    ['a free price line (price 0)', line('1', '0'), true],
  ])('%s: %s', (_label, item, valid) => {
    expect(isValidDocumentLine(item)).toBe(valid);
  });

  it('keeps the valid lines in their order', () => {
    const items = [line('1', '1', 'A'), line('0', '1', 'B'), line('2', '1', 'C'), line('1', '1', '')];
    expect(validDocumentLines(items).map((item) => item.description)).toEqual(['A', 'C']);
  });
});

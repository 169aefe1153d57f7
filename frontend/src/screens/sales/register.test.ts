// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { formatDzd } from '../../format/numberFormat';
import { getDashboardStrings } from '../../i18n';
import { creditAmountText, deletedArticle, rangeLine, registerSheet } from './register';
import { saleRow } from './salesTesting';

describe('sales register', () => {
  it.each([
    [1500, 'DZD -1 500'],
    [0, 'DZD -0'],
  ])('writes a credit total of %d as %s', (total, text) => {
    expect(creditAmountText(formatDzd, total).replace(/\u202f|\u00a0/g, ' ')).toBe(text);
  });

  it.each([
    [1, 0, '0-0 sur 0'],
    [1, 7, '1-7 sur 7'],
    [2, 60, '26-50 sur 60'],
    [3, 60, '51-60 sur 60'],
  ])('on page %i of %i rows reads %s', (page, total, line) => {
    expect(rangeLine('{from}-{to} sur {total}', page, total)).toBe(line);
  });

  it.each([
    [3, 'on the page'],
    [9, 'held'],
    [12, '#12'],
  ])('names the sale %i "%s" in the delete question', (id, item) => {
    expect(deletedArticle(id, [saleRow(3, { item: 'on the page' })], [{ id: 9, item: 'held' }])).toBe(item);
  });

  it('exports credit totals negated and customers trimmed', () => {
    const strings = getDashboardStrings('fr');
    const sheet = registerSheet(strings, [
      saleRow(1, { item: 'Coque', total: 1500, isCredit: true, customerName: ' Ali ' }),
      saleRow(2, { item: 'Câble', total: 300 }),
    ]);
    expect(sheet.name).toBe('Registre des ventes');
    expect(sheet.rows.map((r) => [r['#'], r.Vente, r.Total, r.Client])).toEqual([
      [1, 'Coque', -1500, 'Ali'],
      [2, 'Câble', 300, ''],
    ]);
  });
});

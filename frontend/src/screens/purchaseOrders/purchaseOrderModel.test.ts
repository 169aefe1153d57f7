// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { PurchaseOrderRowDto } from '../../commands/records';
import { getDashboardStrings } from '../../i18n';
import { buildPurchaseOrderHtml } from '../../output/document';
import { formOfRow, linesOfItemsJson, newPurchaseOrderForm, printedOrder, purchaseOrderMissingFields, purchaseOrderPayload } from './purchaseOrderModel';

const fr = getDashboardStrings('fr');
const emptyLine = { description: '', quantity: '1', unitPrice: '' };

describe('the lines of a stored order', () => {
  it.each([
    ['the array the screen writes', '[{"description":"Ecran","quantity":4,"unitPrice":3000.5}]', [{ description: 'Ecran', quantity: '4', unitPrice: '3000.5' }]],
    ['texts kept as stored, missing keys empty', '[{"description":"Nappe","quantity":"2"}]', [{ description: 'Nappe', quantity: '2', unitPrice: '' }]],
    ['entries that are no object left out', '[3,null,["a"],{"description":"Vitre","quantity":1,"unitPrice":800}]', [{ description: 'Vitre', quantity: '1', unitPrice: '800' }]],
    ['an empty array: one line to type in', '[]', [emptyLine]],
    ['not JSON', 'Ecran x4', [emptyLine]],
    ['an object in place of the array', '{"description":"Ecran"}', [emptyLine]],
  ])('%s', (_case, itemsJson, lines) => {
    expect(linesOfItemsJson(itemsJson)).toEqual(lines);
  });
});

describe('the order a form sends', () => {
  const form = {
    ...newPurchaseOrderForm(new Date(2026, 2, 9)),
    supplier: '  Sarl Amine ',
    supplierId: 7,
    phone: ' 0661 20 30 40 ',
    status: 'envoye',
    lines: [
      { description: ' Ecran A52 ', quantity: '4', unitPrice: '3000' },
      { description: 'Batterie', quantity: '2,5', unitPrice: '1000,4' },
      { description: '   ', quantity: '9', unitPrice: '99' },
      { description: 'Sans quantite', quantity: '0', unitPrice: '500' },
    ],
  };

  it('sends the counted lines as numbers, their total to the cent, and the trimmed texts', () => {
    const sent = purchaseOrderPayload(form);
    expect(sent).toMatchObject({ id: 0, numero: '', supplierId: 7, supplier: 'Sarl Amine', phone: '0661 20 30 40', date: '2026-03-09', status: 'envoye', rowVersion: 0 });
    expect(JSON.parse(sent.itemsJson)).toEqual([
      { description: 'Ecran A52', quantity: 4, unitPrice: 3000 },
      { description: 'Batterie', quantity: 2.5, unitPrice: 1000.4 },
    ]);
    expect(sent.total).toBe(14501);
    expect(purchaseOrderMissingFields(form, fr)).toEqual([]);
  });

  it('reads back what it sent', () => {
    const sent = purchaseOrderPayload(form);
    const row: PurchaseOrderRowDto = { ...sent, id: 3, numero: 'BC-2026-001', rowVersion: 2 };
    expect(purchaseOrderPayload(formOfRow(row))).toEqual(row);
  });

  it.each([
    ['no supplier', { supplier: '  ' }, [fr.purchaseOrdersFieldSupplier]],
    ['no line that counts', { lines: [{ description: 'Ecran', quantity: '0', unitPrice: '100' }] }, [fr.purchaseOrdersLinesMissing]],
    ['lines that make no money', { lines: [{ description: 'Ecran', quantity: '2', unitPrice: '' }] }, [fr.purchaseOrdersLinesMissing]],
    ['neither', { supplier: '', lines: [emptyLine] }, [fr.purchaseOrdersFieldSupplier, fr.purchaseOrdersLinesMissing]],
  ])('is refused with %s', (_case, change, missing) => {
    expect(purchaseOrderMissingFields({ ...form, ...change }, fr)).toEqual(missing);
  });

  it('prints the supplier, the counted lines and their total, escaped', () => {
    const html = buildPurchaseOrderHtml(printedOrder({ ...form, numero: 'BC-2026-004', supplier: 'A <b>&</b> B' }), null, (x) => `DZD ${x}`);
    expect(html).toContain('<title>Bon de commande BC-2026-004</title>');
    expect(html).toContain('A &lt;b&gt;&amp;&lt;/b&gt; B');
    expect(html).toContain('Ecran A52');
    expect(html).not.toContain('Sans quantite');
    expect(html).toContain('<span class="amount">DZD 14501</span>');
    expect(html).toContain('<dt>Statut :</dt><dd>Envoyé</dd>');
  });
});

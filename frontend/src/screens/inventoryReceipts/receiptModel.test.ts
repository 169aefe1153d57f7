import { describe, expect, it } from 'vitest';
import type { InventoryReceiptRowDto } from '../../commands/records';
import { dashboardStrings } from '../../i18n/dashboard';
import {
  formOfReceipt,
  lineDesignation,
  newReceiptForm,
  newReceiptLine,
  type ReceiptForm,
  type ReceiptLineDraft,
  receiptItemsJson,
  receiptMissingFields,
  receiptPayload,
  receiptPayment,
} from './receiptForm';
import { cancelFailureText, deleteFailureText } from './receiptRefusals';

const fr = dashboardStrings.fr;

const goodLine = (change: Partial<ReceiptLineDraft> = {}): ReceiptLineDraft => ({ ...newReceiptLine('good'), ...change });
const partLine = (change: Partial<ReceiptLineDraft> = {}): ReceiptLineDraft => ({ ...newReceiptLine('part'), ...change });

const form = (change: Partial<ReceiptForm> = {}): ReceiptForm => ({
  ...newReceiptForm('2026-03-04', 'fr'),
  supplier: '  Acme Pièces  ',
  lines: [goodLine({ productName: 'Redmi 12', quantity: '2', buyPrice: '1000' })],
  ...change,
});

describe("the receipt's lines as stored", () => {
  it('writes a goods line and a part line with their own fields only, texts trimmed, numbers as numbers', () => {
    const lines = [
      goodLine({ productName: '', brand: ' Acme ', model: ' K2 ', quantity: '2', buyPrice: '1000,5', sellPrice: '', imei: ' 3569 ', name: 'ignored' }),
      partLine({ stockId: 15, name: ' Écran A12 ', compatibleWith: ' A12 ', quantity: '3', buyPrice: '500', sellPrice: '900', barcode: ' 613 ', productName: 'ignored' }),
    ];
    expect(JSON.parse(receiptItemsJson(lines))).toEqual([
      {
        kind: 'good',
        stockId: 0,
        quantity: 2,
        buyPrice: 1000.5,
        sellPrice: 0,
        barcode: '',
        productName: 'Acme - K2',
        brand: 'Acme',
        model: 'K2',
        category: '',
        imei: '3569',
        color: '',
        ram: '',
        storage: '',
        cpu: '',
        gpu: '',
        batteryHealth: '',
      },
      { kind: 'part', stockId: 15, quantity: 3, buyPrice: 500, sellPrice: 900, barcode: '613', name: 'Écran A12', compatibleWith: 'A12', partType: '', location: '' },
    ]);
  });

  it.each([
    ['no designation', goodLine({ quantity: '2' })],
    ['a part named by a goods field only', partLine({ productName: 'Écran', quantity: '1' })],
    ['a quantity of 0', goodLine({ productName: 'Redmi', quantity: '0' })],
    ['a fractional quantity, which the back end reads only as a whole number', goodLine({ productName: 'Redmi', quantity: '1.5' })],
    ['an unreadable quantity', goodLine({ productName: 'Redmi', quantity: 'deux' })],
  ])('leaves out a line with %s', (_, line) => {
    expect(receiptItemsJson([line])).toBe('[]');
  });

  it('reads back what the back end stores after a validation, all 21 keys and the new stock ids', () => {
    const stored = JSON.stringify([
      { kind: 'good', stockId: 41, quantity: 2, buyPrice: 1000.0, sellPrice: 1500.0, productName: 'Redmi 12', brand: 'Xiaomi', model: '', category: '', imei: '', color: 'Noir', ram: '', storage: '', cpu: '', gpu: '', batteryHealth: '', name: '', compatibleWith: '', partType: '', location: '', barcode: '' },
      { kind: ' part ', stockId: 7, quantity: 3, buyPrice: 500.0, sellPrice: 0.0, productName: '', brand: '', model: '', category: '', imei: '', color: '', ram: '', storage: '', cpu: '', gpu: '', batteryHealth: '', name: 'Écran', compatibleWith: 'A12', partType: '', location: 'B2', barcode: '' },
    ]);
    const row = { ...receiptPayload(form(), '2026-03-04'), id: 9, itemsJson: stored, status: 'valide' } as InventoryReceiptRowDto;
    const lines = formOfReceipt(row, 'fr').lines;
    expect(lines.map((line) => [line.kind, line.stockId, line.stockLabel, line.quantity, line.buyPrice, line.sellPrice])).toEqual([
      ['good', 41, 'Redmi 12', '2', '1000', '1500'],
      ['part', 7, 'Écran', '3', '500', ''],
    ]);
    // Saved again (a cancelled receipt made a draft), the lines keep their stock rows.
    expect((JSON.parse(receiptItemsJson(lines)) as { stockId: number }[]).map((line) => line.stockId)).toEqual([41, 7]);
    expect(formOfReceipt({ ...row, itemsJson: 'not json' }, 'fr').lines).toEqual([]);
  });

  it('names a goods line by its product name, else its brand and model', () => {
    expect(lineDesignation(goodLine({ productName: ' Redmi ', brand: 'Xiaomi' }))).toBe('Redmi');
    expect(lineDesignation(goodLine({ brand: 'Acme' }))).toBe('Acme');
    expect(lineDesignation(partLine({ name: ' Nappe ', productName: 'Redmi' }))).toBe('Nappe');
  });
});

describe('the receipt a save sends', () => {
  it('computes the total from the lines, the discount, the taxes and the stamp, and is always a draft', () => {
    const payload = receiptPayload(
      form({
        status: 'annulee',
        date: '',
        discountPercent: '10',
        tvaPercent: '19',
        otherTaxName: ' TAP ',
        otherTaxPercent: '1',
        timbreAmount: '100',
        lines: [goodLine({ productName: 'Redmi', quantity: '2', buyPrice: '1000' }), partLine({ name: 'Écran', quantity: '1', buyPrice: '500' }), goodLine({ quantity: '4', buyPrice: '999' })],
      }),
      '2026-05-01',
    );
    // S = 2500; discount 250; net 2250; VAT 427.5; other tax 22.5; stamp 100.
    expect(payload).toMatchObject({ supplier: 'Acme Pièces', status: 'brouillon', date: '2026-05-01', total: 2800, discountPercent: 10, tvaPercent: 19, otherTaxName: 'TAP', otherTaxPercent: 1, timbreAmount: 100 });
    expect(JSON.parse(payload.itemsJson)).toHaveLength(2);
  });

  it('holds the percentages within 0 to 100 and the stamp at 0 or more', () => {
    const payload = receiptPayload(form({ discountPercent: '-5', tvaPercent: '150', timbreAmount: '-3' }), '2026-05-01');
    expect([payload.discountPercent, payload.tvaPercent, payload.timbreAmount, payload.total]).toEqual([0, 100, 0, 4000]);
  });

  it.each([
    ['', 0],
    ['1750', 1750],
    ['5000', 3570],
    ['-20', 0],
    ['99,555', 99.56],
  ])('pays %j at the door of a receipt of 3570 as %d, in the chosen method', (typed, paid) => {
    expect(receiptPayment(form({ paidNow: typed, paymentMethod: 'Chèque' }), 3570, 'fr')).toEqual({ paidNow: paid, paymentMethod: 'Chèque', paymentAccount: '', dueDate: '', note: '' });
  });

  it('pays in the first method of the list when none is chosen', () => {
    expect(receiptPayment(form({ paymentMethod: ' ' }), 100, 'ar').paymentMethod).toBe('نقدي');
  });

  it('is missing its supplier and a written line', () => {
    expect(receiptMissingFields(form({ supplier: ' ', lines: [goodLine({ quantity: '2' })] }), fr)).toEqual([fr.receiptsFieldSupplier, fr.receiptsMissingLines]);
    expect(receiptMissingFields(form(), fr)).toEqual([]);
  });
});

describe("the back end's refusals in the screen's words", () => {
  it.each([
    ['RECEIPT_STOCK_CONSUMED: « Acme K2 » — 1 en stock, 2 à retirer.', `${fr.receiptsRefusedStock}\n\u2066« Acme K2 » — 1 en stock, 2 à retirer.\u2069`],
    ["RECEIPT_STOCK_GONE: l'article « #15 » n'existe plus.", `${fr.receiptsRefusedStock}\n\u2066l'article « #15 » n'existe plus.\u2069`],
    ['RECEIPT_DEBT_PAID: la dette fournisseur a déjà reçu un règlement.', `${fr.receiptsRefusedDebtPaid}\n\u2066la dette fournisseur a déjà reçu un règlement.\u2069`],
    ['RECEIPT_LEGACY: bon validé par une version antérieure, annulation automatique impossible.', `${fr.receiptsRefusedLegacy}\n\u2066bon validé par une version antérieure, annulation automatique impossible.\u2069`],
    ['RECEIPT_NOT_VALIDATED: seul un bon validé peut être annulé.', 'RECEIPT_NOT_VALIDATED: seul un bon validé peut être annulé.'],
    ['Bon de réception introuvable.', 'Bon de réception introuvable.'],
  ])('a cancellation refused with %j', (refusal, shown) => {
    expect(cancelFailureText(refusal, fr)).toBe(shown);
    expect(cancelFailureText(new Error(refusal), fr)).toBe(shown);
  });

  it('a deletion refused for a validated receipt, and a failure without a text', () => {
    expect(deleteFailureText('RECEIPT_VALIDATED: bon de réception validé, suppression impossible (stock déjà appliqué).', fr)).toBe(
      `${fr.receiptsRefusedValidated}\n\u2066bon de réception validé, suppression impossible (stock déjà appliqué).\u2069`,
    );
    expect(deleteFailureText(null, fr)).toBe(fr.receiptsDeleteFailed);
    expect(cancelFailureText(undefined, fr)).toBe(fr.receiptsCancelFailed);
  });
});

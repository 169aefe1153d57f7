import { describe, expect, it } from 'vitest';
import type { SupplierDetail, SupplierMovement } from '../../commands/records';
import { getDashboardStrings } from '../../i18n';
import { detailFigureGroups, detailRowCount, draftOfSupplier, movementStatusText, shiftMonth, supplierPayload } from './supplierModel';

const fr = getDashboardStrings('fr');

describe('shiftMonth', () => {
  it.each([
    ['2026-03', -1, '2026-02'],
    ['2026-01', -1, '2025-12'],
    ['2025-12', 1, '2026-01'],
    ['2026-06', -18, '2024-12'],
    ['2026-06', 0, '2026-06'],
    ['2026-6', 1, '2026-6'],
  ])('%s by %i is %s', (month, by, shifted) => {
    expect(shiftMonth(month, by)).toBe(shifted);
  });
});

describe('the supplier form', () => {
  it('sends every text trimmed and never the open debt it was listed with', () => {
    const listed = {
      id: 4, name: ' Sarl Amine ', phone: ' 0661 ', phoneFix: '', email: 'a@b.dz ', address: ' Rouiba', rc: 'RC', nif: 'NIF', ai: 'AI', nis: 'NIS',
      bank: 'BNA', rib: '0021', notes: ' note ', rowVersion: 3, outstanding: 7000,
    };
    expect(supplierPayload(draftOfSupplier(listed))).toEqual({
      ...listed, name: 'Sarl Amine', phone: '0661', email: 'a@b.dz', address: 'Rouiba', notes: 'note', outstanding: 0,
    });
  });
});

const movement = (kind: string, status: string): SupplierMovement => ({ kind, status, date: '2026-03-01', label: '', amount: 0, refId: 1 });

describe('the status of a movement', () => {
  it.each([
    [movement('payment', 'نقدي'), 'fr', 'Espèces'],
    [movement('debt', 'مسدد جزئيا'), 'fr', 'Partiel'],
    [movement('purchase_order', 'recu'), 'fr', fr.purchaseOrdersStatusRecu],
    [movement('receipt', ' valide '), 'fr', fr.suppliersReceiptValid],
    [movement('part', 'x-2'), 'fr', 'x-2'],
  ] as const)('%o in %s', (shown, language, text) => {
    expect(movementStatusText(shown, fr, language)).toBe(text);
  });
});

describe('the figures of a month', () => {
  it('shows each of the sixteen figures and the balance once, from its own field', () => {
    const fields = [
      'outstanding', 'paidThisMonth', 'paidAllTime', 'purchaseOrdersCountMonth', 'purchaseOrdersTotalMonth', 'purchaseOrdersCountAll',
      'purchaseOrdersTotalAll', 'receiptsCountMonth', 'receiptsTotalMonth', 'receiptsCountAll', 'receiptsTotalAll', 'goodsCount',
      'goodsStockValue', 'goodsAddedMonth', 'partsCount', 'partsStockValue', 'openDebtsCount',
    ] as const;
    // Each field its own value, so that a figure read from another field shows.
    const detail = Object.fromEntries(fields.map((key, index) => [key, 1000 + index])) as unknown as SupplierDetail;
    const shown = detailFigureGroups(detail, fr, (x) => `DZD ${x}`).flatMap((group) => group.figures);
    expect(shown.map((figure) => figure.key).sort()).toEqual([...fields].sort());
    for (const figure of shown) expect(figure.raw, figure.key).toBe(detail[figure.key as (typeof fields)[number]]);
  });

  it('counts the rows the movements are cut from', () => {
    const lists = { payments: [1, 2], debts: [1], purchaseOrders: [1, 2, 3], receipts: [], goods: [1], parts: [1, 2] };
    expect(detailRowCount(lists as unknown as SupplierDetail)).toBe(9);
  });
});

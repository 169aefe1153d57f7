// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { DOCUMENT_PREFIXES, goodsReceiptPrefix, nextDocumentNumber, normalizeDocumentNumber, purchaseOrderPrefix } from './numbers';
import { normalizePaymentMode, PAYMENT_MODE_WORDS, paymentModeLabel } from './paymentModes';

describe('normalizeDocumentNumber', () => {
  it.each<[string, string]>([
    ['FACTURE-2024-007', 'FAC-2024-007'],
    ['  FACTURA-2024-007 ', 'FAC-2024-007'],
    ['INVOICE-12', 'FAC-12'],
    ['PROFORMA-2025-003', 'PRO-2025-003'],
    ['PROFORMA', 'PRO'],
    ['فاتورة-2024-001', 'FAC-2024-001'],
    ['بروفورما-2024-002', 'PRO-2024-002'],
    ['تسليم-2024-003', 'BL-2024-003'],
    ['أمر-2024-004', 'BC-2024-004'],
    ['FAC-٢٠٢٤-٠٠٧', 'FAC-2024-007'],
    ['فاتورة-٢٠٢٤-٠١٢', 'FAC-2024-012'],
    ['FAC-۲۰۲۴-۰۰۹', 'FAC-2024-009'],
    ['No FACTURE 5', 'No FAC 5'],
    ['facture-2024-001', 'facture-2024-001'],
    ['FAC-2024-001', 'FAC-2024-001'],
    ['', ''],
    ['   ', '   '],
  ])('%j is shown as %j', (text, shown) => {
    expect(normalizeDocumentNumber(text)).toBe(shown);
  });
});

describe('nextDocumentNumber', () => {
  const now = new Date(2026, 5, 15, 10, 0, 0);
  it.each<[string, { numero?: string | null } | null | undefined, string, string]>([
    ['009 gives 010', { numero: 'FAC-2026-009' }, 'FAC', 'FAC-2026-010'],
    ['099 gives 100', { numero: 'FAC-2026-099' }, 'FAC', 'FAC-2026-100'],
    ['100 gives 101', { numero: 'FAC-2026-100' }, 'FAC', 'FAC-2026-101'],
    ['999 gives 1000', { numero: 'FAC-2026-999' }, 'FAC', 'FAC-2026-1000'],
    ['the last short group when none is padded', { numero: 'PRO-2025-7' }, 'PRO', 'PRO-2025-8'],
    ['the last group when all are long', { numero: 'BL-20261' }, 'BL', 'BL-20262'],
    ['the padded group before a short one', { numero: 'FAC-007-12' }, 'FAC', 'FAC-008-12'],
    ['a single 0 is no padded group', { numero: 'FAC-007-0' }, 'FAC', 'FAC-008-0'],
    ['an older word and Arabic-Indic digits, normalised first', { numero: 'FACTURE-٢٠٢٦-٠٤٩' }, 'FAC', 'FAC-2026-050'],
    ['a group too long for a double, counted exactly', { numero: 'FAC-09007199254740993' }, 'FAC', 'FAC-09007199254740994'],
    ['no invoice yet', null, 'FAC', 'FAC-2026-001'],
    ['nothing given', undefined, 'PRO', 'PRO-2026-001'],
    ['a missing number', { numero: null }, 'FAC', 'FAC-2026-001'],
    ['a number without digit', { numero: 'FAC-ABC' }, 'FAC', 'FAC-2026-001'],
  ])('%s', (_label, latest, prefix, expected) => {
    expect(nextDocumentNumber(latest, prefix, now)).toBe(expected);
  });
});

describe('document prefixes', () => {
  it('names the three fixed prefixes', () => {
    expect(DOCUMENT_PREFIXES).toEqual({ invoice: 'FAC', proforma: 'PRO', deliveryNote: 'BL' });
  });

  it.each<[string, string, string]>([
    ['fr', 'BC', 'BR'],
    ['ar', 'BC', 'BR'],
    ['en', 'PO', 'GR'],
    ['es', 'OC', 'AR'],
    ['en-GB', 'PO', 'GR'],
    ['ES', 'OC', 'AR'],
    ['de', 'BC', 'BR'],
    ['', 'BC', 'BR'],
  ])('in %j: purchase order %s, goods receipt %s', (language, order, receipt) => {
    expect(purchaseOrderPrefix(language)).toBe(order);
    expect(goodsReceiptPrefix(language)).toBe(receipt);
  });
});

describe('payment modes', () => {
  it.each<[string | null | undefined, string, string]>([
    ['especes', 'especes', 'Espèces'],
    ['cheque', 'cheque', 'Chèque'],
    ['versement', 'versement', 'Versement'],
    ['virement', 'virement', 'Virement'],
    ['a_terme', 'a_terme', 'A terme'],
    ['aucun', 'aucun', 'Aucun'],
    [' cheque ', 'cheque', 'Chèque'],
    ['carte', 'especes', 'Espèces'],
    ['CHEQUE', 'especes', 'Espèces'],
    ['', 'especes', 'Espèces'],
    [null, 'especes', 'Espèces'],
    [undefined, 'especes', 'Espèces'],
  ])('%j is read as %s, printed %s', (word, normalised, label) => {
    expect(normalizePaymentMode(word)).toBe(normalised);
    expect(paymentModeLabel(word)).toBe(label);
  });

  it('has the six words in order', () => {
    expect(PAYMENT_MODE_WORDS).toEqual(['especes', 'cheque', 'versement', 'virement', 'a_terme', 'aucun']);
  });
});

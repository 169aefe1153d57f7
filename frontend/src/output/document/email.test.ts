// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { documentEmailTexts } from './email';

describe('documentEmailTexts', () => {
  it.each([
    {
      kind: 'invoice' as const,
      doc: { numero: 'FACTURE-2026-010', date: '2026-06-15', clientName: ' Karim B. ' },
      profile: { storeName: ' Atelier Nour ' },
      expected: {
        fileName: 'Facture-FAC-2026-010',
        subject: 'Facture FAC-2026-010',
        body: 'Bonjour Karim B.,\n\nVeuillez trouver ci-joint la facture FAC-2026-010 (date : 2026-06-15).\n\nCordialement,\nAtelier Nour',
      },
    },
    {
      kind: 'proforma' as const,
      doc: { numero: 'PRO-٢٠٢٦-٠٠٤', date: '2026-06-16', clientName: 'SARL Centre' },
      profile: null,
      expected: {
        fileName: 'Proforma-PRO-2026-004',
        subject: 'Facture proforma PRO-2026-004',
        body: 'Bonjour SARL Centre,\n\nVeuillez trouver ci-joint la facture proforma PRO-2026-004 (date : 2026-06-16).\n\nCordialement,\nQX Tolvane',
      },
    },
    {
      kind: 'invoice' as const,
      doc: { numero: 'FAC-2026-011', date: '2026-06-17', clientName: '  ' },
      profile: { storeName: '' },
      expected: {
        fileName: 'Facture-FAC-2026-011',
        subject: 'Facture FAC-2026-011',
        body: 'Bonjour,\n\nVeuillez trouver ci-joint la facture FAC-2026-011 (date : 2026-06-17).\n\nCordialement,\nQX Tolvane',
      },
    },
    {
      kind: 'purchaseOrder' as const,
      doc: { numero: 'BC-2026-007', date: '2026-06-18', clientName: '' },
      profile: { storeName: 'Atelier Nour' },
      expected: {
        fileName: 'Bon-commande-BC-2026-007',
        subject: 'Bon de commande BC-2026-007',
        body: 'Bonjour,\n\nVeuillez trouver ci-joint le bon de commande BC-2026-007 (date : 2026-06-18).\n\nCordialement,\nAtelier Nour',
      },
    },
  ])('$kind $doc.numero', ({ kind, doc, profile, expected }) => {
    expect(documentEmailTexts(kind, doc, profile)).toEqual(expected);
  });
});

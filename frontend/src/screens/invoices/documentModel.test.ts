import { describe, expect, it } from 'vitest';
import type { FactureRowDto } from '../../commands/records';
import { factureRow } from './documentsTesting';
import type { DocumentLine } from '../../output/document';
import { deliveryNoteOf } from './deliveryNoteConversion';
import {
  type DocumentForm,
  documentMissingFields,
  facturePayload,
  formOfRow,
  lockOf,
  newDocumentForm,
  proformaPayload,
  typedDescription,
} from './documentForm';
import { documentSheetRows } from './documentsExport';
import { lineFromEntry, stockEntries } from '../../components/stockPicker';

const line = (description: string, quantity: string, unitPrice: string, link: Partial<DocumentLine> = {}): DocumentLine => ({
  description,
  quantity,
  unitPrice,
  ...link,
});

const form = (change: Partial<DocumentForm> = {}): DocumentForm => ({
  ...newDocumentForm('FAC-2026-004', '2026-03-04'),
  client: '  Amine  ',
  items: [line('Écran', '2', '1000')],
  ...change,
});


describe('the record saved from the form', () => {
  it('sends the valid lines only, in form order, with their whole stock links', () => {
    const payload = facturePayload(
      form({
        items: [
          line(' Écran ', '2', '1000', { sourceKind: 'good', sourceId: 7 }),
          line('Câble', '0', '300'),
          line('', '2', '100'),
          line('Batterie', '1', 'abc', { sourceKind: 'part', sourceId: 3 }),
        ],
      }),
      '2026-03-04',
    );
    expect(JSON.parse(payload.itemsJson)).toEqual([
      { description: 'Écran', quantity: 2, unitPrice: 1000, sourceKind: 'good', sourceId: 7 },
      { description: 'Batterie', quantity: 1, unitPrice: 0, sourceKind: 'part', sourceId: 3 },
    ]);
    // 2000 at 19 %: the line without description counts in the live totals only.
    expect(payload.total).toBe(2380);
    expect(payload.client).toBe('Amine');
  });

  it.each<[string, Partial<DocumentForm>, Partial<FactureRowDto>]>([
    [
      'every option on',
      { discountPercent: '10', otherTaxPercent: '1', timbreAmount: '100' },
      { includeDiscount: true, includeOtherTax: true, includeStamp: true, discountPercent: 10, otherTaxPercent: 1, timbreAmount: 100, total: 2260 },
    ],
    [
      'the switches off',
      { discountPercent: '10', otherTaxPercent: '1', timbreAmount: '100', includeRemise: false, includeOtherTax: false, includeTimbre: false },
      { includeDiscount: false, includeOtherTax: false, includeStamp: false, discountPercent: 0, otherTaxPercent: 0, timbreAmount: 0, total: 2380 },
    ],
    ['a decimal comma and a rate past 100', { tvaPercent: '19,5', discountPercent: '150' }, { tvaPercent: 19.5, discountPercent: 100 }],
    ['an empty date', { date: '' }, { date: '2026-03-04' }],
  ])('%s', (_, change, expected) => {
    expect(facturePayload(form(change), '2026-03-04')).toMatchObject(expected);
  });

  it('counts every option of a proforma whatever the switches say, and sends no discount or other-tax switch', () => {
    const payload = proformaPayload(form({ discountPercent: '5', includeRemise: false, includeTimbre: false, timbreAmount: '50' }), '2026-03-04');
    expect(payload).toMatchObject({ includeStamp: true, discountPercent: 5, timbreAmount: 50 });
    expect(Object.keys(payload)).not.toContain('includeDiscount');
    expect(Object.keys(payload)).not.toContain('includeOtherTax');
  });

  it('drops the stock link of a line whose description is typed', () => {
    const picked = lineFromEntry(line('', '3', ''), { key: 'g:7', title: 'Galaxy A15', meta: '', sourceKind: 'good', sourceId: 7, sellPrice: 25000, available: 3 });
    expect(picked).toEqual({ description: 'Galaxy A15', quantity: '3', unitPrice: '25000', sourceKind: 'good', sourceId: 7 });
    const typed = typedDescription(picked, 'Galaxy A15 bleu');
    expect(JSON.parse(facturePayload(form({ items: [typed] }), '2026-03-04').itemsJson)).toEqual([
      { description: 'Galaxy A15 bleu', quantity: 3, unitPrice: 25000 },
    ]);
  });
});

describe('the fields missing before a save', () => {
  it.each<[string, Partial<DocumentForm>, string[]]>([
    ['a complete form', {}, []],
    ['a blank client and no valid line', { client: ' ', items: [line('Écran', '0', '100')] }, ['Client', 'Articles']],
    ['a valid line at price 0 and no stamp', { items: [line('Écran', '1', '0')] }, ['Total (supérieur à zéro)']],
    ['a blank number', { numero: '' }, ['N° facture']],
  ])('%s', (_, change, missing) => {
    expect(documentMissingFields(form(change), 'N° facture')).toEqual(missing);
  });
});

describe('the form of a stored document', () => {
  it('reads the lines, drops those without description and keeps only good or part links', () => {
    const row = factureRow({
      numero: 'FACTURE-2026-012',
      itemsJson: JSON.stringify([
        { description: ' Écran ', quantity: 2, unitPrice: 1000, sourceKind: 'good', sourceId: 7 },
        { description: '', quantity: 1, unitPrice: 5 },
        { description: 'Pose', quantity: 1, unitPrice: 500, sourceKind: 'service', sourceId: 2 },
      ]),
      includeDiscount: false,
      discountPercent: 0,
    });
    const edited = formOfRow(row, 'invoice');
    expect(edited.numero).toBe('FAC-2026-012');
    expect(edited.items).toEqual([line('Écran', '2', '1000', { sourceKind: 'good', sourceId: 7 }), line('Pose', '1', '500')]);
    expect(edited).toMatchObject({ includeRemise: false, discountPercent: '0', paymentMode: 'cheque', rowVersion: 3 });
    expect(formOfRow(factureRow({ itemsJson: 'not json' }), 'invoice').items).toEqual([line('', '1', '')]);
  });

  it.each<[string, 'invoice' | 'proforma', number, string]>([
    ['payee', 'invoice', 12, 'paid'],
    ['annulee', 'invoice', 12, 'cancelled'],
    ['en_attente', 'invoice', 12, 'none'],
    ['payee', 'proforma', 12, 'none'],
  ])('a stored %s %s is locked: %s', (status, kind, id, lock) => {
    expect(lockOf(formOfRow(factureRow({ id, status }), kind), kind)).toBe(lock);
  });

  it('keeps the lock of the stored status while the status field is changed', () => {
    const paid = formOfRow(factureRow({ status: 'payee' }), 'invoice');
    expect(lockOf({ ...paid, status: 'annulee' }, 'invoice')).toBe('paid');
  });
});

describe('the delivery note made from a document', () => {
  it('keeps the notes, names the source document and refers to its number', () => {
    const note = deliveryNoteOf(factureRow({ notes: ' Livraison rapide ' }), 'invoice', 'BL-2026-003', '2026-03-04');
    expect(note).toMatchObject({
      id: 0,
      numero: 'BL-2026-003',
      client: 'Amine',
      date: '2026-03-01',
      total: 2000,
      status: 'en_preparation',
      notes: 'Livraison rapide\nFacture : FAC-2026-012',
      refDocument: 'FAC-2026-012',
      driverName: '',
      vehicle: '',
    });
    expect(JSON.parse(note!.itemsJson)).toEqual([{ description: 'Écran', quantity: 2, unit: 'U', unitPrice: 1000, sourceKind: 'good', sourceId: 7 }]);
    expect(deliveryNoteOf(factureRow({ numero: 'PRO-2026-002' }), 'proforma', 'BL-2026-003', '2026-03-04')?.notes).toBe('Proforma : PRO-2026-002');
  });

  it.each<[string, Partial<FactureRowDto>]>([
    ['a blank client', { client: '  ' }],
    ['no line with a quantity', { itemsJson: JSON.stringify([{ description: 'Écran', quantity: 0, unitPrice: 10 }]) }],
    ['a total of zero', { itemsJson: JSON.stringify([{ description: 'Écran', quantity: 1, unitPrice: 0 }]) }],
  ])('is none for %s', (_, change) => {
    expect(deliveryNoteOf(factureRow(change), 'invoice', 'BL-2026-003', '2026-03-04')).toBeNull();
  });

  it('cuts a unit to twelve characters and takes today for a document without date', () => {
    const items = JSON.stringify([{ description: 'Câble', quantity: '3', unit: ' mètre linéaire ', unitPrice: '10,5' }]);
    const note = deliveryNoteOf(factureRow({ itemsJson: items, date: '' }), 'invoice', 'BL-1', '2026-03-04')!;
    expect(JSON.parse(note.itemsJson)).toEqual([{ description: 'Câble', quantity: 3, unit: 'mètre linéai', unitPrice: 10.5 }]);
    expect(note).toMatchObject({ date: '2026-03-04', total: 31.5 });
  });
});

describe('the export rows', () => {
  it('writes the stored number, the total as a number and the status by its label', () => {
    const texts = { thNum: 'N° facture', thClient: 'Client', thDate: 'Date', thTotal: 'Total', thStatus: 'Statut', statusLabel: (s: string) => `<${s}>` };
    expect(documentSheetRows([factureRow({ numero: 'FACTURE-2026-012', notes: 'n' })], texts)).toEqual([
      {
        ID: 12,
        'N° facture': 'FACTURE-2026-012',
        Client: 'Amine',
        Date: '2026-03-01',
        Total: 2380,
        Statut: '<en_attente>',
        Phone: '0550 11 22 33',
        'Client type': 'entreprise',
        Notes: 'n',
      },
    ]);
  });
});

describe('the stock picker entries', () => {
  const good = (id: number, productName: string, extra: object = {}) =>
    ({ id, productName, brand: '', model: '', batteryHealth: '', quantity: 2, sellPrice: 1000, ...extra }) as never;
  const part = (id: number, name: string, compatibleWith = '') => ({ id, name, compatibleWith, quantity: 5, sellPrice: 300 }) as never;
  const dzd = (n: number) => `DZD ${n}`;

  it('lists the goods by name ignoring accents, then the parts, with their titles and meta texts', () => {
    const entries = stockEntries(
      { goods: [good(1, 'Tablette'), good(2, 'écran', { brand: 'Sam', model: 'X1', batteryHealth: '87' })], parts: [part(3, ' Nappe ')] },
      '',
      dzd,
    );
    expect(entries.map((entry) => [entry.key, entry.title, entry.meta])).toEqual([
      ['g:2', 'écran Sam X1 (87%)', 'Produit · 2 dispo · DZD 1000'],
      ['g:1', 'Tablette', 'Produit · 2 dispo · DZD 1000'],
      ['p:3', 'Nappe', 'Piece · 5 dispo · DZD 300'],
    ]);
  });

  it('keeps the entries whose words hold the search text, whatever its case', () => {
    const choices = { goods: [good(1, 'Galaxy', { brand: 'Samsung' }), good(2, 'iPhone')], parts: [part(3, 'Nappe', 'SAMSUNG A15'), part(4, 'Vis')] };
    expect(stockEntries(choices, 'Samsung', dzd).map((entry) => entry.key)).toEqual(['g:1', 'p:3']);
  });
});

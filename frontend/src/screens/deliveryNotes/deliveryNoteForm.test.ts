// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { DeliveryNoteRowDto } from '../../commands/records';
import { dashboardStrings } from '../../i18n/dashboard';
import { documentTotals } from '../../output/document';
import { factureOfNote, formOfNote, newNoteForm, noteItemsJson, noteLinesOf, noteMissingFields, notePayload } from './deliveryNoteForm';

const fr = dashboardStrings.fr;

const storedNote = (change: Partial<DeliveryNoteRowDto> = {}): DeliveryNoteRowDto => ({
  id: 4,
  numero: 'BL-2026-004',
  client: 'Boutique Tizi',
  clientType: 'entreprise',
  phone: '0550 11 22 33',
  address: 'Rue 1',
  nif: '123',
  rc: '',
  ai: '',
  nis: '',
  date: '2026-05-02',
  total: 0,
  status: 'livre',
  itemsJson: '[]',
  notes: '',
  refDocument: '',
  driverName: 'Yacine',
  vehicle: '16-123-45',
  rowVersion: 3,
  ...change,
});

describe('the lines of a note', () => {
  it.each([
    ['numbers kept as numbers, a blank unit as U, a long one cut to 12', [{ description: ' Ecran ', quantity: '2', unit: '', unitPrice: '1500,5' }, { description: 'Cable', quantity: '1', unit: 'carton-de-douze', unitPrice: '10' }], [{ description: 'Ecran', quantity: 2, unit: 'U', unitPrice: 1500.5 }, { description: 'Cable', quantity: 1, unit: 'carton-de-do', unitPrice: 10 }]],
    ['a line without description or quantity dropped', [{ description: '', quantity: '1', unit: 'U', unitPrice: '5' }, { description: 'Vis', quantity: '0', unit: 'U', unitPrice: '5' }], []],
    ['the stock link kept only when whole', [{ description: 'Galaxy', quantity: '1', unit: 'U', unitPrice: '9', sourceKind: 'good' as const, sourceId: 7 }, { description: 'Piece', quantity: '1', unit: 'U', unitPrice: '9', sourceKind: 'part' as const }], [{ description: 'Galaxy', quantity: 1, unit: 'U', unitPrice: 9, sourceKind: 'good', sourceId: 7 }, { description: 'Piece', quantity: 1, unit: 'U', unitPrice: 9 }]],
  ])('are stored with %s', (_label, lines, expected) => {
    expect(JSON.parse(noteItemsJson(lines))).toEqual(expected);
  });

  it.each([
    ['text that is not JSON', '{oops', []],
    ['an object instead of a list', '{}', []],
    ['entries that are not objects, and one without description', '[1, null, [], {"quantity": 2}]', []],
    ['the snake_case stock keys', '[{"description":"Chargeur","quantity":3,"unitPrice":2500,"source_kind":"part","source_id":9}]', [{ description: 'Chargeur', quantity: '3', unit: 'U', unitPrice: '2500', sourceKind: 'part', sourceId: 9 }]],
    ['a stock id that is not a whole positive number', '[{"description":"A","quantity":1,"unitPrice":1,"sourceKind":"good","sourceId":1.5}]', [{ description: 'A', quantity: '1', unit: 'U', unitPrice: '1' }]],
  ])('are read back from %s', (_label, itemsJson, expected) => {
    expect(noteLinesOf(itemsJson)).toEqual(expected);
  });
});

describe('the note saved from the form', () => {
  it('sends the total of its valid lines and its edit version', () => {
    const form = formOfNote(storedNote({ itemsJson: '[{"description":"Ecran","quantity":2,"unit":"U","unitPrice":1250.25},{"description":"","quantity":1,"unitPrice":99}]' }));
    const payload = notePayload(form, '2026-06-01');
    expect([payload.total, payload.rowVersion, payload.status, payload.driverName, payload.vehicle]).toEqual([2500.5, 3, 'livre', 'Yacine', '16-123-45']);
  });

  it.each([
    ['a new empty form', newNoteForm('2026-01-01'), [fr.deliveryNotesMissingClient, fr.deliveryNotesMissingLines]],
    ['a client and a line at price 0', { ...newNoteForm('2026-01-01'), client: 'A', items: [{ description: 'Don', quantity: '1', unit: 'U', unitPrice: '0' }] }, [fr.deliveryNotesMissingTotal]],
    ['a client and a priced line', { ...newNoteForm('2026-01-01'), client: 'A', items: [{ description: 'Vis', quantity: '3', unit: 'U', unitPrice: '2' }] }, []],
  ])('lists what %s misses', (_label, form, expected) => {
    expect(noteMissingFields(form, fr)).toEqual(expected);
  });
});

describe('the invoice made from a note', () => {
  it('carries the lines and a total that agrees with the invoice rules (VAT of a new invoice)', () => {
    const items = [
      { description: 'Galaxy A15', quantity: 2, unit: 'U', unitPrice: 32000.3, sourceKind: 'good', sourceId: 1 },
      { description: 'Ecran', quantity: 1, unit: 'U', unitPrice: 6000 },
    ];
    const facture = factureOfNote(storedNote({ itemsJson: JSON.stringify(items), notes: 'Fragile' }), '2026-06-01')!;
    const expected = documentTotals([{ description: 'x', quantity: '1', unitPrice: String(2 * 32000.3 + 6000) }], '0', '19', '0', '0').ttc;
    expect(facture.total).toBe(expected);
    expect([facture.id, facture.numero, facture.status, facture.tvaPercent, facture.client, facture.clientType, facture.date]).toEqual([0, '', 'en_attente', 19, 'Boutique Tizi', 'entreprise', '2026-05-02']);
    expect(facture.notes).toBe('Fragile\nBon de livraison : BL-2026-004');
    expect(JSON.parse(facture.itemsJson)).toEqual([
      { description: 'Galaxy A15', quantity: 2, unitPrice: 32000.3, sourceKind: 'good', sourceId: 1 },
      { description: 'Ecran', quantity: 1, unitPrice: 6000 },
    ]);
  });

  it.each([
    ['no client', { client: '  ', itemsJson: '[{"description":"A","quantity":1,"unitPrice":5}]' }],
    ['no valid line', { itemsJson: '[{"description":"A","quantity":0,"unitPrice":5}]' }],
    ['a zero total', { itemsJson: '[{"description":"A","quantity":1,"unitPrice":0}]' }],
  ])('is none for a note with %s', (_label, change) => {
    expect(factureOfNote(storedNote(change), '2026-06-01')).toBeNull();
  });
});

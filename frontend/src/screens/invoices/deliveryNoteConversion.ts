// The delivery note made from an invoice or a proforma: its lines (those with a description and
// a quantity), its total, and the note that names the document it comes from. A document without
// client, without such a line or without a total above zero gives none.
import type { DeliveryNoteRowDto } from '../../commands/records';
import { normalizeDocumentNumber } from '../../output/document';
import type { DocumentKind, DocumentRow } from './documentForm';
import { itemObjectsOf, lineNumber } from './documentForm';

/** The status of a delivery note made from a document. */
export const DELIVERY_NOTE_PREPARING = 'en_preparation';
const UNIT_MAX_LENGTH = 12;

interface DeliveryLine {
  description: string;
  quantity: number;
  unit: string;
  unitPrice: number;
  sourceKind?: 'good' | 'part';
  sourceId?: number;
}

const text = (value: unknown) => (typeof value === 'string' ? value.trim() : typeof value === 'number' ? String(value) : '');
const amount = (value: unknown) => (typeof value === 'number' ? (Number.isFinite(value) ? value : 0) : lineNumber(text(value)));

function deliveryLines(itemsJson: string): DeliveryLine[] {
  const lines: DeliveryLine[] = [];
  for (const item of itemObjectsOf(itemsJson)) {
    const line: DeliveryLine = {
      description: text(item.description),
      quantity: amount(item.quantity),
      unit: (text(item.unit) || 'U').slice(0, UNIT_MAX_LENGTH),
      unitPrice: amount(item.unitPrice),
    };
    if (item.sourceKind === 'good' || item.sourceKind === 'part') {
      line.sourceKind = item.sourceKind;
      line.sourceId = amount(item.sourceId);
    }
    if (line.description !== '' && line.quantity > 0) lines.push(line);
  }
  return lines;
}

const roundCents = (x: number) => Math.round(x * 100) / 100;

/** The words that name the source document in the note's notes. */
const sourceWord: Record<DocumentKind, string> = { invoice: 'Facture', proforma: 'Proforma' };

export function deliveryNoteOf(row: DocumentRow, kind: DocumentKind, numero: string, today: string): DeliveryNoteRowDto | null {
  const client = (row.client ?? '').trim();
  const lines = deliveryLines(row.itemsJson ?? '[]');
  const total = roundCents(lines.reduce((sum, line) => sum + line.quantity * line.unitPrice, 0));
  if (client === '' || lines.length === 0 || !(total > 0)) return null;
  const source = normalizeDocumentNumber((row.numero ?? '').trim());
  const notes = [(row.notes ?? '').trim(), `${sourceWord[kind]} : ${source}`].filter((part) => part !== '').join('\n');
  return {
    id: 0,
    numero,
    client,
    clientType: (row.clientType ?? '').trim(),
    phone: (row.phone ?? '').trim(),
    address: (row.address ?? '').trim(),
    nif: (row.nif ?? '').trim(),
    rc: (row.rc ?? '').trim(),
    ai: (row.ai ?? '').trim(),
    nis: (row.nis ?? '').trim(),
    date: (row.date ?? '').trim() || today,
    total,
    status: DELIVERY_NOTE_PREPARING,
    itemsJson: JSON.stringify(lines),
    notes,
    refDocument: source,
    driverName: '',
    vehicle: '',
    rowVersion: 0,
  };
}

// The model of the delivery notes screen: the draft of a note as typed, the draft of a new note
// and of a stored one, the fields that keep it from being saved, the record it saves, what the
// A4 page prints of it, the invoice made from it, and the rows of its spreadsheet.
import type { DeliveryNoteRowDto, FactureRowDto, SearchStatusFilters } from '../../commands/records';
import type { DashboardStrings } from '../../i18n';
import {
  type DeliveryNoteLine,
  type DeliveryNoteModel,
  deliveryNoteTotal,
  documentTotals,
  normalizeDocumentNumber,
  readLineNumber,
  validDocumentLines,
} from '../../output/document';

export const STATUS_DELIVERED = 'livre';
export const STATUS_PREPARING = 'en_preparation';
export const STATUS_CANCELLED = 'annulee';
/** The stored status words, in the order the form and the filter offer them. */
export const deliveryNoteStatuses = [STATUS_DELIVERED, STATUS_PREPARING, STATUS_CANCELLED] as const;
export const clientTypes = ['particulier', 'entreprise'] as const;
export const ALL_STATUSES = 'all';
/** A unit is kept to this many characters; a blank one is "U". */
export const UNIT_MAX_LENGTH = 12;

export interface DeliveryNoteForm {
  id: number;
  numero: string;
  date: string;
  status: string;
  clientType: string;
  client: string;
  phone: string;
  address: string;
  nif: string;
  rc: string;
  ai: string;
  nis: string;
  refDocument: string;
  driverName: string;
  vehicle: string;
  notes: string;
  items: DeliveryNoteLine[];
  rowVersion: number;
}

export const emptyNoteLine = (): DeliveryNoteLine => ({ description: '', quantity: '1', unit: 'U', unitPrice: '' });

/** A new note: delivered today, a private client, one empty line; its number is given at the save. */
export function newNoteForm(today: string): DeliveryNoteForm {
  return {
    id: 0,
    numero: '',
    date: today,
    status: STATUS_DELIVERED,
    clientType: 'particulier',
    client: '',
    phone: '',
    address: '',
    nif: '',
    rc: '',
    ai: '',
    nis: '',
    refDocument: '',
    driverName: '',
    vehicle: '',
    notes: '',
    items: [emptyNoteLine()],
    rowVersion: 0,
  };
}

const textOf = (value: unknown) => (typeof value === 'string' ? value.trim() : typeof value === 'number' && Number.isFinite(value) ? String(value) : '');

/** The lines kept in `itemsJson`; text that is not a list gives none, entries that are not objects are skipped. */
export function noteLinesOf(itemsJson: string): DeliveryNoteLine[] {
  let parsed: unknown;
  try {
    parsed = JSON.parse(itemsJson.trim() === '' ? '[]' : itemsJson);
  } catch {
    return [];
  }
  if (!Array.isArray(parsed)) return [];
  const lines: DeliveryNoteLine[] = [];
  for (const entry of parsed) {
    if (entry === null || typeof entry !== 'object' || Array.isArray(entry)) continue;
    const item = entry as Record<string, unknown>;
    const line: DeliveryNoteLine = {
      description: textOf(item.description),
      quantity: textOf(item.quantity),
      unit: textOf(item.unit) || 'U',
      unitPrice: textOf(item.unitPrice),
    };
    const kind = item.sourceKind ?? item.source_kind;
    const id = item.sourceId ?? item.source_id;
    if ((kind === 'good' || kind === 'part') && typeof id === 'number' && Number.isInteger(id) && id > 0) {
      line.sourceKind = kind;
      line.sourceId = id;
    }
    if (line.description !== '') lines.push(line);
  }
  return lines;
}

/** The form of a stored note. */
export function formOfNote(row: DeliveryNoteRowDto): DeliveryNoteForm {
  const items = noteLinesOf(row.itemsJson ?? '[]');
  return {
    id: row.id,
    numero: normalizeDocumentNumber(row.numero ?? ''),
    date: row.date ?? '',
    status: (deliveryNoteStatuses as readonly string[]).includes(row.status) ? row.status : STATUS_PREPARING,
    clientType: row.clientType === 'entreprise' ? 'entreprise' : 'particulier',
    client: row.client ?? '',
    phone: row.phone ?? '',
    address: row.address ?? '',
    nif: row.nif ?? '',
    rc: row.rc ?? '',
    ai: row.ai ?? '',
    nis: row.nis ?? '',
    refDocument: row.refDocument ?? '',
    driverName: row.driverName ?? '',
    vehicle: row.vehicle ?? '',
    notes: row.notes ?? '',
    items: items.length > 0 ? items : [emptyNoteLine()],
    rowVersion: row.rowVersion ?? 0,
  };
}

/** The labels of what keeps the draft from being saved: a client, a line, a total above zero. */
export function noteMissingFields(form: DeliveryNoteForm, strings: DashboardStrings): string[] {
  const missing: string[] = [];
  if (form.client.trim() === '') missing.push(strings.deliveryNotesMissingClient);
  if (validDocumentLines(form.items).length === 0) missing.push(strings.deliveryNotesMissingLines);
  else if (!(deliveryNoteTotal(form.items) > 0)) missing.push(strings.deliveryNotesMissingTotal);
  return missing;
}

/** The lines as `itemsJson` keeps them: the valid ones, numbers as numbers, the stock link when whole. */
export function noteItemsJson(lines: readonly DeliveryNoteLine[]): string {
  return JSON.stringify(
    (validDocumentLines(lines) as DeliveryNoteLine[]).map((line) => ({
      description: line.description.trim(),
      quantity: readLineNumber(line.quantity),
      unit: ((line.unit ?? '').trim() || 'U').slice(0, UNIT_MAX_LENGTH),
      unitPrice: readLineNumber(line.unitPrice),
      ...(line.sourceKind !== undefined && line.sourceId !== undefined ? { sourceKind: line.sourceKind, sourceId: line.sourceId } : {}),
    })),
  );
}

/** The record saved from the form; a new note's number is the back end's to give. */
export function notePayload(form: DeliveryNoteForm, today: string): DeliveryNoteRowDto {
  return {
    id: form.id,
    numero: normalizeDocumentNumber(form.numero.trim()),
    client: form.client.trim(),
    clientType: form.clientType,
    phone: form.phone.trim(),
    address: form.address.trim(),
    nif: form.nif.trim(),
    rc: form.rc.trim(),
    ai: form.ai.trim(),
    nis: form.nis.trim(),
    date: form.date.trim() === '' ? today : form.date,
    total: deliveryNoteTotal(form.items),
    status: form.status,
    itemsJson: noteItemsJson(form.items),
    notes: form.notes.trim(),
    refDocument: form.refDocument.trim(),
    driverName: form.driverName.trim(),
    vehicle: form.vehicle.trim(),
    rowVersion: form.rowVersion,
  };
}

/** What the A4 page prints of the form. */
export function noteModelOf(form: DeliveryNoteForm): DeliveryNoteModel {
  return {
    numero: normalizeDocumentNumber(form.numero),
    date: form.date,
    status: form.status,
    clientType: form.clientType,
    clientName: form.client,
    phone: form.phone,
    address: form.address,
    nif: form.nif,
    rc: form.rc,
    ai: form.ai,
    nis: form.nis,
    refDocument: form.refDocument,
    driverName: form.driverName,
    vehicle: form.vehicle,
    notes: form.notes,
    items: validDocumentLines(form.items) as DeliveryNoteLine[],
  };
}

/** A note can be printed: a number, a client and a valid line. */
export function printableNote(form: DeliveryNoteForm): boolean {
  return form.numero.trim() !== '' && form.client.trim() !== '' && validDocumentLines(form.items).length > 0;
}

/** The VAT of an invoice made from a note: that of a new invoice. */
export const CONVERTED_INVOICE_TVA = '19';

/**
 * The invoice made from a stored note, waiting for its payment: the note's client and lines
 * (with their stock links), the VAT of a new invoice and nothing else, its notes naming the
 * note. A note without client, valid line or a total above zero gives none. Its number is the
 * back end's to give.
 */
export function factureOfNote(row: DeliveryNoteRowDto, today: string): FactureRowDto | null {
  const form = formOfNote(row);
  const lines = validDocumentLines(form.items) as DeliveryNoteLine[];
  const client = form.client.trim();
  const totals = documentTotals(lines, '0', CONVERTED_INVOICE_TVA, '0', '0');
  if (client === '' || lines.length === 0 || !(totals.ttc > 0)) return null;
  const numero = normalizeDocumentNumber((row.numero ?? '').trim());
  const notes = [form.notes.trim(), `Bon de livraison : ${numero}`].filter((part) => part !== '').join('\n');
  return {
    id: 0,
    numero: '',
    client,
    clientType: form.clientType,
    phone: form.phone.trim(),
    address: form.address.trim(),
    nif: form.nif.trim(),
    rc: form.rc.trim(),
    ai: form.ai.trim(),
    nis: form.nis.trim(),
    date: form.date.trim() || today,
    total: totals.ttc,
    status: 'en_attente',
    itemsJson: JSON.stringify(
      lines.map((line) => ({
        description: line.description.trim(),
        quantity: readLineNumber(line.quantity),
        unitPrice: readLineNumber(line.unitPrice),
        ...(line.sourceKind !== undefined && line.sourceId !== undefined ? { sourceKind: line.sourceKind, sourceId: line.sourceId } : {}),
      })),
    ),
    notes,
    paymentMode: 'especes',
    includeStamp: true,
    includeDiscount: true,
    includeOtherTax: true,
    discountPercent: totals.discountPct,
    tvaPercent: totals.tvaPct,
    footerText: '',
    otherTaxName: '',
    otherTaxPercent: totals.otherTaxPct,
    timbreAmount: totals.timbre,
    rowVersion: 0,
  };
}

/** The label of a stored status word in the screen's language. */
export function noteStatusLabel(strings: DashboardStrings, status: string): string {
  if (status === STATUS_DELIVERED) return strings.deliveryNotesStDelivered;
  if (status === STATUS_PREPARING) return strings.deliveryNotesStPreparing;
  if (status === STATUS_CANCELLED) return strings.deliveryNotesStCancelled;
  return status;
}

/** The classes of a row's status pill, drawn as the list's status badges. */
export function noteStatusPillClass(status: string): string {
  if (status === STATUS_DELIVERED) return 'status-pill status-ready list-status list-status--ok';
  if (status === STATUS_PREPARING) return 'status-pill status-waiting list-status list-status--warn';
  return 'status-pill status-progress list-status list-status--danger';
}

export const defaultNoteFilters: SearchStatusFilters = { search: '', status: ALL_STATUSES };

export const hasNoteFilters = (filters: SearchStatusFilters) => (filters.search ?? '').trim() !== '' || (filters.status ?? ALL_STATUSES) !== ALL_STATUSES;

/** The spreadsheet rows: the list's columns plus the transport and the notes; the total as a number. */
export function noteSheetRows(rows: readonly DeliveryNoteRowDto[], strings: DashboardStrings): Record<string, string | number>[] {
  return rows.map((row) => ({
    ID: row.id,
    [strings.deliveryNotesColNum]: normalizeDocumentNumber(row.numero),
    [strings.deliveryNotesColClient]: row.client,
    [strings.deliveryNotesColDate]: row.date,
    [strings.deliveryNotesColRef]: row.refDocument ?? '',
    [strings.deliveryNotesColTotal]: row.total,
    [strings.deliveryNotesColStatus]: noteStatusLabel(strings, row.status),
    [strings.deliveryNotesFieldPhone]: row.phone ?? '',
    [strings.deliveryNotesFieldAddress]: row.address ?? '',
    [strings.deliveryNotesFieldDriver]: row.driverName ?? '',
    [strings.deliveryNotesFieldVehicle]: row.vehicle ?? '',
    [strings.deliveryNotesFieldNotes]: row.notes ?? '',
  }));
}

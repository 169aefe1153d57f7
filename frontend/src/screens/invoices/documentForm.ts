// The form of an invoice or a proforma: the draft as typed, the draft of a new document and of
// a stored one, the fields that keep it from being saved, the record it saves, and the lock of
// an invoice that was paid or cancelled. The two kinds differ only where `DocumentKindRules` says.
import type { FactureRowDto, ProformaRowDto } from '../../commands/records';
import {
  type DocumentLine,
  type DocumentModel,
  type DocumentTotals,
  documentTotals,
  normalizeDocumentNumber,
  normalizePaymentMode,
  validDocumentLines,
} from '../../output/document';

export type DocumentKind = 'invoice' | 'proforma';

export const STATUS_PAID = 'payee';
export const STATUS_WAITING = 'en_attente';
export const STATUS_CANCELLED = 'annulee';
export const documentStatuses = [STATUS_PAID, STATUS_WAITING, STATUS_CANCELLED] as const;
export const clientTypes = ['particulier', 'entreprise'] as const;

/** The stored row of either kind, as the list gives it (a proforma has no discount and other-tax switches). */
export type DocumentRow = ProformaRowDto & Partial<Pick<FactureRowDto, 'includeDiscount' | 'includeOtherTax'>>;

export interface DocumentForm {
  id: number;
  numero: string;
  date: string;
  status: string;
  /** The status the stored document holds (empty for a new one): what decides the lock. */
  storedStatus: string;
  clientType: string;
  client: string;
  phone: string;
  address: string;
  nif: string;
  rc: string;
  ai: string;
  nis: string;
  notes: string;
  paymentMode: string;
  includeRemise: boolean;
  includeOtherTax: boolean;
  includeTimbre: boolean;
  discountPercent: string;
  tvaPercent: string;
  otherTaxName: string;
  otherTaxPercent: string;
  timbreAmount: string;
  footerText: string;
  items: DocumentLine[];
  rowVersion: number;
}

export const emptyLine = (): DocumentLine => ({ description: '', quantity: '1', unitPrice: '' });

export function newDocumentForm(numero: string, today: string): DocumentForm {
  return {
    id: 0,
    numero,
    date: today,
    status: STATUS_WAITING,
    storedStatus: '',
    clientType: 'particulier',
    client: '',
    phone: '',
    address: '',
    nif: '',
    rc: '',
    ai: '',
    nis: '',
    notes: '',
    paymentMode: 'especes',
    includeRemise: true,
    includeOtherTax: true,
    includeTimbre: true,
    discountPercent: '0',
    tvaPercent: '19',
    otherTaxName: '',
    otherTaxPercent: '0',
    timbreAmount: '0',
    footerText: '',
    items: [emptyLine()],
    rowVersion: 0,
  };
}

/** A number typed in a line: a decimal comma counts as a point, anything unreadable as 0. */
export function lineNumber(text: string): number {
  const value = Number(text.trim().replace(',', '.'));
  return text.trim() !== '' && Number.isFinite(value) ? value : 0;
}

const textOf = (value: unknown) => (typeof value === 'string' ? value.trim() : typeof value === 'number' ? String(value) : '');

function isStockKind(kind: unknown): kind is 'good' | 'part' {
  return kind === 'good' || kind === 'part';
}

/** The line objects of an `itemsJson` text; text that is not a list gives none, entries that are not objects are skipped. */
export function itemObjectsOf(itemsJson: string): Record<string, unknown>[] {
  let parsed: unknown;
  try {
    parsed = JSON.parse(itemsJson || '[]');
  } catch {
    return [];
  }
  if (!Array.isArray(parsed)) return [];
  return parsed.filter((entry): entry is Record<string, unknown> => entry !== null && typeof entry === 'object' && !Array.isArray(entry));
}

/** The lines kept in `itemsJson`, as the form holds them. */
export function linesOfItemsJson(itemsJson: string): DocumentLine[] {
  const lines: DocumentLine[] = [];
  for (const item of itemObjectsOf(itemsJson)) {
    const line: DocumentLine = { description: textOf(item.description), quantity: textOf(item.quantity), unitPrice: textOf(item.unitPrice) };
    if (isStockKind(item.sourceKind) && typeof item.sourceId === 'number') {
      line.sourceKind = item.sourceKind;
      line.sourceId = item.sourceId;
    }
    if (line.description !== '') lines.push(line);
  }
  return lines;
}

/** The form of a stored document; a proforma counts every option. */
export function formOfRow(row: DocumentRow, kind: DocumentKind): DocumentForm {
  const items = linesOfItemsJson(row.itemsJson ?? '[]');
  const invoice = kind === 'invoice';
  return {
    id: row.id,
    numero: normalizeDocumentNumber(row.numero ?? ''),
    date: row.date ?? '',
    status: row.status ?? STATUS_WAITING,
    storedStatus: row.status ?? '',
    clientType: row.clientType || 'particulier',
    client: row.client ?? '',
    phone: row.phone ?? '',
    address: row.address ?? '',
    nif: row.nif ?? '',
    rc: row.rc ?? '',
    ai: row.ai ?? '',
    nis: row.nis ?? '',
    notes: row.notes ?? '',
    paymentMode: normalizePaymentMode(row.paymentMode),
    includeRemise: invoice ? (row.includeDiscount ?? true) : true,
    includeOtherTax: invoice ? (row.includeOtherTax ?? true) : true,
    includeTimbre: invoice ? (row.includeStamp ?? true) : true,
    discountPercent: String(row.discountPercent ?? 0),
    tvaPercent: String(row.tvaPercent ?? 19),
    otherTaxName: row.otherTaxName ?? '',
    otherTaxPercent: String(row.otherTaxPercent ?? 0),
    timbreAmount: String(row.timbreAmount ?? 0),
    footerText: row.footerText ?? '',
    items: items.length > 0 ? items : [emptyLine()],
    rowVersion: row.rowVersion ?? 0,
  };
}

/** The totals of the given lines under the form's options. */
export function formTotals(form: DocumentForm, lines: readonly DocumentLine[]): DocumentTotals {
  return documentTotals(lines, form.discountPercent, form.tvaPercent, form.otherTaxPercent, form.timbreAmount, {
    includeRemise: form.includeRemise,
    includeOtherTax: form.includeOtherTax,
    includeTimbre: form.includeTimbre,
  });
}

/** The totals that are saved and printed: those of the valid lines only. */
export const savedTotals = (form: DocumentForm) => formTotals(form, validDocumentLines(form.items));

/** The labels that keep the form from being saved (number, client, lines, a total above zero). */
export function documentMissingFields(form: DocumentForm, numberLabel: string): string[] {
  const missing: string[] = [];
  if (form.numero.trim() === '') missing.push(numberLabel);
  if (form.client.trim() === '') missing.push('Client');
  const valid = validDocumentLines(form.items);
  if (valid.length === 0) missing.push('Articles');
  else if (!(savedTotals(form).ttc > 0)) missing.push('Total (supérieur à zéro)');
  return missing;
}

/** The lines as `itemsJson` keeps them: the valid ones, with their stock link when it is whole. */
export function itemsJsonOf(lines: readonly DocumentLine[]): string {
  return JSON.stringify(
    validDocumentLines(lines).map((line: DocumentLine) => ({
      description: line.description.trim(),
      quantity: lineNumber(line.quantity),
      unitPrice: lineNumber(line.unitPrice),
      ...(line.sourceKind !== undefined && line.sourceId !== undefined ? { sourceKind: line.sourceKind, sourceId: line.sourceId } : {}),
    })),
  );
}

/** The invoice record saved from the form. */
export function facturePayload(form: DocumentForm, today: string): FactureRowDto {
  const totals = savedTotals(form);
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
    total: totals.ttc,
    status: form.status,
    itemsJson: itemsJsonOf(form.items),
    notes: form.notes.trim(),
    paymentMode: form.paymentMode,
    includeStamp: form.includeTimbre,
    includeDiscount: form.includeRemise,
    includeOtherTax: form.includeOtherTax,
    discountPercent: totals.discountPct,
    tvaPercent: totals.tvaPct,
    footerText: form.footerText.trim(),
    otherTaxName: form.otherTaxName.trim(),
    otherTaxPercent: totals.otherTaxPct,
    timbreAmount: totals.timbre,
    rowVersion: form.rowVersion,
  };
}

/** The proforma record saved from the form: every option counts. */
export function proformaPayload(form: DocumentForm, today: string): ProformaRowDto {
  const { includeDiscount: _discount, includeOtherTax: _otherTax, ...record } = facturePayload(
    { ...form, includeRemise: true, includeOtherTax: true, includeTimbre: true },
    today,
  );
  return record;
}

/** The page's model of the form (what is printed and mailed). */
export function documentModelOf(form: DocumentForm): DocumentModel {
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
    paymentMode: form.paymentMode,
    includeRemise: form.includeRemise,
    includeOtherTax: form.includeOtherTax,
    includeTimbre: form.includeTimbre,
    discountPercent: form.discountPercent,
    tvaPercent: form.tvaPercent,
    otherTaxPercent: form.otherTaxPercent,
    otherTaxName: form.otherTaxName,
    timbreAmount: form.timbreAmount,
    notes: form.notes,
    footerText: form.footerText,
    items: validDocumentLines(form.items),
  };
}

/** A document can be printed or mailed: number, client, a valid line and a total above zero. */
export function printable(form: DocumentForm): boolean {
  return form.numero.trim() !== '' && form.client.trim() !== '' && validDocumentLines(form.items).length > 0 && savedTotals(form).ttc > 0;
}

/** What the lock of a stored invoice is, by its stored status (proformas are never locked). */
export type DocumentLock = 'none' | 'paid' | 'cancelled';

export function lockOf(form: DocumentForm, kind: DocumentKind): DocumentLock {
  if (kind !== 'invoice' || form.id <= 0) return 'none';
  if (form.storedStatus === STATUS_PAID) return 'paid';
  if (form.storedStatus === STATUS_CANCELLED) return 'cancelled';
  return 'none';
}

/** The line after its description was typed: a typed description is no longer the stock row's. */
export function typedDescription(line: DocumentLine, description: string): DocumentLine {
  return { description, quantity: line.quantity, unitPrice: line.unitPrice };
}

// The purchase orders screen's model: the list filters, the status words, the form draft of
// an order and its lines, the `purchaseOrder` argument it sends, the page it prints, and the
// spreadsheet rows.
import type { PurchaseOrderRowDto, SearchStatusFilters, SupplierDto } from '../../commands/records';
import { collectMissingFields } from '../../components/requiredFields';
import { todayText } from '../../format/numberFormat';
import type { DashboardStrings } from '../../i18n';
import { type DocumentLine, purchaseOrderLinesTotal, type PurchaseOrderModel, readLineNumber, validDocumentLines } from '../../output/document';
import type { SheetRow } from '../../output';

/** The four status words an order is stored with; the first is a new order's. */
export const purchaseOrderStatusWords = ['brouillon', 'envoye', 'recu', 'annulee'] as const;
export type PurchaseOrderStatus = (typeof purchaseOrderStatusWords)[number];

/** The status filter's word for every status. */
export const ALL_STATUSES = 'all';

export type PurchaseOrderFilters = Required<SearchStatusFilters>;

export const defaultPurchaseOrderFilters: Readonly<PurchaseOrderFilters> = Object.freeze({ search: '', status: ALL_STATUSES });

export const hasPurchaseOrderFilters = (filters: PurchaseOrderFilters) => filters.search !== '' || filters.status !== ALL_STATUSES;

/** The screen's word for a stored status; an unknown one as stored. */
export function purchaseOrderStatusText(strings: DashboardStrings, status: string): string {
  switch (status.trim()) {
    case 'brouillon':
      return strings.purchaseOrdersStatusBrouillon;
    case 'envoye':
      return strings.purchaseOrdersStatusEnvoye;
    case 'recu':
      return strings.purchaseOrdersStatusRecu;
    case 'annulee':
      return strings.purchaseOrdersStatusAnnulee;
    default:
      return status;
  }
}

export interface PurchaseOrderForm {
  id: number;
  numero: string;
  /** The register's supplier the order was picked from; 0 for a name typed in. */
  supplierId: number;
  supplier: string;
  phone: string;
  address: string;
  nif: string;
  rc: string;
  ai: string;
  nis: string;
  date: string;
  expectedDate: string;
  status: string;
  lines: DocumentLine[];
  notes: string;
  rowVersion: number;
}

const emptyLine = (): DocumentLine => ({ description: '', quantity: '1', unitPrice: '' });

export function newPurchaseOrderForm(now: Date): PurchaseOrderForm {
  return {
    id: 0,
    numero: '',
    supplierId: 0,
    supplier: '',
    phone: '',
    address: '',
    nif: '',
    rc: '',
    ai: '',
    nis: '',
    date: todayText(now),
    expectedDate: '',
    status: 'brouillon',
    lines: [emptyLine()],
    notes: '',
    rowVersion: 0,
  };
}

const lineText = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? String(value) : typeof value === 'string' ? value : '');

/**
 * The lines of a stored order: the array of {description, quantity, unitPrice} that this screen
 * writes; anything else in the text (not JSON, not an array, an entry that is no object) is
 * left out, and an order without a line gets one empty line to type in.
 */
export function linesOfItemsJson(itemsJson: string): DocumentLine[] {
  let parsed: unknown;
  try {
    parsed = JSON.parse(itemsJson);
  } catch {
    parsed = null;
  }
  const lines = (Array.isArray(parsed) ? parsed : [])
    .filter((entry): entry is Record<string, unknown> => typeof entry === 'object' && entry !== null && !Array.isArray(entry))
    .map((entry) => ({ description: lineText(entry.description), quantity: lineText(entry.quantity), unitPrice: lineText(entry.unitPrice) }));
  return lines.length > 0 ? lines : [emptyLine()];
}

export function formOfRow(row: PurchaseOrderRowDto): PurchaseOrderForm {
  return {
    id: row.id,
    numero: row.numero,
    supplierId: row.supplierId,
    supplier: row.supplier,
    phone: row.phone,
    address: row.address,
    nif: row.nif,
    rc: row.rc,
    ai: row.ai,
    nis: row.nis,
    date: row.date,
    expectedDate: row.expectedDate,
    status: row.status.trim(),
    lines: linesOfItemsJson(row.itemsJson),
    notes: row.notes,
    rowVersion: row.rowVersion,
  };
}

/** The form with a supplier of the register: his id, name, phone, address and four identifiers. */
export function withSupplier(form: PurchaseOrderForm, supplier: SupplierDto): PurchaseOrderForm {
  return {
    ...form,
    supplierId: supplier.id,
    supplier: supplier.name,
    phone: supplier.phone.trim() !== '' ? supplier.phone : supplier.phoneFix,
    address: supplier.address,
    nif: supplier.nif,
    rc: supplier.rc,
    ai: supplier.ai,
    nis: supplier.nis,
  };
}

/** The total of the form's lines that count (a description and a quantity above 0). */
export const formTotal = (form: PurchaseOrderForm) => purchaseOrderLinesTotal(form.lines);

export function purchaseOrderMissingFields(form: PurchaseOrderForm, strings: DashboardStrings): string[] {
  return collectMissingFields([
    { label: strings.purchaseOrdersFieldSupplier, value: form.supplier },
    { label: strings.purchaseOrdersFieldDate, value: form.date },
    { label: strings.purchaseOrdersLinesMissing, value: '', invalid: !(formTotal(form) > 0) },
  ]);
}

/** The `purchaseOrder` argument of `purchase_order_upsert` for a draft that passed the checks. */
export function purchaseOrderPayload(form: PurchaseOrderForm): PurchaseOrderRowDto {
  const lines = validDocumentLines(form.lines).map((line) => ({
    description: line.description.trim(),
    quantity: readLineNumber(line.quantity),
    unitPrice: readLineNumber(line.unitPrice),
  }));
  return {
    id: form.id,
    numero: form.numero.trim(),
    supplierId: form.supplierId,
    supplier: form.supplier.trim(),
    phone: form.phone.trim(),
    address: form.address.trim(),
    nif: form.nif.trim(),
    rc: form.rc.trim(),
    ai: form.ai.trim(),
    nis: form.nis.trim(),
    date: form.date.trim(),
    expectedDate: form.expectedDate.trim(),
    total: formTotal(form),
    status: form.status,
    itemsJson: JSON.stringify(lines),
    notes: form.notes.trim(),
    rowVersion: form.rowVersion,
  };
}

/** What the A4 page prints of the form. */
export function printedOrder(form: PurchaseOrderForm): PurchaseOrderModel {
  const { numero, date, expectedDate, status, supplier, phone, address, nif, rc, ai, nis, notes, lines } = form;
  return { numero, date, expectedDate, status, supplier, phone, address, nif, rc, ai, nis, notes, items: lines };
}

/** One sheet row per order, in the list's order. */
export function purchaseOrderSheetRows(rows: readonly PurchaseOrderRowDto[], strings: DashboardStrings): SheetRow[] {
  return rows.map((row) => ({
    [strings.purchaseOrdersColNumero]: row.numero,
    [strings.purchaseOrdersColDate]: row.date,
    [strings.purchaseOrdersColSupplier]: row.supplier,
    [strings.purchaseOrdersFieldPhone]: row.phone,
    [strings.purchaseOrdersColExpected]: row.expectedDate,
    [strings.purchaseOrdersColStatus]: purchaseOrderStatusText(strings, row.status),
    [strings.purchaseOrdersColTotal]: row.total,
    [strings.purchaseOrdersFieldNotes]: row.notes,
  }));
}

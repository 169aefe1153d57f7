// The model of the goods receipts screen: the draft a form holds (the supplier as printed, the
// lines of goods and spare parts with their stock fields, the taxes, the amount paid at the
// door), the receipt it saves, the lines' JSON as the back end reads it, the totals, the
// payment a validation sends, and the document page it prints.
import type { InventoryReceiptRowDto, ReceiptValidatePayment } from '../../commands/records';
import { defaultPaymentMethod } from '../../components';
import type { DashboardStrings, UiLanguage } from '../../i18n';
import {
  type DocumentLine,
  type DocumentModel,
  documentTotals,
  type DocumentTotals,
  readLineNumber,
  readPercent,
  readStampAmount,
  roundToCent,
} from '../../output/document';

/** The stored status words of a receipt. */
export const RECEIPT_STATUSES = { draft: 'brouillon', validated: 'valide', cancelled: 'annulee' } as const;

export type ReceiptLineKind = 'good' | 'part';

const goodsFields = ['productName', 'brand', 'model', 'category', 'imei', 'color', 'ram', 'storage', 'cpu', 'gpu', 'batteryHealth'] as const;
const partFields = ['name', 'compatibleWith', 'partType', 'location'] as const;
type GoodsField = (typeof goodsFields)[number];
type PartField = (typeof partFields)[number];

/** One line as the form holds it: every field as typed. */
export type ReceiptLineDraft = {
  /** The line's own key in the form (not stored). */
  key: number;
  kind: ReceiptLineKind;
  /** The stock row the line restocks; 0 for a new one, which validation creates. */
  stockId: number;
  /** How the picked stock row reads (shown while the line is linked). */
  stockLabel: string;
  quantity: string;
  buyPrice: string;
  sellPrice: string;
  barcode: string;
} & Record<GoodsField | PartField, string>;

export interface ReceiptForm {
  id: number;
  numero: string;
  rowVersion: number;
  status: string;
  validatedAt: string;
  receiptPdf: string;
  /** The register's supplier the receipt is linked to; 0 while the name is typed. */
  supplierId: number;
  supplier: string;
  phone: string;
  address: string;
  nif: string;
  rc: string;
  ai: string;
  nis: string;
  date: string;
  notes: string;
  discountPercent: string;
  tvaPercent: string;
  otherTaxName: string;
  otherTaxPercent: string;
  timbreAmount: string;
  lines: ReceiptLineDraft[];
  /** What the supplier is paid at the door when the receipt is validated. */
  paidNow: string;
  paymentMethod: string;
}

let lineKeys = 0;

export function newReceiptLine(kind: ReceiptLineKind): ReceiptLineDraft {
  lineKeys += 1;
  const line = { key: lineKeys, kind, stockId: 0, stockLabel: '', quantity: '1', buyPrice: '', sellPrice: '', barcode: '' } as ReceiptLineDraft;
  for (const field of [...goodsFields, ...partFields]) line[field] = '';
  return line;
}

export function newReceiptForm(today: string, language: UiLanguage): ReceiptForm {
  return {
    id: 0,
    numero: '',
    rowVersion: 0,
    status: RECEIPT_STATUSES.draft,
    validatedAt: '',
    receiptPdf: '',
    supplierId: 0,
    supplier: '',
    phone: '',
    address: '',
    nif: '',
    rc: '',
    ai: '',
    nis: '',
    date: today,
    notes: '',
    discountPercent: '0',
    tvaPercent: '19',
    otherTaxName: '',
    otherTaxPercent: '0',
    timbreAmount: '0',
    lines: [],
    paidNow: '',
    paymentMethod: defaultPaymentMethod(language),
  };
}

export const isValidated = (status: string) => status.trim() === RECEIPT_STATUSES.validated;
export const isCancelled = (status: string) => status.trim() === RECEIPT_STATUSES.cancelled;

/** The label of a stored status word. */
export function receiptStatusLabel(strings: DashboardStrings, status: string): string {
  if (isValidated(status)) return strings.receiptsStatusValidated;
  if (isCancelled(status)) return strings.receiptsStatusCancelled;
  if (status.trim() === RECEIPT_STATUSES.draft) return strings.receiptsStatusDraft;
  return status;
}

/** A goods line's product name, else its brand and model; a part line's name. */
export function lineDesignation(line: Pick<ReceiptLineDraft, 'kind' | 'productName' | 'brand' | 'model' | 'name'>): string {
  if (line.kind === 'part') return line.name.trim();
  const name = line.productName.trim();
  if (name !== '') return name;
  return [line.brand.trim(), line.model.trim()].filter((word) => word !== '').join(' - ');
}

/** The units a line receives: a whole number as typed, 0 when it is not one. */
export function lineQuantity(line: Pick<ReceiptLineDraft, 'quantity'>): number {
  const n = readLineNumber(line.quantity);
  return Number.isSafeInteger(n) && n > 0 ? n : 0;
}

/** A price as typed; 0 when empty or unreadable. */
const price = (text: string) => readLineNumber(text);

/** The line is saved and counted: it has a designation and a whole quantity above 0. */
export function isWrittenLine(line: ReceiptLineDraft): boolean {
  return lineDesignation(line) !== '' && lineQuantity(line) > 0;
}

/**
 * The lines' JSON as the receipt stores it: one object per written line with its kind, its
 * stock row, its quantity, prices and barcode, then the fields of its kind only, texts trimmed
 * (a goods line's product name is always its designation).
 */
export function receiptItemsJson(lines: readonly ReceiptLineDraft[]): string {
  const written = lines.filter(isWrittenLine).map((line) => {
    const common = {
      kind: line.kind,
      stockId: line.stockId > 0 ? line.stockId : 0,
      quantity: lineQuantity(line),
      buyPrice: price(line.buyPrice),
      sellPrice: price(line.sellPrice),
      barcode: line.barcode.trim(),
    };
    if (line.kind === 'part') {
      return { ...common, ...Object.fromEntries(partFields.map((field) => [field, line[field].trim()])) };
    }
    return {
      ...common,
      ...Object.fromEntries(goodsFields.map((field) => [field, field === 'productName' ? lineDesignation(line) : line[field].trim()])),
    };
  });
  return JSON.stringify(written);
}

const textOf = (value: unknown) => (typeof value === 'string' ? value : '');
const numberText = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) && value !== 0 ? String(value) : '');

/** The lines of a stored receipt; a text that does not read as a list gives none. */
export function linesOfItemsJson(itemsJson: string): ReceiptLineDraft[] {
  let parsed: unknown;
  try {
    parsed = JSON.parse(itemsJson);
  } catch {
    return [];
  }
  if (!Array.isArray(parsed)) return [];
  return parsed
    .filter((item): item is Record<string, unknown> => typeof item === 'object' && item !== null && !Array.isArray(item))
    .map((item) => {
      const line = newReceiptLine(textOf(item.kind).trim() === 'part' ? 'part' : 'good');
      for (const field of [...goodsFields, ...partFields]) line[field] = textOf(item[field]);
      line.barcode = textOf(item.barcode);
      line.stockId = typeof item.stockId === 'number' && item.stockId > 0 ? item.stockId : 0;
      line.quantity = typeof item.quantity === 'number' ? String(item.quantity) : '';
      line.buyPrice = numberText(item.buyPrice);
      line.sellPrice = numberText(item.sellPrice);
      line.stockLabel = line.stockId > 0 ? lineDesignation(line) : '';
      return line;
    });
}

export function formOfReceipt(row: InventoryReceiptRowDto, language: UiLanguage): ReceiptForm {
  return {
    ...newReceiptForm(row.date, language),
    id: row.id,
    numero: row.numero,
    rowVersion: row.rowVersion,
    status: row.status,
    validatedAt: row.validatedAt,
    receiptPdf: row.receiptPdf,
    supplierId: row.supplierId,
    supplier: row.supplier,
    phone: row.phone,
    address: row.address,
    nif: row.nif,
    rc: row.rc,
    ai: row.ai,
    nis: row.nis,
    notes: row.notes,
    discountPercent: String(row.discountPercent),
    tvaPercent: String(row.tvaPercent),
    otherTaxName: row.otherTaxName,
    otherTaxPercent: String(row.otherTaxPercent),
    timbreAmount: String(row.timbreAmount),
    lines: linesOfItemsJson(row.itemsJson),
  };
}

/** The written lines as the document totals and the printed page read them (at the buying price). */
function documentLines(lines: readonly ReceiptLineDraft[]): DocumentLine[] {
  return lines.filter(isWrittenLine).map((line) => ({
    description: lineDesignation(line),
    quantity: String(lineQuantity(line)),
    unitPrice: String(price(line.buyPrice)),
  }));
}

/** The totals of the written lines: discount, net, VAT, other tax and stamp, each to the cent. */
export function receiptTotals(form: ReceiptForm): DocumentTotals {
  return documentTotals(documentLines(form.lines), form.discountPercent, form.tvaPercent, form.otherTaxPercent, form.timbreAmount);
}

/** The amount paid at the door, held between 0 and the total. */
export function paidAtDoor(form: ReceiptForm, total: number): number {
  const typed = readLineNumber(form.paidNow);
  return roundToCent(Math.min(Math.max(typed, 0), Math.max(total, 0)));
}

/** The receipt a save sends: always a draft, its totals computed here, its date today when blank. */
export function receiptPayload(form: ReceiptForm, today: string): InventoryReceiptRowDto {
  const totals = receiptTotals(form);
  return {
    id: form.id,
    numero: form.numero,
    supplierId: form.supplierId > 0 ? form.supplierId : 0,
    supplier: form.supplier.trim(),
    phone: form.phone.trim(),
    address: form.address.trim(),
    nif: form.nif.trim(),
    rc: form.rc.trim(),
    ai: form.ai.trim(),
    nis: form.nis.trim(),
    date: form.date.trim() === '' ? today : form.date.trim(),
    total: totals.ttc,
    discountPercent: readPercent(form.discountPercent),
    tvaPercent: readPercent(form.tvaPercent),
    otherTaxName: form.otherTaxName.trim(),
    otherTaxPercent: readPercent(form.otherTaxPercent),
    timbreAmount: readStampAmount(form.timbreAmount),
    status: RECEIPT_STATUSES.draft,
    itemsJson: receiptItemsJson(form.lines),
    notes: form.notes.trim(),
    receiptPdf: form.receiptPdf,
    validatedAt: '',
    rowVersion: form.rowVersion,
  };
}

/** The payment a validation sends: what is paid at the door and how. */
export function receiptPayment(form: ReceiptForm, total: number, language: UiLanguage): ReceiptValidatePayment {
  const method = form.paymentMethod.trim();
  return {
    paidNow: paidAtDoor(form, total),
    paymentMethod: method === '' ? defaultPaymentMethod(language) : method,
    paymentAccount: '',
    dueDate: '',
    note: '',
  };
}

/** The labels of what keeps the draft from being saved. */
export function receiptMissingFields(form: ReceiptForm, strings: DashboardStrings): string[] {
  const missing: string[] = [];
  if (form.supplier.trim() === '') missing.push(strings.receiptsFieldSupplier);
  if (!form.lines.some(isWrittenLine)) missing.push(strings.receiptsMissingLines);
  return missing;
}

/** What the printed page shows of the receipt (French whatever the screen's language). */
export function receiptDocumentModel(form: ReceiptForm): DocumentModel {
  return {
    numero: form.numero,
    date: form.date,
    status: form.status,
    clientType: '',
    clientName: form.supplier,
    phone: form.phone,
    address: form.address,
    nif: form.nif,
    rc: form.rc,
    ai: form.ai,
    nis: form.nis,
    paymentMode: '',
    includeRemise: true,
    includeOtherTax: true,
    includeTimbre: true,
    discountPercent: form.discountPercent,
    tvaPercent: form.tvaPercent,
    otherTaxPercent: form.otherTaxPercent,
    otherTaxName: form.otherTaxName,
    timbreAmount: form.timbreAmount,
    notes: form.notes,
    footerText: '',
    items: documentLines(form.lines),
  };
}

/** The number of written lines of a stored receipt. */
export function receiptLineCount(row: InventoryReceiptRowDto): number {
  return linesOfItemsJson(row.itemsJson).filter(isWrittenLine).length;
}

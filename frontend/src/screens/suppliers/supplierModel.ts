// The suppliers screen's model: the supplier form's draft and the `supplier` argument it sends,
// the list's sheet rows, the month of the month view and its moves, the figures of one
// supplier's month, and the words and sheet rows of its movements.
import type { SupplierDetail, SupplierDto, SupplierMovement } from '../../commands/records';
import { translatePaymentMethod } from '../../components/paymentMethods';
import { collectMissingFields } from '../../components/requiredFields';
import { formatInteger, todayText } from '../../format/numberFormat';
import type { DashboardStrings, UiLanguage } from '../../i18n';
import { debtStatusLabel } from '../../i18n/storedWords';
import type { SheetRow } from '../../output';
import { purchaseOrderStatusText } from '../purchaseOrders/purchaseOrderModel';

/** The texts of a supplier that the form edits, in the record's order. */
export const supplierTextKeys = ['name', 'phone', 'phoneFix', 'email', 'address', 'rc', 'nif', 'ai', 'nis', 'bank', 'rib', 'notes'] as const;
export type SupplierTextKey = (typeof supplierTextKeys)[number];

export type SupplierDraft = Record<SupplierTextKey, string> & { id: number; rowVersion: number };

/** The debt type word of a supplier debt. */
export const supplierDebtType = 'مورد';

export function newSupplierDraft(): SupplierDraft {
  return { id: 0, rowVersion: 0, name: '', phone: '', phoneFix: '', email: '', address: '', rc: '', nif: '', ai: '', nis: '', bank: '', rib: '', notes: '' };
}

export function draftOfSupplier(supplier: SupplierDto): SupplierDraft {
  const draft = { ...newSupplierDraft(), id: supplier.id, rowVersion: supplier.rowVersion };
  for (const key of supplierTextKeys) draft[key] = supplier[key] ?? '';
  return draft;
}

export function supplierMissingFields(draft: SupplierDraft, strings: DashboardStrings): string[] {
  return collectMissingFields([{ label: strings.suppliersFieldName, value: draft.name }]);
}

/** The `supplier` argument of `supplier_upsert`: every text trimmed; the open debt is not read. */
export function supplierPayload(draft: SupplierDraft): SupplierDto {
  const supplier = { id: draft.id, rowVersion: draft.rowVersion, outstanding: 0 } as SupplierDto;
  for (const key of supplierTextKeys) supplier[key] = draft[key].trim();
  return supplier;
}

/** The phone a chat goes to: the mobile, else the landline. */
export const chatPhone = (supplier: Pick<SupplierDto, 'phone' | 'phoneFix'>) =>
  supplier.phone.trim() !== '' ? supplier.phone : supplier.phoneFix;

/** One sheet row per supplier, in the list's order. */
export function supplierSheetRows(rows: readonly SupplierDto[], strings: DashboardStrings): SheetRow[] {
  return rows.map((row) => ({
    ID: row.id,
    [strings.suppliersFieldName]: row.name,
    [strings.suppliersFieldPhone]: row.phone,
    [strings.suppliersFieldPhoneFix]: row.phoneFix,
    [strings.suppliersFieldEmail]: row.email,
    [strings.suppliersFieldAddress]: row.address,
    [strings.suppliersFieldRc]: row.rc,
    [strings.suppliersFieldNif]: row.nif,
    [strings.suppliersFieldAi]: row.ai,
    [strings.suppliersFieldNis]: row.nis,
    [strings.suppliersFieldBank]: row.bank,
    [strings.suppliersFieldRib]: row.rib,
    [strings.suppliersColOutstanding]: row.outstanding,
    [strings.suppliersFieldNotes]: row.notes,
  }));
}

/** The month of a day, "YYYY-MM". */
export const monthOf = (now: Date) => todayText(now).slice(0, 7);

/** The month `by` months after a "YYYY-MM" month (before it when negative). */
export function shiftMonth(month: string, by: number): string {
  const match = /^(\d{4})-(\d{2})$/.exec(month);
  if (match === null) return month;
  const index = Number(match[1]) * 12 + (Number(match[2]) - 1) + by;
  const year = Math.floor(index / 12);
  return `${String(year).padStart(4, '0')}-${String(index - year * 12 + 1).padStart(2, '0')}`;
}

const monthLocales: Record<UiLanguage, string> = { ar: 'ar-DZ-u-nu-latn', fr: 'fr-FR', en: 'en-GB', es: 'es-ES' };

/** The month's name and year in the interface's language, Latin digits. */
export function monthTitle(month: string, language: UiLanguage): string {
  const match = /^(\d{4})-(\d{2})$/.exec(month);
  if (match === null) return month;
  const day = new Date(Number(match[1]), Number(match[2]) - 1, 1);
  return new Intl.DateTimeFormat(monthLocales[language], { month: 'long', year: 'numeric' }).format(day);
}

export interface DetailFigure {
  key: string;
  label: string;
  /** As shown: an integer or an amount. */
  value: string;
  /** As written to the sheet. */
  raw: number;
}

export interface DetailFigureGroup {
  key: 'month' | 'all' | 'stock';
  title: string;
  figures: DetailFigure[];
}

/**
 * The month view's figures, in three groups: the month (paid, ordered and received, goods
 * added), all time (the balance still owed with its open debts, paid, ordered and received),
 * and the stock bought from the supplier (goods and spare parts, counts and values).
 */
export function detailFigureGroups(detail: SupplierDetail, strings: DashboardStrings, formatDzd: (amount: number) => string): DetailFigureGroup[] {
  const count = (key: string, label: string, value: number) => ({ key, label, value: formatInteger(value), raw: value });
  const money = (key: string, label: string, value: number) => ({ key, label, value: formatDzd(value), raw: value });
  return [
    {
      key: 'month',
      title: strings.suppliersDetailMonthGroup,
      figures: [
        money('paidThisMonth', strings.suppliersFigPaidMonth, detail.paidThisMonth),
        count('purchaseOrdersCountMonth', strings.suppliersFigOrdersMonthCount, detail.purchaseOrdersCountMonth),
        money('purchaseOrdersTotalMonth', strings.suppliersFigOrdersMonthTotal, detail.purchaseOrdersTotalMonth),
        count('receiptsCountMonth', strings.suppliersFigReceiptsMonthCount, detail.receiptsCountMonth),
        money('receiptsTotalMonth', strings.suppliersFigReceiptsMonthTotal, detail.receiptsTotalMonth),
        count('goodsAddedMonth', strings.suppliersFigGoodsAddedMonth, detail.goodsAddedMonth),
      ],
    },
    {
      key: 'all',
      title: strings.suppliersDetailAllGroup,
      figures: [
        money('outstanding', strings.suppliersFigOutstanding, detail.outstanding),
        count('openDebtsCount', strings.suppliersFigOpenDebts, detail.openDebtsCount),
        money('paidAllTime', strings.suppliersFigPaidAll, detail.paidAllTime),
        count('purchaseOrdersCountAll', strings.suppliersFigOrdersAllCount, detail.purchaseOrdersCountAll),
        money('purchaseOrdersTotalAll', strings.suppliersFigOrdersAllTotal, detail.purchaseOrdersTotalAll),
        count('receiptsCountAll', strings.suppliersFigReceiptsAllCount, detail.receiptsCountAll),
        money('receiptsTotalAll', strings.suppliersFigReceiptsAllTotal, detail.receiptsTotalAll),
      ],
    },
    {
      key: 'stock',
      title: strings.suppliersDetailStockGroup,
      figures: [
        count('goodsCount', strings.suppliersFigGoodsCount, detail.goodsCount),
        money('goodsStockValue', strings.suppliersFigGoodsValue, detail.goodsStockValue),
        count('partsCount', strings.suppliersFigPartsCount, detail.partsCount),
        money('partsStockValue', strings.suppliersFigPartsValue, detail.partsStockValue),
      ],
    },
  ];
}

/** How many rows the month view's lists hold in all: the movements are cut from these. */
export const detailRowCount = (detail: SupplierDetail) =>
  detail.payments.length + detail.debts.length + detail.purchaseOrders.length + detail.receipts.length + detail.goods.length + detail.parts.length;

export function movementKindText(kind: string, strings: DashboardStrings): string {
  switch (kind) {
    case 'payment':
      return strings.suppliersKindPayment;
    case 'debt':
      return strings.suppliersKindDebt;
    case 'purchase_order':
      return strings.suppliersKindPurchaseOrder;
    case 'receipt':
      return strings.suppliersKindReceipt;
    case 'good':
      return strings.suppliersKindGood;
    case 'part':
      return strings.suppliersKindPart;
    default:
      return kind;
  }
}

function receiptStatusText(status: string, strings: DashboardStrings): string {
  switch (status.trim()) {
    case 'brouillon':
      return strings.suppliersReceiptDraft;
    case 'valide':
      return strings.suppliersReceiptValid;
    case 'annulee':
      return strings.suppliersReceiptCancelled;
    default:
      return status;
  }
}

/** The status column of a movement in the interface's words: a payment's method, a debt's, an order's or a receipt's status, a stock line's quantity. */
export function movementStatusText(movement: SupplierMovement, strings: DashboardStrings, language: UiLanguage): string {
  switch (movement.kind) {
    case 'payment':
      return movement.status.trim() === '' ? '' : translatePaymentMethod(movement.status, language);
    case 'debt':
      return debtStatusLabel(language, movement.status);
    case 'purchase_order':
      return purchaseOrderStatusText(strings, movement.status);
    case 'receipt':
      return receiptStatusText(movement.status, strings);
    default:
      return movement.status;
  }
}

/** The detail's export: the movements in their order, then the month's figures. */
export function detailSheets(detail: SupplierDetail, strings: DashboardStrings, language: UiLanguage, formatDzd: (amount: number) => string) {
  const movements: SheetRow[] = detail.movements.map((movement) => ({
    [strings.suppliersColDate]: movement.date,
    [strings.suppliersColKind]: movementKindText(movement.kind, strings),
    [strings.suppliersColLabel]: movement.label,
    [strings.suppliersColAmount]: movement.amount,
    [strings.suppliersColStatus]: movementStatusText(movement, strings, language),
  }));
  const figures: SheetRow[] = detailFigureGroups(detail, strings, formatDzd).flatMap((group) =>
    group.figures.map((figure) => ({
      [strings.suppliersDetailMonth]: group.key === 'month' ? detail.month : group.title,
      [strings.suppliersColLabel]: figure.label,
      [strings.suppliersColAmount]: figure.raw,
    })),
  );
  return [
    { name: strings.suppliersDetailSheetName, rows: movements },
    { name: strings.suppliersDetailFiguresSheetName, rows: figures },
  ];
}

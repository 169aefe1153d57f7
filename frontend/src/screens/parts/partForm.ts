// The spare-parts screen's model: the list filters as they start, the form draft of a part
// and the `part` argument it sends, the code a part is found by, and the spreadsheet rows.
import { toPartPayload } from '../../commands';
import type { PartItemDto, PartItemSave, PartsListFiltersDto } from '../../commands/records';
import { collectMissingFields } from '../../components/requiredFields';
import type { DashboardStrings } from '../../i18n';
import type { SheetRow } from '../../output';
import { badPrice, badQuantity, typedNumber } from '../goods/goodsForm';

export type PartsFilters = Required<PartsListFiltersDto>;

export const defaultPartsFilters: Readonly<PartsFilters> = Object.freeze({ search: '', supplierId: 0 });

/** The filters differ from the starting ones (the reset button shows). */
export const hasPartsFilters = (filters: PartsFilters) => filters.search !== '' || filters.supplierId !== 0;

/** What the parts table stores for an empty compatibility text or barcode. */
export const NO_PART_VALUE = '-';

/** The value shown or sent for an entry left empty: the stored "-" of the parts table. */
const orNone = (text: string) => (text.trim() === '' ? NO_PART_VALUE : text.trim());

/** What the search finds a part by: the trimmed barcode, else ("" or "-") "pt-" and its id. */
export function partCode(part: Pick<PartItemDto, 'id' | 'barcode'>): string {
  const barcode = part.barcode.trim();
  return barcode === '' || barcode === NO_PART_VALUE ? `pt-${part.id}` : barcode;
}

export interface PartForm {
  id: number;
  name: string;
  compatibleWith: string;
  type: string;
  location: string;
  quantity: string;
  buyPrice: string;
  sellPrice: string;
  barcode: string;
  supplierId: number;
  supplierName: string;
  /** The display name of the supplier receipt PDF; written by the attachment alone. */
  supplierReceiptPdf: string;
  rowVersion: number;
  /** The stored quantity the edit started from; absent for a new part. */
  expectedQuantity?: number;
}

export function newPartForm(): PartForm {
  return {
    id: 0,
    name: '',
    compatibleWith: '',
    type: '',
    location: '',
    quantity: '1',
    buyPrice: '',
    sellPrice: '',
    barcode: '',
    supplierId: 0,
    supplierName: '',
    supplierReceiptPdf: '',
    rowVersion: 0,
  };
}

/** The stored "-" shows as an empty entry in the form. */
const entry = (text: string) => (text.trim() === NO_PART_VALUE ? '' : text);

export function editPartForm(part: PartItemDto): PartForm {
  return {
    id: part.id,
    name: part.name,
    compatibleWith: entry(part.compatibleWith),
    type: part.type,
    location: part.location,
    quantity: String(part.quantity),
    buyPrice: String(part.buyPrice),
    sellPrice: String(part.sellPrice),
    barcode: entry(part.barcode),
    supplierId: part.supplierId,
    supplierName: part.supplierName,
    supplierReceiptPdf: part.supplierReceiptPdf,
    rowVersion: part.rowVersion,
    expectedQuantity: part.quantity,
  };
}

export function partMissingFields(form: PartForm, strings: DashboardStrings): string[] {
  return collectMissingFields([
    { label: strings.partsFieldName, value: form.name },
    { label: strings.partsFieldType, value: form.type },
    { label: strings.partsFieldQuantity, value: form.quantity, invalid: badQuantity(form.quantity) },
    { label: strings.partsFieldBuy, value: form.buyPrice, invalid: badPrice(form.buyPrice) },
    { label: strings.partsFieldSell, value: form.sellPrice, invalid: badPrice(form.sellPrice) },
  ]);
}

/** The `part` argument of `part_upsert` for a draft that passed `partMissingFields`. */
export function partPayload(form: PartForm): PartItemSave {
  return toPartPayload({
    id: form.id,
    name: form.name.trim(),
    compatibleWith: orNone(form.compatibleWith),
    type: form.type.trim(),
    location: form.location.trim(),
    quantity: typedNumber(form.quantity),
    buyPrice: typedNumber(form.buyPrice),
    sellPrice: typedNumber(form.sellPrice),
    barcode: orNone(form.barcode),
    supplierId: form.supplierId,
    supplierName: form.supplierName,
    rowVersion: form.rowVersion,
    ...(form.expectedQuantity === undefined ? {} : { expectedQuantity: form.expectedQuantity }),
  });
}

/** One sheet row per part, in the list's order. */
export function partSheetRows(parts: readonly PartItemDto[], strings: DashboardStrings): SheetRow[] {
  return parts.map((part) => ({
    ID: part.id,
    [strings.partsColName]: part.name,
    [strings.partsColCompatible]: part.compatibleWith,
    [strings.partsColType]: part.type,
    [strings.partsColLocation]: part.location,
    [strings.partsColQuantity]: part.quantity,
    [strings.partsColBuy]: part.buyPrice,
    [strings.partsColSell]: part.sellPrice,
    [strings.partsColSupplier]: part.supplierName.trim() === '' ? '—' : part.supplierName,
    [strings.partsFieldBarcode]: part.barcode,
  }));
}

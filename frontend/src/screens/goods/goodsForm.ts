// The goods screen's model: the list filters as they start, the form draft of a good and the
// `good` argument it sends, the status word a quantity gets, the category choices, the code
// an item is found by, and the rows of the spreadsheet.
import { canonicalGoodsCategory, GOODS_CATEGORY_WORDS, toGoodsPayload } from '../../commands';
import type { GoodsItemDto, GoodsItemSave, GoodsListFiltersDto } from '../../commands/records';
import { collectMissingFields } from '../../components/requiredFields';
import {
  allChoiceWord,
  type DashboardStrings,
  goodsCategoryFromText,
  goodsCategoryLabel,
  goodsStatusLabel,
  goodsStatusWords,
  type UiLanguage,
} from '../../i18n';
import type { SheetRow } from '../../output';

export type GoodsFilters = Required<GoodsListFiltersDto>;

/** The list as it starts: every category, every status, no other bound. */
export const defaultGoodsFilters: Readonly<GoodsFilters> = Object.freeze({
  search: '',
  category: allChoiceWord,
  status: allChoiceWord,
  brand: '',
  minBuyPrice: '',
  maxBuyPrice: '',
  minSellPrice: '',
  maxSellPrice: '',
  supplierId: 0,
});

/** The filters differ from the starting ones (the reset button shows). */
export function hasGoodsFilters(filters: GoodsFilters): boolean {
  return (Object.keys(defaultGoodsFilters) as (keyof GoodsFilters)[]).some((key) => filters[key] !== defaultGoodsFilters[key]);
}

/** The stored status word for a quantity, by the back end's own rule. */
export function goodsStatusForQuantity(quantity: number): (typeof goodsStatusWords)[number] {
  if (quantity <= 0) return 'نفد';
  if (quantity <= 2) return 'كمية منخفضة';
  return 'متوفر';
}

/** The stock level of a stored status word, for its badge; null for a word not in the set. */
export function goodsStatusLevel(status: string): 'ok' | 'low' | 'out' | null {
  switch (status.trim()) {
    case 'متوفر':
      return 'ok';
    case 'كمية منخفضة':
      return 'low';
    case 'نفد':
      return 'out';
    default:
      return null;
  }
}

/**
 * The categories offered: the four stored words, then the shop's other categories in their
 * canonical form, each once; empty texts and the all-choice are left out.
 */
export function goodsCategoryChoices(extra: readonly string[] | null | undefined): string[] {
  const choices: string[] = [...GOODS_CATEGORY_WORDS];
  for (const raw of Array.isArray(extra) ? extra : []) {
    if (typeof raw !== 'string') continue;
    const category = canonicalGoodsCategory(raw);
    if (category !== '' && category !== allChoiceWord && !choices.includes(category)) choices.push(category);
  }
  return choices;
}

/** What the search finds a good by besides its words: the trimmed barcode, else "gd-" and its id. */
export function goodsCode(good: Pick<GoodsItemDto, 'id' | 'barcode'>): string {
  const barcode = good.barcode.trim();
  return barcode === '' ? `gd-${good.id}` : barcode;
}

/** The form's draft: numbers as typed, so that a half-typed price is not turned into 0. */
export interface GoodsForm {
  id: number;
  productName: string;
  brand: string;
  model: string;
  category: string;
  quantity: string;
  buyPrice: string;
  sellPrice: string;
  barcode: string;
  imei: string;
  color: string;
  ram: string;
  storage: string;
  cpu: string;
  gpu: string;
  batteryHealth: string;
  date: string;
  supplierId: number;
  supplierName: string;
  /** The display name of the supplier receipt PDF; written by the attachment alone. */
  supplierReceiptPdf: string;
  rowVersion: number;
  /** The stored quantity the edit started from; absent for a new good. */
  expectedQuantity?: number;
}

export function newGoodsForm(today: string): GoodsForm {
  return {
    id: 0,
    productName: '',
    brand: '',
    model: '',
    category: GOODS_CATEGORY_WORDS[0],
    quantity: '1',
    buyPrice: '',
    sellPrice: '',
    barcode: '',
    imei: '',
    color: '',
    ram: '',
    storage: '',
    cpu: '',
    gpu: '',
    batteryHealth: '',
    date: today,
    supplierId: 0,
    supplierName: '',
    supplierReceiptPdf: '',
    rowVersion: 0,
  };
}

export function editGoodsForm(good: GoodsItemDto): GoodsForm {
  return {
    id: good.id,
    productName: good.productName,
    brand: good.brand,
    model: good.model,
    category: good.category,
    quantity: String(good.quantity),
    buyPrice: String(good.buyPrice),
    sellPrice: String(good.sellPrice),
    barcode: good.barcode,
    imei: good.imei,
    color: good.color,
    ram: good.ram,
    storage: good.storage,
    cpu: good.cpu,
    gpu: good.gpu,
    batteryHealth: good.batteryHealth,
    date: good.date,
    supplierId: good.supplierId,
    supplierName: good.supplierName,
    supplierReceiptPdf: good.supplierReceiptPdf,
    rowVersion: good.rowVersion,
    expectedQuantity: good.quantity,
  };
}

/** A typed number: blank reads 0, a decimal comma reads as a point; anything else NaN. */
export function typedNumber(text: string): number {
  const trimmed = text.trim().replace(',', '.');
  if (trimmed === '') return 0;
  return /^[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?$/i.test(trimmed) ? Number(trimmed) : Number.NaN;
}

/** A quantity must be a whole number, 0 or more (blank reads 0); a price a number, 0 or more, typed. */
export const badQuantity = (text: string) => {
  const n = typedNumber(text);
  return !Number.isSafeInteger(n) || n < 0;
};
export const badPrice = (text: string) => {
  const n = typedNumber(text);
  return text.trim() === '' || !Number.isFinite(n) || n < 0;
};

/** The labels of what keeps the form from being saved, in the form's order. */
export function goodsMissingFields(form: GoodsForm, strings: DashboardStrings): string[] {
  return collectMissingFields([
    { label: strings.goodsFieldName, value: form.productName },
    { label: strings.goodsFieldCategory, value: form.category },
    { label: strings.goodsFieldQuantity, value: form.quantity, invalid: badQuantity(form.quantity) },
    { label: strings.goodsFieldBuy, value: form.buyPrice, invalid: badPrice(form.buyPrice) },
    { label: strings.goodsFieldSell, value: form.sellPrice, invalid: badPrice(form.sellPrice) },
  ]);
}

/** The `good` argument of `good_upsert` for a draft that passed `goodsMissingFields`. */
export function goodsPayload(form: GoodsForm): GoodsItemSave {
  const quantity = typedNumber(form.quantity);
  return toGoodsPayload({
    id: form.id,
    productName: form.productName.trim(),
    brand: form.brand.trim(),
    model: form.model.trim(),
    category: goodsCategoryFromText(form.category),
    quantity,
    buyPrice: typedNumber(form.buyPrice),
    sellPrice: typedNumber(form.sellPrice),
    barcode: form.barcode.trim(),
    imei: form.imei.trim(),
    status: goodsStatusForQuantity(quantity),
    color: form.color.trim(),
    ram: form.ram.trim(),
    storage: form.storage.trim(),
    cpu: form.cpu.trim(),
    gpu: form.gpu.trim(),
    batteryHealth: form.batteryHealth,
    date: form.date.trim(),
    supplierId: form.supplierId,
    supplierName: form.supplierName,
    rowVersion: form.rowVersion,
    ...(form.expectedQuantity === undefined ? {} : { expectedQuantity: form.expectedQuantity }),
  });
}

/** One sheet row per good, in the list's order, stored words in the interface language. */
export function goodsSheetRows(goods: readonly GoodsItemDto[], language: UiLanguage, strings: DashboardStrings): SheetRow[] {
  return goods.map((good) => ({
    ID: good.id,
    [strings.goodsColName]: good.productName,
    [strings.goodsSheetBrandModel]: [good.brand, good.model].map((part) => part.trim()).filter((part) => part !== '').join(' / '),
    Category: goodsCategoryLabel(language, good.category, strings.frameFilterAll),
    [strings.goodsColQuantity]: good.quantity,
    [strings.goodsColBuy]: good.buyPrice,
    [strings.goodsColSell]: good.sellPrice,
    [strings.goodsColStatus]: goodsStatusLabel(language, good.status),
    [strings.goodsColSupplier]: good.supplierName.trim() === '' ? '—' : good.supplierName,
    [strings.goodsFieldBarcode]: good.barcode,
    IMEI: good.imei,
    Color: good.color,
    RAM: good.ram,
    Storage: good.storage,
    CPU: good.cpu,
    GPU: good.gpu,
    [strings.goodsFieldBattery]: good.batteryHealth,
    Date: good.date,
  }));
}

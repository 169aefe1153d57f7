// Goods and spare-parts stock.

/** A goods item as the back end returns it. */
export interface GoodsItemDto {
  id: number;
  productName: string;
  brand: string;
  model: string;
  category: string;
  quantity: number;
  buyPrice: number;
  sellPrice: number;
  barcode: string;
  imei: string;
  /** The stock status word, computed by the back end from the quantity. */
  status: string;
  color: string;
  ram: string;
  storage: string;
  cpu: string;
  gpu: string;
  batteryHealth: string;
  date: string;
  supplierId: number;
  supplierName: string;
  supplierReceiptPdf: string;
  rowVersion: number;
}

/**
 * The goods item that a save sends: no attachment reference, and on an edit the quantity the
 * edit started from, so that the back end applies only the difference.
 */
export interface GoodsItemSave extends Omit<GoodsItemDto, 'supplierReceiptPdf'> {
  expectedQuantity?: number;
}

export interface GoodsListFiltersDto {
  search?: string;
  category?: string;
  status?: string;
  brand?: string;
  minBuyPrice?: string;
  maxBuyPrice?: string;
  minSellPrice?: string;
  maxSellPrice?: string;
  supplierId?: number;
}

export interface GoodsStats {
  totalProducts: number;
  totalQuantity: number;
  stockValueBuy: number;
  lowOrOut: number;
  totalTrendPct: number;
  qtyTrendPct: number;
  valueTrendPct: number;
  riskTrendPct: number;
}

/** A spare part as the back end returns it. */
export interface PartItemDto {
  id: number;
  name: string;
  compatibleWith: string;
  type: string;
  location: string;
  quantity: number;
  buyPrice: number;
  sellPrice: number;
  barcode: string;
  supplierId: number;
  supplierName: string;
  supplierReceiptPdf: string;
  rowVersion: number;
}

/** The spare part that a save sends (see `GoodsItemSave`). */
export interface PartItemSave extends Omit<PartItemDto, 'supplierReceiptPdf'> {
  expectedQuantity?: number;
}

export interface PartsListFiltersDto {
  search?: string;
  supplierId?: number;
}

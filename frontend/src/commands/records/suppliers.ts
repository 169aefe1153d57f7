// Suppliers, purchase orders and goods receipts.

export interface SupplierDto {
  id: number;
  name: string;
  phone: string;
  phoneFix: string;
  email: string;
  address: string;
  rc: string;
  nif: string;
  ai: string;
  nis: string;
  bank: string;
  rib: string;
  notes: string;
  rowVersion: number;
  /** The supplier's open debt, computed by the back end; not read on a save. */
  outstanding: number;
}

export interface SuppliersListPage {
  items: SupplierDto[];
  totalCount: number;
  payableTotal: number;
}

export interface SupplierDetailPayment {
  id: number;
  amount: number;
  paidAt: string;
  paymentMethod: string;
  paymentAccount: string;
  note: string;
  debtId: number;
}

export interface SupplierDetailDebt {
  id: number;
  amount: number;
  dueDate: string;
  status: string;
  description: string;
}

export interface SupplierDetailPurchaseOrder {
  id: number;
  numero: string;
  date: string;
  expectedDate: string;
  total: number;
  status: string;
}

export interface SupplierDetailReceipt {
  id: number;
  numero: string;
  date: string;
  total: number;
  status: string;
  receiptPdf: string;
}

export interface SupplierDetailGood {
  id: number;
  productName: string;
  brand: string;
  model: string;
  quantity: number;
  buyPrice: number;
  date: string;
}

export interface SupplierDetailPart {
  id: number;
  name: string;
  partType: string;
  quantity: number;
  buyPrice: number;
  location: string;
}

export interface SupplierMovement {
  kind: string;
  date: string;
  label: string;
  amount: number;
  refId: number;
  status: string;
}

/** One supplier's month view. */
export interface SupplierDetail {
  supplier: SupplierDto;
  month: string;
  outstanding: number;
  paidThisMonth: number;
  paidAllTime: number;
  purchaseOrdersCountMonth: number;
  purchaseOrdersTotalMonth: number;
  purchaseOrdersCountAll: number;
  purchaseOrdersTotalAll: number;
  receiptsCountMonth: number;
  receiptsTotalMonth: number;
  receiptsCountAll: number;
  receiptsTotalAll: number;
  goodsCount: number;
  goodsStockValue: number;
  goodsAddedMonth: number;
  partsCount: number;
  partsStockValue: number;
  openDebtsCount: number;
  payments: SupplierDetailPayment[];
  debts: SupplierDetailDebt[];
  purchaseOrders: SupplierDetailPurchaseOrder[];
  receipts: SupplierDetailReceipt[];
  goods: SupplierDetailGood[];
  parts: SupplierDetailPart[];
  movements: SupplierMovement[];
}

export interface PurchaseOrderRowDto {
  id: number;
  numero: string;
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
  total: number;
  /** "brouillon", "envoye", "recu" or "annulee". */
  status: string;
  itemsJson: string;
  notes: string;
  rowVersion: number;
}

/** A goods receipt; its lines travel as JSON text in `itemsJson`. */
export interface InventoryReceiptRowDto {
  id: number;
  numero: string;
  supplierId: number;
  supplier: string;
  phone: string;
  address: string;
  nif: string;
  rc: string;
  ai: string;
  nis: string;
  date: string;
  total: number;
  discountPercent: number;
  tvaPercent: number;
  otherTaxName: string;
  otherTaxPercent: number;
  timbreAmount: number;
  status: string;
  itemsJson: string;
  notes: string;
  receiptPdf: string;
  validatedAt: string;
  rowVersion: number;
}

/** The supplier payment that a receipt's validation may record. */
export interface ReceiptValidatePayment {
  paidNow?: number;
  paymentMethod?: string;
  paymentAccount?: string;
  dueDate?: string;
  note?: string;
}

/** Which stock table an attachment belongs to. */
export type InventoryEntityKind = 'good' | 'part';

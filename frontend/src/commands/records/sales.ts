// Point-of-sale lines, the cash drawer, the cashbook and manual cash movements.

/** One line of a point-of-sale ticket, as sent and as read back from the sales register. */
export interface SaleRowDto {
  id: number;
  item: string;
  quantity: number;
  unitPrice: number;
  total: number;
  date: string;
  /** "good" or "part" when the line takes its quantity from stock; absent otherwise. */
  sourceKind?: string | null;
  sourceId?: number | null;
  customerName: string;
  customerPhone: string;
  isCredit: boolean;
  /** Request only: this line closes a credit ticket. False in replies. */
  finalizePosDebt: boolean;
  posDebtAmount: number;
  posDebtPaidAmount: number;
  posDebtDescription: string;
}

export interface SalesRegisterListFiltersDto {
  search?: string;
  dateFrom?: string;
  dateTo?: string;
  /** The minimum total exactly as typed. */
  minTotal?: string;
}

/** A manual cash movement. */
export interface ManualCashDto {
  id: number;
  /** "دخول" (in) or "خروج" (out). */
  type: string;
  label: string;
  amount: number;
  date: string;
  paymentMethod: string;
  note: string;
  category: string;
  paymentAccount: string;
}

/** A movement that the cash screen records: the back end gives it its id. */
export type ManualCashEntry = Omit<ManualCashDto, 'id'> & { id?: number };

export interface CashRegisterStateDto {
  openingBalanceDzd: number;
  isSessionOpen: boolean;
  sessionOpenedAt: string;
  lastClosedAt: string;
  lastCountedPhysicalDzd: number;
  lastExpectedDzd: number;
  lastDifferenceDzd: number;
  computedNetMovementDzd: number;
  computedExpectedBalanceDzd: number;
  sessionOpeningPhysicalDzd: number;
  sessionNetSinceOpenDzd: number;
  sessionTotalInDzd: number;
  sessionTotalOutDzd: number;
  sessionOperationCount: number;
  sessionManualCount: number;
}

export interface CashbookListFiltersDto {
  search?: string;
  entryType?: string;
  source?: string;
  sortBy?: string;
  sinceRecordedAt?: string;
  categoryVariants?: string[];
}

export interface CashbookEntryDto {
  rowId: string;
  source: string;
  entryType: string;
  amount: number;
  date: string;
  paymentMethod: string;
  note: string;
  repairId: number | null;
  repairClient: string | null;
  saleItem: string | null;
  saleQty: number | null;
  manualLabel: string | null;
  manualCategory: string | null;
  recordedAt: string;
}

export interface CashbookMethodTotalsDto {
  method: string;
  isCash: boolean;
  totalIn: number;
  totalOut: number;
  countIn: number;
  countOut: number;
}

export interface CashbookPageDto {
  items: CashbookEntryDto[];
  totalCount: number;
  totalIn: number;
  totalOut: number;
  salesIn: number;
  repairsIn: number;
  manualCount: number;
  methodBreakdown: CashbookMethodTotalsDto[];
}

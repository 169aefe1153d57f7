// Customers, their directory and history, and customer and supplier debts.

/** One row of the customer register. */
export interface CustomerRecord {
  id: number;
  name: string;
  phone: string;
}

/** The filters and order of the customer directory; a missing key takes its default. */
export interface CustomersListFiltersDto {
  search?: string;
  sortBy?: string;
  /** Group keys of the rows that the operator removed from the list. */
  hiddenIds?: string[];
  visitWindow?: string;
  minimumOps?: string;
  minPaid?: string;
  maxPaid?: string;
}

/** One customer of the directory, grouped by phone. */
export interface CustomerRow {
  /** The group key. */
  id: string;
  name: string;
  phone: string;
  operationsCount: number;
  totalPaid: number;
  lastVisit: string;
}

export interface CustomersListPage {
  items: CustomerRow[];
  totalCount: number;
  groupedCustomerTotal: number;
}

export interface CustomersStats {
  groupedCustomerTotal: number;
  filteredCustomerCount: number;
  monthlyActiveCount: number;
  returningCustomerCount: number;
  loyaltyPercent: number;
  avgOpsPerCustomer: number;
  totalPaid: number;
  totalOperations: number;
  avgPaymentPerOp: number;
  last30DaysOperations: number;
  avgOpsPerWeek30d: number;
  allTimeOperations: number;
  repairsTotalShop: number;
  customersTrendPct: number;
  loyalTrendPct: number;
  cashTrendPct: number;
  momentumTrendPct: number;
  customersSparkline: number[];
  loyalSparkline: number[];
  cashSparkline: number[];
  momentumSparkline: number[];
  sparklineHasRealData: boolean;
}

export interface CustomerHistoryEntry {
  /** "repair", "sale_good", "sale_part" or "sale_other". */
  kind: string;
  id: number;
  date: string;
  title: string;
  subtitle: string;
  amount: number;
  quantity: number;
}

export interface CustomerHistory {
  entries: CustomerHistoryEntry[];
}

/** A debt: a customer receivable or a supplier payable. */
export interface DebtRowDto {
  id: number;
  /** The stored debt type word. */
  type: string;
  name: string;
  phone: string;
  amount: number;
  dueDate: string;
  /** The stored debt status word. */
  status: string;
  description: string;
  sourceRepairId: number;
  creationManualCashId: number;
  rowVersion: number;
}

/** The filters and order of the debt list; a missing key reads as the empty text. */
export interface DebtsListFiltersDto {
  search?: string;
  debtType?: string;
  status?: string;
  amountFrom?: string;
  amountTo?: string;
  dueDateFrom?: string;
  dueDateTo?: string;
  sortBy?: string;
}

export interface DebtsAggregate {
  matchedCount: number;
  totalAmount: number;
  receivableAmount: number;
  payableAmount: number;
  openOrPartialCount: number;
  upcomingDueWeekCount: number;
  overdueCount: number;
  openAddedThisMonth: number;
  /** Null when the change cannot be expressed as a finite number. */
  totalTrendPct: number | null;
  /** Per week, oldest first: eight values, or none in all four lists. */
  openSparkline: number[];
  totalSparkline: number[];
  upcomingSparkline: number[];
  overdueSparkline: number[];
  sparklineHasRealData: boolean;
}

export interface CustomerDebtPayPayload {
  debtId: number;
  amount: number;
  date: string;
  paymentMethod?: string;
  note?: string;
  paymentAccount?: string;
}

export interface CustomerDebtPayResult {
  manualCashId: number;
  amountPaid: number;
  remainingAmount: number;
}

export interface SupplierDebtPayPayload {
  supplierId?: number;
  debtId?: number;
  amount: number;
  date: string;
  paymentMethod?: string;
  note?: string;
  paymentAccount?: string;
}

export interface SupplierDebtPayResult {
  manualCashId: number;
  amountPaid: number;
  remainingOutstanding: number;
}

/** The open supplier debts of one supplier. */
export interface SupplierOutstanding {
  supplierId: number;
  name: string;
  outstanding: number;
}

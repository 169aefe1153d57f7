// The home figures, reports, notifications, shop profile, suggestion lists and the
// workspace snapshot that the dashboard loads.
import type { CustomerRecord, DebtRowDto } from './customers';
import type { FactureRowDto } from './documents';
import type { RepairDto, RepairPaymentRecord } from './repairs';
import type { ManualCashDto, SaleRowDto } from './sales';
import type { EmployeeDto } from './staff';
import type { GoodsItemDto, PartItemDto } from './stock';

export interface WorkloadItemDto {
  name: string;
  count: number;
}

export interface EmployeeRepairRollupDto {
  name: string;
  count: number;
  totalRepairPrice: number;
}

export interface ModuleActivityDto {
  module: string;
  count: number;
}

/** The shop-wide figures of the home page; the week lists hold seven days, today last. */
export interface DashboardRollupsDto {
  repairDistinctStatuses: string[];
  repairStatTotal: number;
  repairStatWeek: number;
  repairProcessing: number;
  repairReadyTotal: number;
  repairReadyToday: number;
  pieOpen: number;
  pieDone: number;
  receivablesDzd: number;
  todayIncomeDzd: number;
  yesterdayIncomeDzd: number;
  todayExpensesDzd: number;
  yesterdayExpensesDzd: number;
  todayCogsDzd: number;
  yesterdayCogsDzd: number;
  todayNetDzd: number;
  yesterdayNetDzd: number;
  weekDailyIncomeDzd: number[];
  weekDailyExpensesDzd: number[];
  weekDailyCogsDzd: number[];
  weekDailyNetDzd: number[];
  weekDailyPayrollOutDzd: number[];
  weekDailySupplierOutDzd: number[];
  weekDailyOtherOutDzd: number[];
  weekDailyRepairPaymentsDzd: number[];
  weekDailySalesDzd: number[];
  weekDailyManualInDzd: number[];
  weeklyRepairsRegistered: number[];
  workload: WorkloadItemDto[];
  employeeRepairRollups: EmployeeRepairRollupDto[];
  employeesTotal: number;
  employeesDaily: number;
  employeesMonthly: number;
  employeesPayrollEstimate: number;
  goodsTotalProducts: number;
  goodsTotalQuantity: number;
  goodsStockValueBuy: number;
  goodsLowOrOut: number;
  goodsCategories: string[];
  partsTotalProducts: number;
  partsTotalQuantity: number;
  partsStockValueBuy: number;
  systemStatTotal: number;
  systemStatWeek: number;
  systemStatOpen: number;
  systemStatDone: number;
  systemStatDoneToday: number;
  systemPieOpen: number;
  systemPieDone: number;
  totalReceivablesDzd: number;
  receivablesMarginDzd: number;
  debtsReceivableDzd: number;
  repairDebtsReceivableDzd: number;
  debtsPayableDzd: number;
  facturesReceivableDzd: number;
  proformaReceivableDzd: number;
  weeklyActivityRegistered: number[];
  activityByModule: ModuleActivityDto[];
}

export interface PeriodDailyPointDto {
  ymd: string;
  incomeDzd: number;
  expensesDzd: number;
  netDzd: number;
  payrollDzd: number;
  cogsDzd: number;
  otherDzd: number;
}

export interface HomePeriodCashStatsDto {
  dateFrom: string;
  dateTo: string;
  incomeDzd: number;
  expensesDzd: number;
  netDzd: number;
  priorIncomeDzd: number;
  priorExpensesDzd: number;
  priorNetDzd: number;
  dailyPoints: PeriodDailyPointDto[];
}

export interface StrategyRepairDto {
  id: number;
  client: string;
  device: string;
  issue: string;
  status: string;
  paidTotalDzd: number;
  priceDzd: number;
}

export interface StrategyIssueDto {
  issue: string;
  count: number;
}

export interface StrategyPartDto {
  name: string;
  quantity: number;
}

export interface StrategyProductDto {
  item: string;
  totalQuantity: number;
  revenueDzd: number;
}

export interface StrategyEmployeeDto {
  name: string;
  repairsCount: number;
  paidTotalDzd: number;
}

export interface StrategyReportDto {
  generatedAt: string;
  lang: string;
  repairsTotal: number;
  repairsCancelled: number;
  repairsCompleted: number;
  repairsPending: number;
  repairsOtherOpen: number;
  repairsNonCancelled: number;
  totalQuotedPriceDzd: number;
  totalCollectedRepairPaymentsDzd: number;
  uniqueClientsCount: number;
  receivablesOutstandingDzd: number;
  salesRegisterLineCount: number;
  salesTotalUnitsSold: number;
  salesTotalRevenueDzd: number;
  salesUnitsToday: number;
  repairsToday: number;
  totalAppRevenueDzd: number;
  totalDebtsOutstandingDzd: number;
  avgCollectedPerActiveRepairDzd: number;
  mostProfitableRepair: StrategyRepairDto | null;
  leastProfitableRepair: StrategyRepairDto | null;
  topIssues: StrategyIssueDto[];
  topParts: StrategyPartDto[];
  topProducts: StrategyProductDto[];
  topEmployee: StrategyEmployeeDto | null;
}

/** One alert of the notification list. */
export interface NotificationItemDto {
  id: string;
  /** The dashboard section the alert leads to. */
  section: string;
  /** "high", "medium" or "low". */
  severity: string;
  count: number;
  /** Present on the amount alert only. */
  amountDzd?: number;
}

export interface NotificationsSnapshotDto {
  items: NotificationItemDto[];
  totalCount: number;
}

export interface StoreProfileDto {
  storeName: string;
  nif: string;
  rc: string;
  ai: string;
  nis: string;
  address: string;
  phone: string;
  fax: string;
  email: string;
  /** The logo as a data URL, or the empty text. */
  logoDataUrl: string;
  /** On a save: the stored logo is to be removed. Always false in replies. */
  logoRemoved?: boolean;
}

export interface UiSuggestionsDto {
  /** Every list the back end holds, by list name. */
  lists: Record<string, string[]>;
}

/** The main lists of the workspace with their full counts, loaded once by the dashboard. */
export interface WorkspaceSnapshot {
  /** Always empty: repairs are read page by page. */
  repairs: RepairDto[];
  paymentRecords: RepairPaymentRecord[];
  customers: CustomerRecord[];
  employees: EmployeeDto[];
  sales: SaleRowDto[];
  manualCash: ManualCashDto[];
  goods: GoodsItemDto[];
  parts: PartItemDto[];
  debts: DebtRowDto[];
  factures: FactureRowDto[];
  dashboardRollups: DashboardRollupsDto;
  customersTotalCount: number;
  goodsTotalCount: number;
  partsTotalCount: number;
  salesTotalCount: number;
  manualCashTotalCount: number;
  debtsTotalCount: number;
  facturesTotalCount: number;
  employeesTotalCount: number;
  paymentRecordsTotalCount: number;
  workspaceListBootstrapMax: number;
}

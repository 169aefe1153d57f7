// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { CommandArgs, CommandName, CommandResult } from './commandMap';
import { toGoodsPayload, toPartPayload, toRepairPayload } from './shapers';
import { clientStation, standaloneStation } from './testing';
import { repairKept, type WireRecord, wire, wireRecord } from './wireRecordsTesting';

// The front end's records held key by key against the back end's wire descriptions
// (wireRecordsTesting.ts reads them; a CTest of the back end fails when the copy in
// wireRecords.json differs from the program's).
//
// The tables below give, for every record of the back end, the keys of the front end's type for
// it, taken from the command map: the type checker holds each table to its type (every key,
// no other, and a kind that the type allows), and the cases hold the tables to the back end's.
// A table's kind is the back end's kind text; a key that the type marks optional ends in "?".

// ---------------------------------------------------------------------------
// Kinds of the front end's types.

/** The back end's kind texts that a value of type V may stand for. */
type Kind<V> = unknown extends V
  ? 'any'
  : null extends V
    ? `optional<${Kind<NonNullable<V>>}>`
    : [V] extends [string]
      ? 'text'
      : [V] extends [number]
        ? 'integer' | 'number'
        : [V] extends [boolean]
          ? 'boolean'
          : [V] extends [readonly (infer E)[]]
            ? `list<${Kind<E>}>`
            : [V] extends [object]
              ? `record<${string}>` | `map<${string}>` | 'any'
              : never;

/** Every key of T with the kind of its value; an optional key's kind ends in "?". */
type KeyTable<T> = {
  readonly [K in keyof T]-?: {} extends Pick<T, K> ? `${Kind<Exclude<T[K], undefined>>}?` : Kind<T[K]>;
};

type Element<T> = T extends readonly (infer E)[] ? E : NonNullable<T>;

interface Table {
  /** The back end's command whose reply (or argument) gives the record, and the key path to it. */
  command: string;
  path: string[];
  keys: Readonly<Record<string, string>>;
}

/** The record that `command` replies with (as an element of a list or when not null). */
function reply<C extends CommandName>(command: C, keys: KeyTable<Element<CommandResult<C>>>): Table {
  return { command, path: [], keys };
}
/** The record under `key` of the record that `command` replies with. */
function replyIn<C extends CommandName, K extends keyof Element<CommandResult<C>> & string>(
  command: C,
  key: K,
  keys: KeyTable<Element<Element<CommandResult<C>>[K]>>,
): Table {
  return { command, path: [key], keys };
}
/** The record that `command` takes as its argument `arg`. */
function argument<C extends CommandName, A extends keyof CommandArgs<C> & string>(
  command: C,
  arg: A,
  keys: KeyTable<Element<CommandArgs<C>[A]>>,
): Table {
  return { command, path: ['args', arg], keys };
}

// ---------------------------------------------------------------------------
// The front end's records, as the command map types them.

const I = 'integer';
const N = 'number';
const T = 'text';
const B = 'boolean';

// The repair is the same record both ways: read back by id and sent to be saved.
const repairRecord = {
  id: I,
  client: T,
  phone: T,
  device: T,
  issue: T,
  price: T,
  partsUsed: T,
  employee: T,
  status: T,
  date: T,
  barcode: T,
  accCharger: B,
  accCase: B,
  accSim: B,
  accSd: B,
  accBox: B,
  brand: T,
  imei: T,
  color: T,
  devicePasscode: T,
  deposit: T,
  notes: T,
  estimatedDurationDays: I,
  rowVersion: I,
  depositPaymentNote: T,
  depositPaymentMethod: T,
} as const satisfies KeyTable<Element<CommandResult<'repair_get_by_id'>>>;

// The supplier and the cash entry are the same records both ways: replied to a save and sent.
const supplierRecord = {
  id: I,
  name: T,
  phone: T,
  phoneFix: T,
  email: T,
  address: T,
  rc: T,
  nif: T,
  ai: T,
  nis: T,
  bank: T,
  rib: T,
  notes: T,
  rowVersion: I,
  outstanding: N,
} as const satisfies KeyTable<Element<CommandResult<'supplier_upsert'>>>;

const cashRecord = {
  id: I,
  type: T,
  label: T,
  amount: N,
  date: T,
  paymentMethod: T,
  note: T,
  category: T,
  paymentAccount: T,
} as const satisfies KeyTable<Element<CommandResult<'manual_cash_insert'>>>;

const saleRecord = {
  id: I,
  item: T,
  quantity: I,
  unitPrice: N,
  total: N,
  date: T,
  sourceKind: 'optional<text>?',
  sourceId: 'optional<integer>?',
  customerName: T,
  customerPhone: T,
  isCredit: B,
  finalizePosDebt: B,
  posDebtAmount: N,
  posDebtPaidAmount: N,
  posDebtDescription: T,
} as const satisfies KeyTable<Element<CommandResult<'sale_upsert'>>>;

// A goods item and a part are read back with the supplier's receipt and saved with the quantity
// the form expects in stock instead; the other keys are the same. Those are held to the type on
// their own: the type checker refuses no extra key that comes in through a spread.
const goodsKeys = {
  id: I,
  productName: T,
  brand: T,
  model: T,
  category: T,
  quantity: I,
  buyPrice: N,
  sellPrice: N,
  barcode: T,
  imei: T,
  status: T,
  color: T,
  ram: T,
  storage: T,
  cpu: T,
  gpu: T,
  batteryHealth: T,
  date: T,
  supplierId: I,
  supplierName: T,
  rowVersion: I,
} as const satisfies KeyTable<Omit<Element<CommandResult<'good_get'>>, 'supplierReceiptPdf'>>;

const goodsReply = { ...goodsKeys, supplierReceiptPdf: T } as const satisfies KeyTable<Element<CommandResult<'good_get'>>>;

const goodsSave = { ...goodsKeys, expectedQuantity: 'integer?' } as const satisfies KeyTable<
  Element<CommandArgs<'good_upsert'>['good']>
>;

const partKeys = {
  id: I,
  name: T,
  compatibleWith: T,
  type: T,
  location: T,
  quantity: I,
  buyPrice: N,
  sellPrice: N,
  barcode: T,
  supplierId: I,
  supplierName: T,
  rowVersion: I,
} as const satisfies KeyTable<Omit<Element<CommandResult<'part_upsert'>>, 'supplierReceiptPdf'>>;

const partReply = { ...partKeys, supplierReceiptPdf: T } as const satisfies KeyTable<Element<CommandResult<'part_upsert'>>>;

const partSave = { ...partKeys, expectedQuantity: 'integer?' } as const satisfies KeyTable<
  Element<CommandArgs<'part_upsert'>['part']>
>;

// The debt is the same record both ways: replied to a save and sent to be saved.
const debtRecord = {
  id: I,
  type: T,
  name: T,
  phone: T,
  amount: N,
  dueDate: T,
  status: T,
  description: T,
  sourceRepairId: I,
  creationManualCashId: I,
  rowVersion: I,
} as const satisfies KeyTable<Element<CommandResult<'debt_upsert'>>>;

// The employee is the same record both ways: replied to a save and sent to be saved, where the
// badge may be left out (the back end gives it).
const employeeRecord = {
  id: I,
  name: T,
  phone: T,
  payType: T,
  baseSalary: N,
  bonusPerRepair: N,
  commissionPercent: N,
  badgeCode: T,
  rowVersion: I,
} as const satisfies KeyTable<Element<CommandResult<'employee_upsert'>>>;

const employeeSave = { ...employeeRecord, badgeCode: 'text?' } as const satisfies KeyTable<
  Element<CommandArgs<'employee_upsert'>['employee']>
>;

const salaryPaymentRow = {
  id: I,
  employeeId: I,
  amount: N,
  paidAt: T,
  note: T,
  periodMonth: T,
} as const satisfies KeyTable<Element<CommandResult<'employee_salary_payment_add'>>>;

const salaryDeductionRow = {
  id: I,
  employeeId: I,
  amount: N,
  reason: T,
  appliedAt: T,
  periodMonth: T,
} as const satisfies KeyTable<Element<CommandResult<'employee_salary_deduction_add'>>>;

// The shop profile is the same record both ways: replied by the read and sent to be saved.
const storeProfileRecord = {
  storeName: T,
  nif: T,
  rc: T,
  ai: T,
  nis: T,
  address: T,
  phone: T,
  fax: T,
  email: T,
  logoDataUrl: T,
  logoRemoved: 'boolean?',
} as const satisfies KeyTable<CommandResult<'store_profile_get'>>;

// The invoice and the proforma are the same records both ways: replied to a
// save or a list and sent to be saved.
const factureRecord = {
  id: I,
  numero: T,
  client: T,
  clientType: T,
  phone: T,
  address: T,
  nif: T,
  rc: T,
  ai: T,
  nis: T,
  date: T,
  total: N,
  status: T,
  itemsJson: T,
  notes: T,
  paymentMode: T,
  includeStamp: B,
  includeDiscount: B,
  includeOtherTax: B,
  discountPercent: N,
  tvaPercent: N,
  footerText: T,
  otherTaxName: T,
  otherTaxPercent: N,
  timbreAmount: N,
  rowVersion: I,
} as const satisfies KeyTable<Element<CommandResult<'facture_upsert'>>>;

const { includeDiscount: _discountSwitch, includeOtherTax: _otherTaxSwitch, ...proformaRecord } = factureRecord;
proformaRecord satisfies KeyTable<Element<CommandResult<'proforma_upsert'>>>;

// The home roll-ups, every key in its written order.
const dashboardRollupsRecord = {
  repairDistinctStatuses: 'list<text>',
  repairStatTotal: I,
  repairStatWeek: I,
  repairProcessing: I,
  repairReadyTotal: I,
  repairReadyToday: I,
  pieOpen: I,
  pieDone: I,
  receivablesDzd: N,
  todayIncomeDzd: N,
  yesterdayIncomeDzd: N,
  todayExpensesDzd: N,
  yesterdayExpensesDzd: N,
  todayCogsDzd: N,
  yesterdayCogsDzd: N,
  todayNetDzd: N,
  yesterdayNetDzd: N,
  weekDailyIncomeDzd: 'list<number>',
  weekDailyExpensesDzd: 'list<number>',
  weekDailyCogsDzd: 'list<number>',
  weekDailyNetDzd: 'list<number>',
  weekDailyPayrollOutDzd: 'list<number>',
  weekDailySupplierOutDzd: 'list<number>',
  weekDailyOtherOutDzd: 'list<number>',
  weekDailyRepairPaymentsDzd: 'list<number>',
  weekDailySalesDzd: 'list<number>',
  weekDailyManualInDzd: 'list<number>',
  weeklyRepairsRegistered: 'list<integer>',
  workload: 'list<record<WorkloadItemDto>>',
  employeeRepairRollups: 'list<record<EmployeeRepairRollupDto>>',
  employeesTotal: I,
  employeesDaily: I,
  employeesMonthly: I,
  employeesPayrollEstimate: N,
  goodsTotalProducts: I,
  goodsTotalQuantity: I,
  goodsStockValueBuy: N,
  goodsLowOrOut: I,
  goodsCategories: 'list<text>',
  partsTotalProducts: I,
  partsTotalQuantity: I,
  partsStockValueBuy: N,
  systemStatTotal: I,
  systemStatWeek: I,
  systemStatOpen: I,
  systemStatDone: I,
  systemStatDoneToday: I,
  systemPieOpen: I,
  systemPieDone: I,
  totalReceivablesDzd: N,
  receivablesMarginDzd: N,
  debtsReceivableDzd: N,
  repairDebtsReceivableDzd: N,
  debtsPayableDzd: N,
  facturesReceivableDzd: N,
  proformaReceivableDzd: N,
  weeklyActivityRegistered: 'list<integer>',
  activityByModule: 'list<record<ModuleActivityDto>>',
} as const satisfies KeyTable<CommandResult<'dashboard_rollups_load'>>;

const documentFilters = { search: 'text?', status: 'text?' } as const;

// The purchase order is the same record both ways: replied to a save or a list and sent to be
// saved.
const purchaseOrderRecord = {
  id: I,
  numero: T,
  supplierId: I,
  supplier: T,
  phone: T,
  address: T,
  nif: T,
  rc: T,
  ai: T,
  nis: T,
  date: T,
  expectedDate: T,
  total: N,
  status: T,
  itemsJson: T,
  notes: T,
  rowVersion: I,
} as const satisfies KeyTable<Element<CommandResult<'purchase_order_upsert'>>>;

// The delivery note, the same record both ways too.
const deliveryNoteRecord = {
  id: I,
  numero: T,
  client: T,
  clientType: T,
  phone: T,
  address: T,
  nif: T,
  rc: T,
  ai: T,
  nis: T,
  date: T,
  total: N,
  status: T,
  itemsJson: T,
  notes: T,
  refDocument: T,
  driverName: T,
  vehicle: T,
  rowVersion: I,
} as const satisfies KeyTable<Element<CommandResult<'delivery_note_upsert'>>>;

// The goods receipt, the same record both ways.
const inventoryReceiptRecord = {
  id: I,
  numero: T,
  supplierId: I,
  supplier: T,
  phone: T,
  address: T,
  nif: T,
  rc: T,
  ai: T,
  nis: T,
  date: T,
  total: N,
  discountPercent: N,
  tvaPercent: N,
  otherTaxName: T,
  otherTaxPercent: N,
  timbreAmount: N,
  status: T,
  itemsJson: T,
  notes: T,
  receiptPdf: T,
  validatedAt: T,
  rowVersion: I,
} as const satisfies KeyTable<Element<CommandResult<'inventory_receipt_upsert'>>>;

const received: Table[] = [
  reply('dashboard_rollups_load', dashboardRollupsRecord),
  replyIn('dashboard_rollups_load', 'workload', { name: T, count: I }),
  replyIn('dashboard_rollups_load', 'employeeRepairRollups', { name: T, count: I, totalRepairPrice: I }),
  replyIn('dashboard_rollups_load', 'activityByModule', { module: T, count: I }),
  reply('db_workspace_load', {
    repairs: 'list<record<RepairDto>>',
    paymentRecords: 'list<record<RepairPaymentRecord>>',
    customers: 'list<record<CustomerRecord>>',
    employees: 'list<record<EmployeeDto>>',
    sales: 'list<record<SaleRowDto>>',
    manualCash: 'list<record<ManualCashDto>>',
    goods: 'list<record<GoodsItemDto>>',
    parts: 'list<record<PartItemDto>>',
    debts: 'list<record<DebtRowDto>>',
    factures: 'list<record<FactureRowDto>>',
    dashboardRollups: 'record<DashboardRollupsDto>',
    customersTotalCount: I,
    goodsTotalCount: I,
    partsTotalCount: I,
    salesTotalCount: I,
    manualCashTotalCount: I,
    debtsTotalCount: I,
    facturesTotalCount: I,
    employeesTotalCount: I,
    paymentRecordsTotalCount: I,
    workspaceListBootstrapMax: I,
  } as const satisfies KeyTable<CommandResult<'db_workspace_load'>>),
  reply('dashboard_accounts_pick_list', { id: I, displayName: T, loginCode: T }),
  reply('dashboard_account_login', {
    ok: B,
    code: T,
    message: T,
    accountId: 'integer?',
    displayName: 'text?',
    isAdmin: 'boolean?',
    permissionsJson: 'text?',
    mustChangePin: 'boolean?',
    sessionToken: 'text?',
    retryAfterSeconds: 'integer?',
  }),
  reply('dashboard_accounts_admin_list', {
    id: I,
    displayName: T,
    loginCode: T,
    isAdmin: B,
    active: B,
    permissionsJson: T,
  }),
  reply('audit_log_list_page', { items: 'list<record<AuditEntry>>', totalCount: I }),
  replyIn('audit_log_list_page', 'items', {
    id: I,
    at: T,
    actor: T,
    action: T,
    entity: T,
    entityId: I,
    details: T,
  }),
  reply('supplier_upsert', supplierRecord),
  reply('manual_cash_insert', cashRecord),
  reply('sale_upsert', saleRecord),
  reply('sale_ticket_commit', saleRecord),
  reply('sales_register_list_page', { items: 'list<record<SaleRowDto>>', totalCount: I }),
  reply('cashbook_list_page', {
    items: 'list<record<CashbookEntryDto>>',
    totalCount: I,
    totalIn: N,
    totalOut: N,
    salesIn: N,
    repairsIn: N,
    manualCount: I,
    methodBreakdown: 'list<record<CashbookMethodTotalsDto>>',
  }),
  replyIn('cashbook_list_page', 'items', {
    rowId: T,
    source: T,
    entryType: T,
    amount: N,
    date: T,
    paymentMethod: T,
    note: T,
    repairId: 'optional<integer>',
    repairClient: 'optional<text>',
    saleItem: 'optional<text>',
    saleQty: 'optional<integer>',
    manualLabel: 'optional<text>',
    manualCategory: 'optional<text>',
    recordedAt: T,
  }),
  replyIn('cashbook_list_page', 'methodBreakdown', {
    method: T,
    isCash: B,
    totalIn: N,
    totalOut: N,
    countIn: I,
    countOut: I,
  }),
  reply('cash_register_get', {
    openingBalanceDzd: N,
    isSessionOpen: B,
    sessionOpenedAt: T,
    lastClosedAt: T,
    lastCountedPhysicalDzd: N,
    lastExpectedDzd: N,
    lastDifferenceDzd: N,
    computedNetMovementDzd: N,
    computedExpectedBalanceDzd: N,
    sessionOpeningPhysicalDzd: N,
    sessionNetSinceOpenDzd: N,
    sessionTotalInDzd: N,
    sessionTotalOutDzd: N,
    sessionOperationCount: I,
    sessionManualCount: I,
  }),
  reply('good_get', goodsReply),
  reply('goods_list_page', { items: 'list<record<GoodsItemDto>>', totalCount: I }),
  reply('goods_stats', {
    totalProducts: I,
    totalQuantity: I,
    stockValueBuy: N,
    lowOrOut: I,
    totalTrendPct: N,
    qtyTrendPct: N,
    valueTrendPct: N,
    riskTrendPct: N,
  }),
  reply('part_upsert', partReply),
  reply('parts_list_page', { items: 'list<record<PartItemDto>>', totalCount: I }),
  reply('repair_get_by_id', repairRecord),
  reply('repair_list_page', { items: 'list<record<RepairDto>>', totalCount: I }),
  reply('repair_stats', {
    repairStatTotal: I,
    repairStatWeek: I,
    repairProcessing: I,
    repairReadyTotal: I,
    repairReadyToday: I,
    todayIncomeDzd: N,
    yesterdayIncomeDzd: N,
  }),
  reply('repair_payment_totals_list', { repairId: I, totalPaid: N }),
  reply('repair_payment_add', {
    id: I,
    repairId: I,
    amount: N,
    date: T,
    note: T,
    repairClient: T,
    paymentMethod: T,
    paymentAccount: T,
  }),
  reply('customers_list_page', { items: 'list<record<CustomerRow>>', totalCount: I, groupedCustomerTotal: I }),
  replyIn('customers_list_page', 'items', {
    id: T,
    name: T,
    phone: T,
    operationsCount: I,
    totalPaid: N,
    lastVisit: T,
  }),
  reply('customer_ensure', { id: I, name: T, phone: T }),
  reply('customer_history', { entries: 'list<record<CustomerHistoryEntry>>' }),
  replyIn('customer_history', 'entries', {
    kind: T,
    id: I,
    date: T,
    title: T,
    subtitle: T,
    amount: N,
    quantity: I,
  }),
  reply('customers_simple_list_page', { items: 'list<record<CustomerRecord>>', totalCount: I }),
  reply('customers_stats', {
    groupedCustomerTotal: I,
    filteredCustomerCount: I,
    monthlyActiveCount: I,
    returningCustomerCount: I,
    loyaltyPercent: I,
    avgOpsPerCustomer: N,
    totalPaid: N,
    totalOperations: I,
    avgPaymentPerOp: N,
    last30DaysOperations: I,
    avgOpsPerWeek30d: N,
    allTimeOperations: I,
    repairsTotalShop: I,
    customersTrendPct: N,
    loyalTrendPct: N,
    cashTrendPct: N,
    momentumTrendPct: N,
    customersSparkline: 'list<number>',
    loyalSparkline: 'list<number>',
    cashSparkline: 'list<number>',
    momentumSparkline: 'list<number>',
    sparklineHasRealData: B,
  }),
  reply('debt_upsert', debtRecord),
  reply('employee_upsert', employeeRecord),
  reply('employees_list_page', { items: 'list<record<EmployeeDto>>', totalCount: I }),
  reply('employee_salary_payment_add', salaryPaymentRow),
  reply('employee_salary_deduction_add', salaryDeductionRow),
  reply('employees_payroll_month_rows', {
    employeeId: I,
    dueThisMonth: N,
    deductedThisMonth: N,
    paidThisMonth: N,
    owedThisMonth: N,
    repairsCountMonth: I,
    repairsValueMonth: I,
  }),
  reply('employee_payroll_detail', {
    employee: 'record<EmployeeDto>',
    month: T,
    repairsCountMonth: I,
    distinctWorkDaysMonth: I,
    repairsValueMonth: I,
    repairsCountAllTime: I,
    repairsValueAllTime: I,
    dueThisMonth: N,
    deductedThisMonth: N,
    paidThisMonth: N,
    owedThisMonth: N,
    totalPaidAllTime: N,
    payments: 'list<record<EmployeeSalaryPaymentRow>>',
    deductions: 'list<record<EmployeeSalaryDeductionRow>>',
  }),
  reply('facture_upsert', factureRecord),
  reply('factures_list_page', { items: 'list<record<FactureRowDto>>', totalCount: I }),
  reply('proforma_upsert', proformaRecord),
  reply('proformas_list_page', { items: 'list<record<ProformaRowDto>>', totalCount: I }),
  reply('delivery_note_upsert', deliveryNoteRecord),
  reply('delivery_notes_list_page', { items: 'list<record<DeliveryNoteRowDto>>', totalCount: I }),
  reply('purchase_order_upsert', purchaseOrderRecord),
  reply('inventory_receipt_upsert', inventoryReceiptRecord),
  reply('inventory_receipt_validate', inventoryReceiptRecord),
  reply('inventory_receipt_cancel', inventoryReceiptRecord),
  reply('inventory_receipts_list_page', { items: 'list<record<InventoryReceiptRowDto>>', totalCount: I }),
  reply('inventory_receipt_doc_pdf_load_bytes', { fileName: T, dataBase64: T }),
  reply('inventory_supplier_receipt_save_bytes', { fileName: T }),
  reply('purchase_orders_list_page', { items: 'list<record<PurchaseOrderRowDto>>', totalCount: I }),
  reply('suppliers_list_page', { items: 'list<record<SupplierDto>>', totalCount: I, payableTotal: N }),
  reply('supplier_detail', {
    supplier: 'record<SupplierDto>',
    month: T,
    outstanding: N,
    paidThisMonth: N,
    paidAllTime: N,
    purchaseOrdersCountMonth: I,
    purchaseOrdersTotalMonth: N,
    purchaseOrdersCountAll: I,
    purchaseOrdersTotalAll: N,
    receiptsCountMonth: I,
    receiptsTotalMonth: N,
    receiptsCountAll: I,
    receiptsTotalAll: N,
    goodsCount: I,
    goodsStockValue: N,
    goodsAddedMonth: I,
    partsCount: I,
    partsStockValue: N,
    openDebtsCount: I,
    payments: 'list<record<SupplierDetailPayment>>',
    debts: 'list<record<SupplierDetailDebt>>',
    purchaseOrders: 'list<record<SupplierDetailPurchaseOrder>>',
    receipts: 'list<record<SupplierDetailReceipt>>',
    goods: 'list<record<SupplierDetailGood>>',
    parts: 'list<record<SupplierDetailPart>>',
    movements: 'list<record<SupplierMovement>>',
  }),
  replyIn('supplier_detail', 'payments', {
    id: I,
    amount: N,
    paidAt: T,
    paymentMethod: T,
    paymentAccount: T,
    note: T,
    debtId: I,
  }),
  replyIn('supplier_detail', 'debts', { id: I, amount: N, dueDate: T, status: T, description: T }),
  replyIn('supplier_detail', 'purchaseOrders', {
    id: I,
    numero: T,
    date: T,
    expectedDate: T,
    total: N,
    status: T,
  }),
  replyIn('supplier_detail', 'receipts', { id: I, numero: T, date: T, total: N, status: T, receiptPdf: T }),
  replyIn('supplier_detail', 'goods', {
    id: I,
    productName: T,
    brand: T,
    model: T,
    quantity: I,
    buyPrice: N,
    date: T,
  }),
  replyIn('supplier_detail', 'parts', {
    id: I,
    name: T,
    partType: T,
    quantity: I,
    buyPrice: N,
    location: T,
  }),
  replyIn('supplier_detail', 'movements', { kind: T, date: T, label: T, amount: N, refId: I, status: T }),
  reply('debts_list_page', { items: 'list<record<DebtRowDto>>', totalCount: I }),
  reply('debts_aggregate_for_filters', {
    matchedCount: I,
    totalAmount: N,
    receivableAmount: N,
    payableAmount: N,
    openOrPartialCount: I,
    upcomingDueWeekCount: I,
    overdueCount: I,
    openAddedThisMonth: I,
    totalTrendPct: 'optional<number>',
    openSparkline: 'list<number>',
    totalSparkline: 'list<number>',
    upcomingSparkline: 'list<number>',
    overdueSparkline: 'list<number>',
    sparklineHasRealData: B,
  }),
  reply('customer_debt_pay', { manualCashId: I, amountPaid: N, remainingAmount: N }),
  reply('supplier_debt_pay', { manualCashId: I, amountPaid: N, remainingOutstanding: N }),
  reply('suppliers_outstanding_debts', { supplierId: I, name: T, outstanding: N }),
  reply('ui_suggestions_get', { lists: 'map<list<text>>' }),
  reply('store_profile_get', storeProfileRecord),
  reply('employee_attendance_scan', {
    employeeId: I,
    employeeName: T,
    badgeCode: T,
    action: T,
    atTime: T,
    workDate: T,
    dayMinutes: I,
    present: B,
  }),
  reply('employee_attendance_day', {
    employeeId: I,
    employeeName: T,
    badgeCode: T,
    firstIn: T,
    lastOut: T,
    minutes: I,
    present: B,
  }),
  reply('employee_attendance_month', {
    employeeId: I,
    month: T,
    workedDays: I,
    totalMinutes: I,
    days: 'list<record<AttendanceMonthDay>>',
    sessions: 'list<record<AttendanceSession>>',
  }),
  replyIn('employee_attendance_month', 'days', {
    date: T,
    firstIn: T,
    lastOut: T,
    minutes: I,
    sessions: I,
    open: B,
    autoClosed: B,
  }),
  replyIn('employee_attendance_month', 'sessions', {
    id: I,
    workDate: T,
    checkIn: T,
    checkOut: T,
    minutes: I,
    open: B,
    autoClosed: B,
  }),
  reply('home_period_cash_stats_load', {
    dateFrom: T,
    dateTo: T,
    incomeDzd: N,
    expensesDzd: N,
    netDzd: N,
    priorIncomeDzd: N,
    priorExpensesDzd: N,
    priorNetDzd: N,
    dailyPoints: 'list<record<PeriodDailyPointDto>>',
  }),
  replyIn('home_period_cash_stats_load', 'dailyPoints', {
    ymd: T,
    incomeDzd: N,
    expensesDzd: N,
    netDzd: N,
    payrollDzd: N,
    cogsDzd: N,
    otherDzd: N,
  }),
  reply('strategy_report_snapshot', {
    generatedAt: T,
    lang: T,
    repairsTotal: I,
    repairsCancelled: I,
    repairsCompleted: I,
    repairsPending: I,
    repairsOtherOpen: I,
    repairsNonCancelled: I,
    totalQuotedPriceDzd: I,
    totalCollectedRepairPaymentsDzd: N,
    uniqueClientsCount: I,
    receivablesOutstandingDzd: N,
    salesRegisterLineCount: I,
    salesTotalUnitsSold: I,
    salesTotalRevenueDzd: N,
    salesUnitsToday: I,
    repairsToday: I,
    totalAppRevenueDzd: N,
    totalDebtsOutstandingDzd: N,
    avgCollectedPerActiveRepairDzd: N,
    mostProfitableRepair: 'optional<record<StrategyRepairDto>>',
    leastProfitableRepair: 'optional<record<StrategyRepairDto>>',
    topIssues: 'list<record<StrategyIssueDto>>',
    topParts: 'list<record<StrategyPartDto>>',
    topProducts: 'list<record<StrategyProductDto>>',
    topEmployee: 'optional<record<StrategyEmployeeDto>>',
  }),
  replyIn('strategy_report_snapshot', 'mostProfitableRepair', {
    id: I,
    client: T,
    device: T,
    issue: T,
    status: T,
    paidTotalDzd: N,
    priceDzd: I,
  }),
  replyIn('strategy_report_snapshot', 'topIssues', { issue: T, count: I }),
  replyIn('strategy_report_snapshot', 'topParts', { name: T, quantity: I }),
  replyIn('strategy_report_snapshot', 'topProducts', { item: T, totalQuantity: I, revenueDzd: N }),
  replyIn('strategy_report_snapshot', 'topEmployee', { name: T, repairsCount: I, paidTotalDzd: N }),
  reply('notifications_snapshot', { items: 'list<record<NotificationItemDto>>', totalCount: I }),
  replyIn('notifications_snapshot', 'items', {
    id: T,
    section: T,
    severity: T,
    count: I,
    amountDzd: 'number?',
  }),
  reply('network_settings_get', {
    mode: T,
    serverHost: T,
    serverPort: I,
    postNumber: I,
    postLabel: T,
    configured: B,
  }),
  reply('network_test_connection', {
    ok: B,
    shopName: 'optional<text>',
    postCount: I,
    serverIp: 'optional<text>',
  }),
  reply('network_station_info_get', { stationCount: I, shopName: 'optional<text>', hasSharedToken: B }),
  reply('export_print_html_to_pdf', { pdfPath: T, fileName: T }),
  reply('workspace_db_export', { ok: B, path: T }),
  reply('app_update_check', {
    ok: B,
    code: T,
    message: T,
    currentVersion: T,
    available: B,
    update: 'record<AppUpdateInfo>?',
  }),
  replyIn('app_update_check', 'update', {
    version: T,
    downloadUrl: T,
    checksumSha256: T,
    fileSize: I,
    releaseNotes: T,
    mandatory: B,
  }),
  reply('workspace_backup_status', {
    hasBackup: B,
    ageHours: I,
    externalDir: 'optional<text>',
    externalAgeHours: I,
    externalReachable: B,
    externalSameVolume: B,
    vaultSizeMb: I,
  }),
];

const sent: Table[] = [
  argument('dashboard_account_save', 'payload', {
    id: I,
    displayName: T,
    loginCode: T,
    pin: 'optional<text>?',
    isAdmin: B,
    permissionsJson: T,
    active: B,
  }),
  argument('supplier_upsert', 'supplier', supplierRecord),
  argument('manual_cash_insert', 'entry', cashRecord),
  argument('sale_upsert', 'sale', saleRecord),
  argument('sale_ticket_commit', 'lines', saleRecord),
  argument('sales_register_list_page', 'filters', {
    search: 'text?',
    dateFrom: 'text?',
    dateTo: 'text?',
    minTotal: 'text?',
  }),
  argument('cashbook_list_page', 'filters', {
    search: 'text?',
    entryType: 'text?',
    source: 'text?',
    sortBy: 'text?',
    sinceRecordedAt: 'text?',
    categoryVariants: 'list<text>?',
  }),
  argument('good_upsert', 'good', goodsSave),
  argument('goods_list_page', 'filters', {
    search: 'text?',
    category: 'text?',
    status: 'text?',
    brand: 'text?',
    minBuyPrice: 'text?',
    maxBuyPrice: 'text?',
    minSellPrice: 'text?',
    maxSellPrice: 'text?',
    supplierId: 'integer?',
  }),
  argument('part_upsert', 'part', partSave),
  argument('parts_list_page', 'filters', { search: 'text?', supplierId: 'integer?' }),
  argument('repair_upsert', 'repair', repairRecord),
  argument('repair_list_page', 'filters', {
    search: 'text?',
    status: 'text?',
    advancedStatus: 'text?',
    device: 'text?',
    issue: 'text?',
    dateFrom: 'text?',
    dateTo: 'text?',
    minPrice: 'text?',
    maxPrice: 'text?',
    employee: 'text?',
    unpaidOnly: 'boolean?',
  }),
  argument('customers_simple_list_page', 'filters', { search: 'text?' }),
  argument('customers_list_page', 'filters', {
    search: 'text?',
    sortBy: 'text?',
    hiddenIds: 'list<text>?',
    visitWindow: 'text?',
    minimumOps: 'text?',
    minPaid: 'text?',
    maxPaid: 'text?',
  }),
  argument('repair_payment_add', 'payload', {
    repairId: I,
    amount: N,
    date: T,
    note: 'text?',
    paymentMethod: 'text?',
    paymentAccount: 'text?',
  }),
  argument('debt_upsert', 'debt', debtRecord),
  argument('employee_upsert', 'employee', employeeSave),
  argument('employees_list_page', 'filters', { search: 'text?', payType: 'text?' }),
  argument('employee_salary_payment_add', 'payload', {
    employeeId: I,
    amount: N,
    paidAt: T,
    note: 'text?',
    periodMonth: 'optional<text>?',
    paymentMethod: 'text?',
    paymentAccount: 'text?',
  }),
  argument('employee_salary_deduction_add', 'payload', {
    employeeId: I,
    amount: N,
    reason: 'text?',
    appliedAt: T,
    periodMonth: 'optional<text>?',
  }),
  argument('store_profile_save', 'profile', storeProfileRecord),
  argument('facture_upsert', 'facture', factureRecord),
  argument('factures_list_page', 'filters', documentFilters),
  argument('proforma_upsert', 'proforma', proformaRecord),
  argument('proformas_list_page', 'filters', documentFilters),
  argument('delivery_note_upsert', 'deliveryNote', deliveryNoteRecord),
  argument('delivery_notes_list_page', 'filters', documentFilters),
  argument('purchase_order_upsert', 'purchaseOrder', purchaseOrderRecord),
  argument('purchase_orders_list_page', 'filters', documentFilters),
  argument('inventory_receipt_upsert', 'receipt', inventoryReceiptRecord),
  argument('inventory_receipts_list_page', 'filters', documentFilters),
  argument('inventory_receipt_validate', 'payment', {
    paidNow: 'number?',
    paymentMethod: 'text?',
    paymentAccount: 'text?',
    dueDate: 'text?',
    note: 'text?',
  }),
  argument('suppliers_list_page', 'filters', { search: 'text?' }),
  argument('debts_list_page', 'filters', {
    search: 'text?',
    debtType: 'text?',
    status: 'text?',
    amountFrom: 'text?',
    amountTo: 'text?',
    dueDateFrom: 'text?',
    dueDateTo: 'text?',
    sortBy: 'text?',
  }),
  argument('customer_debt_pay', 'payload', {
    debtId: I,
    amount: N,
    date: T,
    paymentMethod: 'text?',
    note: 'text?',
    paymentAccount: 'text?',
  }),
  argument('supplier_debt_pay', 'payload', {
    supplierId: 'integer?',
    debtId: 'integer?',
    amount: N,
    date: T,
    paymentMethod: 'text?',
    note: 'text?',
    paymentAccount: 'text?',
  }),
  argument('repair_payment_update', 'payload', {
    id: I,
    amount: N,
    date: T,
    note: 'text?',
    paymentMethod: 'text?',
    paymentAccount: 'text?',
  }),
  argument('network_settings_save', 'payload', {
    mode: T,
    serverHost: T,
    serverPort: I,
    postNumber: I,
    postLabel: T,
    sharedToken: 'text?',
    newSharedToken: 'boolean?',
    stationCount: 'integer?',
    shopName: 'text?',
  }),
];

// ---------------------------------------------------------------------------
// The checks.

/** The kind inside `outer<...>`, or nothing. */
function inner(kind: string, outer: string): string | undefined {
  return kind.startsWith(`${outer}<`) && kind.endsWith('>') ? kind.slice(outer.length + 1, -1) : undefined;
}
/** The record that a kind names, through optionals and lists. */
function recordOf(kind: string | undefined): string | undefined {
  if (kind === undefined) return undefined;
  const through = inner(kind, 'optional') ?? inner(kind, 'list');
  return through === undefined ? inner(kind, 'record') : recordOf(through);
}

/** The back-end record that a table stands for: the command's reply or argument, along its path. */
function tableRecord(table: Table): string | undefined {
  const command = wire.commands.find((c) => c.name === table.command);
  if (command === undefined) return undefined;
  let kind: string | undefined = command.reply;
  let path = table.path;
  if (path[0] === 'args') {
    kind = command.args[path[1] ?? ''];
    path = path.slice(2);
  }
  for (const key of path) kind = wireRecord(recordOf(kind) ?? '')?.keys.find((k) => k.key === key)?.kind;
  return recordOf(kind);
}

const optionalKey = (kind: string) => kind.endsWith('?');
const bare = (kind: string) => (optionalKey(kind) ? kind.slice(0, -1) : kind);

/** What the front end receives: every key the back end writes, nothing it never writes. */
function receivingFaults(record: WireRecord, keys: Readonly<Record<string, string>>): string[] {
  const faults: string[] = [];
  for (const key of record.keys) {
    const front = keys[key.key];
    if (key.write === 'never') {
      if (front !== undefined) faults.push(`${key.key}: never written by the back end`);
      continue;
    }
    if (front === undefined) {
      faults.push(`${key.key}: written by the back end, unknown to the front end`);
    } else if (bare(front) !== key.kind) {
      faults.push(`${key.key}: ${key.kind} from the back end, ${bare(front)} in the front end`);
    } else if (key.write === 'sometimes' && !optionalKey(front)) {
      faults.push(`${key.key}: written only sometimes, required by the front end`);
    }
  }
  for (const name of Object.keys(keys)) {
    if (!record.keys.some((k) => k.key === name)) faults.push(`${name}: not a key of the back end's record`);
  }
  return faults;
}

/** What the front end sends: only keys the back end reads, every key it requires. */
function sendingFaults(record: WireRecord, keys: Readonly<Record<string, string>>): string[] {
  const faults: string[] = [];
  for (const [name, front] of Object.entries(keys)) {
    const key = record.keys.find((k) => k.key === name);
    if (key === undefined || key.read === 'no') {
      faults.push(`${name}: sent by the front end, not read by the back end`);
    } else if (bare(front) !== key.kind && `optional<${bare(front)}>` !== key.kind) {
      faults.push(`${name}: ${bare(front)} from the front end, ${key.kind} in the back end`);
    }
  }
  for (const key of record.keys) {
    if (key.read !== 'required') continue;
    const front = keys[key.key];
    if (front === undefined || optionalKey(front)) faults.push(`${key.key}: required by the back end, not always sent`);
  }
  return faults;
}

/** The kind of a value that a shaper built, as the back end would read it. */
function valueKind(value: unknown, wireKind: string): string {
  if (value === null) return wireKind.startsWith('optional<') ? wireKind : 'null';
  if (typeof value === 'string') return 'text';
  if (typeof value === 'boolean') return 'boolean';
  if (typeof value === 'number') {
    if (wireKind === 'number' || wireKind === 'optional<number>') return 'number';
    return Number.isInteger(value) ? 'integer' : 'number';
  }
  return typeof value;
}

/** A record that a shaper built, as its keys and the kinds of its values. */
function builtKeys(record: WireRecord, built: object): Record<string, string> {
  return Object.fromEntries(
    Object.entries(built).map(([key, value]) => [key, valueKind(value, record.keys.find((k) => k.key === key)?.kind ?? '')]),
  );
}

/** The record that `command` replies with. */
const replyRecord = (command: string) => wireRecord(recordOf(wire.commands.find((c) => c.name === command)?.reply) ?? '');

describe('the wire descriptions', () => {
  it('describe the back end commands and records', () => {
    expect(wire.commands.length).toBeGreaterThan(0);
    expect(wire.records.length).toBeGreaterThan(0);
    for (const command of wire.commands) {
      for (const kind of [command.reply, ...Object.values(command.args)]) {
        const named = recordOf(kind);
        if (named !== undefined) expect(wireRecord(named), `${command.name}: ${kind}`).toBeDefined();
      }
    }
  });

  it('have a front-end table for every record the back end replies with or takes', () => {
    const receivedNames = received.map(tableRecord);
    const sentNames = sent.map(tableRecord);
    expect(receivedNames).not.toContain(undefined);
    expect(sentNames).not.toContain(undefined);
    expect(wire.records.filter((r) => r.replied && !receivedNames.includes(r.name)).map((r) => r.name)).toEqual([]);
    expect(wire.records.filter((r) => r.taken && !sentNames.includes(r.name)).map((r) => r.name)).toEqual([]);
  });
});

describe('every record the front end receives', () => {
  it.each(received.map((table) => [`${table.command} ${table.path.join('.')}`, table] as const))(
    '%s: knows every key the back end writes, of its kind',
    (_, table) => {
      const record = wireRecord(tableRecord(table) ?? '');
      expect(record?.replied).toBe(true);
      expect(record === undefined ? ['no record'] : receivingFaults(record, table.keys)).toEqual([]);
    },
  );
});

describe('every record the front end sends', () => {
  it.each(sent.map((table) => [`${table.command} ${table.path.slice(1).join('.')}`, table] as const))(
    '%s: has only keys the back end reads, and every key it requires',
    (_, table) => {
      const record = wireRecord(tableRecord(table) ?? '');
      expect(record?.taken).toBe(true);
      expect(record === undefined ? ['no record'] : sendingFaults(record, table.keys)).toEqual([]);
    },
  );

  const goods = {
    id: 8,
    productName: 'ThinkPad T480',
    brand: 'Lenovo',
    model: 'T480',
    category: 'لابتوب',
    quantity: 2,
    buyPrice: 45000.5,
    sellPrice: 60000,
    barcode: '123',
    imei: '',
    status: 'كمية منخفضة',
    color: 'Noir',
    ram: '16',
    storage: '512',
    cpu: 'i5',
    gpu: '',
    batteryHealth: '88',
    date: '2026-01-10',
  };
  const part = {
    id: 3,
    name: 'Écran',
    compatibleWith: 'A52',
    type: 'Écran',
    location: 'B2',
    quantity: 4,
    buyPrice: 2500,
    sellPrice: 4000,
    barcode: '',
  };

  it.each<[string, string, object]>([
    ['a repair save with the fewest fields', 'RepairDto', toRepairPayload(repairKept)],
    ['a repair save with a deposit', 'RepairDto', toRepairPayload({ ...repairKept, depositPaymentNote: 'Acompte' })],
    ['a new goods item', 'GoodsItemDto', toGoodsPayload(goods)],
    ['an edited goods item', 'GoodsItemDto', toGoodsPayload({ ...goods, expectedQuantity: 5, supplierId: 2, rowVersion: 4 })],
    ['a new part', 'PartItemDto', toPartPayload(part)],
    ['an edited part', 'PartItemDto', toPartPayload({ ...part, expectedQuantity: 1, supplierName: ' Pièces ' })],
  ])('%s: the shaper sends only keys the back end reads, of their kinds', (_, name, built) => {
    const record = wireRecord(name);
    expect(record === undefined ? ['no record'] : sendingFaults(record, builtKeys(record, built))).toEqual([]);
  });
});

describe('the fake back end', () => {
  it.each([
    ['standalone', standaloneStation],
    ['client', clientStation],
  ])('answers network_settings_get for a %s station with the keys the back end writes', (_, station) => {
    const record = replyRecord('network_settings_get');
    const keys = record === undefined ? {} : builtKeys(record, station);
    expect(record === undefined ? ['no record'] : receivingFaults(record, keys)).toEqual([]);
  });
});

import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { CommandArgs, CommandName, CommandRoute } from '../commandMap';
import type * as R from '../records';

const bridge = await vi.hoisted(async () => (await import('../testing')).createBridgeMock());
vi.mock('../../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { clientStation, fakeBackend, notFound, sentCalls, standaloneStation, wire } = await import('../testing');

async function loadCommands() {
  vi.resetModules();
  return import('../index');
}
type Layer = Awaited<ReturnType<typeof loadCommands>>;

// Sample records, as a screen would hand them over.
const shopProfile: R.StoreProfileDto = {
  storeName: 'Atelier Nour', nif: '', rc: '', ai: '', nis: '', address: 'Rue Didouche, Alger', phone: '0555 12 34 56',
  fax: '', email: '', logoDataUrl: '', logoRemoved: true,
};

const repair: R.RepairDto = {
  id: 12,
  client: 'Samir',
  phone: '0550 11 22 33',
  device: 'Galaxy A54',
  issue: 'Écran cassé',
  price: '8000',
  partsUsed: '-',
  employee: 'Nadia',
  status: 'قيد الانتظار',
  date: '2026-01-29',
  barcode: 'QX-12345678-321',
  accCharger: true,
  accCase: false,
  accSim: true,
  accSd: false,
  accBox: false,
  brand: 'Samsung',
  imei: '356789012345678',
  color: 'Noir',
  devicePasscode: '1234 p:0-4-8',
  deposit: '2000',
  notes: '',
  estimatedDurationDays: 3,
  rowVersion: 5,
  depositPaymentNote: 'Acompte (1er versement)',
  depositPaymentMethod: 'Espèces',
};
const good: R.GoodsItemSave = {
  id: 0,
  productName: 'iPhone 13',
  brand: 'Apple',
  model: 'A2633',
  category: 'هاتف',
  quantity: 2,
  buyPrice: 70000,
  sellPrice: 85000,
  barcode: '',
  imei: '',
  status: 'كمية منخفضة',
  color: '',
  ram: '4',
  storage: '128',
  cpu: '',
  gpu: '',
  batteryHealth: '91',
  date: '2026-01-29',
  supplierId: 0,
  supplierName: '',
  rowVersion: 0,
};
const part: R.PartItemSave = {
  id: 4,
  name: 'Écran A54',
  compatibleWith: 'A54',
  type: 'écran',
  location: 'B2',
  quantity: 3,
  buyPrice: 4000,
  sellPrice: 6500,
  barcode: '-',
  supplierId: 2,
  supplierName: 'Pièces Alger',
  expectedQuantity: 1,
  rowVersion: 2,
};
const saleLine: R.SaleRowDto = {
  id: 0,
  item: 'Chargeur 20W',
  quantity: 2,
  unitPrice: 1500,
  total: 3000,
  date: '2026-01-29',
  sourceKind: 'good',
  sourceId: 8,
  customerName: '',
  customerPhone: '',
  isCredit: false,
  finalizePosDebt: false,
  posDebtAmount: 0,
  posDebtPaidAmount: 0,
  posDebtDescription: '',
};
const cashEntry: R.ManualCashEntry = {
  type: 'خروج',
  label: 'Loyer',
  amount: 30000,
  date: '2026-01-29',
  paymentMethod: 'نقدي',
  note: '',
  category: 'loyer',
  paymentAccount: '',
};
const party = { phone: '', address: '', nif: '', rc: '', ai: '', nis: '' };
const facture: R.FactureRowDto = {
  id: 0,
  numero: '',
  client: 'SARL Atlas',
  clientType: 'entreprise',
  ...party,
  date: '2026-01-29',
  total: 11900,
  status: 'en_attente',
  itemsJson: '[{"quantity":1,"unitPrice":10000}]',
  notes: '',
  paymentMode: 'especes',
  includeStamp: true,
  includeDiscount: false,
  includeOtherTax: false,
  discountPercent: 0,
  tvaPercent: 19,
  footerText: '',
  otherTaxName: '',
  otherTaxPercent: 0,
  timbreAmount: 0,
  rowVersion: 0,
};
const { includeDiscount: _d, includeOtherTax: _t, ...proforma } = facture;
const deliveryNote: R.DeliveryNoteRowDto = {
  id: 0,
  numero: '',
  client: 'SARL Atlas',
  clientType: 'entreprise',
  ...party,
  date: '2026-01-29',
  total: 10000,
  status: 'en_preparation',
  itemsJson: '[]',
  notes: '',
  refDocument: 'FAC-2026-001',
  driverName: 'Karim',
  vehicle: '123-45',
  rowVersion: 0,
};
const supplier: R.SupplierDto = {
  id: 0,
  name: 'Pièces Alger',
  phone: '021 00 00 00',
  phoneFix: '',
  email: '',
  address: '',
  rc: '',
  nif: '',
  ai: '',
  nis: '',
  bank: '',
  rib: '',
  notes: '',
  rowVersion: 0,
  outstanding: 0,
};
const purchaseOrder: R.PurchaseOrderRowDto = {
  id: 0,
  numero: '',
  supplierId: 2,
  supplier: 'Pièces Alger',
  ...party,
  date: '2026-01-29',
  expectedDate: '',
  total: 5000,
  status: 'brouillon',
  itemsJson: '[]',
  notes: '',
  rowVersion: 0,
};
const receipt: R.InventoryReceiptRowDto = {
  id: 0,
  numero: '',
  supplierId: 2,
  supplier: 'Pièces Alger',
  ...party,
  date: '2026-01-29',
  total: 5000,
  discountPercent: 0,
  tvaPercent: 19,
  otherTaxName: '',
  otherTaxPercent: 0,
  timbreAmount: 0,
  status: 'brouillon',
  itemsJson: '[]',
  notes: '',
  receiptPdf: '',
  validatedAt: '',
  rowVersion: 0,
};
const employee: R.EmployeeSave = {
  id: 0,
  name: 'Nadia',
  phone: '',
  payType: 'monthly',
  baseSalary: 40000,
  bonusPerRepair: 200,
  commissionPercent: 0,
  rowVersion: 0,
};
const account: R.AccountUpsertPayload = {
  id: 0,
  displayName: 'Caisse 2',
  loginCode: 'caisse2',
  pin: '4821',
  isAdmin: false,
  permissionsJson: '{}',
  active: true,
};
const networkPayload: R.NetworkSettingsSavePayload = {
  mode: 'client',
  serverHost: '192.168.1.20',
  serverPort: 9842,
  postNumber: 2,
  postLabel: 'Caisse',
};

/** The desktop shell's operations that have wrappers; they are not commands of the map. */
type ShellOperation =
  | 'plugin:opener|open_url'
  | 'plugin:opener|reveal_item_in_dir'
  | 'plugin:dialog|save'
  | 'plugin:dialog|open'
  | 'plugin:path|resolve_directory';
type RowRoute = CommandRoute | 'shell';

interface Row {
  wrapper: string;
  call: (layer: Layer) => Promise<unknown>;
  cmd: CommandName | ShellOperation;
  args: Record<string, unknown>;
  route: RowRoute;
}

/** One wrapper call with the one command and argument object it must send. */
function row<C extends CommandName>(
  wrapper: keyof Layer & string,
  call: (layer: Layer) => Promise<unknown>,
  cmd: C,
  args: CommandArgs<C>,
  route: CommandRoute,
): Row {
  return { wrapper, call, cmd, args, route };
}

/** One wrapper of a shell operation: it goes straight to the bridge of this station. */
function shellRow(wrapper: keyof Layer & string, call: (layer: Layer) => Promise<unknown>, cmd: ShellOperation, args: Record<string, unknown>): Row {
  return { wrapper, call, cmd, args, route: 'shell' };
}

const F = 'forwarded';
const L = 'local';

const ROWS: Row[] = [
  row('dbWorkspaceLoad', (c) => c.dbWorkspaceLoad(), 'db_workspace_load', {}, F),
  row('dashboardRollupsLoad', (c) => c.dashboardRollupsLoad(), 'dashboard_rollups_load', {}, F),
  row('homePeriodCashStatsLoad', (c) => c.homePeriodCashStatsLoad('2026-01-01', '2026-01-29'), 'home_period_cash_stats_load', { dateFrom: '2026-01-01', dateTo: '2026-01-29' }, F),
  row('strategyReportSnapshot', (c) => c.strategyReportSnapshot('fr'), 'strategy_report_snapshot', { lang: 'fr' }, F),
  row('storeProfileGet', (c) => c.storeProfileGet(), 'store_profile_get', {}, F),
  row('storeProfileSave', (c) => c.storeProfileSave(shopProfile), 'store_profile_save', { profile: shopProfile }, F),
  row('uiSuggestionsGet', (c) => c.uiSuggestionsGet(), 'ui_suggestions_get', {}, F),
  row('uiSuggestionsSet', (c) => c.uiSuggestionsSet('tolvane_brandSuggestionsV1', ['Samsung', 'Apple']), 'ui_suggestions_set', { key: 'tolvane_brandSuggestionsV1', items: ['Samsung', 'Apple'] }, F),
  shellRow('openerOpenUrl', (c) => c.openerOpenUrl('https://wa.me/213555123456'), 'plugin:opener|open_url', { url: 'https://wa.me/213555123456' }),
  shellRow('dialogSave', (c) => c.dialogSave({ defaultPath: 'tolvane-2026-03-14.tvb', filters: [{ name: 'T', extensions: ['tvb'] }] }), 'plugin:dialog|save', { defaultPath: 'tolvane-2026-03-14.tvb', filters: [{ name: 'T', extensions: ['tvb'] }] }),
  shellRow('userFolderPath', (c) => c.userFolderPath('Documents', 'tolvane-backup-2026-03-14.tvb'), 'plugin:path|resolve_directory', { directory: 'Documents', path: 'tolvane-backup-2026-03-14.tvb' }),
  shellRow('dialogOpen', (c) => c.dialogOpen({ directory: true }), 'plugin:dialog|open', { multiple: false, directory: true }),
  shellRow('openerRevealItemsInDir', (c) => c.openerRevealItemsInDir(['/home/shop/Downloads/Facture-FAC-7.pdf']), 'plugin:opener|reveal_item_in_dir', { paths: ['/home/shop/Downloads/Facture-FAC-7.pdf'] }),
  row('notificationsSnapshot', (c) => c.notificationsSnapshot(), 'notifications_snapshot', {}, F),

  row('repairListPage', (c) => c.repairListPage({ status: 'متأخر', unpaidOnly: true }, 2, 25), 'repair_list_page', { filters: { status: 'متأخر', unpaidOnly: true }, page: 2, pageSize: 25 }, F),
  row('repairStats', (c) => c.repairStats({ employee: 'Nadia' }), 'repair_stats', { filters: { employee: 'Nadia' } }, F),
  row('repairGetById', (c) => c.repairGetById(12), 'repair_get_by_id', { id: 12 }, F),
  row('repairUpsert', (c) => c.repairUpsert(repair), 'repair_upsert', { repair }, F),
  row('repairDelete', (c) => c.repairDelete(12), 'repair_delete', { id: 12 }, F),
  row('repairPaymentAdd', (c) => c.repairPaymentAdd({ repairId: 12, amount: 2000, date: '2026-01-29' }), 'repair_payment_add', { payload: { repairId: 12, amount: 2000, date: '2026-01-29' } }, F),
  row('repairPaymentUpdate', (c) => c.repairPaymentUpdate({ id: 3, amount: 2500, date: '2026-01-29', note: 'corrigé' }), 'repair_payment_update', { payload: { id: 3, amount: 2500, date: '2026-01-29', note: 'corrigé' } }, F),
  row('repairPaymentDelete', (c) => c.repairPaymentDelete(3), 'repair_payment_delete', { id: 3 }, F),
  row('repairPaymentTotalsList', (c) => c.repairPaymentTotalsList(), 'repair_payment_totals_list', {}, F),

  row('customersListPage', (c) => c.customersListPage({ sortBy: 'recent', hiddenIds: ['0550'] }, 1, 25), 'customers_list_page', { filters: { sortBy: 'recent', hiddenIds: ['0550'] }, page: 1, pageSize: 25 }, F),
  row('customersStats', (c) => c.customersStats({ minimumOps: '2' }), 'customers_stats', { filters: { minimumOps: '2' } }, F),
  row('customersSimpleListPage', (c) => c.customersSimpleListPage({ search: 'sam' }, 1, 40), 'customers_simple_list_page', { filters: { search: 'sam' }, page: 1, pageSize: 40 }, F),
  row('customersDirectorySearch', (c) => c.customersDirectorySearch('sam'), 'customers_directory_search', { query: 'sam', limit: 50 }, F),
  row('customersDirectorySearch', (c) => c.customersDirectorySearch('sam', 10), 'customers_directory_search', { query: 'sam', limit: 10 }, F),
  row('customerEnsure', (c) => c.customerEnsure('Samir', '0550'), 'customer_ensure', { name: 'Samir', phone: '0550' }, F),
  row('customerUpdateAggregate', (c) => c.customerUpdateAggregate('0550', '0550', 'Samir', 'Samir B.', '0551'), 'customer_update_aggregate', { groupId: '0550', previousPhone: '0550', previousName: 'Samir', name: 'Samir B.', phone: '0551' }, F),
  row('customerHistory', (c) => c.customerHistory('0550', '0550', 'Samir'), 'customer_history', { groupId: '0550', customerPhone: '0550', customerName: 'Samir' }, F),
  row('debtsListPage', (c) => c.debtsListPage({ debtType: 'زبون', sortBy: 'latest' }, 1, 25), 'debts_list_page', { filters: { debtType: 'زبون', sortBy: 'latest' }, page: 1, pageSize: 25 }, F),
  row('debtsAggregateForFilters', (c) => c.debtsAggregateForFilters({ status: 'مفتوح' }), 'debts_aggregate_for_filters', { filters: { status: 'مفتوح' } }, F),
  row('debtUpsert', (c) => c.debtUpsert({ id: 0, type: 'مورد', name: 'Pièces Alger', phone: '', amount: 5000, dueDate: '2026-02-28', status: 'مفتوح', description: '', sourceRepairId: 0, creationManualCashId: 0, rowVersion: 0 }), 'debt_upsert', { debt: { id: 0, type: 'مورد', name: 'Pièces Alger', phone: '', amount: 5000, dueDate: '2026-02-28', status: 'مفتوح', description: '', sourceRepairId: 0, creationManualCashId: 0, rowVersion: 0 } }, F),
  row('debtDelete', (c) => c.debtDelete(9), 'debt_delete', { id: 9 }, F),
  row('customerDebtPay', (c) => c.customerDebtPay({ debtId: 9, amount: 1000, date: '2026-01-29', paymentMethod: 'CCP' }), 'customer_debt_pay', { payload: { debtId: 9, amount: 1000, date: '2026-01-29', paymentMethod: 'CCP' } }, F),
  row('supplierDebtPay', (c) => c.supplierDebtPay({ supplierId: 2, amount: 1000, date: '2026-01-29' }), 'supplier_debt_pay', { payload: { supplierId: 2, amount: 1000, date: '2026-01-29' } }, F),

  row('goodGet', (c) => c.goodGet(8), 'good_get', { id: 8 }, F),
  row('goodUpsert', (c) => c.goodUpsert(good), 'good_upsert', { good }, F),
  row('goodDelete', (c) => c.goodDelete(8), 'good_delete', { id: 8 }, F),
  row('goodsListPage', (c) => c.goodsListPage({ category: 'هاتف', supplierId: 2 }, 3, 25), 'goods_list_page', { filters: { category: 'هاتف', supplierId: 2 }, page: 3, pageSize: 25 }, F),
  row('goodsStats', (c) => c.goodsStats({ brand: 'apple' }), 'goods_stats', { filters: { brand: 'apple' } }, F),
  row('goodsSearch', (c) => c.goodsSearch('iphone'), 'goods_search', { query: 'iphone', limit: 40 }, F),
  row('partUpsert', (c) => c.partUpsert(part), 'part_upsert', { part }, F),
  row('partDelete', (c) => c.partDelete(4), 'part_delete', { id: 4 }, F),
  row('partsListPage', (c) => c.partsListPage({ supplierId: 2 }, 1, 25), 'parts_list_page', { filters: { supplierId: 2 }, page: 1, pageSize: 25 }, F),
  row('partsSearch', (c) => c.partsSearch('a54', 5), 'parts_search', { query: 'a54', limit: 5 }, F),
  row('partsSearch', (c) => c.partsSearch('a54'), 'parts_search', { query: 'a54', limit: 40 }, F),

  row('saleTicketCommit', (c) => c.saleTicketCommit([saleLine]), 'sale_ticket_commit', { lines: [saleLine] }, F),
  row('saleTicketSetCustomer', (c) => c.saleTicketSetCustomer([31, 32], 'Samir', '0550'), 'sale_ticket_set_customer', { saleIds: [31, 32], customerName: 'Samir', customerPhone: '0550' }, F),
  row('saleDelete', (c) => c.saleDelete(31), 'sale_delete', { id: 31 }, F),
  row('salesRegisterListPage', (c) => c.salesRegisterListPage({ minTotal: '1000' }, 1, 25), 'sales_register_list_page', { filters: { minTotal: '1000' }, page: 1, pageSize: 25 }, F),
  row('cashbookListPage', (c) => c.cashbookListPage({ source: 'manual', categoryVariants: ['loyer', 'rent'] }, 1, 25), 'cashbook_list_page', { filters: { source: 'manual', categoryVariants: ['loyer', 'rent'] }, page: 1, pageSize: 25 }, F),
  row('manualCashInsert', (c) => c.manualCashInsert(cashEntry), 'manual_cash_insert', { entry: { id: 0, ...cashEntry } }, F),
  row('manualCashInsert', (c) => c.manualCashInsert({ ...cashEntry, id: 77 }), 'manual_cash_insert', { entry: { ...cashEntry, id: 77 } }, F),
  row('manualCashDelete', (c) => c.manualCashDelete(77), 'manual_cash_delete', { id: 77 }, F),
  row('cashRegisterGet', (c) => c.cashRegisterGet(), 'cash_register_get', {}, F),
  row('cashRegisterOpenSession', (c) => c.cashRegisterOpenSession(15000.5), 'cash_register_open_session', { physicalCountedDzd: 15000.5 }, F),
  row('cashRegisterCloseSession', (c) => c.cashRegisterCloseSession(42000, true), 'cash_register_close_session', { physicalCountedDzd: 42000, syncBooks: true }, F),
  row('cashRegisterReconcile', (c) => c.cashRegisterReconcile(41000), 'cash_register_reconcile', { physicalCountedDzd: 41000 }, F),

  row('facturesListPage', (c) => c.facturesListPage({ status: 'payee' }, 1, 25), 'factures_list_page', { filters: { status: 'payee' }, page: 1, pageSize: 25 }, F),
  row('factureUpsert', (c) => c.factureUpsert(facture), 'facture_upsert', { facture }, F),
  row('factureDelete', (c) => c.factureDelete(5), 'facture_delete', { id: 5 }, F),
  row('proformasListPage', (c) => c.proformasListPage({ search: 'atlas' }, 1, 25), 'proformas_list_page', { filters: { search: 'atlas' }, page: 1, pageSize: 25 }, F),
  row('proformaUpsert', (c) => c.proformaUpsert(proforma), 'proforma_upsert', { proforma }, F),
  row('proformaDelete', (c) => c.proformaDelete(6), 'proforma_delete', { id: 6 }, F),
  row('deliveryNotesListPage', (c) => c.deliveryNotesListPage({ status: 'livre' }, 1, 25), 'delivery_notes_list_page', { filters: { status: 'livre' }, page: 1, pageSize: 25 }, F),
  row('deliveryNoteUpsert', (c) => c.deliveryNoteUpsert(deliveryNote), 'delivery_note_upsert', { deliveryNote }, F),
  row('deliveryNoteDelete', (c) => c.deliveryNoteDelete(7), 'delivery_note_delete', { id: 7 }, F),
  row('exportPrintHtmlToPdf', (c) => c.exportPrintHtmlToPdf('<html></html>', 'FAC-2026-001.pdf'), 'export_print_html_to_pdf', { html: '<html></html>', fileName: 'FAC-2026-001.pdf' }, L),
  row('savePdfBytesToDownloads', (c) => c.savePdfBytesToDownloads(new Uint8Array([37, 80, 68, 70, 255]), 'bon.pdf'), 'save_pdf_bytes_to_downloads', { bytes: [37, 80, 68, 70, 255], fileName: 'bon.pdf' }, L),

  row('suppliersListPage', (c) => c.suppliersListPage({ search: 'alger' }, 1, 40), 'suppliers_list_page', { filters: { search: 'alger' }, page: 1, pageSize: 40 }, F),
  row('suppliersSearch', (c) => c.suppliersSearch('alger'), 'suppliers_search', { query: 'alger', limit: 40 }, F),
  row('suppliersSearch', (c) => c.suppliersSearch('alger', 50), 'suppliers_search', { query: 'alger', limit: 50 }, F),
  row('supplierUpsert', (c) => c.supplierUpsert(supplier), 'supplier_upsert', { supplier }, F),
  row('supplierEnsure', (c) => c.supplierEnsure('Pièces Alger', '021'), 'supplier_ensure', { name: 'Pièces Alger', phone: '021' }, F),
  row('supplierDelete', (c) => c.supplierDelete(2), 'supplier_delete', { id: 2 }, F),
  row('suppliersOutstandingDebts', (c) => c.suppliersOutstandingDebts(), 'suppliers_outstanding_debts', {}, F),
  row('supplierDetail', (c) => c.supplierDetail(2), 'supplier_detail', { supplierId: 2, month: null }, F),
  row('supplierDetail', (c) => c.supplierDetail(2, '2026-01'), 'supplier_detail', { supplierId: 2, month: '2026-01' }, F),
  row('purchaseOrdersListPage', (c) => c.purchaseOrdersListPage({ status: 'envoye' }, 1, 25), 'purchase_orders_list_page', { filters: { status: 'envoye' }, page: 1, pageSize: 25 }, F),
  row('purchaseOrderUpsert', (c) => c.purchaseOrderUpsert(purchaseOrder), 'purchase_order_upsert', { purchaseOrder }, F),
  row('purchaseOrderDelete', (c) => c.purchaseOrderDelete(3), 'purchase_order_delete', { id: 3 }, F),

  row('inventoryReceiptsListPage', (c) => c.inventoryReceiptsListPage({ status: 'valide' }, 1, 25), 'inventory_receipts_list_page', { filters: { status: 'valide' }, page: 1, pageSize: 25 }, F),
  row('inventoryReceiptUpsert', (c) => c.inventoryReceiptUpsert(receipt), 'inventory_receipt_upsert', { receipt }, F),
  row('inventoryReceiptValidate', (c) => c.inventoryReceiptValidate(10), 'inventory_receipt_validate', { id: 10, payment: null }, F),
  row('inventoryReceiptValidate', (c) => c.inventoryReceiptValidate(10, { paidNow: 2000, dueDate: '2026-03-01' }), 'inventory_receipt_validate', { id: 10, payment: { paidNow: 2000, dueDate: '2026-03-01' } }, F),
  row('inventoryReceiptCancel', (c) => c.inventoryReceiptCancel(10), 'inventory_receipt_cancel', { id: 10 }, F),
  row('inventoryReceiptDelete', (c) => c.inventoryReceiptDelete(10), 'inventory_receipt_delete', { id: 10 }, F),
  row('inventoryReceiptDocPdfRemove', (c) => c.inventoryReceiptDocPdfRemove(10), 'inventory_receipt_doc_pdf_remove', { id: 10 }, F),
  row('inventorySupplierReceiptRemove', (c) => c.inventorySupplierReceiptRemove('part', 4), 'inventory_supplier_receipt_remove', { kind: 'part', id: 4 }, F),
  row('readFileBase64', (c) => c.readFileBase64('/home/shop/bon.pdf'), 'read_file_base64', { path: '/home/shop/bon.pdf' }, L),
  row('openPdfBytes', (c) => c.openPdfBytes('bon.pdf', 'JVBERg=='), 'open_pdf_bytes', { fileName: 'bon.pdf', dataBase64: 'JVBERg==' }, L),

  row('employeeUpsert', (c) => c.employeeUpsert(employee), 'employee_upsert', { employee }, F),
  row('employeeDelete', (c) => c.employeeDelete(3), 'employee_delete', { id: 3 }, F),
  row('employeesListPage', (c) => c.employeesListPage({ payType: 'daily' }, 1, 25), 'employees_list_page', { filters: { payType: 'daily' }, page: 1, pageSize: 25 }, F),
  row('employeesPayrollMonthRows', (c) => c.employeesPayrollMonthRows(), 'employees_payroll_month_rows', { month: null }, F),
  row('employeesPayrollMonthRows', (c) => c.employeesPayrollMonthRows('2026-01'), 'employees_payroll_month_rows', { month: '2026-01' }, F),
  row('employeePayrollDetail', (c) => c.employeePayrollDetail(3), 'employee_payroll_detail', { employeeId: 3, month: null }, F),
  row('employeeSalaryPaymentAdd', (c) => c.employeeSalaryPaymentAdd({ employeeId: 3, amount: 40000, paidAt: '2026-01-31', periodMonth: null }), 'employee_salary_payment_add', { payload: { employeeId: 3, amount: 40000, paidAt: '2026-01-31', periodMonth: null } }, F),
  row('employeeSalaryPaymentDelete', (c) => c.employeeSalaryPaymentDelete(14), 'employee_salary_payment_delete', { id: 14 }, F),
  row('employeeSalaryDeductionAdd', (c) => c.employeeSalaryDeductionAdd({ employeeId: 3, amount: 500, appliedAt: '2026-01-20', reason: 'retard' }), 'employee_salary_deduction_add', { payload: { employeeId: 3, amount: 500, appliedAt: '2026-01-20', reason: 'retard' } }, F),
  row('employeeSalaryDeductionDelete', (c) => c.employeeSalaryDeductionDelete(15), 'employee_salary_deduction_delete', { id: 15 }, F),
  row('employeeAttendanceScan', (c) => c.employeeAttendanceScan('EMP-0003'), 'employee_attendance_scan', { code: 'EMP-0003' }, F),
  row('employeeAttendanceMonth', (c) => c.employeeAttendanceMonth(3, '2026-01'), 'employee_attendance_month', { employeeId: 3, month: '2026-01' }, F),
  row('employeeAttendanceMonth', (c) => c.employeeAttendanceMonth(3), 'employee_attendance_month', { employeeId: 3, month: null }, F),
  row('employeeAttendanceDay', (c) => c.employeeAttendanceDay(), 'employee_attendance_day', { date: null }, F),
  row('employeeAttendanceDelete', (c) => c.employeeAttendanceDelete(40), 'employee_attendance_delete', { id: 40 }, F),

  row('dashboardAccountsPickList', (c) => c.dashboardAccountsPickList(), 'dashboard_accounts_pick_list', {}, F),
  row('dashboardAccountChangeOwnPin', (c) => c.dashboardAccountChangeOwnPin(1, '0000', '4821'), 'dashboard_account_change_own_pin', { accountId: 1, currentPin: '0000', newPin: '4821' }, F),
  row('dashboardAccountsAdminList', (c) => c.dashboardAccountsAdminList(1, '4821'), 'dashboard_accounts_admin_list', { operatorAccountId: 1, operatorPin: '4821' }, F),
  row('dashboardAccountSave', (c) => c.dashboardAccountSave(1, '4821', account), 'dashboard_account_save', { operatorAccountId: 1, operatorPin: '4821', payload: account }, F),
  row('dashboardAccountDelete', (c) => c.dashboardAccountDelete(1, '4821', 6), 'dashboard_account_delete', { operatorAccountId: 1, operatorPin: '4821', targetAccountId: 6 }, F),

  row('networkSettingsGet', (c) => c.networkSettingsGet(), 'network_settings_get', {}, L),
  row('networkSetupRequired', (c) => c.networkSetupRequired(), 'network_setup_required', {}, L),
  row('networkGetLocalIp', (c) => c.networkGetLocalIp(), 'network_get_local_ip', {}, L),
  row('networkTestConnection', (c) => c.networkTestConnection('192.168.1.20', 9842), 'network_test_connection', { serverHost: '192.168.1.20', serverPort: 9842 }, L),
  row('networkTestConnection', (c) => c.networkTestConnection('192.168.1.20', 9842, ' AB12 '), 'network_test_connection', { serverHost: '192.168.1.20', serverPort: 9842, sharedToken: ' AB12 ' }, L),
  row('networkStationInfoGet', (c) => c.networkStationInfoGet(), 'network_station_info_get', {}, L),
  row('networkSharedTokenGet', (c) => c.networkSharedTokenGet('sess-1'), 'network_shared_token_get', { sessionToken: 'sess-1' }, L),
  row('workspaceBackupStatus', (c) => c.workspaceBackupStatus(), 'workspace_backup_status', {}, F),
  row('workspaceDbExportPortable', (c) => c.workspaceDbExportPortable('/media/usb/copie.tvb'), 'workspace_db_export_portable', { destPath: '/media/usb/copie.tvb' }, F),
  row('workspaceDbImport', (c) => c.workspaceDbImport('/media/usb/copie.tvb'), 'workspace_db_import', { sourcePath: '/media/usb/copie.tvb' }, F),
  row('backupExternalDirSet', (c) => c.backupExternalDirSet('/media/usb'), 'backup_external_dir_set', { dirPath: '/media/usb' }, F),
  row('backupExternalDirSet', (c) => c.backupExternalDirSet(null), 'backup_external_dir_set', { dirPath: null }, F),
  row('appUpdateCheck', (c) => c.appUpdateCheck(), 'app_update_check', { force: false }, L),
  row('appUpdateCheck', (c) => c.appUpdateCheck(true), 'app_update_check', { force: true }, L),
  row('appUpdateInstall', (c) => c.appUpdateInstall(), 'app_update_install', {}, L),
  row('exitApp', (c) => c.exitApp(), 'exit_app', {}, L),
];

/** The wrappers that send more than one command; each has tests of its own below. */
const SEQUENCED = [
  'workspaceDbExportPortableHere',
  'repairStatusUpdate',
  'customerPickerSearch',
  'dashboardAccountLogin',
  'dashboardAccountLogout',
  'networkSettingsSave',
  'inventoryReceiptDocPdfSaveBytes',
  'inventoryReceiptDocPdfLoadBytes',
  'inventorySupplierReceiptSaveBytes',
  'inventorySupplierReceiptLoadBytes',
];

/** Every command that reached the fake back end in this file. */
const seenCommands = new Set<string>();

beforeEach(() => {
  bridge.invoke.mockReset();
  window.sessionStorage.clear();
  bridge.invoke.mockImplementation(async () => null);
});

function recordSent(): [string, unknown][] {
  const calls = sentCalls(bridge.invoke);
  for (const [cmd] of bridge.invoke.mock.calls) seenCommands.add(cmd);
  return calls;
}

const label = (r: Row) => `${r.wrapper} → ${r.cmd} ${JSON.stringify(r.args)}`;

describe.each([
  ['a standalone station', standaloneStation],
  ['a client station', clientStation],
])('on %s', (station, settings) => {
  it.each(ROWS.map((r) => [label(r), r] as const))('%s', async (_, r) => {
    const reply = r.cmd === 'network_settings_get' ? settings : { from: r.cmd };
    fakeBackend(bridge.invoke, { settings, replies: { lan_client_invoke: reply }, otherwise: reply });
    const commands = await loadCommands();

    await expect(r.call(commands)).resolves.toEqual(reply);
    recordSent();
    const forwarded = station === 'a client station' && r.route === 'forwarded';
    const modeRead: [string, unknown][] = r.route === 'forwarded' ? [['network_settings_get', {}]] : [];
    expect(bridge.invoke.mock.calls.map(([cmd, args]) => [cmd, wire(args)])).toStrictEqual([
      ...modeRead,
      forwarded ? ['lan_client_invoke', { cmd: r.cmd, args: r.args, session: '' }] : [r.cmd, r.args],
    ]);
  });
});

describe('commands that the back end does not have yet', () => {
  it.each(ROWS.map((r) => [label(r), r] as const))('%s passes the refusal on', async (_, r) => {
    bridge.invoke.mockImplementation(async (cmd) => {
      if (cmd === 'network_settings_get' && r.cmd !== 'network_settings_get') return standaloneStation;
      throw notFound(cmd);
    });
    const commands = await loadCommands();

    await expect(r.call(commands)).rejects.toBe(notFound(r.cmd));
  });
});

describe('the table of wrappers', () => {
  it('covers every wrapper of the command layer', async () => {
    const modules = import.meta.glob<Record<string, unknown>>(['./*.ts', '!./*.test.ts'], { eager: true });
    const exported = Object.values(modules).flatMap((module) =>
      Object.entries(module)
        .filter(([, value]) => typeof value === 'function')
        .map(([name]) => name),
    );

    expect(exported.length).toBeGreaterThan(100);
    expect(new Set(exported)).toEqual(new Set([...ROWS.map((r) => r.wrapper), ...SEQUENCED]));
  });

  it("agrees with the command map's routes", async () => {
    const { COMMANDS } = await import('../commandMap');
    const commandRows = ROWS.filter((r) => r.route !== 'shell');
    expect(commandRows.filter((r) => !(r.cmd in COMMANDS) || COMMANDS[r.cmd as CommandName].route !== r.route).map(label)).toEqual([]);
    expect(ROWS.filter((r) => r.route === 'shell' && r.cmd in COMMANDS).map(label)).toEqual([]);
  });
});

describe('workspaceDbExportPortableHere', () => {
  it.each([
    ['a standalone station', standaloneStation],
    ['a client station', clientStation],
  ])('writes the portable backup on this station itself, also on %s', async (_, settings) => {
    fakeBackend(bridge.invoke, { settings, replies: { workspace_db_export_portable: { ok: true, path: '/home/shop/a.tvb' } } });
    const commands = await loadCommands();

    await expect(commands.workspaceDbExportPortableHere('/home/shop/a.tvb')).resolves.toEqual({ ok: true, path: '/home/shop/a.tvb' });
    expect(bridge.invoke.mock.calls.map(([cmd, args]) => [cmd, wire(args)])).toStrictEqual([
      ['workspace_db_export_portable', { destPath: '/home/shop/a.tvb' }],
    ]);
  });
});

describe('customerPickerSearch', () => {
  const amine = { id: 4, name: 'Amine', phone: '0550' };

  it.each([
    ['lists the register’s first rows for a blank text', '  ', 'customers_simple_list_page', { filters: { search: '' }, page: 1, pageSize: 40 }],
    ['searches the directory for the trimmed text', ' ami ', 'customers_directory_search', { query: 'ami', limit: 50 }],
  ] as const)('%s', async (_, text, cmd, args) => {
    fakeBackend(bridge.invoke, {
      replies: { customers_simple_list_page: { items: [amine], totalCount: 1 }, customers_directory_search: [amine] },
    });
    const commands = await loadCommands();

    await expect(commands.customerPickerSearch(text)).resolves.toEqual([amine]);
    expect(recordSent()).toEqual([[cmd, args]]);
  });
});

describe('repairStatusUpdate', () => {
  const updated = { ...repair, status: 'تم الإصلاح', rowVersion: 6 };

  it('sends the status change alone when the back end accepts it', async () => {
    fakeBackend(bridge.invoke, { replies: { repair_status_update: updated } });
    const commands = await loadCommands();

    await expect(commands.repairStatusUpdate(12, 'تم الإصلاح')).resolves.toBe(updated);
    expect(recordSent()).toEqual([['repair_status_update', { id: 12, status: 'تم الإصلاح' }]]);
  });

  it('saves the repair as read with the new status when the status change is refused', async () => {
    fakeBackend(bridge.invoke, {
      replies: {
        repair_status_update: { reject: 'database is locked' },
        repair_get_by_id: repair,
        repair_upsert: updated,
      },
    });
    const commands = await loadCommands();

    await expect(commands.repairStatusUpdate(12, 'تم الإصلاح')).resolves.toBe(updated);
    expect(recordSent()).toEqual([
      ['repair_status_update', { id: 12, status: 'تم الإصلاح' }],
      ['repair_get_by_id', { id: 12 }],
      ['repair_upsert', { repair: { ...repair, status: 'تم الإصلاح' } }],
    ]);
  });

  it.each([
    ['the repair no longer exists', { repair_get_by_id: null }, 'Repair not found', 2],
    ['the repair cannot be read', { repair_get_by_id: { reject: 'read failed' } }, 'read failed', 2],
    ['the whole save is refused', { repair_get_by_id: repair, repair_upsert: { reject: 'conflict' } }, 'conflict', 3],
  ])('fails when %s', async (_, replies, failure, sends) => {
    fakeBackend(bridge.invoke, { replies: { repair_status_update: { reject: 'Repair not found' }, ...replies } });
    const commands = await loadCommands();

    await expect(commands.repairStatusUpdate(12, 'تم التسليم')).rejects.toBe(failure);
    expect(recordSent()).toHaveLength(sends);
  });
});

describe('operator login and logout', () => {
  const success: R.AccountLoginResult = {
    ok: true,
    code: 'OK',
    message: 'OK',
    accountId: 2,
    displayName: 'Caisse 2',
    isAdmin: false,
    permissionsJson: '{}',
    mustChangePin: false,
    sessionToken: 'a'.repeat(64),
  };

  it.each<[string, R.AccountLoginResult, string]>([
    ['a successful login', success, 'a'.repeat(64)],
    ['a refused login', { ok: false, code: 'INVALID_PIN', message: 'PIN incorrect.' }, 'previous'],
    ['a success without a token', { ...success, sessionToken: '' }, 'previous'],
  ])('keeps the token of %s only', async (_, reply, token) => {
    fakeBackend(bridge.invoke, { replies: { dashboard_account_login: reply } });
    const commands = await loadCommands();
    commands.setLanSessionToken('previous');

    await expect(commands.dashboardAccountLogin('caisse2', '4821')).resolves.toBe(reply);
    expect(recordSent()).toEqual([['dashboard_account_login', { loginCode: 'caisse2', pin: '4821' }]]);
    expect(commands.getLanSessionToken()).toBe(token);
  });

  it('forwards the login of a client station and then carries its token on every call', async () => {
    fakeBackend(bridge.invoke, { settings: clientStation, replies: { lan_client_invoke: success } });
    const commands = await loadCommands();

    await commands.dashboardAccountLogin('caisse2', '4821');
    await commands.repairDelete(12);
    expect(recordSent()).toEqual([
      ['lan_client_invoke', { cmd: 'dashboard_account_login', args: { loginCode: 'caisse2', pin: '4821' }, session: '' }],
      ['lan_client_invoke', { cmd: 'repair_delete', args: { id: 12 }, session: 'a'.repeat(64) }],
    ]);
  });

  it('sends nothing when no operator is logged in', async () => {
    fakeBackend(bridge.invoke);
    const commands = await loadCommands();

    await expect(commands.dashboardAccountLogout()).resolves.toBeUndefined();
    expect(bridge.invoke).not.toHaveBeenCalled();
  });

  it.each([
    ['succeeds', null, undefined],
    ['fails', { reject: 'Commande non autorisée en mode client: dashboard_account_logout' }, 'Commande non autorisée en mode client: dashboard_account_logout'],
  ])('clears the token before the logout is sent, also when it %s', async (_, answer, failure) => {
    let tokenWhenSent: string | undefined;
    const commands = await loadCommands();
    bridge.invoke.mockImplementation(async (cmd) => {
      if (cmd === 'network_settings_get') return standaloneStation;
      tokenWhenSent = commands.getLanSessionToken();
      if (answer !== null) throw answer.reject;
      return null;
    });
    commands.setLanSessionToken('tok');

    const outcome = await commands.dashboardAccountLogout().then(
      () => undefined,
      (e: unknown) => e,
    );
    expect(outcome).toBe(failure);
    expect(recordSent()).toEqual([['dashboard_account_logout', { sessionToken: 'tok' }]]);
    expect(tokenWhenSent).toBe('');
    expect(window.sessionStorage.getItem('tolvaneLanSession')).toBeNull();
  });
});

describe('network settings save', () => {
  const saved: R.NetworkSettingsDto = { ...networkPayload, configured: true };

  it('saves on this station and has the next call read the station mode again', async () => {
    fakeBackend(bridge.invoke, { settings: standaloneStation, replies: { network_settings_save: saved } });
    const commands = await loadCommands();
    await commands.repairDelete(1);

    fakeBackend(bridge.invoke, { settings: saved, replies: { network_settings_save: saved } });
    await expect(commands.networkSettingsSave(networkPayload)).resolves.toBe(saved);
    await commands.repairDelete(2);
    expect(recordSent()).toEqual([
      ['repair_delete', { id: 1 }],
      ['network_settings_save', { payload: networkPayload }],
      ['lan_client_invoke', { cmd: 'repair_delete', args: { id: 2 }, session: '' }],
    ]);
  });

  it('keeps the station mode when the save is refused', async () => {
    fakeBackend(bridge.invoke, { replies: { network_settings_save: { reject: 'Adresse IP du serveur requise pour un poste client.' } } });
    const commands = await loadCommands();
    await commands.repairDelete(1);

    await expect(commands.networkSettingsSave(networkPayload)).rejects.toBe(
      'Adresse IP du serveur requise pour un poste client.',
    );
    await commands.repairDelete(2);
    expect(bridge.invoke.mock.calls.filter(([cmd]) => cmd === 'network_settings_get')).toHaveLength(1);
  });
});

describe('attachments', () => {
  const file: R.AttachmentBytes = { fileName: 'bon-reception.pdf', dataBase64: 'JVBERi0xLjQK' };

  it.each([
    [
      'a receipt',
      (c: Layer) => c.inventoryReceiptDocPdfSaveBytes(10, '/home/shop/bon-reception.pdf'),
      'inventory_receipt_doc_pdf_save_bytes',
      { id: 10, ...file },
    ],
    [
      'a stock item',
      (c: Layer) => c.inventorySupplierReceiptSaveBytes('good', 8, '/home/shop/bon-reception.pdf'),
      'inventory_supplier_receipt_save_bytes',
      { kind: 'good', id: 8, ...file },
    ],
  ])('of %s are read on this station and stored by the server station', async (_, save, cmd, args) => {
    fakeBackend(bridge.invoke, {
      settings: clientStation,
      replies: { read_file_base64: file, lan_client_invoke: { fileName: file.fileName } },
    });
    const commands = await loadCommands();

    await expect(save(commands)).resolves.toEqual({ fileName: file.fileName });
    expect(recordSent()).toEqual([
      ['read_file_base64', { path: '/home/shop/bon-reception.pdf' }],
      ['lan_client_invoke', { cmd, args, session: '' }],
    ]);
  });

  it('sends nothing when the file cannot be read', async () => {
    fakeBackend(bridge.invoke, { replies: { read_file_base64: { reject: 'Fichier introuvable' } } });
    const commands = await loadCommands();

    await expect(commands.inventoryReceiptDocPdfSaveBytes(10, '/nowhere.pdf')).rejects.toBe('Fichier introuvable');
    expect(recordSent()).toEqual([['read_file_base64', { path: '/nowhere.pdf' }]]);
  });

  it.each([
    ['a receipt', (c: Layer) => c.inventoryReceiptDocPdfLoadBytes(10), 'inventory_receipt_doc_pdf_load_bytes', { id: 10 }],
    [
      'a stock item',
      (c: Layer) => c.inventorySupplierReceiptLoadBytes('part', 4),
      'inventory_supplier_receipt_load_bytes',
      { kind: 'part', id: 4 },
    ],
  ])('of %s are fetched from the server station and opened on this one', async (_, open, cmd, args) => {
    fakeBackend(bridge.invoke, { settings: clientStation, replies: { lan_client_invoke: file } });
    const commands = await loadCommands();

    await expect(open(commands)).resolves.toBeUndefined();
    expect(recordSent()).toEqual([
      ['lan_client_invoke', { cmd, args, session: '' }],
      ['open_pdf_bytes', file],
    ]);
  });
});

describe('the commands sent by the wrappers', () => {
  it('are all names that the pages may call', async () => {
    const { COMMANDS } = await import('../commandMap');
    expect(seenCommands.size).toBeGreaterThan(100);
    const shellOperations = new Set<string>(ROWS.filter((r) => r.route === 'shell').map((r) => r.cmd));
    expect([...seenCommands].filter((cmd) => !(cmd in COMMANDS) && !shellOperations.has(cmd))).toEqual([]);
  });
});

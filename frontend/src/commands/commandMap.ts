// The one map of the back end's commands that the pages may call: for each command name,
// the argument object it takes (its camelCase keys) and the value it replies with. Every
// call of the command layer is typed by it, and `COMMANDS` below mirrors its keys at run
// time, so that the tests can hold the map against the permission list and the back end's
// own command table.
import type * as R from './records';

/** The argument object of a command that takes none. */
export type NoArgs = Record<string, never>;

type Paged<F> = { filters: F; page: number; pageSize: number };

export interface CommandMap {
  // Start-up and command bridge
  exit_app: { args: NoArgs; result: null };
  open_dashboard_window: { args: NoArgs; result: null };
  samplefill_arabic_locale: { args: NoArgs; result: null };

  // Workspace database
  db_workspace_load: { args: NoArgs; result: R.WorkspaceSnapshot };
  audit_log_list_page: { args: { page: number; pageSize: number }; result: R.ListPage<R.AuditEntry> };

  // Repairs
  repair_list_page: { args: Paged<R.RepairListFiltersDto>; result: R.ListPage<R.RepairDto> };
  repair_stats: { args: { filters: R.RepairListFiltersDto }; result: R.RepairStats };
  repair_payment_totals_list: { args: NoArgs; result: R.RepairPaidTotal[] };
  repair_get_by_id: { args: { id: number }; result: R.RepairDto | null };
  repair_upsert: { args: { repair: R.RepairDto }; result: R.RepairDto };
  repair_status_update: { args: { id: number; status: string }; result: R.RepairDto };
  repair_delete: { args: { id: number }; result: null };
  repair_payment_add: { args: { payload: R.RepairPaymentInsert }; result: R.RepairPaymentRecord };
  repair_payment_update: { args: { payload: R.RepairPaymentUpdate }; result: R.RepairPaymentRecord };
  repair_payment_delete: { args: { id: number }; result: null };

  // Customers and debts
  customers_list_page: { args: Paged<R.CustomersListFiltersDto>; result: R.CustomersListPage };
  customers_stats: { args: { filters: R.CustomersListFiltersDto }; result: R.CustomersStats };
  customers_simple_list_page: { args: Paged<R.SearchFilters>; result: R.ListPage<R.CustomerRecord> };
  customers_directory_search: { args: { query: string; limit: number }; result: R.CustomerRecord[] };
  customer_ensure: { args: { name: string; phone: string }; result: R.CustomerRecord };
  customer_history: {
    args: { groupId: string; customerPhone: string; customerName: string };
    result: R.CustomerHistory;
  };
  customer_update_aggregate: {
    args: { groupId: string; previousPhone: string; previousName: string; name: string; phone: string };
    result: null;
  };
  debt_upsert: { args: { debt: R.DebtRowDto }; result: R.DebtRowDto };
  debt_delete: { args: { id: number }; result: null };
  debts_list_page: { args: Paged<R.DebtsListFiltersDto>; result: R.ListPage<R.DebtRowDto> };
  debts_aggregate_for_filters: { args: { filters: R.DebtsListFiltersDto }; result: R.DebtsAggregate };
  customer_debt_pay: { args: { payload: R.CustomerDebtPayPayload }; result: R.CustomerDebtPayResult };
  supplier_debt_pay: { args: { payload: R.SupplierDebtPayPayload }; result: R.SupplierDebtPayResult };
  suppliers_outstanding_debts: { args: NoArgs; result: R.SupplierOutstanding[] };
  /** Null when the total is not a finite number. */
  suppliers_payable_total: { args: NoArgs; result: number | null };

  // Goods and parts stock
  good_get: { args: { id: number }; result: R.GoodsItemDto };
  good_upsert: { args: { good: R.GoodsItemSave }; result: R.GoodsItemDto };
  good_delete: { args: { id: number }; result: null };
  goods_list_page: { args: Paged<R.GoodsListFiltersDto>; result: R.ListPage<R.GoodsItemDto> };
  goods_stats: { args: { filters: R.GoodsListFiltersDto }; result: R.GoodsStats };
  goods_search: { args: { query: string; limit: number }; result: R.GoodsItemDto[] };
  part_upsert: { args: { part: R.PartItemSave }; result: R.PartItemDto };
  part_delete: { args: { id: number }; result: null };
  parts_list_page: { args: Paged<R.PartsListFiltersDto>; result: R.ListPage<R.PartItemDto> };
  parts_search: { args: { query: string; limit: number }; result: R.PartItemDto[] };

  // Sales and cash
  sale_upsert: { args: { sale: R.SaleRowDto }; result: R.SaleRowDto };
  sale_ticket_commit: { args: { lines: R.SaleRowDto[] }; result: R.SaleRowDto[] };
  sale_ticket_set_customer: {
    args: { saleIds: number[]; customerName: string; customerPhone: string };
    result: null;
  };
  sale_delete: { args: { id: number }; result: null };
  sales_register_list_page: {
    args: Paged<R.SalesRegisterListFiltersDto>;
    result: R.ListPage<R.SaleRowDto>;
  };
  manual_cash_insert: { args: { entry: R.ManualCashDto }; result: R.ManualCashDto };
  manual_cash_delete: { args: { id: number }; result: null };
  cashbook_list_page: { args: Paged<R.CashbookListFiltersDto>; result: R.CashbookPageDto };
  cash_register_get: { args: NoArgs; result: R.CashRegisterStateDto };
  cash_register_open_session: { args: { physicalCountedDzd: number }; result: R.CashRegisterStateDto };
  cash_register_close_session: {
    args: { physicalCountedDzd: number; syncBooks: boolean };
    result: R.CashRegisterStateDto;
  };
  cash_register_reconcile: { args: { physicalCountedDzd: number }; result: R.CashRegisterStateDto };

  // Invoices and proformas
  facture_upsert: { args: { facture: R.FactureRowDto }; result: R.FactureRowDto };
  facture_delete: { args: { id: number }; result: null };
  factures_list_page: { args: Paged<R.SearchStatusFilters>; result: R.ListPage<R.FactureRowDto> };
  proforma_upsert: { args: { proforma: R.ProformaRowDto }; result: R.ProformaRowDto };
  proforma_delete: { args: { id: number }; result: null };
  proformas_list_page: { args: Paged<R.SearchStatusFilters>; result: R.ListPage<R.ProformaRowDto> };

  // Delivery notes and PDF export
  delivery_note_upsert: { args: { deliveryNote: R.DeliveryNoteRowDto }; result: R.DeliveryNoteRowDto };
  delivery_note_delete: { args: { id: number }; result: null };
  delivery_notes_list_page: {
    args: Paged<R.SearchStatusFilters>;
    result: R.ListPage<R.DeliveryNoteRowDto>;
  };
  export_print_html_to_pdf: { args: { html: string; fileName: string }; result: R.PdfExportResultDto };
  /** `bytes`: the PDF file as a list of byte values 0 to 255. */
  save_pdf_bytes_to_downloads: { args: { bytes: number[]; fileName: string }; result: R.PdfExportResultDto };

  // Suppliers and purchase orders
  supplier_upsert: { args: { supplier: R.SupplierDto }; result: R.SupplierDto };
  supplier_ensure: { args: { name: string; phone: string }; result: R.SupplierDto };
  supplier_delete: { args: { id: number }; result: null };
  suppliers_list_page: { args: Paged<R.SearchFilters>; result: R.SuppliersListPage };
  suppliers_search: { args: { query: string; limit: number }; result: R.SupplierDto[] };
  supplier_detail: { args: { supplierId: number; month: string | null }; result: R.SupplierDetail };
  purchase_order_upsert: { args: { purchaseOrder: R.PurchaseOrderRowDto }; result: R.PurchaseOrderRowDto };
  purchase_order_delete: { args: { id: number }; result: null };
  purchase_orders_list_page: {
    args: Paged<R.SearchStatusFilters>;
    result: R.ListPage<R.PurchaseOrderRowDto>;
  };

  // Inventory receipts and attachments
  inventory_receipts_list_page: {
    args: Paged<R.SearchStatusFilters>;
    result: R.ListPage<R.InventoryReceiptRowDto>;
  };
  inventory_receipt_upsert: { args: { receipt: R.InventoryReceiptRowDto }; result: R.InventoryReceiptRowDto };
  inventory_receipt_validate: {
    args: { id: number; payment: R.ReceiptValidatePayment | null };
    result: R.InventoryReceiptRowDto;
  };
  inventory_receipt_cancel: { args: { id: number }; result: R.InventoryReceiptRowDto };
  inventory_receipt_delete: { args: { id: number }; result: null };
  inventory_receipt_doc_pdf_save_bytes: {
    args: { id: number; fileName: string; dataBase64: string };
    result: R.AttachmentFileName;
  };
  inventory_receipt_doc_pdf_load_bytes: { args: { id: number }; result: R.AttachmentBytes };
  inventory_receipt_doc_pdf_remove: { args: { id: number }; result: null };
  inventory_supplier_receipt_save_bytes: {
    args: { kind: R.InventoryEntityKind; id: number; fileName: string; dataBase64: string };
    result: R.AttachmentFileName;
  };
  inventory_supplier_receipt_load_bytes: {
    args: { kind: R.InventoryEntityKind; id: number };
    result: R.AttachmentBytes;
  };
  inventory_supplier_receipt_remove: { args: { kind: R.InventoryEntityKind; id: number }; result: null };
  read_file_base64: { args: { path: string }; result: R.AttachmentBytes };
  open_pdf_bytes: { args: { fileName: string; dataBase64: string }; result: null };

  // Employees and attendance
  employee_upsert: { args: { employee: R.EmployeeSave }; result: R.EmployeeDto };
  employees_list_page: { args: Paged<R.EmployeesListFiltersDto>; result: R.ListPage<R.EmployeeDto> };
  employee_delete: { args: { id: number }; result: null };
  employee_payroll_detail: {
    args: { employeeId: number; month: string | null };
    result: R.EmployeePayrollDetail;
  };
  employees_payroll_month_rows: { args: { month: string | null }; result: R.EmployeePayrollMonthRow[] };
  employee_salary_payment_add: {
    args: { payload: R.EmployeeSalaryPaymentInsert };
    result: R.EmployeeSalaryPaymentRow;
  };
  employee_salary_payment_delete: { args: { id: number }; result: null };
  employee_salary_deduction_add: {
    args: { payload: R.EmployeeSalaryDeductionInsert };
    result: R.EmployeeSalaryDeductionRow;
  };
  employee_salary_deduction_delete: { args: { id: number }; result: null };
  employee_attendance_scan: { args: { code: string }; result: R.AttendanceScanResult };
  employee_attendance_month: {
    args: { employeeId: number; month: string | null };
    result: R.AttendanceMonthReport;
  };
  /** A null date is today's local date. */
  employee_attendance_day: { args: { date: string | null }; result: R.AttendanceDayRow[] };
  employee_attendance_delete: { args: { id: number }; result: null };

  // Operator accounts and sessions
  dashboard_accounts_pick_list: { args: NoArgs; result: R.AccountPickDto[] };
  dashboard_account_login: { args: { loginCode: string; pin: string }; result: R.AccountLoginResult };
  dashboard_account_logout: { args: { sessionToken: string }; result: null };
  dashboard_account_change_own_pin: {
    args: { accountId: number; currentPin: string; newPin: string };
    result: null;
  };
  dashboard_accounts_admin_list: {
    args: { operatorAccountId: number; operatorPin: string };
    result: R.AccountRowDto[];
  };
  dashboard_account_save: {
    args: { operatorAccountId: number; operatorPin: string; payload: R.AccountUpsertPayload };
    result: R.AccountRowDto;
  };
  dashboard_account_delete: {
    args: { operatorAccountId: number; operatorPin: string; targetAccountId: number };
    result: null;
  };

  // Dashboard, reports and shop preferences
  dashboard_rollups_load: { args: NoArgs; result: R.DashboardRollupsDto };
  home_period_cash_stats_load: { args: { dateFrom: string; dateTo: string }; result: R.HomePeriodCashStatsDto };
  strategy_report_snapshot: { args: { lang: string }; result: R.StrategyReportDto };
  notifications_snapshot: { args: NoArgs; result: R.NotificationsSnapshotDto };
  store_profile_get: { args: NoArgs; result: R.StoreProfileDto };
  store_profile_save: { args: { profile: R.StoreProfileDto }; result: R.StoreProfileDto };
  ui_suggestions_get: { args: NoArgs; result: R.UiSuggestionsDto };
  ui_suggestions_set: { args: { key: string; items: string[] }; result: null };

  // LAN mode
  network_settings_get: { args: NoArgs; result: R.NetworkSettingsDto };
  network_settings_save: { args: { payload: R.NetworkSettingsSavePayload }; result: R.NetworkSettingsDto };
  /** Null when the station has no address on the local network. */
  network_get_local_ip: { args: NoArgs; result: string | null };
  /** `sharedToken`, when given, is used in place of the stored one (typed, not yet saved). */
  network_test_connection: {
    args: { serverHost: string; serverPort: number; sharedToken?: string };
    result: R.NetworkHealthResponse;
  };
  network_setup_required: { args: NoArgs; result: boolean };
  network_station_info_get: { args: NoArgs; result: R.NetworkStationInfoDto };
  /** The station's token for an administrator's session; null when it has none. */
  network_shared_token_get: { args: { sessionToken: string }; result: string | null };
  /** Runs `cmd` on the LAN server station; the reply is that command's own result. */
  lan_client_invoke: { args: { cmd: string; args: Record<string, unknown>; session: string }; result: unknown };

  // Data safety
  workspace_db_export: { args: { destPath: string }; result: R.BackupFileResult };
  workspace_db_export_portable: { args: { destPath: string }; result: R.BackupFileResult };
  workspace_db_import: { args: { sourcePath: string }; result: R.BackupFileResult };
  workspace_backup_status: { args: NoArgs; result: R.BackupHealthDto };
  backup_external_dir_get: { args: NoArgs; result: string | null };
  /** A null folder clears the choice, so that the default external folder applies. */
  backup_external_dir_set: { args: { dirPath: string | null }; result: null };

  // Updater
  app_update_check: { args: { force: boolean }; result: R.UpdateCheckResult };
  app_update_install: { args: NoArgs; result: null };
}

export type CommandName = keyof CommandMap;
export type CommandArgs<C extends CommandName> = CommandMap[C]['args'];
export type CommandResult<C extends CommandName> = CommandMap[C]['result'];

/** The argument list of a call: optional for a command without arguments. */
export type ArgsParam<C extends CommandName> = NoArgs extends CommandArgs<C>
  ? [args?: CommandArgs<C>]
  : [args: CommandArgs<C>];

/**
 * Where a command runs. "forwarded": through `callCommand`, so that a client station has the
 * LAN server station run it. "local": always this station's own back end (its network
 * settings, its files and PDF viewer, its program and updater, its windows).
 */
export type CommandRoute = 'forwarded' | 'local';

type KeySet<C extends CommandName> = string extends keyof CommandArgs<C>
  ? NoArgs
  : { readonly [K in keyof CommandArgs<C>]-?: true };

/**
 * What the LAN server station does with a command that a client station sends: "none", it
 * refuses it as not allowed; "read", it runs it; "stateChanging", it runs it only for a valid
 * operator session and keeps its result against a repeated request; "remoteDelete", it
 * refuses it with the remote-deletion message.
 */
export type LanClass = 'none' | 'read' | 'stateChanging' | 'remoteDelete';

interface CommandEntry<C extends CommandName> {
  readonly route: CommandRoute;
  readonly lan: LanClass;
  readonly keys: KeySet<C>;
}

const F = 'forwarded';
const L = 'local';
const N = 'none';
const Rd = 'read';
const W = 'stateChanging';
const D = 'remoteDelete';

/** Every command of the map with its route, its LAN class and its argument keys. */
export const COMMANDS = {
  exit_app: { route: L, lan: N, keys: {} },
  open_dashboard_window: { route: L, lan: N, keys: {} },
  samplefill_arabic_locale: { route: L, lan: N, keys: {} },

  db_workspace_load: { route: F, lan: Rd, keys: {} },
  audit_log_list_page: { route: F, lan: N, keys: { page: true, pageSize: true } },

  repair_list_page: { route: F, lan: Rd, keys: { filters: true, page: true, pageSize: true } },
  repair_stats: { route: F, lan: Rd, keys: { filters: true } },
  repair_payment_totals_list: { route: F, lan: Rd, keys: {} },
  repair_get_by_id: { route: F, lan: Rd, keys: { id: true } },
  repair_upsert: { route: F, lan: W, keys: { repair: true } },
  repair_status_update: { route: F, lan: W, keys: { id: true, status: true } },
  repair_delete: { route: F, lan: D, keys: { id: true } },
  repair_payment_add: { route: F, lan: W, keys: { payload: true } },
  repair_payment_update: { route: F, lan: W, keys: { payload: true } },
  repair_payment_delete: { route: F, lan: W, keys: { id: true } },

  customers_list_page: { route: F, lan: Rd, keys: { filters: true, page: true, pageSize: true } },
  customers_stats: { route: F, lan: Rd, keys: { filters: true } },
  customers_simple_list_page: { route: F, lan: Rd, keys: { filters: true, page: true, pageSize: true } },
  customers_directory_search: { route: F, lan: Rd, keys: { query: true, limit: true } },
  customer_ensure: { route: F, lan: W, keys: { name: true, phone: true } },
  customer_history: { route: F, lan: Rd, keys: { groupId: true, customerPhone: true, customerName: true } },
  customer_update_aggregate: {
    route: F,
    lan: W,
    keys: { groupId: true, previousPhone: true, previousName: true, name: true, phone: true },
  },
  debt_upsert: { route: F, lan: W, keys: { debt: true } },
  debt_delete: { route: F, lan: D, keys: { id: true } },
  debts_list_page: { route: F, lan: Rd, keys: { filters: true, page: true, pageSize: true } },
  debts_aggregate_for_filters: { route: F, lan: Rd, keys: { filters: true } },
  customer_debt_pay: { route: F, lan: W, keys: { payload: true } },
  supplier_debt_pay: { route: F, lan: W, keys: { payload: true } },
  suppliers_outstanding_debts: { route: F, lan: Rd, keys: {} },
  suppliers_payable_total: { route: F, lan: Rd, keys: {} },

  good_get: { route: F, lan: Rd, keys: { id: true } },
  good_upsert: { route: F, lan: W, keys: { good: true } },
  good_delete: { route: F, lan: D, keys: { id: true } },
  goods_list_page: { route: F, lan: Rd, keys: { filters: true, page: true, pageSize: true } },
  goods_stats: { route: F, lan: Rd, keys: { filters: true } },
  goods_search: { route: F, lan: Rd, keys: { query: true, limit: true } },
  part_upsert: { route: F, lan: W, keys: { part: true } },
  part_delete: { route: F, lan: D, keys: { id: true } },
  parts_list_page: { route: F, lan: Rd, keys: { filters: true, page: true, pageSize: true } },
  parts_search: { route: F, lan: Rd, keys: { query: true, limit: true } },

  sale_upsert: { route: F, lan: W, keys: { sale: true } },
  sale_ticket_commit: { route: F, lan: W, keys: { lines: true } },
  sale_ticket_set_customer: { route: F, lan: W, keys: { saleIds: true, customerName: true, customerPhone: true } },
  sale_delete: { route: F, lan: D, keys: { id: true } },
  sales_register_list_page: { route: F, lan: Rd, keys: { filters: true, page: true, pageSize: true } },
  manual_cash_insert: { route: F, lan: W, keys: { entry: true } },
  manual_cash_delete: { route: F, lan: D, keys: { id: true } },
  cashbook_list_page: { route: F, lan: Rd, keys: { filters: true, page: true, pageSize: true } },
  cash_register_get: { route: F, lan: Rd, keys: {} },
  cash_register_open_session: { route: F, lan: W, keys: { physicalCountedDzd: true } },
  cash_register_close_session: { route: F, lan: W, keys: { physicalCountedDzd: true, syncBooks: true } },
  cash_register_reconcile: { route: F, lan: W, keys: { physicalCountedDzd: true } },

  facture_upsert: { route: F, lan: W, keys: { facture: true } },
  facture_delete: { route: F, lan: D, keys: { id: true } },
  factures_list_page: { route: F, lan: Rd, keys: { filters: true, page: true, pageSize: true } },
  proforma_upsert: { route: F, lan: W, keys: { proforma: true } },
  proforma_delete: { route: F, lan: D, keys: { id: true } },
  proformas_list_page: { route: F, lan: Rd, keys: { filters: true, page: true, pageSize: true } },

  delivery_note_upsert: { route: F, lan: W, keys: { deliveryNote: true } },
  delivery_note_delete: { route: F, lan: D, keys: { id: true } },
  delivery_notes_list_page: { route: F, lan: Rd, keys: { filters: true, page: true, pageSize: true } },
  export_print_html_to_pdf: { route: L, lan: N, keys: { html: true, fileName: true } },
  save_pdf_bytes_to_downloads: { route: L, lan: N, keys: { bytes: true, fileName: true } },

  supplier_upsert: { route: F, lan: W, keys: { supplier: true } },
  supplier_ensure: { route: F, lan: W, keys: { name: true, phone: true } },
  supplier_delete: { route: F, lan: D, keys: { id: true } },
  suppliers_list_page: { route: F, lan: Rd, keys: { filters: true, page: true, pageSize: true } },
  suppliers_search: { route: F, lan: Rd, keys: { query: true, limit: true } },
  supplier_detail: { route: F, lan: Rd, keys: { supplierId: true, month: true } },
  purchase_order_upsert: { route: F, lan: W, keys: { purchaseOrder: true } },
  purchase_order_delete: { route: F, lan: D, keys: { id: true } },
  purchase_orders_list_page: { route: F, lan: Rd, keys: { filters: true, page: true, pageSize: true } },

  inventory_receipts_list_page: { route: F, lan: Rd, keys: { filters: true, page: true, pageSize: true } },
  inventory_receipt_upsert: { route: F, lan: W, keys: { receipt: true } },
  inventory_receipt_validate: { route: F, lan: W, keys: { id: true, payment: true } },
  inventory_receipt_cancel: { route: F, lan: D, keys: { id: true } },
  inventory_receipt_delete: { route: F, lan: D, keys: { id: true } },
  inventory_receipt_doc_pdf_save_bytes: { route: F, lan: W, keys: { id: true, fileName: true, dataBase64: true } },
  inventory_receipt_doc_pdf_load_bytes: { route: F, lan: Rd, keys: { id: true } },
  inventory_receipt_doc_pdf_remove: { route: F, lan: W, keys: { id: true } },
  inventory_supplier_receipt_save_bytes: {
    route: F,
    lan: W,
    keys: { kind: true, id: true, fileName: true, dataBase64: true },
  },
  inventory_supplier_receipt_load_bytes: { route: F, lan: Rd, keys: { kind: true, id: true } },
  inventory_supplier_receipt_remove: { route: F, lan: W, keys: { kind: true, id: true } },
  read_file_base64: { route: L, lan: N, keys: { path: true } },
  open_pdf_bytes: { route: L, lan: N, keys: { fileName: true, dataBase64: true } },

  employee_upsert: { route: F, lan: W, keys: { employee: true } },
  employees_list_page: { route: F, lan: Rd, keys: { filters: true, page: true, pageSize: true } },
  employee_delete: { route: F, lan: D, keys: { id: true } },
  employee_payroll_detail: { route: F, lan: Rd, keys: { employeeId: true, month: true } },
  employees_payroll_month_rows: { route: F, lan: Rd, keys: { month: true } },
  employee_salary_payment_add: { route: F, lan: W, keys: { payload: true } },
  employee_salary_payment_delete: { route: F, lan: D, keys: { id: true } },
  employee_salary_deduction_add: { route: F, lan: W, keys: { payload: true } },
  employee_salary_deduction_delete: { route: F, lan: D, keys: { id: true } },
  employee_attendance_scan: { route: F, lan: W, keys: { code: true } },
  employee_attendance_month: { route: F, lan: Rd, keys: { employeeId: true, month: true } },
  employee_attendance_day: { route: F, lan: Rd, keys: { date: true } },
  employee_attendance_delete: { route: F, lan: D, keys: { id: true } },

  dashboard_accounts_pick_list: { route: F, lan: Rd, keys: {} },
  dashboard_account_login: { route: F, lan: Rd, keys: { loginCode: true, pin: true } },
  dashboard_account_logout: { route: F, lan: N, keys: { sessionToken: true } },
  dashboard_account_change_own_pin: { route: F, lan: W, keys: { accountId: true, currentPin: true, newPin: true } },
  dashboard_accounts_admin_list: { route: F, lan: Rd, keys: { operatorAccountId: true, operatorPin: true } },
  dashboard_account_save: { route: F, lan: W, keys: { operatorAccountId: true, operatorPin: true, payload: true } },
  dashboard_account_delete: {
    route: F,
    lan: W,
    keys: { operatorAccountId: true, operatorPin: true, targetAccountId: true },
  },

  dashboard_rollups_load: { route: F, lan: Rd, keys: {} },
  home_period_cash_stats_load: { route: F, lan: Rd, keys: { dateFrom: true, dateTo: true } },
  strategy_report_snapshot: { route: F, lan: Rd, keys: { lang: true } },
  notifications_snapshot: { route: F, lan: Rd, keys: {} },
  store_profile_get: { route: F, lan: Rd, keys: {} },
  store_profile_save: { route: F, lan: W, keys: { profile: true } },
  ui_suggestions_get: { route: F, lan: Rd, keys: {} },
  ui_suggestions_set: { route: F, lan: Rd, keys: { key: true, items: true } },

  network_settings_get: { route: L, lan: N, keys: {} },
  network_settings_save: { route: L, lan: N, keys: { payload: true } },
  network_get_local_ip: { route: L, lan: N, keys: {} },
  network_test_connection: { route: L, lan: N, keys: { serverHost: true, serverPort: true, sharedToken: true } },
  network_setup_required: { route: L, lan: N, keys: {} },
  network_station_info_get: { route: L, lan: N, keys: {} },
  network_shared_token_get: { route: L, lan: N, keys: { sessionToken: true } },
  lan_client_invoke: { route: L, lan: N, keys: { cmd: true, args: true, session: true } },

  workspace_db_export: { route: F, lan: N, keys: { destPath: true } },
  workspace_db_export_portable: { route: F, lan: N, keys: { destPath: true } },
  workspace_db_import: { route: F, lan: N, keys: { sourcePath: true } },
  workspace_backup_status: { route: F, lan: Rd, keys: {} },
  backup_external_dir_get: { route: F, lan: Rd, keys: {} },
  backup_external_dir_set: { route: F, lan: N, keys: { dirPath: true } },

  app_update_check: { route: L, lan: N, keys: { force: true } },
  app_update_install: { route: L, lan: N, keys: {} },
} as const satisfies { readonly [C in CommandName]: CommandEntry<C> };

type RouteOf<C extends CommandName> = (typeof COMMANDS)[C]['route'];

/** The commands that a client station has the LAN server station run. */
export type ForwardedCommand = { [C in CommandName]: RouteOf<C> extends 'forwarded' ? C : never }[CommandName];

/** The station-bound commands: always this station's own back end. */
export type LocalCommand = Exclude<CommandName, ForwardedCommand>;

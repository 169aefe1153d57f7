// Point-of-sale tickets, the sales register, the cashbook and the cash drawer.
import { callCommand } from '../callCommand';
import type { CashbookListFiltersDto, ManualCashEntry, SaleRowDto, SalesRegisterListFiltersDto } from '../records';

/** Writes the lines of one ticket (each with id 0); resolves with the created rows in line order. */
export const saleTicketCommit = (lines: SaleRowDto[]) => callCommand('sale_ticket_commit', { lines });

export const saleTicketSetCustomer = (saleIds: number[], customerName: string, customerPhone: string) =>
  callCommand('sale_ticket_set_customer', { saleIds, customerName, customerPhone });

export const saleDelete = (id: number) => callCommand('sale_delete', { id });

export const salesRegisterListPage = (filters: SalesRegisterListFiltersDto, page: number, pageSize: number) =>
  callCommand('sales_register_list_page', { filters, page, pageSize });

export const cashbookListPage = (filters: CashbookListFiltersDto, page: number, pageSize: number) =>
  callCommand('cashbook_list_page', { filters, page, pageSize });

/** Records a manual cash movement; the entry goes with id 0 unless the caller gives one. */
export const manualCashInsert = (entry: ManualCashEntry) =>
  callCommand('manual_cash_insert', { entry: { id: 0, ...entry } });

export const manualCashDelete = (id: number) => callCommand('manual_cash_delete', { id });

export const cashRegisterGet = () => callCommand('cash_register_get');

export const cashRegisterOpenSession = (physicalCountedDzd: number) =>
  callCommand('cash_register_open_session', { physicalCountedDzd });

export const cashRegisterCloseSession = (physicalCountedDzd: number, syncBooks: boolean) =>
  callCommand('cash_register_close_session', { physicalCountedDzd, syncBooks });

export const cashRegisterReconcile = (physicalCountedDzd: number) =>
  callCommand('cash_register_reconcile', { physicalCountedDzd });

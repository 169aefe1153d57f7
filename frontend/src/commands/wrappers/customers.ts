// Customers, customer history and debts.
import { callCommand } from '../callCommand';
import type {
  CustomerDebtPayPayload,
  CustomersListFiltersDto,
  DebtRowDto,
  DebtsListFiltersDto,
  SearchFilters,
  SupplierDebtPayPayload,
} from '../records';

export const CUSTOMER_SEARCH_LIMIT = 50;

export const customersListPage = (filters: CustomersListFiltersDto, page: number, pageSize: number) =>
  callCommand('customers_list_page', { filters, page, pageSize });

export const customersStats = (filters: CustomersListFiltersDto) => callCommand('customers_stats', { filters });

export const customersSimpleListPage = (filters: SearchFilters, page: number, pageSize: number) =>
  callCommand('customers_simple_list_page', { filters, page, pageSize });

export const customersDirectorySearch = (query: string, limit: number = CUSTOMER_SEARCH_LIMIT) =>
  callCommand('customers_directory_search', { query, limit });

export const customerEnsure = (name: string, phone: string) => callCommand('customer_ensure', { name, phone });

/** Renames one customer group everywhere: repairs, sales register and debts. */
export const customerUpdateAggregate = (
  groupId: string,
  previousPhone: string,
  previousName: string,
  name: string,
  phone: string,
) => callCommand('customer_update_aggregate', { groupId, previousPhone, previousName, name, phone });

export const customerHistory = (groupId: string, customerPhone: string, customerName: string) =>
  callCommand('customer_history', { groupId, customerPhone, customerName });

export const debtsListPage = (filters: DebtsListFiltersDto, page: number, pageSize: number) =>
  callCommand('debts_list_page', { filters, page, pageSize });

export const debtsAggregateForFilters = (filters: DebtsListFiltersDto) =>
  callCommand('debts_aggregate_for_filters', { filters });

export const debtUpsert = (debt: DebtRowDto) => callCommand('debt_upsert', { debt });

export const debtDelete = (id: number) => callCommand('debt_delete', { id });

export const customerDebtPay = (payload: CustomerDebtPayPayload) => callCommand('customer_debt_pay', { payload });

export const supplierDebtPay = (payload: SupplierDebtPayPayload) => callCommand('supplier_debt_pay', { payload });

/** The first customers of the register that a picker lists before anything is typed. */
export const CUSTOMER_PICKER_FIRST_ROWS = 40;

/**
 * What a customer picker lists for its text: the register's first rows when the text is
 * blank, else the directory search.
 */
export async function customerPickerSearch(text: string) {
  const query = text.trim();
  if (query === '') return (await customersSimpleListPage({ search: '' }, 1, CUSTOMER_PICKER_FIRST_ROWS)).items;
  return customersDirectorySearch(query, CUSTOMER_SEARCH_LIMIT);
}

// Suppliers and purchase orders.
import { callCommand } from '../callCommand';
import type { PurchaseOrderRowDto, SearchFilters, SearchStatusFilters, SupplierDto } from '../records';
import { STOCK_SEARCH_LIMIT } from './stock';

export const SUPPLIER_SEARCH_LIMIT = STOCK_SEARCH_LIMIT;

export const suppliersListPage = (filters: SearchFilters, page: number, pageSize: number) =>
  callCommand('suppliers_list_page', { filters, page, pageSize });

export const suppliersSearch = (query: string, limit: number = SUPPLIER_SEARCH_LIMIT) =>
  callCommand('suppliers_search', { query, limit });

export const supplierUpsert = (supplier: SupplierDto) => callCommand('supplier_upsert', { supplier });

export const supplierEnsure = (name: string, phone: string) => callCommand('supplier_ensure', { name, phone });

export const supplierDelete = (id: number) => callCommand('supplier_delete', { id });

/** Every live supplier with the sum of its open supplier debts. */
export const suppliersOutstandingDebts = () => callCommand('suppliers_outstanding_debts');

/** One supplier's month view; without a month ("YYYY-MM"), the current month. */
export const supplierDetail = (supplierId: number, month?: string | null) =>
  callCommand('supplier_detail', { supplierId, month: month ?? null });

export const purchaseOrdersListPage = (filters: SearchStatusFilters, page: number, pageSize: number) =>
  callCommand('purchase_orders_list_page', { filters, page, pageSize });

export const purchaseOrderUpsert = (purchaseOrder: PurchaseOrderRowDto) =>
  callCommand('purchase_order_upsert', { purchaseOrder });

export const purchaseOrderDelete = (id: number) => callCommand('purchase_order_delete', { id });

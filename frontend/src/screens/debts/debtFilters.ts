// The debts list's filters as the screen holds them, the record sent to debts_list_page (all
// eight keys as texts, the stored words unchanged), the all-empty record of the figures, and
// the order choices.
import type { DebtsListFiltersDto } from '../../commands/records';
import { allChoiceWord } from '../../i18n';

export const debtSortOrders = ['latest', 'dueDate', 'amount'] as const;
export type DebtSortOrder = (typeof debtSortOrders)[number];

export type DebtFilters = Required<DebtsListFiltersDto>;

/** Every type and status, no bound, newest first. */
export const defaultDebtFilters: Readonly<DebtFilters> = {
  search: '',
  debtType: allChoiceWord,
  status: allChoiceWord,
  amountFrom: '',
  amountTo: '',
  dueDateFrom: '',
  dueDateTo: '',
  sortBy: 'latest',
};

/** The figures above the list answer the whole shop: no condition, the default order. */
export const debtFiguresFilters: Readonly<DebtFilters> = {
  search: '',
  debtType: '',
  status: '',
  amountFrom: '',
  amountTo: '',
  dueDateFrom: '',
  dueDateTo: '',
  sortBy: 'latest',
};

/** The filters narrow the list (the order does not). */
export function hasDebtFilters(filters: DebtFilters): boolean {
  return (Object.keys(defaultDebtFilters) as (keyof DebtFilters)[]).some(
    (key) => key !== 'sortBy' && filters[key].trim() !== defaultDebtFilters[key].trim(),
  );
}

/** The record of debts_list_page: the eight keys in their order, texts as the operator left them. */
export function debtsListFilters(filters: DebtFilters): DebtFilters {
  return {
    search: filters.search,
    debtType: filters.debtType,
    status: filters.status,
    amountFrom: filters.amountFrom,
    amountTo: filters.amountTo,
    dueDateFrom: filters.dueDateFrom,
    dueDateTo: filters.dueDateTo,
    sortBy: filters.sortBy,
  };
}

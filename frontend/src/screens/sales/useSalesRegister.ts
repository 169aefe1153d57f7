// The sales register list's state and calls: the filters and the page, the delete question
// and the deletion, and the spreadsheet export of the filtered rows.
import { useCallback, useState } from 'react';
import type { SaleRowDto } from '../../commands/records';
import { salesRegisterListPage } from '../../commands/wrappers/sales';
import {
  fetchAllPages,
  type ListScreenServices,
  type PageLoader,
  pageServices,
  useListPage,
  useTokenRequests,
} from '../../components/listScreen';
import type { DashboardStrings } from '../../i18n';
import { exportFileName } from '../../output';
import { failureText } from '../../shared/failureText';
import {
  noRegisterFilters,
  REGISTER_PAGE_SIZE,
  type RegisterFilters,
  registerFiltersDto,
  registerSheet,
} from './register';

export const REGISTER_EXPORT_PAGE_SIZE = 200;
export const REGISTER_SEARCH_MS = 250;

const loadRegister: PageLoader<SaleRowDto, RegisterFilters> = (filters, page, pageSize) =>
  salesRegisterListPage(registerFiltersDto(filters), page, pageSize);

export interface SalesRegisterOptions {
  strings: DashboardStrings;
  pageActive: boolean;
  workspaceVersion: number;
  exportTriggerToken: number;
  persistDelete: (id: number) => Promise<void>;
  services?: ListScreenServices;
}

export function useSalesRegister(options: SalesRegisterOptions) {
  const { strings, pageActive, workspaceVersion, persistDelete } = options;
  const [filters, setFilters] = useState<RegisterFilters>(noRegisterFilters);
  const [refreshes, setRefreshes] = useState(0);
  const list = useListPage({
    load: loadRegister,
    filters,
    pageSize: REGISTER_PAGE_SIZE,
    version: workspaceVersion * 1000 + refreshes,
    enabled: pageActive,
  });
  const [deleting, setDeleting] = useState<number | null>(null);
  const [deleteError, setDeleteError] = useState('');

  const setFilter = useCallback(<K extends keyof RegisterFilters>(key: K, value: RegisterFilters[K]) => {
    setFilters((held) => (held[key] === value ? held : { ...held, [key]: value }));
  }, []);

  const confirmDelete = async () => {
    const id = deleting;
    setDeleting(null);
    if (id === null) return;
    try {
      await persistDelete(id);
      setRefreshes((n) => n + 1);
    } catch (failure) {
      setDeleteError(failureText(failure, strings.salesDeleteFailed));
    }
  };

  useTokenRequests(options.exportTriggerToken, () => {
    if (!pageActive) return;
    const services = options.services ?? pageServices;
    const at = services.now();
    fetchAllPages(loadRegister, filters, REGISTER_EXPORT_PAGE_SIZE)
      .then((rows) => services.writeSheets(exportFileName('sales-register', at), [registerSheet(strings, rows)]))
      .catch(() => {
        // No file and no message.
      });
  });

  return {
    filters,
    setFilter,
    list,
    deleting,
    askDelete: setDeleting,
    cancelDelete: () => setDeleting(null),
    confirmDelete,
    deleteError,
    clearDeleteError: () => setDeleteError(''),
  };
}

export type SalesRegister = ReturnType<typeof useSalesRegister>;

// The paged list of a screen: which page and page size are shown, the rows and total of the
// back end's reply with the filters it answered, and whether a page is on its way or failed.
// Until the first reply the list has none (its table says it is loading, not that nothing
// matches). A change of filters goes back to page 1; a reply that comes after its inputs
// changed is dropped; a reload that finds the list shorter moves to its last page.
import { useCallback, useState } from 'react';
import type { ListPage } from '../../commands/records';
import { useCommandQuery } from './useCommandQuery';

export type PageLoader<T, F> = (filters: F, page: number, pageSize: number) => Promise<ListPage<T>>;

export interface ListPageOptions<T, F> {
  load: PageLoader<T, F>;
  filters: F;
  /** The rows a page asks for at first; 25 unless told otherwise. */
  pageSize?: number;
  /** Each change loads the page again (the frame's workspace version, say). */
  version?: number;
  /** While false nothing is loaded (a hidden screen); the next true loads. */
  enabled?: boolean;
}

interface ListPageState<T, F> {
  items: readonly T[];
  /** The filters the shown rows answer, or null before the first reply (or failure). */
  shownFilters: F | null;
  page: number;
  pageSize: number;
  totalCount: number;
  pageCount: number;
  loading: boolean;
  /** The failure of the last load, or null. */
  error: unknown;
  setPage: (page: number) => void;
  setPageSize: (pageSize: number) => void;
  reload: () => void;
  /** Raised by each `reload`, so that what follows the list (its figures) asks again with it. */
  reloads: number;
}

const DEFAULT_LIST_PAGE_SIZE = 25;

/** Filters compare by their JSON text, so that a new object with the same values loads nothing. */
const filtersKey = (filters: unknown) => JSON.stringify(filters) ?? '';

export function useListPage<T, F>({
  load,
  filters,
  pageSize: firstPageSize = DEFAULT_LIST_PAGE_SIZE,
  version = 0,
  enabled = true,
}: ListPageOptions<T, F>): ListPageState<T, F> {
  const key = filtersKey(filters);
  const [page, setPageState] = useState(1);
  const [pageSize, setPageSizeState] = useState(firstPageSize);
  const [reloads, setReloads] = useState(0);
  const [reply, setReply] = useState<ListPage<T> & { filters: F | null }>({ items: [], totalCount: 0, filters: null });
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState<unknown>(null);
  const [shownKey, setShownKey] = useState(key);

  // New filters start from the first page: set during the render, so that the old page is
  // never asked for with them.
  if (shownKey !== key) {
    setShownKey(key);
    setPageState(1);
  }

  useCommandQuery({
    enabled,
    // `filters` is read through its key.
    keys: [key, page, pageSize, version, reloads],
    run: () => {
      setLoading(true);
      return load(filters, page, pageSize);
    },
    onReply: (next) => {
      const items = Array.isArray(next.items) ? next.items : [];
      const totalCount = Number.isFinite(next.totalCount) ? Math.max(0, next.totalCount) : 0;
      const lastPage = Math.max(1, Math.ceil(totalCount / pageSize));
      setError(null);
      if (page > lastPage) {
        setPageState(lastPage);
        return;
      }
      setReply({ items, totalCount, filters });
      setLoading(false);
    },
    onFailure: (failure) => {
      setError(failure);
      setReply({ items: [], totalCount: 0, filters });
      setLoading(false);
    },
  });

  const setPage = useCallback((next: number) => setPageState(Math.max(1, Math.trunc(next))), []);
  const setPageSize = useCallback((next: number) => {
    setPageSizeState(Math.max(1, Math.trunc(next)));
    setPageState(1);
  }, []);
  const reload = useCallback(() => setReloads((n) => n + 1), []);

  return {
    items: reply.items,
    shownFilters: reply.filters,
    page,
    pageSize,
    totalCount: reply.totalCount,
    pageCount: Math.max(1, Math.ceil(reply.totalCount / pageSize)),
    loading,
    error,
    setPage,
    setPageSize,
    reload,
    reloads,
  };
}

// The pieces of a list card that every list screen draws the same way, around its own
// columns and filters: the search that opens the filter row, the failure of the last load,
// the table in its scrolling frame with the words of a page without rows (loading, none in
// the shop, none for the filters), and the page navigator. Props in, markup out, no calls.
import { Search } from 'lucide-react';
import { type ReactNode, useEffect, useRef, useState } from 'react';
import type { DashboardStrings, TextDirection } from '../../i18n';
import { failureText } from '../../shared/failureText';
import { Pagination } from '../Pagination';

export function ListSearchFilter({
  label,
  placeholder,
  value,
  onSearch,
  settleMs = 0,
  id,
}: {
  /** The field's id, for the screens whose field has a fixed one. */
  id?: string;
  label: string;
  placeholder: string;
  value: string;
  onSearch: (text: string) => void;
  /**
   * How long the typing must pause before the text is searched (Enter searches at once); 0
   * searches at each key. A list whose every search reads many rows asks once per word, not
   * once per key, so that replies for letters typed long ago do not hold the screen up.
   */
  settleMs?: number;
}) {
  const [draft, setDraft] = useState(value);
  const [shown, setShown] = useState(value);
  // A search set from outside (a scan, a reset) shows at once.
  if (shown !== value) {
    setShown(value);
    setDraft(value);
  }
  const timer = useRef<number | undefined>(undefined);
  const sent = useRef(value);
  useEffect(() => {
    // ... and drops a search still waiting for its pause.
    if (value !== sent.current) window.clearTimeout(timer.current);
    sent.current = value;
  }, [value]);
  useEffect(() => () => window.clearTimeout(timer.current), []);
  const search = (text: string) => {
    window.clearTimeout(timer.current);
    sent.current = text;
    onSearch(text);
  };
  const change = (text: string) => {
    setDraft(text);
    window.clearTimeout(timer.current);
    if (settleMs <= 0) search(text);
    else timer.current = window.setTimeout(() => search(text), settleMs);
  };
  return (
    <label className="list-filter list-filter--search">
      <span className="list-filter-label">{label}</span>
      <span className="list-search">
        <Search size={16} aria-hidden="true" />
        <input
          {...(id === undefined ? {} : { id })}
          type="search"
          value={draft}
          placeholder={placeholder}
          onChange={(e) => change(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Enter' && draft !== value) search(draft);
          }}
        />
      </span>
    </label>
  );
}

/** The failure of the last load after the list's own words; nothing while there is none. */
export function ListLoadError({ text, error }: { text: string; error: unknown }) {
  return error !== null ? (
    <p className="list-error" role="alert" dir="auto">
      {text} {failureText(error, '')}
    </p>
  ) : null;
}

/**
 * Why a list shows no row: its first page is on its way (`loading`), the shop has none
 * (`noRecords`), its filters leave none (`noMatch`); null while it has rows or its last load
 * failed (the failure says why).
 */
export type ListEmpty = 'loading' | 'noRecords' | 'noMatch' | null;

/** The words of each reason a list shows no row. */
export type ListEmptyTexts = Record<Exclude<ListEmpty, null>, string>;

/**
 * Why the list shows no row, from what it shows: `shownFilters` are the filters of its last
 * reply (null before the first one), judged by `filtered`, so that the words follow the rows
 * they stand for and not a filter typed a moment ago.
 */
export function listEmpty<F>(
  { items, shownFilters, error }: { items: readonly unknown[]; shownFilters: F | null; error: unknown },
  filtered: (filters: F) => boolean,
): ListEmpty {
  if (shownFilters === null) return 'loading';
  if (items.length > 0 || error !== null) return null;
  return filtered(shownFilters) ? 'noMatch' : 'noRecords';
}

interface ListTableProps {
  /** The table's own class beside list-table. */
  className?: string;
  label: string;
  /** Why the table has no row, if so. */
  empty: ListEmpty;
  emptyTexts: ListEmptyTexts;
  /** The head and body of the table. */
  children: ReactNode;
}

export function ListTable({ className, label, empty, emptyTexts, children }: ListTableProps) {
  return (
    <div className="list-table-wrap" aria-busy={empty === 'loading'}>
      <table className={className === undefined ? 'list-table' : `list-table ${className}`} aria-label={label}>
        {children}
      </table>
      {empty !== null ? (
        <p className={`list-empty list-empty--${empty}`} role="status">
          {emptyTexts[empty]}
        </p>
      ) : null}
    </div>
  );
}

interface ListPagerProps {
  strings: DashboardStrings;
  dir: TextDirection;
  /** The rows shown out of how many, in the screen's words. */
  range: ReactNode;
  page: number;
  pageCount: number;
  onPage: (page: number) => void;
  /** Controls between the range and the page buttons (the page size, say). */
  children?: ReactNode;
}

export function ListPager({ strings, dir, range, page, pageCount, onPage, children }: ListPagerProps) {
  return (
    <div className="table-pagination">
      <span>{range}</span>
      {children}
      <Pagination
        currentPage={page}
        totalPages={pageCount}
        onPageChange={onPage}
        prevLabel={strings.framePaginationPrev}
        nextLabel={strings.framePaginationNext}
        dir={dir}
      />
    </div>
  );
}

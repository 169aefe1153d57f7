// The pieces of a list card that every list screen draws the same way, around its own
// columns and filters: the search that opens the filter row, the failure of the last load,
// the table in its scrolling frame with the words of an empty page, and the page navigator.
// Props in, markup out, no calls.
import { Search } from 'lucide-react';
import type { ReactNode } from 'react';
import type { DashboardStrings, TextDirection } from '../../i18n';
import { failureText } from '../../shared/failureText';
import { Pagination } from '../Pagination';

export function ListSearchFilter({
  label,
  placeholder,
  value,
  onSearch,
}: {
  label: string;
  placeholder: string;
  value: string;
  onSearch: (text: string) => void;
}) {
  return (
    <label className="list-filter list-filter--search">
      <span className="list-filter-label">{label}</span>
      <span className="list-search">
        <Search size={16} aria-hidden="true" />
        <input type="search" value={value} placeholder={placeholder} onChange={(e) => onSearch(e.target.value)} />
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

interface ListTableProps {
  /** The table's own class beside list-table. */
  className?: string;
  label: string;
  /** The words under the table, or null while the page has rows (or failed to load). */
  empty: string | null;
  /** The head and body of the table. */
  children: ReactNode;
}

export function ListTable({ className, label, empty, children }: ListTableProps) {
  return (
    <div className="list-table-wrap">
      <table className={className === undefined ? 'list-table' : `list-table ${className}`} aria-label={label}>
        {children}
      </table>
      {empty !== null ? <p className="list-empty">{empty}</p> : null}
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

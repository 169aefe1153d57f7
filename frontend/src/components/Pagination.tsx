// The page navigator of a table: previous, the page items, next. It only reports the wanted
// page; the screen fetches it and passes the new current page back.
import type { TextDirection } from '../i18n/languages';
import { clampPage, paginationItems, paginationPageCount } from './paginationItems';
import './components.css';

export interface PaginationProps {
  currentPage: number;
  totalPages: number;
  onPageChange: (page: number) => void;
  prevLabel: string;
  nextLabel: string;
  dir: TextDirection;
  firstBlockSize?: number | undefined;
}

/** The page count of a list: 25 rows a page unless told otherwise. */
export function pageCountOf(totalCount: number, pageSize = 25): number {
  return Math.max(1, Math.ceil(totalCount / pageSize));
}

export function Pagination({
  currentPage,
  totalPages,
  onPageChange,
  prevLabel,
  nextLabel,
  dir,
  firstBlockSize = 5,
}: PaginationProps) {
  const count = paginationPageCount(totalPages);
  const current = clampPage(currentPage, count);
  const items = paginationItems(current, count, firstBlockSize);
  return (
    <div className="table-pagination-actions" dir={dir}>
      <button
        type="button"
        className="secondary-btn table-pagination-nav"
        disabled={current <= 1}
        onClick={() => onPageChange(current - 1)}
      >
        {prevLabel}
      </button>
      {items.map((item, index) =>
        item.kind === 'ellipsis' ? (
          <span key={`e${index}`} className="table-pagination-ellipsis" aria-hidden="true">
            …
          </span>
        ) : (
          <button
            key={`p${item.page}`}
            type="button"
            className={`${item.page === current ? 'primary-btn' : 'secondary-btn'} table-pagination-num`}
            aria-current={item.page === current ? 'page' : undefined}
            onClick={() => onPageChange(item.page)}
          >
            {item.page}
          </button>
        ),
      )}
      <button
        type="button"
        className="secondary-btn table-pagination-nav"
        disabled={current >= count}
        onClick={() => onPageChange(current + 1)}
      >
        {nextLabel}
      </button>
    </div>
  );
}

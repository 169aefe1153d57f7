// The page items of the table navigator: the first block of pages, the current page and the
// last page, with ellipses where pages are left out.

export type PaginationItem = { kind: 'page'; page: number } | { kind: 'ellipsis' };

const page = (n: number): PaginationItem => ({ kind: 'page', page: n });
const ellipsis: PaginationItem = { kind: 'ellipsis' };

/** The page count that a navigator shows: at least 1. */
export function paginationPageCount(totalPages: number): number {
  const n = Math.floor(totalPages);
  return Number.isFinite(n) && n > 1 ? n : 1;
}

/** The current page clamped into 1..count. */
export function clampPage(current: number, count: number): number {
  const c = Math.floor(current);
  if (!Number.isFinite(c) || c < 1) return 1;
  return c > count ? count : c;
}

export function paginationItems(current: number, totalPages: number, blockSize = 5): PaginationItem[] {
  const n = paginationPageCount(totalPages);
  const c = clampPage(current, n);
  const b = Math.max(1, Math.floor(blockSize));
  const items: PaginationItem[] = [];
  for (let i = 1; i <= Math.min(b, n); i += 1) items.push(page(i));
  if (n <= b) return items;
  if (c <= b || c === n) {
    items.push(ellipsis, page(n));
  } else if (c === n - 1) {
    items.push(ellipsis, page(n - 1), page(n));
  } else {
    items.push(ellipsis, page(c), ellipsis, page(n));
  }
  return items;
}

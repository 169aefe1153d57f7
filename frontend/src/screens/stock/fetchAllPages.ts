// A whole filtered list, page after page, for the spreadsheet export of a stock screen.
import type { ListPage } from '../../commands/records';

/** Rows asked for on each page of a stock export (the back end sends at most 100). */
export const STOCK_EXPORT_PAGE_SIZE = 200;

export type StockPageLoader<T, F> = (filters: F, page: number, pageSize: number) => Promise<ListPage<T>>;

/**
 * Every row that matches the filters, from page 1 on, until the rows reach the reply's total
 * or a page brings none. A failing page fails the whole fetch: nothing partial is returned.
 */
export async function fetchAllPages<T, F>(load: StockPageLoader<T, F>, filters: F): Promise<T[]> {
  const gathered: T[] = [];
  for (let page = 1; ; page += 1) {
    const reply = await load(filters, page, STOCK_EXPORT_PAGE_SIZE);
    const items = Array.isArray(reply.items) ? reply.items : [];
    if (items.length === 0) break;
    gathered.push(...items);
    if (gathered.length >= reply.totalCount) break;
  }
  return gathered;
}

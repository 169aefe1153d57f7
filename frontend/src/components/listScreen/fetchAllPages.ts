// A whole filtered list, page after page, for the spreadsheet export of a list screen.
import type { PageLoader } from './useListPage';

/**
 * Every row that matches the filters, from page 1 on, `pageSize` rows asked for at a time,
 * until the rows reach the reply's total or a page brings none. A failing page fails the
 * whole fetch: nothing partial is returned.
 */
export async function fetchAllPages<T, F>(load: PageLoader<T, F>, filters: F, pageSize: number): Promise<T[]> {
  const gathered: T[] = [];
  for (let page = 1; ; page += 1) {
    const reply = await load(filters, page, pageSize);
    const items = Array.isArray(reply.items) ? reply.items : [];
    if (items.length === 0) break;
    gathered.push(...items);
    if (gathered.length >= reply.totalCount) break;
  }
  return gathered;
}

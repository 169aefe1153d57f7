import { describe, expect, it } from 'vitest';
import { fetchAllPages } from './fetchAllPages';
import { LIST_EXPORT_PAGE_SIZE } from './useListScreen';

describe('a whole list, page after page', () => {
  it.each<[string, number[], number, number]>([
    ['until the total is reached', [200, 200, 10], 410, 410],
    ['until a page brings nothing', [200, 0], 900, 200],
    ['from one short page', [3], 3, 3],
  ])('gathers a whole list %s', async (_, sizes, totalCount, gathered) => {
    const asked: number[] = [];
    const rows = await fetchAllPages(
      async (_filters: null, page, pageSize) => {
        asked.push(page);
        expect(pageSize).toBe(200);
        return { items: Array.from({ length: sizes[page - 1] ?? 0 }, (_x, i) => page * 1000 + i), totalCount };
      },
      null,
      LIST_EXPORT_PAGE_SIZE,
    );
    expect(rows).toHaveLength(gathered);
    expect(asked).toEqual(sizes.map((_size, i) => i + 1));
  });

  it('hands every page the same filters and fails whole when a page fails', async () => {
    const seen: string[] = [];
    const load = async (filters: { search: string }, page: number) => {
      seen.push(filters.search);
      if (page === 2) throw new Error('database is locked');
      return { items: [page], totalCount: 5 };
    };
    await expect(fetchAllPages(load, { search: 'usb' }, 1)).rejects.toThrow('database is locked');
    expect(seen).toEqual(['usb', 'usb']);
  });
});

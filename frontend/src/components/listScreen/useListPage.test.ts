import { act, renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { ListPage } from '../../commands/records';
import { type ListPageOptions, useListPage } from './useListPage';

interface Filters {
  search: string;
}

/** A back end whose replies the test hands out one by one. */
function pagedBackEnd() {
  const asked: { filters: Filters; page: number; pageSize: number; settle: (reply: ListPage<number> | Error) => void }[] = [];
  const load = (filters: Filters, page: number, pageSize: number) =>
    new Promise<ListPage<number>>((resolve, reject) => {
      asked.push({ filters, page, pageSize, settle: (reply) => (reply instanceof Error ? reject(reply) : resolve(reply)) });
    });
  /** Rows page * 100 + 1, 2, ... of a list of `total` rows. */
  const pageOf = (page: number, pageSize: number, total: number): ListPage<number> => ({
    items: Array.from({ length: Math.max(0, Math.min(pageSize, total - (page - 1) * pageSize)) }, (_, i) => page * 100 + i + 1),
    totalCount: total,
  });
  const answer = async (index: number, reply: ListPage<number> | Error) => {
    await act(async () => asked[index]?.settle(reply));
  };
  const asks = () => asked.map(({ filters, page, pageSize }) => [filters.search, page, pageSize]);
  return { load, asked, pageOf, answer, asks };
}

function mount(backEnd: ReturnType<typeof pagedBackEnd>, options: Partial<ListPageOptions<number, Filters>> = {}) {
  return renderHook((props: Partial<ListPageOptions<number, Filters>>) =>
    useListPage({ load: backEnd.load, filters: { search: '' }, pageSize: 10, ...options, ...props }),
  );
}

describe('useListPage', () => {
  it('loads the first page and reports its rows, total and page count', async () => {
    const backEnd = pagedBackEnd();
    const { result } = mount(backEnd);
    expect(result.current).toMatchObject({ loading: true, page: 1, items: [], totalCount: 0 });
    await backEnd.answer(0, backEnd.pageOf(1, 10, 23));
    expect(result.current).toMatchObject({ loading: false, error: null, page: 1, pageSize: 10, totalCount: 23, pageCount: 3 });
    expect(result.current.items).toEqual([101, 102, 103, 104, 105, 106, 107, 108, 109, 110]);
    expect(backEnd.asks()).toEqual([['', 1, 10]]);
  });

  it('goes back to page 1 when the filters change, without asking the old page with the new filters', async () => {
    const backEnd = pagedBackEnd();
    const { result, rerender } = mount(backEnd);
    await backEnd.answer(0, backEnd.pageOf(1, 10, 50));
    act(() => result.current.setPage(4));
    await backEnd.answer(1, backEnd.pageOf(4, 10, 50));
    expect(result.current.page).toBe(4);

    rerender({ filters: { search: 'samsung' } });
    expect(result.current.page).toBe(1);
    // The same filters in a new object ask nothing more.
    rerender({ filters: { search: 'samsung' } });
    await backEnd.answer(2, backEnd.pageOf(1, 10, 12));
    expect(backEnd.asks()).toEqual([
      ['', 1, 10],
      ['', 4, 10],
      ['samsung', 1, 10],
    ]);
    expect(result.current).toMatchObject({ page: 1, totalCount: 12, pageCount: 2 });
  });

  it('tells the filters its rows answer: none before the first reply, the old ones until the new reply', async () => {
    const backEnd = pagedBackEnd();
    const { result, rerender } = mount(backEnd);
    expect(result.current.shownFilters).toBeNull();
    await backEnd.answer(0, backEnd.pageOf(1, 10, 3));
    expect(result.current.shownFilters).toEqual({ search: '' });
    rerender({ filters: { search: 'nokia' } });
    expect([result.current.shownFilters, result.current.items]).toEqual([{ search: '' }, [101, 102, 103]]);
    await backEnd.answer(1, backEnd.pageOf(1, 10, 0));
    expect([result.current.shownFilters, result.current.items]).toEqual([{ search: 'nokia' }, []]);
    // A failed page answers its filters too: the failure, not the loading words, is shown.
    rerender({ filters: { search: 'x' } });
    await backEnd.answer(2, new Error('database is locked'));
    expect(result.current.shownFilters).toEqual({ search: 'x' });
  });

  it('drops a reply that comes after its page was left', async () => {
    const backEnd = pagedBackEnd();
    const { result } = mount(backEnd);
    act(() => result.current.setPage(2));
    await backEnd.answer(1, backEnd.pageOf(2, 10, 40));
    await backEnd.answer(0, backEnd.pageOf(1, 10, 40));
    expect(result.current.page).toBe(2);
    expect(result.current.items[0]).toBe(201);
  });

  it('keeps the failure, shows no rows, and loads again at reload', async () => {
    const backEnd = pagedBackEnd();
    const { result } = mount(backEnd);
    await backEnd.answer(0, backEnd.pageOf(1, 10, 5));
    const locked = new Error('database is locked');
    act(() => result.current.reload());
    await backEnd.answer(1, locked);
    expect(result.current).toMatchObject({ loading: false, error: locked, items: [], totalCount: 0 });

    act(() => result.current.reload());
    expect(result.current.loading).toBe(true);
    await backEnd.answer(2, backEnd.pageOf(1, 10, 5));
    expect(result.current).toMatchObject({ loading: false, error: null, totalCount: 5 });
  });

  it('moves to the last page when a reload finds the list shorter', async () => {
    const backEnd = pagedBackEnd();
    const { result, rerender } = mount(backEnd, { version: 1 });
    await backEnd.answer(0, backEnd.pageOf(1, 10, 45));
    act(() => result.current.setPage(5));
    await backEnd.answer(1, backEnd.pageOf(5, 10, 45));
    rerender({ version: 2 });
    await backEnd.answer(2, { items: [], totalCount: 18 });
    expect(result.current.page).toBe(2);
    await backEnd.answer(3, backEnd.pageOf(2, 10, 18));
    expect(backEnd.asks().map(([, page]) => page)).toEqual([1, 5, 5, 2]);
    expect(result.current).toMatchObject({ page: 2, totalCount: 18, pageCount: 2, loading: false });
    expect(result.current.items).toHaveLength(8);
  });

  it('asks nothing while disabled and loads once enabled; a new page size starts from page 1', async () => {
    const backEnd = pagedBackEnd();
    const { result, rerender } = mount(backEnd, { enabled: false });
    expect(backEnd.asked).toHaveLength(0);
    rerender({ enabled: true });
    await backEnd.answer(0, backEnd.pageOf(1, 10, 90));
    act(() => result.current.setPage(3));
    await backEnd.answer(1, backEnd.pageOf(3, 10, 90));
    act(() => result.current.setPageSize(50));
    await backEnd.answer(2, backEnd.pageOf(1, 50, 90));
    expect(backEnd.asks()).toEqual([
      ['', 1, 10],
      ['', 3, 10],
      ['', 1, 50],
    ]);
    expect(result.current).toMatchObject({ page: 1, pageSize: 50, pageCount: 2 });
  });
});

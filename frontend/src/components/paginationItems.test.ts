// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { paginationItems } from './paginationItems';
import { pageCountOf } from './Pagination';

const text = (current: number, count: number, block?: number) =>
  paginationItems(current, count, block)
    .map((item) => (item.kind === 'page' ? String(item.page) : '…'))
    .join(' ');

describe('paginationItems', () => {
  it.each([
    [1, 5, '1 2 3 4 5'],
    [3, 7, '1 2 3 4 5 … 7'],
    [5, 7, '1 2 3 4 5 … 7'],
    [6, 7, '1 2 3 4 5 … 6 7'],
    [7, 7, '1 2 3 4 5 … 7'],
    [6, 20, '1 2 3 4 5 … 6 … 20'],
    [9, 20, '1 2 3 4 5 … 9 … 20'],
    [19, 20, '1 2 3 4 5 … 19 20'],
    [20, 20, '1 2 3 4 5 … 20'],
    [1, 0, '1'],
    [4, -3, '1'],
    [99, 8, '1 2 3 4 5 … 8'],
    [0, 8, '1 2 3 4 5 … 8'],
    [7.9, 20.6, '1 2 3 4 5 … 7 … 20'],
    [1, 6, '1 2 3 4 5 … 6'],
  ])('page %s of %s gives %s', (current, count, expected) => {
    expect(text(current, count)).toBe(expected);
  });

  it('takes another first block size', () => {
    expect(text(5, 10, 3)).toBe('1 2 3 … 5 … 10');
    expect(text(2, 3, 3)).toBe('1 2 3');
  });
});

describe('pageCountOf', () => {
  it.each([
    [0, 1],
    [1, 1],
    [25, 1],
    [26, 2],
    [251, 11],
  ])('%s rows make %s pages', (rows, pages) => {
    expect(pageCountOf(rows)).toBe(pages);
  });
});

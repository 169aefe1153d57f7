// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { listEmpty } from './ListParts';

const searched = (filters: { search: string }) => filters.search !== '';

describe('why a list shows no row', () => {
  it.each([
    ['loading before the first reply, whatever is typed', [], null, null, 'loading'],
    ['the shop has none, without a filter', [], { search: '' }, null, 'noRecords'],
    ['the filters find none', [], { search: 'nokia' }, null, 'noMatch'],
    ['no words while rows are shown', [1], { search: 'nokia' }, null, null],
    ['no words after a failure, which says why', [], { search: '' }, new Error('locked'), null],
  ] as const)('%s', (_, items, shownFilters, error, expected) => {
    expect(listEmpty({ items, shownFilters, error }, searched)).toBe(expected);
  });
});

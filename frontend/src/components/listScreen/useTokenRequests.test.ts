import { renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { useTokenRequests } from './useTokenRequests';

describe('the header counters as requests', () => {
  it('takes the value found at mount as none, each increase as one, and a drop or a repeat as none', () => {
    const heard: string[] = [];
    const { rerender } = renderHook(({ token, name }) => useTokenRequests(token, () => heard.push(`${name}@${token}`)), {
      initialProps: { token: 3, name: 'first' },
    });
    rerender({ token: 3, name: 'first' });
    rerender({ token: 4, name: 'second' });
    rerender({ token: 4, name: 'third' });
    rerender({ token: 2, name: 'fourth' });
    rerender({ token: 4, name: 'fifth' });
    rerender({ token: 6, name: 'sixth' });
    // The callback of the render that raised the counter is the one run.
    expect(heard).toEqual(['second@4', 'sixth@6']);
  });
});

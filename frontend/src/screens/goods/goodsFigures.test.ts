import { describe, expect, it } from 'vitest';
import { signedPercent } from './goodsFigures';

describe('a goods trend in percent', () => {
  it.each([
    [25, '+25,0'],
    [66.6667, '+66,7'],
    [-3.04, '\u22123,0'],
    [-0.04, '0,0'],
    [0.05, '+0,1'],
    [0, '0,0'],
    [1234.56, '+1\u202f234,6'],
    [Number.NaN, '0,0'],
  ])('%d is written %s', (pct, text) => {
    expect(signedPercent(pct)).toBe(text);
  });
});

import { describe, expect, it } from 'vitest';
import {
  formatCompact,
  formatDzd,
  formatInteger,
  formatNonNegativeInteger,
  formatOneDecimal,
  signedPercent,
  frenchDecimalFormat,
  todayText,
} from './numberFormat';

// Written with "_" for the narrow no-break space (U+202F) that separates the groups.
const nb = (text: string) => text.replaceAll('_', '\u202f');

describe('formatInteger', () => {
  it.each([
    [1234567.4, '1_234_567'],
    [1000, '1_000'],
    [999, '999'],
    [0, '0'],
    [2.5, '3'],
    [-2.5, '-2'],
    [-2.6, '-3'],
    [-0.4, '0'],
    [-1234567, '-1_234_567'],
    [Number.NaN, '0'],
    [Number.POSITIVE_INFINITY, '0'],
  ])('%d gives %s', (x, text) => {
    expect(formatInteger(x)).toBe(nb(text));
  });
});

describe('formatNonNegativeInteger and formatDzd', () => {
  it.each([
    [1500.5, '1_501', 'DZD 1_501'],
    [-250, '0', 'DZD 0'],
    [0.5, '1', 'DZD 1'],
    [0.4, '0', 'DZD 0'],
    [1234567, '1_234_567', 'DZD 1_234_567'],
    [Number.NaN, '0', 'DZD 0'],
  ])('%d gives %s and %s', (x, plain, amount) => {
    expect(formatNonNegativeInteger(x)).toBe(nb(plain));
    expect(formatDzd(x)).toBe(nb(amount));
  });

  it('separates the groups with narrow no-break spaces and the sign with a plain space', () => {
    expect([...formatDzd(1234567)].map((c) => c.codePointAt(0))).toEqual([
      0x44, 0x5a, 0x44, 0x20, 0x31, 0x202f, 0x32, 0x33, 0x34, 0x202f, 0x35, 0x36, 0x37,
    ]);
  });
});

describe('formatOneDecimal', () => {
  it.each([
    [3, '3'],
    [3.04, '3'],
    [2.25, '2,3'],
    [-2.25, '-2,3'],
    [12.5, '12,5'],
    [1234.56, '1_234,6'],
    [-0.04, '0'],
    [-0.06, '-0,1'],
    [0.96, '1'],
  ])('%d gives %s', (x, text) => {
    expect(formatOneDecimal(x)).toBe(nb(text));
  });
});

describe('signedPercent', () => {
  it.each([
    [25, '+25,0'],
    [66.6667, '+66,7'],
    [12.46, '+12,5'],
    [-3.04, '\u22123,0'],
    [-0.04, '0,0'],
    [0.04, '0,0'],
    [0.05, '+0,1'],
    [0, '0,0'],
    [250, '+250,0'],
    [1234.56, '+1\u202f234,6'],
    [Number.NaN, '0,0'],
  ])('writes the trend %d as %s', (pct, text) => {
    expect(signedPercent(pct)).toBe(text);
  });
});

describe('formatCompact', () => {
  it.each([
    [999, '999'],
    [1049, '1k'],
    [1050, '1,1k'],
    [1500, '1,5k'],
    [999_960, '1_000k'],
    [1_000_000, '1M'],
    [2_340_000, '2,3M'],
    [-5000, '-5_000'],
    [0, '0'],
  ])('%d gives %s', (x, text) => {
    expect(formatCompact(x)).toBe(nb(text));
  });
});

describe('frenchDecimalFormat', () => {
  it.each([
    [2, 1.005, '1,01'],
    [1, -2.35, '-2,4'],
    [2, 1.25, '1,25'],
    [2, 1.2, '1,2'],
    [0, 7.5, '8'],
    [3, 1234.5678, '1_234,568'],
  ])('with at most %d digits writes %d as %s', (digits, x, text) => {
    expect(frenchDecimalFormat(digits).format(x)).toBe(nb(text));
  });
});

describe('Latin digits in every interface language', () => {
  it('writes the same digits while the document is Arabic', () => {
    document.documentElement.lang = 'ar';
    expect(formatDzd(1234567)).toMatch(/^DZD [0-9\u202f]+$/);
    expect(formatCompact(2_340_000)).toBe('2,3M');
  });
});

describe('todayText', () => {
  it.each([
    [new Date(2024, 0, 5, 23, 59), '2024-01-05'],
    [new Date(2025, 11, 31, 0, 0), '2025-12-31'],
    [new Date(999, 8, 9), '0999-09-09'],
  ])('%s gives %s', (date, text) => {
    expect(todayText(date)).toBe(text);
  });
});

// @vitest-environment node
import { describe, expect, it } from 'vitest';
import {
  dayLabel,
  drawsCashFlow,
  drawsExpenseMix,
  drawsNet,
  expenseBreakdown,
  labelsByDate,
  percentText,
  shortAmount,
} from './chartFigures';
import type { BreakdownSlice } from './homeFigures';

describe('the axes of the home charts', () => {
  it.each([
    [950, '950'],
    [1_000, '1k'],
    [2_500, '2,5k'],
    [999_999, '1\u202f000k'],
    [1_000_000, '1M'],
    [1_250_000, '1,3M'],
    [12_345, '12,3k'],
    [-15_000, '\u221215k'],
    [-950, '\u2212950'],
    [-0.2, '0'],
  ])('writes %d as %j on the y axis', (amount, label) => {
    expect(shortAmount(amount)).toBe(label);
  });

  // 2024-03-04 was a Monday.
  it.each([
    ['fr', false, 'lun.'],
    ['en', false, 'Mon'],
    ['es', false, 'lun'],
    ['fr', true, '04/03'],
    ['en', true, '03/04'],
    ['es', true, '04/03'],
  ] as const)('names 2024-03-04 in %s (dates: %s) %j', (lang, byDate, label) => {
    expect(dayLabel('2024-03-04', lang, byDate)).toBe(label);
  });

  it('writes the Arabic day and month without the direction marks that would move the slash', () => {
    expect(dayLabel('2024-03-04', 'ar', true)).toMatch(/^(04|٠٤)\/(03|٠٣)$/);
  });

  it('names the Arabic days in Arabic, and shows a text that is no date as it is', () => {
    expect(dayLabel('2024-03-04', 'ar', false)).toBe(new Intl.DateTimeFormat('ar', { weekday: 'short' }).format(new Date(2024, 2, 4)));
    expect(dayLabel('2024-03-04', 'ar', false)).toMatch(/[\u0600-\u06ff]/);
    expect(dayLabel('hier', 'fr', true)).toBe('hier');
  });

  it.each([
    [false, 30, false],
    [true, 7, false],
    [true, 8, true],
  ])('with the filter %s and %d points names dates: %s', (active, count, byDate) => {
    expect(labelsByDate(active, count)).toBe(byDate);
  });
});

const point = (net: number, income = 0, expenses = 0) => ({ ymd: '2024-03-04', income, expenses, net });

describe('what a chart has to draw', () => {
  it.each([
    ['all zero', [point(0), point(0)], false, false],
    ['income without net', [point(0, 500, 500)], false, true],
    ['a negative net only', [point(-300, 0, 300)], true, true],
    ['a refund as negative income', [point(-50, -50, 0)], true, false],
  ])('%s: net %s, income against expenses %s', (_, series, net, cashFlow) => {
    expect([drawsNet(series), drawsCashFlow(series)]).toEqual([net, cashFlow]);
  });

  it.each([
    [{ payroll: 0, cogs: 0, other: 0 }, false],
    [{ payroll: 0, cogs: 0, other: 1 }, true],
    [{ payroll: 10, cogs: 0, other: 0 }, true],
  ])('the expense mix %j draws: %s', (values, draws) => {
    expect(drawsExpenseMix([{ ymd: '2024-03-04', ...values }])).toBe(draws);
  });
});

const slices = (cogs: number, payroll: number, other: number): BreakdownSlice[] => [
  { name: 'cogs', value: cogs, fill: 'var(--home-slice-cogs)' },
  { name: 'payroll', value: payroll, fill: 'var(--home-slice-payroll)' },
  { name: 'other', value: other, fill: 'var(--home-slice-other)' },
];

describe('the expense breakdown', () => {
  it('splits the bar by share and rounds each card to a whole percent', () => {
    const breakdown = expenseBreakdown(slices(1000, 2000, 0));
    expect(breakdown.total).toBe(3000);
    expect(breakdown.shares.map((s) => s.percent)).toEqual([33, 67, 0]);
    expect(breakdown.segments.map((s) => [s.slice.name, Math.round(s.width * 100) / 100])).toEqual([
      ['cogs', 33.33],
      ['payroll', 66.67],
    ]);
  });

  it('keeps the three cards at 0% and draws no bar when every slice is 0', () => {
    const breakdown = expenseBreakdown(slices(0, 0, 0));
    expect([breakdown.total, breakdown.segments, breakdown.shares.map((s) => percentText(s.percent))]).toEqual([
      0,
      [],
      ['0%', '0%', '0%'],
    ]);
  });
});

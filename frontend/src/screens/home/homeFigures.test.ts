// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { DashboardRollupsDto, HomePeriodCashStatsDto } from '../../commands/records';
import { dashboardStrings } from '../../i18n';
import {
  chartTitles,
  expenseBreakdownSlices,
  homePeriod,
  kpiTiles,
  lastSevenDays,
  periodKind,
  repairStatCards,
  weeklyExpenseMix,
  weeklySeries,
} from './homeFigures';

const fr = dashboardStrings.fr;
const noLists = { payments: [], sales: [], manualCash: [] };

describe('home period', () => {
  it.each([
    ['', '', null],
    ['2024-03-05', '', { from: '2024-03-05', to: '2024-03-05' }],
    ['', ' 2024-03-05 ', { from: '2024-03-05', to: '2024-03-05' }],
    ['2024-03-05', '2024-03-01', { from: '2024-03-01', to: '2024-03-05' }],
  ])('from %j and to %j give %j', (from, to, expected) => {
    expect(homePeriod(from, to)).toEqual(expected);
  });

  it.each([
    ['2024-03-05', '2024-03-05', 'daily'],
    ['2024-03-01', '2024-03-07', 'weekly'],
    ['2024-03-01', '2024-03-31', 'monthly'],
    ['2024-02-01', '2024-02-29', 'monthly'],
    ['2024-02-01', '2024-02-28', 'custom'],
    ['2024-03-02', '2024-03-31', 'custom'],
    ['2024-03-01', '2024-03-05', 'custom'],
    ['2024-03-25', '2024-03-31', 'weekly'],
    // Across the change to summer time the days still count as calendar days.
    ['2024-10-24', '2024-10-30', 'weekly'],
  ] as const)('%s to %s is %s', (from, to, kind) => {
    expect(periodKind({ from, to })).toBe(kind);
  });
});

describe('labels of a period kind', () => {
  it.each([
    [null, 'Net du jour', 'Benefice reel (7 j.)', 'Mix des depenses (7 j.)'],
    [['2024-03-05', ''], 'Net du jour', 'Net journalier', 'Mix des depenses (jour)'],
    [['2024-03-01', '2024-03-07'], 'Net hebdomadaire', 'Benefice reel (7 j.)', 'Mix des depenses (semaine)'],
    [['2024-03-01', '2024-03-31'], 'Net mensuel', 'Benefice reel (mois)', 'Mix des depenses (mois)'],
    [['2024-03-05', '2024-03-01'], 'Net de la periode', 'Benefice reel (periode)', 'Mix des depenses (periode)'],
  ] as const)('period %j', (dates, netLabel, netChart, mixChart) => {
    const period = dates === null ? null : homePeriod(dates[0], dates[1]);
    const tiles = kpiTiles(fr, null, period, null);
    expect(tiles[0]?.label).toBe(netLabel);
    const titles = chartTitles(fr, period === null ? null : periodKind(period));
    expect([titles.net, titles.expenseMix]).toEqual([netChart, mixChart]);
  });
});

function rollups(fields: Partial<DashboardRollupsDto>): Partial<DashboardRollupsDto> {
  return fields;
}

describe('KPI tiles', () => {
  it.each([
    [250, 200, '+25% revenus vs veille'],
    [250, 0, 'Premier encaissement du jour'],
    [0, 0, 'Aucun encaissement aujourd’hui'],
    [0, 250, '−100% revenus vs veille'],
    [400, 300, '+33,3% revenus vs veille'],
    [300, 200, '+50% revenus vs veille'],
    [200, 200, 'Revenus comme veille'],
  ])('income %d against %d reads %j', (today, yesterday, trend) => {
    const tiles = kpiTiles(fr, rollups({ todayIncomeDzd: today, yesterdayIncomeDzd: yesterday }), null, null);
    expect(tiles[2]?.trend).toBe(trend);
  });

  it('writes a negative net as zero while its trend uses the true value', () => {
    const tiles = kpiTiles(fr, rollups({ todayNetDzd: -500, yesterdayNetDzd: 1000 }), null, null);
    expect(tiles[0]?.value).toBe('DZD 0');
    expect(tiles[0]?.trend).toBe('−150% net vs veille');
  });

  it('computes the net from income and expenses when the roll-ups have none', () => {
    const tiles = kpiTiles(fr, rollups({ todayIncomeDzd: 5000, todayExpensesDzd: 1500 }), null, null);
    expect(tiles[0]?.value).toBe('DZD 3\u202f500');
  });

  it('takes a set period from its statistics, and zeros while they are not loaded', () => {
    const period = homePeriod('2024-03-01', '2024-03-31');
    const stats: Partial<HomePeriodCashStatsDto> = { incomeDzd: 12000, priorIncomeDzd: 10000, netDzd: 2000 };
    const loaded = kpiTiles(fr, rollups({ todayIncomeDzd: 99 }), period, stats);
    expect(loaded.map((t) => t.value).slice(0, 3)).toEqual(['DZD 2\u202f000', 'DZD 0', 'DZD 12\u202f000']);
    expect(loaded[2]?.trend).toBe('+20% revenus vs mois precedent');
    const pending = kpiTiles(fr, rollups({ todayIncomeDzd: 99 }), period, null);
    expect(pending.map((t) => [t.label, t.value]).slice(0, 3)).toEqual([
      ['Net mensuel', 'DZD 0'],
      ['Depenses du mois', 'DZD 0'],
      ['Revenus du mois', 'DZD 0'],
    ]);
  });

  it('takes total receivables from the shop-wide total, else from the repairs', () => {
    expect(kpiTiles(fr, rollups({ totalReceivablesDzd: 900, receivablesDzd: 100 }), null, null)[3]?.value).toBe('DZD 900');
    expect(kpiTiles(fr, rollups({ receivablesDzd: 100 }), null, null)[3]?.value).toBe('DZD 100');
  });
});

describe('seven-day series', () => {
  const now = new Date(2024, 2, 10, 15, 0);

  it('holds seven dates with zeros before the first load', () => {
    const series = weeklySeries(null, null, null, noLists, now);
    expect(series.map((p) => p.ymd)).toEqual(lastSevenDays(now));
    expect(series[0]?.ymd).toBe('2024-03-04');
    expect(series.every((p) => p.income === 0 && p.expenses === 0 && p.net === 0)).toBe(true);
  });

  it('falls back on the held lists when the roll-up series are not seven long', () => {
    const lists = {
      payments: [{ amount: 1000, date: '2024-03-10 09:00' }],
      sales: [
        { total: 500, date: '2024-03-10', isCredit: false },
        { total: 700, date: '2024-03-10', isCredit: true },
      ],
      manualCash: [
        { type: ' دخول ', amount: 200, date: '2024-03-10' },
        { type: 'خروج', amount: 300, date: '2024-03-10' },
        { type: 'خروج', amount: 50, date: '2024-03-09' },
      ],
    };
    const series = weeklySeries(rollups({ weekDailyIncomeDzd: [1, 2] }), null, null, lists, now);
    expect(series[6]).toEqual({ ymd: '2024-03-10', income: 1700, expenses: 300, net: 1400 });
    expect(series[5]).toEqual({ ymd: '2024-03-09', income: 0, expenses: 50, net: -50 });
  });

  it('breaks the expenses down from the seven-day series, or all as other without them', () => {
    const week = [1, 1, 1, 1, 1, 1, 1];
    const withSeries = rollups({
      weekDailyExpensesDzd: week,
      weekDailyCogsDzd: week.map(() => 10),
      weekDailyPayrollOutDzd: week.map(() => 20),
      weekDailyOtherOutDzd: [5, 5],
    });
    const series = weeklySeries(withSeries, null, null, noLists, now);
    expect(expenseBreakdownSlices(fr, withSeries, null, null, series).map((s) => s.value)).toEqual([70, 140, 0]);
    const bare = rollups({ weekDailyExpensesDzd: [] });
    const lists = { ...noLists, manualCash: [{ type: 'خروج', amount: 300, date: '2024-03-10' }] };
    const fallback = weeklySeries(bare, null, null, lists, now);
    expect(expenseBreakdownSlices(fr, bare, null, null, fallback).map((s) => [s.name, s.value])).toEqual([
      ['Cout pieces/marchandises', 0],
      ['Paie employes', 0],
      ['Autres depenses', 300],
    ]);
  });
});

describe('series of the charts', () => {
  const now = new Date(2024, 2, 10, 15, 0);
  const week = (first: number) => Array.from({ length: 7 }, (_, i) => first + i);

  it('lays the roll-ups\' seven days out oldest first, today last', () => {
    const held = rollups({
      weekDailyIncomeDzd: week(100),
      weekDailyExpensesDzd: week(10),
      weekDailyNetDzd: week(90),
      weekDailyPayrollOutDzd: week(1),
      weekDailyCogsDzd: week(2),
      weekDailyOtherOutDzd: week(3),
    });
    const series = weeklySeries(held, null, null, noLists, now);
    expect(series[0]).toEqual({ ymd: '2024-03-04', income: 100, expenses: 10, net: 90 });
    expect(series[6]).toEqual({ ymd: '2024-03-10', income: 106, expenses: 16, net: 96 });
    const mix = weeklyExpenseMix(held, null, null, noLists, now);
    expect([mix[0], mix[6]]).toEqual([
      { ymd: '2024-03-04', payroll: 1, cogs: 2, other: 3 },
      { ymd: '2024-03-10', payroll: 7, cogs: 8, other: 9 },
    ]);
  });

  it('puts the day expenses into "other" when the roll-ups lack one of the three mix series', () => {
    const held = rollups({ weekDailyExpensesDzd: week(10), weekDailyPayrollOutDzd: week(1), weekDailyCogsDzd: [1, 2] });
    const mix = weeklyExpenseMix(held, null, null, noLists, now);
    expect(mix[6]).toEqual({ ymd: '2024-03-10', payroll: 0, cogs: 0, other: 16 });
  });

  const stats: Partial<HomePeriodCashStatsDto> = {
    dailyPoints: [
      { ymd: '2024-02-27', incomeDzd: 500, expensesDzd: 300, netDzd: 200, payrollDzd: 100, cogsDzd: 150, otherDzd: 50 },
      { ymd: '2024-02-28', incomeDzd: 0, expensesDzd: 40, netDzd: -40, payrollDzd: 0, cogsDzd: 0, otherDzd: 40 },
      { ymd: '2024-02-29', incomeDzd: 900, expensesDzd: 0, netDzd: 900, payrollDzd: 0, cogsDzd: 0, otherDzd: 0 },
    ],
  };
  const period = homePeriod('2024-02-29', '2024-02-27');
  const withWeek = rollups({ weekDailyIncomeDzd: week(100), weekDailyExpensesDzd: week(10), weekDailyCogsDzd: week(5) });

  it('takes a period\'s figures day by day in the order of its points', () => {
    expect(weeklySeries(withWeek, period, stats, noLists, now)).toEqual([
      { ymd: '2024-02-27', income: 500, expenses: 300, net: 200 },
      { ymd: '2024-02-28', income: 0, expenses: 40, net: -40 },
      { ymd: '2024-02-29', income: 900, expenses: 0, net: 900 },
    ]);
    expect(weeklyExpenseMix(withWeek, period, stats, noLists, now).map((p) => [p.ymd, p.payroll, p.cogs, p.other])).toEqual([
      ['2024-02-27', 100, 150, 50],
      ['2024-02-28', 0, 0, 40],
      ['2024-02-29', 0, 0, 0],
    ]);
    const series = weeklySeries(withWeek, period, stats, noLists, now);
    expect(expenseBreakdownSlices(fr, withWeek, period, stats, series).map((s) => s.value)).toEqual([150, 100, 90]);
  });

  it.each([
    ['statistics not loaded', null],
    ['a reply without days', { ...stats, dailyPoints: [] }],
    ['a reply whose days are missing', { incomeDzd: 5 }],
  ])('falls back on the seven days with %s', (_, held) => {
    const series = weeklySeries(withWeek, period, held, noLists, now);
    expect(series.map((p) => p.ymd)).toEqual(lastSevenDays(now));
    expect(series[6]?.income).toBe(106);
    expect(expenseBreakdownSlices(fr, withWeek, period, held, series).map((s) => s.value)).toEqual([56, 0, 0]);
  });

  it('ignores the statistics while no period is set', () => {
    expect(weeklySeries(withWeek, null, stats, noLists, now)).toHaveLength(7);
  });
});

describe('repair stat cards', () => {
  const source = rollups({ repairStatTotal: 1234, repairStatWeek: 5, repairProcessing: 0, todayIncomeDzd: 250, yesterdayIncomeDzd: 200 });

  it.each([
    ['page statistics', source, false, null, 4],
    ['roll-ups with default filters', null, true, source, 4],
    ['roll-ups with a filter set', null, false, source, 0],
    ['nothing loaded', null, true, null, 0],
  ] as const)('from %s', (_, pageStats, defaults, held, count) => {
    expect(repairStatCards(fr, pageStats, defaults, held)).toHaveLength(count);
  });

  it('writes the counts and the day income trend', () => {
    expect(repairStatCards(fr, source, true, null)).toEqual([
      { label: 'Total reparations', value: '1\u202f234', trend: '+5 cette semaine' },
      { label: 'En cours', value: '0', trend: 'Aucune reparation en cours' },
      { label: 'Pret a retirer', value: '0', trend: '0 aujourd’hui' },
      { label: 'CA du jour', value: 'DZD 250', trend: '+25% vs veille' },
    ]);
  });
});

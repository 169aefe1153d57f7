// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { DashboardRollupsDto, DebtsAggregate } from '../../commands/records';
import { formatDzd } from '../../format/numberFormat';
import { dashboardStrings } from '../../i18n';
import { debtFigureTexts, receivablesTexts } from './debtFigures';

const fr = dashboardStrings.fr;

const aggregate: DebtsAggregate = {
  matchedCount: 340,
  totalAmount: 1250000,
  receivableAmount: 900000,
  payableAmount: 350000,
  openOrPartialCount: 210,
  upcomingDueWeekCount: 12,
  overdueCount: 4,
  openAddedThisMonth: 9,
  totalTrendPct: -12.34,
  openSparkline: [1, 2, 3, 4, 5, 6, 7, 8],
  totalSparkline: [0, 0, 100, 0, 0, 0, 0, 50],
  upcomingSparkline: [0, 0, 0, 0, 0, 0, 0, 0],
  overdueSparkline: [8, 7, 6, 5, 4, 3, 2, 1],
  sparklineHasRealData: true,
};

describe('the debt figures', () => {
  it('give the six cards from the aggregate, the overdue one a warning', () => {
    const cards = debtFigureTexts(aggregate, fr, formatDzd);
    expect(cards.map(({ key, value, trend, trendPct, warn }) => [key, value, trend, trendPct, warn])).toEqual([
      ['receivable', 'DZD 900\u202f000', '340 dettes enregistrees', null, false],
      ['payable', 'DZD 350\u202f000', '\u00a0', null, false],
      ['open', '210', '9 ajoutees ce mois', null, false],
      ['total', 'DZD 1\u202f250\u202f000', fr.debtsKpiTrend, '\u221212,3', false],
      ['upcoming', '12', '\u00a0', null, false],
      ['overdue', '4', '\u00a0', null, true],
    ]);
    expect(cards.map((card) => card.sparkline)).toEqual([
      null,
      null,
      aggregate.openSparkline,
      aggregate.totalSparkline,
      aggregate.upcomingSparkline,
      aggregate.overdueSparkline,
    ]);
  });

  it.each([
    ['the back end says the lines hold no real data', { sparklineHasRealData: false }],
    ['the lines are empty', { openSparkline: [], totalSparkline: [], upcomingSparkline: [], overdueSparkline: [] }],
    ['a line lacks a week', { openSparkline: [1, 2, 3], totalSparkline: [1, 2, 3], upcomingSparkline: [1], overdueSparkline: [1] }],
  ])('draw no line when %s', (_, change) => {
    expect(debtFigureTexts({ ...aggregate, ...change }, fr, formatDzd).every((card) => card.sparkline === null)).toBe(true);
  });

  it('say when no trend can be given, and hold their places with a dash while none is known', () => {
    expect(debtFigureTexts({ ...aggregate, totalTrendPct: null }, fr, formatDzd)[3]).toMatchObject({ trend: fr.debtsKpiTrendNone, trendPct: null });
    expect(debtFigureTexts(null, fr, formatDzd).map(({ value, trend, warn }) => [value, trend, warn])).toEqual(
      Array.from({ length: 6 }, () => ['—', null, false]),
    );
  });
});

describe('the shop receivables', () => {
  const rollups = {
    receivablesDzd: 40000,
    totalReceivablesDzd: 95000,
    debtsReceivableDzd: 30000,
    facturesReceivableDzd: 20000,
    proformaReceivableDzd: 5000,
  } as unknown as DashboardRollupsDto;

  it('give the total and its four parts from the roll-ups', () => {
    expect(receivablesTexts(rollups, fr, formatDzd)).toEqual({
      total: 'DZD 95\u202f000',
      parts: [
        { key: 'repairs', label: fr.debtsReceivablesRepairs, value: 'DZD 40\u202f000' },
        { key: 'manual', label: fr.debtsReceivablesManual, value: 'DZD 30\u202f000' },
        { key: 'factures', label: fr.debtsReceivablesFactures, value: 'DZD 20\u202f000' },
        { key: 'proformas', label: fr.debtsReceivablesProformas, value: 'DZD 5\u202f000' },
      ],
    });
  });

  it("take the repairs' receivables for the total when the roll-ups have no shop-wide total, and give nothing without roll-ups", () => {
    const { totalReceivablesDzd: _, ...withoutTotal } = rollups as unknown as Record<string, number>;
    expect(receivablesTexts(withoutTotal as unknown as DashboardRollupsDto, fr, formatDzd)?.total).toBe('DZD 40\u202f000');
    expect(receivablesTexts(null, fr, formatDzd)).toBeNull();
  });
});

// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { CustomerHistoryEntry, CustomersStats } from '../../commands/records';
import { formatDzd } from '../../format/numberFormat';
import { dashboardStrings } from '../../i18n';
import {
  customerFigures,
  customerMissingFields,
  customersFilterRecord,
  customerSheetRows,
  customerSummary,
  defaultCustomerFilters,
  hasCustomerFilters,
  historyDetail,
  historyTotal,
  paidBoundText,
} from './customersModel';

const { fr, ar } = dashboardStrings;

const stats: CustomersStats = {
  groupedCustomerTotal: 1250,
  filteredCustomerCount: 320,
  monthlyActiveCount: 41,
  returningCustomerCount: 96,
  loyaltyPercent: 30,
  avgOpsPerCustomer: 1.84,
  totalPaid: 1523400.6,
  totalOperations: 589,
  avgPaymentPerOp: 2586.4,
  last30DaysOperations: 57,
  avgOpsPerWeek30d: 13.3,
  allTimeOperations: 589,
  repairsTotalShop: 2048,
  customersTrendPct: 12.46,
  loyalTrendPct: -3.04,
  cashTrendPct: 0.04,
  momentumTrendPct: -100,
  customersSparkline: [1, 2, 0, 4, 3, 5, 2, 6],
  loyalSparkline: [0, 1, 0, 1, 1, 2, 0, 3],
  cashSparkline: [0, 1500, 0, 0, 2000, 0, 0, 9000],
  momentumSparkline: [1, 2, 0, 5, 3, 6, 2, 7],
  sparklineHasRealData: true,
};

describe('the filter record', () => {
  it('sends every key, the search trimmed and the amount bounds as the back end reads numbers', () => {
    expect(customersFilterRecord(defaultCustomerFilters)).toEqual({
      search: '',
      sortBy: 'operations',
      hiddenIds: [],
      visitWindow: '',
      minimumOps: '',
      minPaid: '',
      maxPaid: '',
    });
    expect(
      customersFilterRecord({
        ...defaultCustomerFilters,
        search: '  0661 ',
        sortBy: 'recent',
        hiddenIds: ['0550 12', 'Sans tel-4'],
        visitWindow: '30',
        minimumOps: '2',
        minPaid: '1 500,5',
        maxPaid: ' 20000 ',
      }),
    ).toEqual({
      search: '0661',
      sortBy: 'recent',
      hiddenIds: ['0550 12', 'Sans tel-4'],
      visitWindow: '30',
      minimumOps: '2',
      minPaid: '1500.5',
      maxPaid: '20000',
    });
  });

  it.each([
    ['', ''],
    ['  ', ''],
    ['2500', '2500'],
    ['2\u202f500', '2500'],
    ['12,75', '12.75'],
    ['-3,5', '-3.5'],
    ['1.5e3', '1.5e3'],
    ['abc', 'abc'],
    ['1,2,3', '1,2,3'],
  ])('reads the amount bound %j as %j', (typed, sent) => {
    expect(paidBoundText(typed)).toBe(sent);
  });

  it.each([
    [{}, false],
    [{ sortBy: 'paid' }, false],
    [{ search: '   ' }, false],
    [{ search: 'ali' }, true],
    [{ hiddenIds: ['x'] }, true],
    [{ visitWindow: '90' }, true],
    [{ minimumOps: '3' }, true],
    [{ minPaid: ' ' }, false],
    [{ maxPaid: '100' }, true],
  ])('judges %j as narrowing the list: %s', (change, narrowed) => {
    expect(hasCustomerFilters({ ...defaultCustomerFilters, ...change })).toBe(narrowed);
  });
});

describe('the figures', () => {
  it('gives the four cards their values, notes, trends and weekly series', () => {
    const cards = customerFigures(stats, fr, formatDzd);
    expect(cards.map(({ key, value, note, trend }) => [key, value, note, trend])).toEqual([
      ['customers', '320', 'sur 1\u202f250 clients', '\u2066+12,5%\u2069 vs les 30 jours precedents'],
      ['loyal', '96', 'Fidelite \u206630%\u2069', '\u2066\u22123,0%\u2069 vs les 30 jours precedents'],
      ['paid', formatDzd(1523400.6), `${formatDzd(2586.4)} par operation`, '\u20660,0%\u2069 vs les 30 jours precedents'],
      ['momentum', '57', '13,3 operations par semaine', '\u2066\u2212100,0%\u2069 vs les 30 jours precedents'],
    ]);
    expect(cards.map((card) => card.series)).toEqual([
      stats.customersSparkline,
      stats.loyalSparkline,
      stats.cashSparkline,
      stats.momentumSparkline,
    ]);
  });

  it('draws no series when the weeks hold too little, and keeps the cards in place while nothing is known', () => {
    expect(customerFigures({ ...stats, sparklineHasRealData: false }, ar, formatDzd).map((card) => card.series)).toEqual([[], [], [], []]);
    const unknown = customerFigures(null, ar, formatDzd);
    expect(unknown.map((card) => [card.label, card.value, card.trend])).toEqual([
      [ar.customersKpiCustomers, '—', '\u00a0'],
      [ar.customersKpiLoyal, '—', '\u00a0'],
      [ar.customersKpiPaid, '—', '\u00a0'],
      [ar.customersKpiMomentum, '—', '\u00a0'],
    ]);
    expect(customerSummary(null, ar)).toEqual([]);
  });

  it('writes the line of totals, and says when the weeks hold too little for the curves', () => {
    const totals = ['Actifs sur 30 jours : 41', 'Operations par client : 1,8', 'Total des operations : 589', "Reparations de l'atelier : 2\u202f048"];
    expect(customerSummary(stats, fr)).toEqual(totals);
    expect(customerSummary({ ...stats, sparklineHasRealData: false }, fr)).toEqual([...totals, fr.customersSparkNone]);
  });
});

describe('the history', () => {
  const entry = (change: Partial<CustomerHistoryEntry>): CustomerHistoryEntry => ({
    kind: 'repair',
    id: 1,
    date: '2026-12-01',
    title: 'Galaxy A15',
    subtitle: 'شاشة مكسورة · قيد الانتظار · 8500',
    amount: 0,
    quantity: 1,
    ...change,
  });

  it.each([
    ['fr', entry({}), 'Écran cassé · En attente · 8500'],
    ['ar', entry({}), 'شاشة مكسورة · قيد الانتظار · 8500'],
    ['fr', entry({ subtitle: 'Vitre · dos · تم الإصلاح · 3000' }), 'Vitre · dos · Réparé · 3000'],
    ['fr', entry({ subtitle: 'sans separateur' }), 'sans separateur'],
    ['fr', entry({ kind: 'sale_good', subtitle: '×2 · قيد الانتظار' }), '×2 · قيد الانتظار'],
  ] as const)('shows a line in %s with its stored words in the interface language', (language, line, shown) => {
    expect(historyDetail(line, language)).toBe(shown);
  });

  it('adds up what the lines received', () => {
    expect(historyTotal([entry({ amount: 1500 }), entry({ id: 2, kind: 'sale_part', amount: 2500.5 })])).toBe(4000.5);
    expect(historyTotal([])).toBe(0);
  });
});

describe('the sheet and the form', () => {
  it('writes one row per customer with the last visit cut to its day', () => {
    const rows = customerSheetRows(
      [{ id: '0661', name: 'Yacine', phone: '0661', operationsCount: 3, totalPaid: 4500.5, lastVisit: '2026-11-30 10:30' }],
      fr,
    );
    expect(rows).toEqual([{ Client: 'Yacine', Telephone: '0661', Operations: 3, Paye: 4500.5, 'Derniere visite': '2026-11-30' }]);
  });

  it('names the blank fields of a draft', () => {
    expect(customerMissingFields({ name: ' ', phone: '' }, fr)).toEqual([fr.customersFieldName, fr.customersFieldPhone]);
    expect(customerMissingFields({ name: 'Ali', phone: '0550' }, fr)).toEqual([]);
  });
});

import { afterEach, describe, expect, it } from 'vitest';
import { formatDzd } from '../../format/numberFormat';
import { dashboardStrings } from '../../i18n';
import { offeredCategories, rememberCategory, removeCategory } from './cashCategories';
import { cashFigures, emptySummary, lastCloseText, methodBreakdown } from './cashFigures';
import { cashMissingFields, newCashDraft } from './cashForm';
import {
  cashbookFilters,
  countedAmount,
  countedStart,
  defaultCashFilters,
  eventKey,
  journalRow,
  paymentText,
  runningBalances,
} from './cashJournal';
import { cashEntry, drawerState } from './cashTesting';

const fr = dashboardStrings.fr;

describe('journal rows', () => {
  it.each([
    ['a repair payment with its client', cashEntry('p7', { source: 'payment', repairId: 42, repairClient: ' Zud ' }), 'Zud — #42'],
    ['a repair payment without client', cashEntry('p8', { source: 'payment', repairId: 42, repairClient: '' }), '#42'],
    ['a repair payment without repair', cashEntry('p9', { source: 'payment' }), 'p9'],
    ['a sale of three', cashEntry('s3', { source: 'sale', saleItem: 'Chargeur', saleQty: 3 }), 'Chargeur ×3'],
    ['a sale of one', cashEntry('s4', { source: 'sale', saleItem: 'Chargeur', saleQty: 1 }), 'Chargeur'],
    ['a manual movement', cashEntry('m5', { manualLabel: ' Loyer mars ' }), 'Loyer mars'],
    ['a movement without label', cashEntry('m6', { manualLabel: '', note: ' facture ' }), 'facture'],
    ['a movement without label or note', cashEntry('m7', { manualLabel: null }), 'm7'],
  ])('labels %s', (_case, entry, label) => {
    expect(journalRow(entry).label).toBe(label);
  });

  it('gives a row its stored direction, "in" when empty, and its source\'s method when it has none', () => {
    expect(journalRow(cashEntry('m1', { entryType: '' })).type).toBe('دخول');
    expect(journalRow(cashEntry('p1', { source: 'payment', paymentMethod: ' ' })).paymentMethod).toBe('دفعة إصلاح');
    expect(journalRow(cashEntry('s1', { source: 'sale', paymentMethod: '' })).paymentMethod).toBe('مبيعات');
    expect(journalRow(cashEntry('m1', { paymentMethod: '' })).paymentMethod).toBe('نقدي');
  });

  it.each([
    ['CCP — 0021', 'CCP — 0021'],
    ['نقدي', 'Espèces'],
    ['بنك — BNA 12', 'Banque — BNA 12'],
    ['دفعة إصلاح', 'Reparations'],
    ['سجل المبيعات', 'Ventes'],
    [' — 77', 'Espèces — 77'],
    ['Baridimob', 'Baridimob'],
  ])('shows the payment %s as %s in French', (method, shown) => {
    expect(paymentText(method, 'fr', fr)).toBe(shown);
  });
});

describe('running balance', () => {
  it('orders rows by their moment, then by their number, and sums from the opening balance', () => {
    const rows = [
      journalRow(cashEntry('m3', { amount: 100, entryType: 'خروج', recordedAt: '2026-03-02T09:00:00+01:00' })),
      journalRow(cashEntry('p2', { amount: 500, date: '2026-03-01', recordedAt: '' })),
      journalRow(cashEntry('s10', { amount: 50, recordedAt: '2026-03-02T08:00:00Z' })),
      journalRow(cashEntry('s9', { amount: 25, recordedAt: '2026-03-02T08:00:00Z' })),
    ];
    expect(eventKey(rows[0]!)).toBe('2026-03-02T09:00:00');
    expect(eventKey(rows[1]!)).toBe('2026-03-01T00:00:00.000002');
    expect([...runningBalances(rows, 1000)]).toEqual([
      ['p2', 1500],
      ['s9', 1525],
      ['s10', 1575],
      ['m3', 1475],
    ]);
  });

  it('goes down from the opening balance with money out only', () => {
    const out = [1, 2, 3].map((n) => journalRow(cashEntry(`m${n}`, { amount: 100 * n, entryType: 'خروج', recordedAt: `2026-03-0${n}T10:00:00Z` })));
    expect([...runningBalances(out, 500).values()]).toEqual([400, 200, -100]);
  });
});

describe('filters and counted amounts', () => {
  it('sends nothing for "all" and the four names of a built-in category', () => {
    expect(cashbookFilters(defaultCashFilters)).toEqual({ search: '', entryType: '', source: '', sortBy: '' });
    expect(cashbookFilters({ search: ' zud ', type: 'خروج', sort: 'amount', source: 'manual', category: 'Loyer' })).toEqual({
      search: 'zud',
      entryType: 'خروج',
      source: 'manual',
      sortBy: 'amount',
      categoryVariants: ['إيجار', 'loyer', 'rent', 'alquiler'],
    });
    expect(cashbookFilters({ ...defaultCashFilters, category: 'Internet' }).categoryVariants).toEqual(['إنترنت', 'internet']);
    expect(cashbookFilters({ ...defaultCashFilters, category: 'Café' }).categoryVariants).toEqual(['café']);
  });

  it.each([
    ['12 500,5', 12500.5],
    ['', 0],
    ['-3', null],
    ['abc', null],
  ])('reads the counted text %j as %j', (text, amount) => {
    expect(countedAmount(text)).toBe(amount);
  });

  it('starts the count at the expected balance to the cent, empty when not above 0', () => {
    expect(countedStart(10000.456)).toBe('10000.46');
    expect(countedStart(0)).toBe('');
  });
});

describe('figures', () => {
  const summary = { ...emptySummary, totalCount: 9, totalIn: 7000, totalOut: 2000, manualCount: 4 };

  it('takes the session figures while the drawer is open, and the journal summary otherwise', () => {
    const open = drawerState({ isSessionOpen: true, sessionOpeningPhysicalDzd: 0, sessionTotalInDzd: 300, sessionOperationCount: 2, sessionManualCount: 1 });
    expect(cashFigures(open, summary, 90, fr, formatDzd)).toMatchObject({
      balance: open.computedExpectedBalanceDzd,
      balanceNote: { text: 'Caisse vide a l’ouverture', amount: null },
      totalIn: 300,
      count: 2,
      manual: 1,
      receivables: 90,
    });
    expect(cashFigures(null, summary, 0, fr, formatDzd)).toMatchObject({ balance: 5000, balanceNote: { text: 'Solde d’ouverture:', amount: 'DZD 0' }, count: 9, manual: 4 });
  });

  it('ends the last close with the difference when there was one', () => {
    const closed = drawerState({ lastClosedAt: 'hier', lastDifferenceDzd: -500 });
    expect(lastCloseText(closed, fr, formatDzd)).toBe('Derniere fermeture: hier · Ecart (compte − registre) -DZD 500');
    expect(lastCloseText({ ...closed, lastDifferenceDzd: 0.004 }, fr, formatDzd)).toBe('Derniere fermeture: hier');
  });

  it('sums the breakdown over every method and over the cash methods', () => {
    const breakdown = methodBreakdown(
      [
        { method: 'نقدي', isCash: true, totalIn: 5000, totalOut: 1500, countIn: 3, countOut: 1 },
        { method: 'CCP — 0021', isCash: false, totalIn: 0, totalOut: 800, countIn: 0, countOut: 1 },
      ],
      'fr',
      fr,
      formatDzd,
    )!;
    expect(breakdown.lines.map((line) => [line.method, line.in?.text, line.out?.text, line.net.text])).toEqual([
      ['Espèces', '+DZD 5\u202f000', '\u2212DZD 1\u202f500', '+DZD 3\u202f500'],
      ['CCP — 0021', undefined, '\u2212DZD 800', '\u2212DZD 800'],
    ]);
    expect(breakdown.total.net.text).toBe('+DZD 2\u202f700');
    expect(breakdown.cashTotal.text).toBe('+DZD 3\u202f500');
    expect(methodBreakdown([], 'fr', fr, formatDzd)).toBeNull();
  });
});

describe('movement form and categories', () => {
  afterEach(() => localStorage.clear());

  it('asks for the label, an amount above 0 and the account of a CCP method', () => {
    const draft = { ...newCashDraft('2026-03-04'), paymentMethod: 'CCP', amount: '0' };
    expect(cashMissingFields(draft, 'fr', fr)).toEqual(['Libelle', 'Montant (DZD)', 'Compte CCP']);
    expect(cashMissingFields({ ...draft, label: 'x', amount: '5', paymentAccount: '12' }, 'fr', fr)).toEqual([]);
  });

  it('offers the built-in categories in the language, without Arabic names outside Arabic, less the removed ones', () => {
    rememberCategory('قهوة', 'ar');
    rememberCategory('Café', 'fr');
    rememberCategory('loyer', 'fr');
    const french = offeredCategories('fr');
    expect(french).toContain('Café');
    expect(french).toContain('Électricité');
    expect(french).not.toContain('قهوة');
    expect(french.filter((name) => name.toLowerCase() === 'loyer')).toEqual(['Loyer']);
    expect(offeredCategories('ar')).toContain('قهوة');
    removeCategory('Café', 'fr');
    expect(offeredCategories('fr')).not.toContain('Café');
    expect(french.indexOf('Eau')).toBeLessThan(french.indexOf('Électricité'));
  });
});


import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { formatDzd } from '../../format/numberFormat';
import { dashboardStrings, type TextDirection, type UiLanguage } from '../../i18n';
import { HomeOverview, type HomeOverviewProps } from './HomeOverview';
import { chartTitles, expenseBreakdownSlices, homePeriod, kpiTiles, periodKind, weeklyExpenseMix, weeklySeries } from './homeFigures';

const noLists = { payments: [], sales: [], manualCash: [] };
const week = (values: number[]) => values;

/** The props the home section builds, from roll-ups and an optional period with its figures. */
function overviewProps(
  lang: UiLanguage,
  options: { rollups?: Parameters<typeof kpiTiles>[1]; dates?: [string, string]; stats?: Parameters<typeof kpiTiles>[3] } = {},
): HomeOverviewProps {
  const strings = dashboardStrings[lang];
  const period = options.dates === undefined ? null : homePeriod(...options.dates);
  const rollups = options.rollups ?? null;
  const stats = options.stats ?? null;
  const series = weeklySeries(rollups, period, stats, noLists);
  const titles = chartTitles(strings, period === null ? null : periodKind(period));
  return {
    dir: (lang === 'ar' ? 'rtl' : 'ltr') as TextDirection,
    lang,
    night: false,
    strings,
    formatDzd,
    kpiTiles: kpiTiles(strings, rollups, period, stats),
    weeklySeries: series,
    weeklyExpenseMix: weeklyExpenseMix(rollups, period, stats, noLists),
    expenseBreakdownSlices: expenseBreakdownSlices(strings, rollups, period, stats, series),
    dateFrom: options.dates?.[0] ?? '',
    dateTo: options.dates?.[1] ?? '',
    onDateFromChange: vi.fn(),
    onDateToChange: vi.fn(),
    onDateReset: vi.fn(),
    periodFilterActive: period !== null,
    chartNetTitle: titles.net,
    chartExpenseBreakdownTitle: titles.expenseBreakdown,
    chartExpenseMixTitle: titles.expenseMix,
  };
}

const busyWeek = {
  todayIncomeDzd: 250,
  yesterdayIncomeDzd: 200,
  todayExpensesDzd: 100,
  yesterdayExpensesDzd: 100,
  todayNetDzd: 150,
  yesterdayNetDzd: 100,
  totalReceivablesDzd: 12_500,
  receivablesMarginDzd: 4_000,
  weekDailyIncomeDzd: week([0, 1200, 800, 0, 3000, 200, 250]),
  weekDailyExpensesDzd: week([0, 300, 900, 0, 500, 100, 100]),
  weekDailyNetDzd: week([0, 900, -100, 0, 2500, 100, 150]),
  weekDailyPayrollOutDzd: week([0, 0, 600, 0, 0, 0, 0]),
  weekDailyCogsDzd: week([0, 300, 200, 0, 500, 100, 50]),
  weekDailyOtherOutDzd: week([0, 0, 100, 0, 0, 0, 50]),
};

/** What a reader sees of an element: its text without the invisible break opportunities. */
const seen = (element: Element) => (element.textContent ?? '').replaceAll('\u200b', '');

const panelOf = (title: string, nth = 0) => screen.getAllByText(title, { selector: '.home-chart-title' })[nth]!.closest('section')!;

describe('the home overview', () => {
  it.each([
    ['ar', 'rtl', 'صافي اليوم', '+50% صافي مقارنة بالأمس', 'مستحقات متبقية', 'إيرادات مقابل مصروفات'],
    ['fr', 'ltr', 'Net du jour', '+50% net vs veille', 'Reste a encaisser', 'Revenus vs depenses'],
  ] as const)('in %s lays out the cards and the five charts, %s', (lang, dir, netLabel, netTrend, receivables, cashFlow) => {
    const strings = dashboardStrings[lang];
    const { container } = render(<HomeOverview {...overviewProps(lang, { rollups: busyWeek })} />);
    const overview = screen.getByRole('region', { name: strings.homeOverviewAria });
    expect([overview.getAttribute('dir'), overview.className]).toEqual([dir, 'home-overview']);

    const cards = within(overview).getAllByRole('listitem').filter((item) => item.classList.contains('home-kpi-card'));
    expect(cards.map((card) => card.className.replace('home-kpi-card ', ''))).toEqual([
      'home-kpi-card--tone-1',
      'home-kpi-card--tone-2',
      'home-kpi-card--tone-3',
      'home-kpi-card--tone-4',
      'home-kpi-card--tone-3',
    ]);
    expect(within(cards[0]!).getByText(netLabel)).toBeTruthy();
    expect(within(cards[0]!).getByText('DZD 150').closest('.home-kpi-value')).not.toBeNull();
    expect(within(cards[0]!).getByText(netTrend)).toBeTruthy();
    expect(within(cards[3]!).getByText(receivables)).toBeTruthy();
    // The receivables card has no trend line; the margin card shows its fixed hint.
    expect(cards[3]!.querySelector('.home-kpi-trend')).toBeNull();
    expect(within(cards[4]!).getByText(strings.homeKpiNetToEarnHint)).toBeTruthy();
    // Amounts read left to right and stay untranslated, whatever the page's direction.
    const value = within(cards[2]!).getByText('DZD 250');
    expect([value.getAttribute('dir'), value.getAttribute('translate')]).toEqual(['ltr', 'no']);

    expect(
      Array.from(container.querySelectorAll('.home-chart-title'), (title) => title.textContent),
    ).toEqual([strings.homeNetChartTitle, cashFlow, strings.homeExpensesBreakdownTitle, strings.homeChartExpenseMixTitle, strings.homeNetChartTitle]);
    expect(container.querySelectorAll('.home-charts-top > .home-chart-panel, .home-charts-col > .home-chart-panel')).toHaveLength(3);
    expect(container.querySelectorAll('.home-charts-bottom > .home-chart-panel')).toHaveLength(2);
    expect(screen.queryByText(strings.homeEmptyChart)).toBeNull();
    // Every chart's drawing area is laid out left to right; the axes mirror for Arabic instead.
    expect(Array.from(container.querySelectorAll('.home-chart-canvas'), (canvas) => canvas.getAttribute('dir'))).toEqual(
      ['ltr', 'ltr', 'ltr', 'ltr'],
    );

    // The breakdown: the total, and a card per slice with its share.
    const breakdown = panelOf(strings.homeExpensesBreakdownTitle);
    expect(breakdown.querySelector('.home-breakdown-total')?.textContent).toBe('DZD 1\u202f900');
    const sliceCards = within(breakdown).getAllByRole('listitem');
    expect(sliceCards.map(seen)).toEqual([
      `DZD 1\u202f150${strings.homeLegendCogs}61%`,
      `DZD 600${strings.homeLegendPayroll}32%`,
      `DZD 150${strings.homeLegendOtherExpenses}8%`,
    ]);
    expect(
      Array.from(breakdown.querySelectorAll('.home-breakdown-segment'), (segment) => segment.getAttribute('title')),
    ).toEqual([`${strings.homeLegendCogs}: DZD 1\u202f150`, `${strings.homeLegendPayroll}: DZD 600`, `${strings.homeLegendOtherExpenses}: DZD 150`]);
  });

  it('shows the empty text in every chart but the breakdown when nothing was loaded, and no bar', () => {
    const fr = dashboardStrings.fr;
    render(<HomeOverview {...overviewProps('fr')} />);
    expect(screen.getAllByText(fr.homeEmptyChart)).toHaveLength(5);
    expect(document.querySelectorAll('.recharts-wrapper, .home-chart-canvas')).toHaveLength(0);
    const breakdown = panelOf(fr.homeExpensesBreakdownTitle);
    expect(breakdown.querySelector('.home-breakdown-bar')).toBeNull();
    expect(within(breakdown).getAllByRole('listitem').map(seen)).toEqual([
      `DZD 0${fr.homeLegendCogs}0%`,
      `DZD 0${fr.homeLegendPayroll}0%`,
      `DZD 0${fr.homeLegendOtherExpenses}0%`,
    ]);
  });

  it('leaves both net charts empty when every net is 0, but draws income against expenses', () => {
    const fr = dashboardStrings.fr;
    const flat = { weekDailyIncomeDzd: [0, 0, 0, 0, 0, 500, 0], weekDailyExpensesDzd: [0, 0, 0, 0, 0, 500, 0], weekDailyNetDzd: [0, 0, 0, 0, 0, 0, 0] };
    render(<HomeOverview {...overviewProps('fr', { rollups: flat })} />);
    for (const nth of [0, 1]) expect(within(panelOf(fr.homeNetChartTitle, nth)).getByText(fr.homeEmptyChart)).toBeTruthy();
    expect(within(panelOf(fr.homeCashFlowChartTitle)).queryByText(fr.homeEmptyChart)).toBeNull();
    expect(panelOf(fr.homeCashFlowChartTitle).querySelector('.home-chart-canvas')).not.toBeNull();
  });

  it('takes the labels and titles of a monthly period, with zeros while its figures are not in', () => {
    render(<HomeOverview {...overviewProps('fr', { rollups: busyWeek, dates: ['2025-02-01', '2025-02-28'] })} />);
    expect(screen.getByText('Net mensuel').closest('.home-kpi-card')?.textContent).toContain('DZD 0');
    expect(screen.getAllByText('Benefice reel (mois)')).toHaveLength(2);
    expect(screen.getByText('Mix des depenses (mois)')).toBeTruthy();
  });

  it('marks the night mode on the section', () => {
    render(<HomeOverview {...overviewProps('ar')} night />);
    expect(screen.getByRole('region', { name: dashboardStrings.ar.homeOverviewAria }).className).toBe('home-overview home-overview--night');
  });
});

describe('the home date filter', () => {
  it.each([
    ['ar', 'rtl', 'من تاريخ', 'إلى تاريخ', '←'],
    ['fr', 'ltr', 'Du', 'Au', '→'],
    ['en', 'ltr', 'From', 'To', '→'],
    ['es', 'ltr', 'Desde', 'Hasta', '→'],
  ] as const)('in %s (%s) labels its fields "%s" and "%s" and points %s from the first to the second', (lang, dir, from, to, arrow) => {
    const props = overviewProps(lang, { dates: ['2026-03-01', '2026-03-14'] });
    const { container } = render(<HomeOverview {...props} dir={dir} />);
    const fromField = screen.getByLabelText(from) as HTMLInputElement;
    const toField = screen.getByLabelText(to) as HTMLInputElement;
    expect([fromField.value, toField.value]).toEqual(['2026-03-01', '2026-03-14']);
    expect([fromField.id, toField.id]).toEqual(['home-date-from', 'home-date-to']);

    // The arrow stands between the two fields, in document order.
    const arrowElement = container.querySelector('.home-date-arrow')!;
    expect(arrowElement.textContent).toBe(arrow);
    expect(fromField.compareDocumentPosition(arrowElement) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    expect(arrowElement.compareDocumentPosition(toField) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();

    fireEvent.change(fromField, { target: { value: '2026-02-01' } });
    fireEvent.change(toField, { target: { value: '2026-02-28' } });
    expect(props.onDateFromChange).toHaveBeenCalledWith('2026-02-01');
    expect(props.onDateToChange).toHaveBeenCalledWith('2026-02-28');
  });

  it('offers the reset only while a period is set', () => {
    const fr = dashboardStrings.fr;
    const { rerender } = render(<HomeOverview {...overviewProps('fr')} />);
    expect(screen.queryByRole('button', { name: fr.homeDateReset })).toBeNull();
    const props = overviewProps('fr', { dates: ['', '2026-03-14'] });
    rerender(<HomeOverview {...props} />);
    fireEvent.click(screen.getByRole('button', { name: fr.homeDateReset }));
    expect(props.onDateReset).toHaveBeenCalledTimes(1);
  });

  it('opens the picker of its field from the calendar button, or focuses the field without one', () => {
    render(<HomeOverview {...overviewProps('fr')} />);
    const field = screen.getByLabelText('Du') as HTMLInputElement;
    const button = field.parentElement!.querySelector('button')!;
    const showPicker = vi.fn();
    Object.defineProperty(field, 'showPicker', { value: showPicker, configurable: true });
    fireEvent.click(button);
    expect(showPicker).toHaveBeenCalledTimes(1);
    Object.defineProperty(field, 'showPicker', { value: undefined, configurable: true });
    fireEvent.click(button);
    expect(document.activeElement).toBe(field);
  });
});

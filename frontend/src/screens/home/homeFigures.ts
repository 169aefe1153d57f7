// The figures of the home section, computed from what the frame holds: the roll-ups, the
// period statistics and the short lists of the workspace snapshot. The views only lay them out.
import type { DashboardRollupsDto, HomePeriodCashStatsDto } from '../../commands/records';
import { formatDzd, formatInteger, todayText } from '../../format/numberFormat';
import { fillTemplate, homeTrendTexts, repairIncomeTrendTexts, trendText } from '../../i18n';
import type { DashboardStrings, HomeLabelSuffix } from '../../i18n';

export type PeriodKind = 'daily' | 'weekly' | 'monthly' | 'custom';

export interface HomePeriod {
  from: string;
  to: string;
}

/** The ordered period of two typed date texts, or null when both are empty. */
export function homePeriod(fromText: string, toText: string): HomePeriod | null {
  const from = fromText.trim();
  const to = toText.trim();
  if (from === '' && to === '') return null;
  if (from === '') return { from: to, to };
  if (to === '') return { from, to: from };
  return from <= to ? { from, to } : { from: to, to: from };
}

function localDate(ymd: string): Date | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})/.exec(ymd);
  if (match === null) return null;
  return new Date(Number(match[1]), Number(match[2]) - 1, Number(match[3]));
}

/** Daily for a day, weekly for seven days, monthly for a whole calendar month, else custom. */
export function periodKind(period: HomePeriod): PeriodKind {
  const start = localDate(period.from);
  const end = localDate(period.to);
  if (start === null || end === null) return 'custom';
  const spanned = Math.round((end.getTime() - start.getTime()) / 86_400_000);
  const days = spanned < 0 ? 1 : spanned + 1;
  if (days <= 1) return 'daily';
  if (days === 7) return 'weekly';
  const lastOfMonth = new Date(start.getFullYear(), start.getMonth() + 1, 0);
  if (
    start.getDate() === 1 &&
    end.getFullYear() === start.getFullYear() &&
    end.getMonth() === start.getMonth() &&
    end.getDate() === lastOfMonth.getDate()
  ) {
    return 'monthly';
  }
  return 'custom';
}

const tileSuffix: Record<PeriodKind, HomeLabelSuffix> = {
  daily: '',
  weekly: 'Weekly',
  monthly: 'Monthly',
  custom: 'Period',
};

const chartSuffix: Record<PeriodKind, 'DailyFilter' | 'Weekly' | 'Monthly' | 'Period'> = {
  daily: 'DailyFilter',
  weekly: 'Weekly',
  monthly: 'Monthly',
  custom: 'Period',
};

export interface ChartTitles {
  net: string;
  expenseBreakdown: string;
  expenseMix: string;
}

/** The three chart titles: the kind's set with a period, the seven-day set without. */
export function chartTitles(strings: DashboardStrings, kind: PeriodKind | null): ChartTitles {
  if (kind === null) {
    return {
      net: strings.homeNetChartTitle,
      expenseBreakdown: strings.homeExpensesBreakdownTitle,
      expenseMix: strings.homeChartExpenseMixTitle,
    };
  }
  const s = chartSuffix[kind];
  return {
    net: strings[`homeNetChartTitle${s}`],
    expenseBreakdown: strings[`homeExpensesBreakdownTitle${s}`],
    expenseMix: strings[`homeChartExpenseMixTitle${s}`],
  };
}

export interface KpiTile {
  label: string;
  value: string;
  trend: string;
  variant: 0 | 1 | 2 | 3 | 4;
  iconIndex: 0 | 1 | 2 | 3;
}

type Rollups = Partial<DashboardRollupsDto> | null | undefined;
type PeriodStats = Partial<HomePeriodCashStatsDto> | null | undefined;

const num = (x: number | null | undefined): number => (typeof x === 'number' && Number.isFinite(x) ? x : 0);

/** Total receivables: the shop-wide total, else the repairs' receivables. */
export function totalReceivables(rollups: Rollups): number {
  if (rollups?.totalReceivablesDzd != null) return num(rollups.totalReceivablesDzd);
  return num(rollups?.receivablesDzd);
}

export interface ReceivablesBreakdown {
  repairsDzd: number;
  manualDebtsDzd: number;
  facturesDzd: number;
  proformasDzd: number;
}

export function receivablesBreakdown(rollups: Rollups): ReceivablesBreakdown {
  return {
    repairsDzd: num(rollups?.receivablesDzd),
    manualDebtsDzd: num(rollups?.debtsReceivableDzd),
    facturesDzd: num(rollups?.facturesReceivableDzd),
    proformasDzd: num(rollups?.proformaReceivableDzd),
  };
}

/** The five tiles: net, expenses, income, receivables and the margin still to earn. */
export function kpiTiles(
  strings: DashboardStrings,
  rollups: Rollups,
  period: HomePeriod | null,
  stats: PeriodStats,
): KpiTile[] {
  const suffix = period === null ? '' : tileSuffix[periodKind(period)];
  let net: [number, number];
  let expenses: [number, number];
  let income: [number, number];
  if (period !== null) {
    net = [num(stats?.netDzd), num(stats?.priorNetDzd)];
    expenses = [num(stats?.expensesDzd), num(stats?.priorExpensesDzd)];
    income = [num(stats?.incomeDzd), num(stats?.priorIncomeDzd)];
  } else {
    income = [num(rollups?.todayIncomeDzd), num(rollups?.yesterdayIncomeDzd)];
    expenses = [num(rollups?.todayExpensesDzd), num(rollups?.yesterdayExpensesDzd)];
    net = [
      rollups?.todayNetDzd != null ? num(rollups.todayNetDzd) : income[0] - expenses[0],
      rollups?.yesterdayNetDzd != null ? num(rollups.yesterdayNetDzd) : income[1] - expenses[1],
    ];
  }
  return [
    {
      label: strings[`homeStatNetLabel${suffix}`],
      value: formatDzd(net[0]),
      trend: trendText(net[0], net[1], homeTrendTexts(strings, 'Net', suffix)),
      variant: 0,
      iconIndex: 0,
    },
    {
      label: strings[`homeStatExpensesLabel${suffix}`],
      value: formatDzd(expenses[0]),
      trend: trendText(expenses[0], expenses[1], homeTrendTexts(strings, 'Expense', suffix)),
      variant: 1,
      iconIndex: 1,
    },
    {
      label: strings[`homeStatIncomeLabel${suffix}`],
      value: formatDzd(income[0]),
      trend: trendText(income[0], income[1], homeTrendTexts(strings, 'Income', suffix)),
      variant: 2,
      iconIndex: 2,
    },
    {
      label: strings.homeKpiReceivablesLabel,
      value: formatDzd(totalReceivables(rollups)),
      trend: '',
      variant: 3,
      iconIndex: 3,
    },
    {
      label: strings.homeKpiNetToEarnLabel,
      value: formatDzd(num(rollups?.receivablesMarginDzd)),
      trend: strings.homeKpiNetToEarnHint,
      variant: 4,
      iconIndex: 2,
    },
  ];
}

/** The lists the frame holds that the day figures fall back on. */
export interface FallbackLists {
  payments: readonly { amount: number; date: string }[];
  sales: readonly { total: number; date: string; isCredit: boolean }[];
  manualCash: readonly { type: string; amount: number; date: string }[];
}

const CASH_IN = 'دخول';
const CASH_OUT = 'خروج';

function dayFallback(lists: FallbackLists, ymd: string): { income: number; expenses: number } {
  const onDay = (date: string) => date.slice(0, 10) === ymd;
  let income = 0;
  let expenses = 0;
  for (const p of lists.payments) if (onDay(p.date)) income += num(p.amount);
  for (const s of lists.sales) if (onDay(s.date) && !s.isCredit) income += num(s.total);
  for (const m of lists.manualCash) {
    if (!onDay(m.date)) continue;
    const type = m.type.trim();
    if (type === CASH_IN) income += num(m.amount);
    else if (type === CASH_OUT) expenses += num(m.amount);
  }
  return { income, expenses };
}

/** The seven local dates ending today, oldest first. */
export function lastSevenDays(now: Date = new Date()): string[] {
  const days: string[] = [];
  for (let back = 6; back >= 0; back -= 1) {
    days.push(todayText(new Date(now.getFullYear(), now.getMonth(), now.getDate() - back)));
  }
  return days;
}

const seven = (series: readonly number[] | null | undefined): readonly number[] | null =>
  Array.isArray(series) && series.length === 7 ? series : null;

export interface SeriesPoint {
  ymd: string;
  income: number;
  expenses: number;
  net: number;
}

export interface ExpenseMixPoint {
  ymd: string;
  payroll: number;
  cogs: number;
  other: number;
}

export interface BreakdownSlice {
  name: string;
  value: number;
  fill: string;
}

function periodPoints(stats: PeriodStats, period: HomePeriod | null) {
  if (period === null) return null;
  const points = stats?.dailyPoints;
  return Array.isArray(points) && points.length > 0 ? points : null;
}

export function weeklySeries(
  rollups: Rollups,
  period: HomePeriod | null,
  stats: PeriodStats,
  lists: FallbackLists,
  now: Date = new Date(),
): SeriesPoint[] {
  const points = periodPoints(stats, period);
  if (points !== null) {
    return points.map((p) => ({ ymd: p.ymd, income: num(p.incomeDzd), expenses: num(p.expensesDzd), net: num(p.netDzd) }));
  }
  const incomeSeries = seven(rollups?.weekDailyIncomeDzd);
  const expenseSeries = seven(rollups?.weekDailyExpensesDzd);
  const netSeries = seven(rollups?.weekDailyNetDzd);
  return lastSevenDays(now).map((ymd, i) => {
    const fallback = incomeSeries && expenseSeries ? null : dayFallback(lists, ymd);
    const income = incomeSeries ? num(incomeSeries[i]) : (fallback?.income ?? 0);
    const expenses = expenseSeries ? num(expenseSeries[i]) : (fallback?.expenses ?? 0);
    const net = netSeries ? num(netSeries[i]) : income - expenses;
    return { ymd, income, expenses, net };
  });
}

export function weeklyExpenseMix(
  rollups: Rollups,
  period: HomePeriod | null,
  stats: PeriodStats,
  lists: FallbackLists,
  now: Date = new Date(),
): ExpenseMixPoint[] {
  const points = periodPoints(stats, period);
  if (points !== null) {
    return points.map((p) => ({ ymd: p.ymd, payroll: num(p.payrollDzd), cogs: num(p.cogsDzd), other: num(p.otherDzd) }));
  }
  const payroll = seven(rollups?.weekDailyPayrollOutDzd);
  const cogs = seven(rollups?.weekDailyCogsDzd);
  const other = seven(rollups?.weekDailyOtherOutDzd);
  const expenses = seven(rollups?.weekDailyExpensesDzd);
  return lastSevenDays(now).map((ymd, i) => {
    if (payroll && cogs && other) return { ymd, payroll: num(payroll[i]), cogs: num(cogs[i]), other: num(other[i]) };
    const otherValue = expenses ? num(expenses[i]) : dayFallback(lists, ymd).expenses;
    return { ymd, payroll: 0, cogs: 0, other: otherValue };
  });
}

const sum = (values: readonly (number | null | undefined)[]) => values.reduce<number>((a, v) => a + num(v), 0);

export function expenseBreakdownSlices(
  strings: DashboardStrings,
  rollups: Rollups,
  period: HomePeriod | null,
  stats: PeriodStats,
  series: readonly SeriesPoint[],
): BreakdownSlice[] {
  let cogs: number;
  let payroll: number;
  let other: number;
  const points = periodPoints(stats, period);
  if (points !== null) {
    cogs = sum(points.map((p) => p.cogsDzd));
    payroll = sum(points.map((p) => p.payrollDzd));
    other = sum(points.map((p) => p.otherDzd));
  } else if (!Array.isArray(rollups?.weekDailyExpensesDzd) || rollups.weekDailyExpensesDzd.length === 0) {
    cogs = 0;
    payroll = 0;
    other = sum(series.map((p) => p.expenses));
  } else {
    cogs = sum(seven(rollups.weekDailyCogsDzd) ?? []);
    payroll = sum(seven(rollups.weekDailyPayrollOutDzd) ?? []);
    other = sum(seven(rollups.weekDailyOtherOutDzd) ?? []);
  }
  // The fills are the overview's tokens (sky, violet and red in both themes).
  return [
    { name: strings.homeLegendCogs, value: cogs, fill: 'var(--home-slice-cogs)' },
    { name: strings.homeLegendPayroll, value: payroll, fill: 'var(--home-slice-payroll)' },
    { name: strings.homeLegendOtherExpenses, value: other, fill: 'var(--home-slice-other)' },
  ];
}

export interface RepairStatCard {
  label: string;
  value: string;
  trend: string;
}

type RepairStatSource = Partial<
  Pick<
    DashboardRollupsDto,
    | 'repairStatTotal'
    | 'repairStatWeek'
    | 'repairProcessing'
    | 'repairReadyTotal'
    | 'repairReadyToday'
    | 'todayIncomeDzd'
    | 'yesterdayIncomeDzd'
  >
>;

/**
 * The four stat cards of the repairs page: from the page's own statistics when it has them,
 * else from the roll-ups while its filters are at their defaults, else none.
 */
export function repairStatCards(
  strings: DashboardStrings,
  pageStats: RepairStatSource | null | undefined,
  filtersAtDefaults: boolean,
  rollups: Rollups,
): RepairStatCard[] {
  const source: RepairStatSource | null = pageStats ?? (filtersAtDefaults && rollups ? rollups : null);
  if (source === null) return [];
  const processing = num(source.repairProcessing);
  const income = num(source.todayIncomeDzd);
  return [
    {
      label: strings.repairsStatTotalLabel,
      value: formatInteger(num(source.repairStatTotal)),
      trend: fillTemplate(strings.repairsStatTrendWeek, { count: num(source.repairStatWeek) }),
    },
    {
      label: strings.repairsStatProcessingLabel,
      value: formatInteger(processing),
      trend: processing > 0 ? strings.repairsStatTrendProcessingOn : strings.repairsStatTrendProcessingOff,
    },
    {
      label: strings.repairsStatReadyLabel,
      value: formatInteger(num(source.repairReadyTotal)),
      trend: fillTemplate(strings.repairsStatTrendReadyToday, { count: num(source.repairReadyToday) }),
    },
    {
      label: strings.repairsStatIncomeLabel,
      value: formatDzd(income),
      trend: trendText(income, num(source.yesterdayIncomeDzd), repairIncomeTrendTexts(strings)),
    },
  ];
}

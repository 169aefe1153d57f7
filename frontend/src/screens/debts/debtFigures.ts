// The figures above the debts list: the cards of debts_aggregate_for_filters with their
// weekly lines (drawn only when the back end says they hold real data), and the shop's
// receivables from the frame's roll-ups (none at all while the frame holds no roll-ups, so
// that no 0 is shown for a figure not known).
import type { DashboardRollupsDto, DebtsAggregate } from '../../commands/records';
import { formatInteger, signedPercent } from '../../format/numberFormat';
import { type DashboardStrings, fillTemplate } from '../../i18n';
import { receivablesBreakdown, totalReceivables } from '../home/homeFigures';

export type DebtFigureKey = 'receivable' | 'payable' | 'open' | 'total' | 'upcoming' | 'overdue';

export interface DebtFigureText {
  key: DebtFigureKey;
  label: string;
  value: string;
  /** The line under the value; null while no figure is known. */
  trend: string | null;
  /** The signed percent that fills the line's "{pct}", when it has one. */
  trendPct: string | null;
  /** The eight weekly points, oldest first, or null when there is no line to draw. */
  sparkline: readonly number[] | null;
  warn: boolean;
}

const UNKNOWN_FIGURE = '—';
const SPARKLINE_WEEKS = 8;

/** A weekly line as the back end sent it, when it has real data and its eight points. */
function line(aggregate: DebtsAggregate, values: readonly number[]): readonly number[] | null {
  if (!aggregate.sparklineHasRealData || !Array.isArray(values) || values.length !== SPARKLINE_WEEKS) return null;
  return values.every((value) => Number.isFinite(value)) ? values : null;
}

/** The six cards in order, from the figures (null while none is known). */
export function debtFigureTexts(
  aggregate: DebtsAggregate | null,
  strings: DashboardStrings,
  formatDzd: (amount: number) => string,
): DebtFigureText[] {
  const labels: [DebtFigureKey, string][] = [
    ['receivable', strings.debtsKpiReceivable],
    ['payable', strings.debtsKpiPayable],
    ['open', strings.debtsKpiOpen],
    ['total', strings.debtsKpiTotal],
    ['upcoming', strings.debtsKpiUpcoming],
    ['overdue', strings.debtsKpiOverdue],
  ];
  if (aggregate === null) {
    return labels.map(([key, label]) => ({ key, label, value: UNKNOWN_FIGURE, trend: null, trendPct: null, sparkline: null, warn: false }));
  }
  const a = aggregate;
  const trendPct = a.totalTrendPct === null ? null : signedPercent(a.totalTrendPct);
  const matched = fillTemplate(strings.debtsKpiMatched, { count: formatInteger(a.matchedCount) });
  const cards: Record<DebtFigureKey, Omit<DebtFigureText, 'key' | 'label' | 'trendPct'>> = {
    receivable: { value: formatDzd(a.receivableAmount), trend: matched, sparkline: null, warn: false },
    payable: { value: formatDzd(a.payableAmount), trend: '\u00a0', sparkline: null, warn: false },
    open: {
      value: formatInteger(a.openOrPartialCount),
      trend: fillTemplate(strings.debtsKpiOpenAdded, { count: formatInteger(a.openAddedThisMonth) }),
      sparkline: line(a, a.openSparkline),
      warn: false,
    },
    total: {
      value: formatDzd(a.totalAmount),
      trend: trendPct === null ? strings.debtsKpiTrendNone : strings.debtsKpiTrend,
      sparkline: line(a, a.totalSparkline), warn: false },
    upcoming: { value: formatInteger(a.upcomingDueWeekCount), trend: '\u00a0', sparkline: line(a, a.upcomingSparkline), warn: false },
    overdue: {
      value: formatInteger(a.overdueCount),
      trend: '\u00a0',
      sparkline: line(a, a.overdueSparkline),
      warn: a.overdueCount > 0,
    },
  };
  return labels.map(([key, label]) => ({ key, label, ...cards[key], trendPct: key === 'total' ? trendPct : null }));
}

export interface ReceivablesText {
  total: string;
  parts: { key: string; label: string; value: string }[];
}

/** The shop's receivables and their breakdown, or null while the frame holds no roll-ups. */
export function receivablesTexts(
  rollups: DashboardRollupsDto | null,
  strings: DashboardStrings,
  formatDzd: (amount: number) => string,
): ReceivablesText | null {
  if (rollups === null) return null;
  const breakdown = receivablesBreakdown(rollups);
  return {
    total: formatDzd(totalReceivables(rollups)),
    parts: [
      { key: 'repairs', label: strings.debtsReceivablesRepairs, value: formatDzd(breakdown.repairsDzd) },
      { key: 'manual', label: strings.debtsReceivablesManual, value: formatDzd(breakdown.manualDebtsDzd) },
      { key: 'factures', label: strings.debtsReceivablesFactures, value: formatDzd(breakdown.facturesDzd) },
      { key: 'proformas', label: strings.debtsReceivablesProformas, value: formatDzd(breakdown.proformasDzd) },
    ],
  };
}

// The trend line under a counter: how today's (or this period's) value compares with the
// value before it.

import type { DashboardStrings } from './dashboard/types';
import { fillTemplate } from './fillTemplate';

/** The five texts of one counter; `up` and `down` hold the placeholder "{pct}". */
export interface TrendTexts {
  up: string;
  down: string;
  flat: string;
  new: string;
  empty: string;
}

/** The change from `previous` to `current` in percent, rounded to one decimal. */
function changePercent(current: number, previous: number): number {
  const change = ((current - previous) / previous) * 100;
  // The magnitude is rounded, so that a rise and a fall of the same size read alike.
  return Math.sign(change) * (Math.round(Math.abs(change) * 10) / 10);
}

/**
 * Nothing on either side: `empty`; something from nothing: `new`; against a positive
 * previous value the rounded change, rising, falling or flat; any other case (a negative
 * previous value, or a negative current one against nothing): `empty`.
 */
export function trendText(current: number, previous: number, texts: TrendTexts): string {
  if (current === 0 && previous === 0) return texts.empty;
  if (previous === 0 && current > 0) return texts.new;
  if (previous > 0) {
    const pct = changePercent(current, previous);
    if (pct > 0) return fillTemplate(texts.up, { pct });
    if (pct < 0) return fillTemplate(texts.down, { pct: -pct });
    return texts.flat;
  }
  return texts.empty;
}

export type HomeTrendMeasure = 'Net' | 'Expense' | 'Income';

/** The suffix of a home label set: none for a day, else the kind of date range. */
export type HomeLabelSuffix = '' | 'Weekly' | 'Monthly' | 'Period';

/** The five trend texts of a home tile for a kind of date range. */
export function homeTrendTexts(
  strings: DashboardStrings,
  measure: HomeTrendMeasure,
  suffix: HomeLabelSuffix,
): TrendTexts {
  return {
    up: strings[`homeStatTrend${measure}Up${suffix}` as const],
    down: strings[`homeStatTrend${measure}Down${suffix}` as const],
    flat: strings[`homeStatTrend${measure}Flat${suffix}` as const],
    new: strings[`homeStatTrend${measure}New${suffix}` as const],
    empty: strings[`homeStatTrend${measure}Empty${suffix}` as const],
  };
}

/** The five trend texts of the day's income on the repairs page. */
export function repairIncomeTrendTexts(strings: DashboardStrings): TrendTexts {
  return {
    up: strings.repairsStatTrendIncomeUp,
    down: strings.repairsStatTrendIncomeDown,
    flat: strings.repairsStatTrendIncomeFlat,
    new: strings.repairsStatTrendIncomeNew,
    empty: strings.repairsStatTrendIncomeEmpty,
  };
}

// What the home charts draw from the series the frame built: the day labels of the x axis, the
// short amounts of the y axis, whether a chart has anything to draw, and the shares of the
// expense breakdown.
import { withoutBidiMarks } from '../../format/dateText';
import { formatCompact, formatInteger } from '../../format/numberFormat';
import type { UiLanguage } from '../../i18n';
import type { BreakdownSlice, ExpenseMixPoint, SeriesPoint } from './homeFigures';

const chartLocales: Record<UiLanguage, string> = { ar: 'ar', fr: 'fr-FR', es: 'es-ES', en: 'en-US' };

/** The locale of the charts' day labels. */
export function chartLocale(lang: UiLanguage): string {
  return chartLocales[lang];
}

function localDay(ymd: string): Date | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})/.exec(ymd);
  if (match === null) return null;
  const date = new Date(Number(match[1]), Number(match[2]) - 1, Number(match[3]));
  return Number.isNaN(date.getTime()) ? null : date;
}

/**
 * The x-axis label of a day: day and month as two digits each when a long period is shown
 * (more than seven points under an active filter), else the short weekday name. A text that is
 * not a date is shown as it is.
 */
export function dayLabel(ymd: string, lang: UiLanguage, byDate: boolean): string {
  const date = localDay(ymd);
  if (date === null) return ymd;
  const locale = chartLocale(lang);
  if (!byDate) return withoutBidiMarks(new Intl.DateTimeFormat(locale, { weekday: 'short' }).format(date));
  // Some locales drop the leading zero even when asked for two digits ("4/3" in Spanish).
  const zero = new Intl.NumberFormat(locale, { useGrouping: false }).format(0);
  const text = new Intl.DateTimeFormat(locale, { day: '2-digit', month: '2-digit' })
    .formatToParts(date)
    .map((part) => ((part.type === 'day' || part.type === 'month') && part.value.length === 1 ? zero + part.value : part.value))
    .join('');
  return withoutBidiMarks(text);
}

/** Whether the x axis names dates rather than weekdays. */
export function labelsByDate(periodFilterActive: boolean, pointCount: number): boolean {
  return periodFilterActive && pointCount > 7;
}

/**
 * The y-axis label: 1 250 000 gives "1,3M", 2 500 gives "2,5k", 950 gives "950"; a loss takes
 * the short form of its size after a minus sign (−15 000 gives "−15k"), as wide as a gain's.
 */
export const shortAmount = (amount: number): string =>
  amount < 0 && Math.round(amount) !== 0 ? `\u2212${formatCompact(-amount)}` : formatCompact(amount);

export const drawsNet = (series: readonly SeriesPoint[]): boolean => series.some((p) => p.net !== 0);

export const drawsCashFlow = (series: readonly SeriesPoint[]): boolean =>
  series.some((p) => p.income > 0 || p.expenses > 0);

export const drawsExpenseMix = (mix: readonly ExpenseMixPoint[]): boolean =>
  mix.some((p) => p.payroll > 0 || p.cogs > 0 || p.other > 0);

export interface BreakdownShare {
  slice: BreakdownSlice;
  /** The slice's share of the total, in whole percent (0 when the total is 0). */
  percent: number;
  /** The slice's width in the bar, in percent of the bar (unrounded). */
  width: number;
}

export interface Breakdown {
  total: number;
  /** Every slice, for the cards under the bar. */
  shares: BreakdownShare[];
  /** The slices the bar shows: those above 0, none when the total is 0. */
  segments: BreakdownShare[];
}

export function expenseBreakdown(slices: readonly BreakdownSlice[]): Breakdown {
  const total = slices.reduce((sum, slice) => sum + (slice.value > 0 ? slice.value : 0), 0);
  const shares = slices.map((slice) => {
    const width = total > 0 && slice.value > 0 ? (slice.value / total) * 100 : 0;
    return { slice, width, percent: Math.round(width) };
  });
  return { total, shares, segments: total > 0 ? shares.filter((share) => share.slice.value > 0) : [] };
}

/** "62%" with the French grouping of the other figures. */
export const percentText = (percent: number): string => `${formatInteger(percent)}%`;

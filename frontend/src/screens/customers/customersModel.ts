// The customers screen's model: the filters and the record the list and its figures are asked
// with, the figure cards and their weekly curves, the history lines as the dialog shows them,
// and the rows of the spreadsheet. Pure functions, no calls.
import type { CustomerHistoryEntry, CustomerRow, CustomersListFiltersDto, CustomersStats } from '../../commands/records';
import { formatInteger, formatOneDecimal, signedPercent } from '../../format/numberFormat';
import { type DashboardStrings, fillTemplate, repairStatusLabel, type UiLanguage } from '../../i18n';
import type { SheetRow } from '../../output';
import { issueLabel } from '../../suggestions/catalogues';

/** The orders of the list, as the back end names them. */
export const customerSortWords = ['operations', 'paid', 'recent'] as const;
/** The last-visit windows in days; the empty text is any time. */
export const visitWindowWords = ['', '30', '90'] as const;
/** The least number of operations; the empty text is any number. */
export const minimumOpsWords = ['', '2', '3'] as const;

/** The filters as the screen holds them: every key of the list's filter record, filled. */
export type CustomerFilters = Required<CustomersListFiltersDto>;

export const defaultCustomerFilters: Readonly<CustomerFilters> = Object.freeze({
  search: '',
  sortBy: 'operations',
  hiddenIds: [],
  visitWindow: '',
  minimumOps: '',
  minPaid: '',
  maxPaid: '',
});

/**
 * An amount bound as typed, as the back end reads it: blanks and the thin spaces of a grouped
 * number dropped, a decimal comma made a point ("1 500,5" gives "1500.5"). Any other text goes
 * as it is: one that is not a number sets no bound.
 */
export function paidBoundText(text: string): string {
  const compact = text.replace(/[\s\u00a0\u202f]/g, '');
  return /^[+-]?\d*,\d+$/.test(compact) ? compact.replace(',', '.') : compact;
}

/** The record sent with the list and with its figures: the same one for both. */
export function customersFilterRecord(filters: CustomerFilters): CustomerFilters {
  return {
    search: filters.search.trim(),
    sortBy: filters.sortBy,
    hiddenIds: [...filters.hiddenIds],
    visitWindow: filters.visitWindow,
    minimumOps: filters.minimumOps,
    minPaid: paidBoundText(filters.minPaid),
    maxPaid: paidBoundText(filters.maxPaid),
  };
}

/** The filters narrow the list (the order alone does not). */
export function hasCustomerFilters(filters: CustomerFilters): boolean {
  return (
    filters.search.trim() !== '' ||
    filters.hiddenIds.length > 0 ||
    filters.visitWindow !== '' ||
    filters.minimumOps !== '' ||
    paidBoundText(filters.minPaid) !== '' ||
    paidBoundText(filters.maxPaid) !== ''
  );
}

/** A percent isolated left to right, so that an Arabic line keeps its sign and "%" where they are written. */
const isolatedPercent = (number: string) => `\u2066${number}%\u2069`;

export type CustomerFigureKey = 'customers' | 'loyal' | 'paid' | 'momentum';

export interface CustomerFigure {
  key: CustomerFigureKey;
  label: string;
  value: string;
  /** The line under the value. */
  note: string;
  /** The line of the signed trend against the 30 days before; a blank line while no figure is known. */
  trend: string;
  /** The eight weekly values, oldest first; empty when the weeks hold too little. */
  series: readonly number[];
}

const UNKNOWN_FIGURE = '—';
const BLANK_LINE = '\u00a0';
const finite = (x: unknown) => (typeof x === 'number' && Number.isFinite(x) ? x : 0);
const seriesOf = (values: unknown) => (Array.isArray(values) ? values.map(finite) : []);

/** The four cards in order, from the figures of the current filters (null while none is known). */
export function customerFigures(
  stats: CustomersStats | null,
  strings: DashboardStrings,
  formatDzd: (amount: number) => string,
): CustomerFigure[] {
  const cards: [CustomerFigureKey, string, (s: CustomersStats) => [string, string, number, unknown]][] = [
    [
      'customers',
      strings.customersKpiCustomers,
      (s) => [
        formatInteger(finite(s.filteredCustomerCount)),
        fillTemplate(strings.customersKpiCustomersNote, { total: formatInteger(finite(s.groupedCustomerTotal)) }),
        s.customersTrendPct,
        s.customersSparkline,
      ],
    ],
    [
      'loyal',
      strings.customersKpiLoyal,
      (s) => [
        formatInteger(finite(s.returningCustomerCount)),
        fillTemplate(strings.customersKpiLoyalNote, { pct: isolatedPercent(formatInteger(finite(s.loyaltyPercent))) }),
        s.loyalTrendPct,
        s.loyalSparkline,
      ],
    ],
    [
      'paid',
      strings.customersKpiPaid,
      (s) => [
        formatDzd(finite(s.totalPaid)),
        fillTemplate(strings.customersKpiPaidNote, { amount: formatDzd(finite(s.avgPaymentPerOp)) }),
        s.cashTrendPct,
        s.cashSparkline,
      ],
    ],
    [
      'momentum',
      strings.customersKpiMomentum,
      (s) => [
        formatInteger(finite(s.last30DaysOperations)),
        fillTemplate(strings.customersKpiMomentumNote, { count: formatOneDecimal(finite(s.avgOpsPerWeek30d)) }),
        s.momentumTrendPct,
        s.momentumSparkline,
      ],
    ],
  ];
  return cards.map(([key, label, read]) => {
    // Blank lines while no figure is known, so that the card keeps its height.
    if (stats === null) return { key, label, value: UNKNOWN_FIGURE, note: BLANK_LINE, trend: BLANK_LINE, series: [] };
    const [value, note, trend, series] = read(stats);
    const pct = isolatedPercent(signedPercent(finite(trend)));
    return {
      key,
      label,
      value,
      note,
      trend: fillTemplate(strings.customersKpiTrend, { pct }),
      series: stats.sparklineHasRealData ? seriesOf(series) : [],
    };
  });
}

/** The line of totals under the cards; empty while no figure is known. */
export function customerSummary(stats: CustomersStats | null, strings: DashboardStrings): string[] {
  if (stats === null) return [];
  return [
    fillTemplate(strings.customersSummaryActive, { count: formatInteger(finite(stats.monthlyActiveCount)) }),
    fillTemplate(strings.customersSummaryAvgOps, { count: formatOneDecimal(finite(stats.avgOpsPerCustomer)) }),
    fillTemplate(strings.customersSummaryOps, { count: formatInteger(finite(stats.totalOperations)) }),
    fillTemplate(strings.customersSummaryRepairs, { count: formatInteger(finite(stats.repairsTotalShop)) }),
    // The cards then draw no weekly curve.
    ...(stats.sparklineHasRealData ? [] : [strings.customersSparkNone]),
  ];
}

/** The name of a history line's kind in the interface language. */
export function historyKindLabel(kind: string, strings: DashboardStrings): string {
  switch (kind) {
    case 'repair':
      return strings.customersHistoryKindRepair;
    case 'sale_good':
      return strings.customersHistoryKindGood;
    case 'sale_part':
      return strings.customersHistoryKindPart;
    default:
      return strings.customersHistoryKindOther;
  }
}

const DETAIL_SEPARATOR = ' \u00b7 ';

/**
 * A history line's detail as the dialog shows it. A repair's is its fault, its status and its
 * price: the fault of the catalogue and the stored status word in the interface language. The
 * price is the last part and the status the one before it, so that a fault written with the
 * separator stays whole. A sale's detail is shown as it came.
 */
export function historyDetail(entry: CustomerHistoryEntry, language: UiLanguage): string {
  if (entry.kind !== 'repair') return entry.subtitle;
  const parts = entry.subtitle.split(DETAIL_SEPARATOR);
  if (parts.length < 3) return entry.subtitle;
  const price = parts.pop() ?? '';
  const status = parts.pop() ?? '';
  const issue = parts.join(DETAIL_SEPARATOR);
  return [issueLabel(issue, language), repairStatusLabel(language, status), price].join(DETAIL_SEPARATOR);
}

/** The total received over a history's lines. */
export function historyTotal(entries: readonly CustomerHistoryEntry[]): number {
  return entries.reduce((sum, entry) => sum + finite(entry.amount), 0);
}

/** One row per customer of the list, the columns in the sheet's order, headers in the interface language. */
export function customerSheetRows(rows: readonly CustomerRow[], strings: DashboardStrings): SheetRow[] {
  return rows.map((row) => ({
    [strings.customersColName]: row.name,
    [strings.customersColPhone]: row.phone,
    [strings.customersColOps]: finite(row.operationsCount),
    [strings.customersColPaid]: finite(row.totalPaid),
    [strings.customersColLastVisit]: row.lastVisit.slice(0, 10),
  }));
}

/** The draft of the customer form: a new customer, or the new name and phone of a listed one. */
export interface CustomerDraft {
  name: string;
  phone: string;
}

/** The labels of the fields that keep the draft from being saved; none when it can be. */
export function customerMissingFields(draft: CustomerDraft, strings: DashboardStrings): string[] {
  const missing: string[] = [];
  if (draft.name.trim() === '') missing.push(strings.customersFieldName);
  if (draft.phone.trim() === '') missing.push(strings.customersFieldPhone);
  return missing;
}

// The repairs list's filters as the screen holds them, the advanced part that its dialog
// edits, and the four stat cards drawn above the list from the screen's own statistics or,
// while the filters are at their defaults, from the frame's roll-ups; without either the
// cards hold their place with a dash.
import type { RepairListFiltersDto, RepairStats } from '../../commands/records';
import { formatInteger } from '../../format/numberFormat';
import { defaultRepairListFilters } from './repairsExport';
import { type DashboardStrings, fillTemplate, repairIncomeTrendTexts, trendText } from '../../i18n';

export type RepairFilters = Required<RepairListFiltersDto>;

export const defaultRepairFilters: RepairFilters = { ...defaultRepairListFilters };

/** The fields of the advanced filters dialog. */
export const advancedFilterKeys = ['advancedStatus', 'device', 'issue', 'dateFrom', 'dateTo', 'minPrice', 'maxPrice'] as const;

export type AdvancedFilters = Pick<RepairFilters, (typeof advancedFilterKeys)[number]>;

export function advancedPart(filters: RepairFilters): AdvancedFilters {
  const out = {} as AdvancedFilters;
  for (const key of advancedFilterKeys) out[key] = filters[key];
  return out;
}

export function filtersAtDefaults(filters: RepairFilters): boolean {
  return (Object.keys(defaultRepairFilters) as (keyof RepairFilters)[]).every((key) => filters[key] === defaultRepairFilters[key]);
}

/** How many advanced filters differ from their defaults (the dialog button's badge). */
export function activeAdvancedCount(filters: RepairFilters): number {
  return advancedFilterKeys.filter((key) => filters[key] !== defaultRepairFilters[key]).length;
}

export interface RepairStatCard {
  key: 'total' | 'processing' | 'ready' | 'income';
  label: string;
  value: string;
  trend: string;
}

const figure = (x: unknown) => (typeof x === 'number' && Number.isFinite(x) ? x : 0);

/** The statistics the cards show: the screen's own, else the roll-ups while no filter is set, else none. */
export function statCardSource(
  own: Partial<RepairStats> | null,
  filters: RepairFilters,
  rollups: Partial<RepairStats> | null,
): Partial<RepairStats> | null {
  if (own !== null) return own;
  return filtersAtDefaults(filters) ? rollups : null;
}

/** What a card shows while no figure is known; its trend line keeps its height. */
const UNKNOWN_FIGURE = '—';
const NO_TREND = '\u00a0';

/**
 * The four cards, in order: total, in progress, ready, the day's income. Without a source
 * the same four cards with a dash and no trend, so that the list below does not move when
 * the figures come.
 */
export function repairStatCards(
  source: Partial<RepairStats> | null,
  strings: DashboardStrings,
  formatDzd: (amount: number) => string,
): RepairStatCard[] {
  if (source === null) {
    return (
      [
        ['total', strings.repairsStatTotalLabel],
        ['processing', strings.repairsStatProcessingLabel],
        ['ready', strings.repairsStatReadyLabel],
        ['income', strings.repairsStatIncomeLabel],
      ] as const
    ).map(([key, label]) => ({ key, label, value: UNKNOWN_FIGURE, trend: NO_TREND }));
  }
  const processing = figure(source.repairProcessing);
  return [
    {
      key: 'total',
      label: strings.repairsStatTotalLabel,
      value: formatInteger(figure(source.repairStatTotal)),
      trend: fillTemplate(strings.repairsStatTrendWeek, { count: figure(source.repairStatWeek) }),
    },
    {
      key: 'processing',
      label: strings.repairsStatProcessingLabel,
      value: formatInteger(processing),
      trend: processing > 0 ? strings.repairsStatTrendProcessingOn : strings.repairsStatTrendProcessingOff,
    },
    {
      key: 'ready',
      label: strings.repairsStatReadyLabel,
      value: formatInteger(figure(source.repairReadyTotal)),
      trend: fillTemplate(strings.repairsStatTrendReadyToday, { count: figure(source.repairReadyToday) }),
    },
    {
      key: 'income',
      label: strings.repairsStatIncomeLabel,
      value: formatDzd(figure(source.todayIncomeDzd)),
      trend: trendText(figure(source.todayIncomeDzd), figure(source.yesterdayIncomeDzd), repairIncomeTrendTexts(strings)),
    },
  ];
}

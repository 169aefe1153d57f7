import { useEffect, useMemo, useState } from 'react';
import { homePeriodCashStatsLoad } from '../../commands';
import type { DashboardRollupsDto, HomePeriodCashStatsDto } from '../../commands/records';
import type { DashboardStrings, TextDirection, UiLanguage } from '../../i18n';
import { HomeOverview } from './HomeOverview';
import {
  chartTitles,
  expenseBreakdownSlices,
  type FallbackLists,
  type HomePeriod,
  homePeriod,
  kpiTiles,
  periodKind,
  weeklyExpenseMix,
  weeklySeries,
} from './homeFigures';
import { StrategyReportView, type StrategyReportViewProps } from './strategy/StrategyReportView';

export interface HomeSectionProps {
  dir: TextDirection;
  lang: UiLanguage;
  night: boolean;
  strings: DashboardStrings;
  formatDzd: (amount: number) => string;
  /** True while the home overview is the one shown (and the section is active). */
  figuresShown: boolean;
  rollups: DashboardRollupsDto | null;
  /** The held lists the seven-day figures fall back on where the roll-ups lack a series. */
  lists: FallbackLists;
  workspaceVersion: number;
  dateFrom: string;
  dateTo: string;
  onDateFromChange: (text: string) => void;
  onDateToChange: (text: string) => void;
  /** The strategy report page while the header is on that view and a report is held, else null. */
  strategy: StrategyReportViewProps | null;
}

/**
 * The home section's data container: loads the period statistics while the overview is
 * shown and a period is set, dropping answers that come after their inputs changed.
 */
export function HomeSection(props: HomeSectionProps) {
  const { figuresShown, workspaceVersion, dateFrom, dateTo } = props;
  const period = useMemo(() => homePeriod(dateFrom, dateTo), [dateFrom, dateTo]);
  // The statistics held with the period they answer: a reload for a new workspace keeps them
  // on screen until its answer comes, a new period never shows the last one's figures.
  const [held, setHeld] = useState<{ period: HomePeriod; stats: HomePeriodCashStatsDto } | null>(null);
  const stats = held !== null && period !== null && held.period === period ? held.stats : null;

  useEffect(() => {
    if (!figuresShown || period === null) {
      setHeld(null);
      return undefined;
    }
    let current = true;
    homePeriodCashStatsLoad(period.from, period.to).then(
      (result) => current && setHeld({ period, stats: result }),
      () => current && setHeld(null),
    );
    return () => {
      current = false;
    };
  }, [figuresShown, period, workspaceVersion]);

  const { strings, rollups, lists } = props;
  const series = useMemo(() => weeklySeries(rollups, period, stats, lists), [rollups, period, stats, lists]);
  const mix = useMemo(() => weeklyExpenseMix(rollups, period, stats, lists), [rollups, period, stats, lists]);

  if (!figuresShown) return props.strategy === null ? null : <StrategyReportView {...props.strategy} />;
  const titles = chartTitles(strings, period === null ? null : periodKind(period));
  return (
    <HomeOverview
      dir={props.dir}
      lang={props.lang}
      night={props.night}
      strings={strings}
      formatDzd={props.formatDzd}
      kpiTiles={kpiTiles(strings, rollups, period, stats)}
      weeklySeries={series}
      weeklyExpenseMix={mix}
      expenseBreakdownSlices={expenseBreakdownSlices(strings, rollups, period, stats, series)}
      chartNetTitle={titles.net}
      chartExpenseBreakdownTitle={titles.expenseBreakdown}
      chartExpenseMixTitle={titles.expenseMix}
      dateFrom={dateFrom}
      dateTo={dateTo}
      onDateFromChange={props.onDateFromChange}
      onDateToChange={props.onDateToChange}
      onDateReset={() => {
        props.onDateFromChange('');
        props.onDateToChange('');
      }}
      periodFilterActive={period !== null}
    />
  );
}

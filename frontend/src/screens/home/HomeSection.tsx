import { useEffect, useMemo, useState } from 'react';
import { homePeriodCashStatsLoad } from '../../commands';
import type { DashboardRollupsDto, HomePeriodCashStatsDto } from '../../commands/records';
import type { DashboardStrings, TextDirection } from '../../i18n';
import { HomeFiguresView } from './HomeFiguresView';
import { StrategyReportView, type StrategyReportViewProps } from './strategy/StrategyReportView';
import { homePeriod, kpiTiles } from './homeFigures';

export interface HomeSectionProps {
  dir: TextDirection;
  strings: DashboardStrings;
  /** True while the home figures view is the one shown (and the section is active). */
  figuresShown: boolean;
  rollups: DashboardRollupsDto | null;
  workspaceVersion: number;
  dateFrom: string;
  dateTo: string;
  onDateFromChange: (text: string) => void;
  onDateToChange: (text: string) => void;
  /** The strategy report page while the header is on that view and a report is held, else null. */
  strategy: StrategyReportViewProps | null;
}

/**
 * The home section's data container: loads the period statistics while the figures view is
 * shown and a period is set, dropping answers that come after their inputs changed.
 */
export function HomeSection(props: HomeSectionProps) {
  const { figuresShown, workspaceVersion, dateFrom, dateTo } = props;
  const period = useMemo(() => homePeriod(dateFrom, dateTo), [dateFrom, dateTo]);
  const [stats, setStats] = useState<HomePeriodCashStatsDto | null>(null);

  useEffect(() => {
    setStats(null);
    if (!figuresShown || period === null) return undefined;
    let current = true;
    homePeriodCashStatsLoad(period.from, period.to).then(
      (result) => current && setStats(result),
      () => current && setStats(null),
    );
    return () => {
      current = false;
    };
  }, [figuresShown, period, workspaceVersion]);

  if (!figuresShown) return props.strategy === null ? null : <StrategyReportView {...props.strategy} />;
  return (
    <HomeFiguresView
      dir={props.dir}
      strings={props.strings}
      kpiTiles={kpiTiles(props.strings, props.rollups, period, stats)}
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

// The home section as a screen: it keeps its own period filter and shows the workshop
// figures or, while the header is on that view and a report is held, the strategy report.
import { useState } from 'react';
import { HomeSection } from '../screens/home/HomeSection';
import { totalReceivables } from '../screens/home/homeFigures';
import type { StrategyReportViewProps } from '../screens/home/strategy/StrategyReportView';
import type { ScreenProps } from './screenProps';

export function HomeScreen(props: ScreenProps) {
  const [dateFrom, setDateFrom] = useState('');
  const [dateTo, setDateTo] = useState('');
  const report = props.workspace.report;
  // The total-debts card shows the roll-ups' total receivables once they are loaded.
  const rollups = props.workspace.rollups;
  const receivables = rollups === null ? undefined : totalReceivables(rollups);
  const strategy: StrategyReportViewProps | null =
    props.headerView !== 'strategy' || report === null
      ? null
      : {
          snapshot: report,
          lang: props.language,
          dir: props.dir,
          night: props.display.night,
          formatDzd: props.formatDzd,
          ...(receivables === undefined ? {} : { totalReceivables: receivables }),
        };
  return (
    <HomeSection
      dir={props.dir}
      strings={props.strings}
      figuresShown={props.pageActive && props.headerView === 'figures'}
      rollups={props.workspace.rollups}
      workspaceVersion={props.workspaceVersion}
      dateFrom={dateFrom}
      dateTo={dateTo}
      onDateFromChange={setDateFrom}
      onDateToChange={setDateTo}
      strategy={strategy}
    />
  );
}

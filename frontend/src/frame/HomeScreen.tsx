// The home section as a screen: it keeps its own period filter and shows the home overview
// or, while the header is on that view and a report is held, the strategy report.
import { useMemo, useState } from 'react';
import { HomeSection } from '../screens/home/HomeSection';
import { totalReceivables } from '../screens/home/homeFigures';
import type { StrategyReportViewProps } from '../screens/home/strategy/StrategyReportView';
import type { ScreenProps } from './screenProps';

export function HomeScreen(props: ScreenProps) {
  const [dateFrom, setDateFrom] = useState('');
  const [dateTo, setDateTo] = useState('');
  const { payments, sales, manualCash } = props.workspace;
  const lists = useMemo(() => ({ payments, sales, manualCash }), [payments, sales, manualCash]);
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
      lang={props.language}
      night={props.display.night}
      strings={props.strings}
      formatDzd={props.formatDzd}
      figuresShown={props.pageActive && props.headerView === 'figures'}
      rollups={props.workspace.rollups}
      lists={lists}
      workspaceVersion={props.workspaceVersion}
      dateFrom={dateFrom}
      dateTo={dateTo}
      onDateFromChange={setDateFrom}
      onDateToChange={setDateTo}
      strategy={strategy}
    />
  );
}

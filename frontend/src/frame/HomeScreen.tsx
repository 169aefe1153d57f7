// The home section as a screen: it keeps its own period filter and shows the home overview
// while the header is on that view.
import { useMemo, useState } from 'react';
import { HomeSection } from '../screens/home/HomeSection';
import type { ScreenProps } from './screenProps';

export function HomeScreen(props: ScreenProps) {
  const [dateFrom, setDateFrom] = useState('');
  const [dateTo, setDateTo] = useState('');
  const { payments, sales, manualCash } = props.workspace;
  const lists = useMemo(() => ({ payments, sales, manualCash }), [payments, sales, manualCash]);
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
    />
  );
}

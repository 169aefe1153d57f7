// The home section as a screen: it keeps its own period filter and shows the workshop
// figures while the header is on that view.
import { useState } from 'react';
import { HomeSection } from '../screens/home/HomeSection';
import type { ScreenProps } from './screenProps';

export function HomeScreen(props: ScreenProps) {
  const [dateFrom, setDateFrom] = useState('');
  const [dateTo, setDateTo] = useState('');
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
    />
  );
}

// The settings section as a screen: it keeps its own tab, which goes back to the general
// tab whenever the section is left, and hosts the account administration.
import { useEffect, useState } from 'react';
import { AccountsAdminPanel } from '../screens/accounts';
import type { ScreenProps } from './screenProps';
import { SettingsFrame, type SettingsTab } from './SettingsFrame';

export function SettingsScreen(props: ScreenProps) {
  const { session, pageActive } = props;
  const [tab, setTab] = useState<SettingsTab>('general');
  useEffect(() => {
    if (!pageActive) setTab('general');
  }, [pageActive]);
  return (
    <SettingsFrame
      strings={props.strings}
      dir={props.dir}
      tab={tab}
      isAdmin={session?.isAdmin ?? false}
      canEditSettings={!props.readOnly}
      night={props.display.night}
      language={props.language}
      onTab={setTab}
      onNight={props.display.onNight}
      onLanguage={props.display.onLanguage}
      accountsPanel={
        session?.isAdmin ? (
          <AccountsAdminPanel
            session={session}
            strings={props.strings}
            textDir={props.dir}
            onSessionRefresh={props.onSessionRefresh}
          />
        ) : null
      }
    />
  );
}

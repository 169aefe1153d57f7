// The settings section as a screen: it keeps its own tab, which goes back to the general
// tab whenever the section is left, and hosts the shop profile card, the network panel, the
// updater panel, the backup panel and the account administration.
import { useEffect, useState } from 'react';
import { AccountsAdminPanel } from '../screens/accounts';
import { BackupPanel } from '../screens/backup';
import { NetworkPanel } from '../screens/network';
import { StoreProfileForm } from '../screens/storeProfile';
import { UpdaterPanel } from '../screens/updater';
import type { ScreenProps } from './screenProps';
import { SettingsFrame, type SettingsTab } from './SettingsFrame';

export function SettingsScreen(props: ScreenProps) {
  const { session, pageActive, intent, onIntentTaken } = props;
  const [tab, setTab] = useState<SettingsTab>('general');
  useEffect(() => {
    if (!pageActive) setTab('general');
  }, [pageActive]);
  useEffect(() => {
    if (intent === null || intent.target !== 'settings' || intent.kind !== 'generalTab') return;
    onIntentTaken(intent);
    setTab('general');
    // The intent is taken once; the callbacks of the frame are stable.
  }, [intent]);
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
      shopProfilePanel={<StoreProfileForm strings={props.strings} textDir={props.dir} settingsActive={pageActive} />}
      networkPanel={
        <NetworkPanel
          strings={props.strings}
          textDir={props.dir}
          active={pageActive && tab === 'general'}
          isAdmin={session?.isAdmin ?? false}
        />
      }
      updaterPanel={
        <UpdaterPanel strings={props.strings} textDir={props.dir} active={pageActive && tab === 'general'} />
      }
      backupPanel={
        session?.isAdmin && pageActive ? (
          <BackupPanel strings={props.strings} textDir={props.dir} onWorkspaceReload={props.onWorkspaceRefresh} />
        ) : null
      }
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

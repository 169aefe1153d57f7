// The settings network panel: the container that joins its state (useNetworkPanel) to its
// view and to the confirmation before a fresh token is drawn.
import { ConfirmModal } from '../../components';
import type { DashboardStrings, TextDirection } from '../../i18n';
import { NetworkPanelView } from './NetworkPanelView';
import { useNetworkPanel } from './useNetworkPanel';
import './NetworkPanel.css';

export interface NetworkPanelProps {
  strings: DashboardStrings;
  textDir: TextDirection;
  /** True while the settings section is shown on its general tab. */
  active: boolean;
  /** The logged-in operator is an administrator: he sees and changes the station values. */
  isAdmin: boolean;
}

export function NetworkPanel({ strings, textDir, active, isAdmin }: NetworkPanelProps) {
  const panel = useNetworkPanel({ strings, active, isAdmin });
  return (
    <>
      <NetworkPanelView strings={strings} textDir={textDir} panel={panel} />
      <ConfirmModal
        open={panel.confirmingNewToken}
        title={strings.settingsNetworkTokenNewTitle}
        message={strings.settingsNetworkTokenNewMessage}
        confirmLabel={strings.settingsNetworkTokenNewConfirm}
        cancelLabel={strings.frameCancel}
        onConfirm={panel.drawNewToken}
        onClose={panel.cancelNewToken}
      />
    </>
  );
}

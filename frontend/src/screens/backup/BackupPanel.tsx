// The settings backup panel: the health of the backups with the portable export and the import,
// and the external folder. Shown to administrators only; on a client station it only reports.
import { DatabaseBackup, HardDrive } from 'lucide-react';
import { ConfirmModal, InfoModal } from '../../components';
import type { DashboardStrings, TextDirection } from '../../i18n';
import { externalLine, healthLines, type PanelLine } from './backupPanel';
import { type BackupPanelServices, useBackupPanel } from './useBackupPanel';
import './BackupPanel.css';

export interface BackupPanelProps {
  strings: DashboardStrings;
  textDir: TextDirection;
  onWorkspaceReload: () => Promise<void>;
  services?: BackupPanelServices;
}

function Line({ line }: { line: PanelLine }) {
  return line.warning ? (
    <p className="backup-line backup-line--warning" role="alert">
      {line.text}
    </p>
  ) : (
    <p className="backup-line">{line.text}</p>
  );
}

export function BackupPanel({ strings, textDir, onWorkspaceReload, services }: BackupPanelProps) {
  const panel = useBackupPanel({ strings, onWorkspaceReload, ...(services ? { services } : {}) });
  const { busy, health, serverManaged } = panel;
  const locked = busy !== 'none' || serverManaged;
  const external = externalLine(strings, health);
  const hasExternal = health !== null && health.externalDir !== null && health.externalDir !== '';
  return (
    <div className="backup-panel" dir={textDir}>
      <article className="settings-row backup-row" aria-label={strings.settingsDbBackupTitle}>
        <span className="settings-row-icon">
          <DatabaseBackup size={16} strokeWidth={2.3} aria-hidden="true" />
        </span>
        <div className="settings-row-text">
          <h3>{strings.settingsDbBackupTitle}</h3>
          <p>{strings.settingsDbBackupDesc}</p>
          {healthLines(strings, health, panel.statusFailed, serverManaged).map((line) => (
            <Line key={line.text} line={line} />
          ))}
        </div>
        <div className="backup-actions">
          <button type="button" className="secondary-btn" disabled={locked} onClick={() => void panel.exportBackup()}>
            {busy === 'export' ? '…' : strings.settingsDbBackupExportBtn}
          </button>
          <button type="button" className="secondary-btn" disabled={locked} onClick={() => void panel.chooseImport()}>
            {busy === 'import' ? '…' : strings.settingsDbBackupImportBtn}
          </button>
        </div>
      </article>
      <article className="settings-row backup-row" aria-label={strings.settingsDbBackupExternalTitle}>
        <span className="settings-row-icon">
          <HardDrive size={16} strokeWidth={2.3} aria-hidden="true" />
        </span>
        <div className="settings-row-text">
          <h3>{strings.settingsDbBackupExternalTitle}</h3>
          <p>{strings.settingsDbBackupExternalDesc}</p>
          {external !== null && <Line line={external} />}
        </div>
        <div className="backup-actions">
          <button type="button" className="secondary-btn" disabled={locked} onClick={() => void panel.chooseExternal()}>
            {busy === 'external' ? '…' : strings.settingsDbBackupExternalChooseBtn}
          </button>
          {hasExternal && (
            <button type="button" className="secondary-btn" disabled={locked} onClick={() => void panel.clearExternal()}>
              {strings.settingsDbBackupExternalClearBtn}
            </button>
          )}
        </div>
      </article>
      <ConfirmModal
        open={panel.confirmFile !== null}
        title={strings.settingsDbBackupTitle}
        message={strings.settingsDbBackupImportConfirm}
        confirmLabel={strings.frameDialogContinue}
        cancelLabel={strings.frameCancel}
        onConfirm={() => void panel.confirmImport()}
        onClose={panel.cancelImport}
      />
      <InfoModal
        open={panel.notice !== null}
        title={panel.notice?.title ?? ''}
        message={panel.notice?.message ?? ''}
        okLabel={strings.frameInfoModalOk}
        onClose={panel.closeNotice}
      />
    </div>
  );
}

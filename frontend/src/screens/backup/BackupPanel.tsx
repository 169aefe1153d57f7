// The settings backup panel: the health of the backups with the portable export and the import,
// and the external folder. Shown to administrators only; on a client station it only reports.
import { DatabaseBackup, HardDrive } from 'lucide-react';
import { ConfirmModal, InfoModal } from '../../components';
import type { DashboardStrings, TextDirection } from '../../i18n';
import { BACKUP_EXTENSIONS, externalLine, healthLines, ltrRuns, type PanelLine } from './backupPanel';
import { type BackupPanelServices, useBackupPanel } from './useBackupPanel';
import './BackupPanel.css';

export interface BackupPanelProps {
  strings: DashboardStrings;
  textDir: TextDirection;
  onWorkspaceReload: () => Promise<void>;
  services?: BackupPanelServices;
}

/** The text with its paths and file extensions set left to right. */
function Runs({ text, runs }: { text: string; runs: readonly string[] }) {
  return (
    <>
      {ltrRuns(text, runs).map((run, index) =>
        run.ltr ? (
          <bdi key={index} dir="ltr">
            {run.text}
          </bdi>
        ) : (
          run.text
        ),
      )}
    </>
  );
}

function Line({ line }: { line: PanelLine }) {
  const text = <Runs text={line.text} runs={line.path === undefined ? [] : [line.path]} />;
  return line.warning ? (
    <p className="backup-line backup-line--warning" role="alert">
      {text}
    </p>
  ) : (
    <p className="backup-line">{text}</p>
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
          <p>
            <Runs text={strings.settingsDbBackupDesc} runs={BACKUP_EXTENSIONS} />
          </p>
          {healthLines(strings, health, panel.statusFailed, serverManaged).map((line) => (
            <Line key={line.text} line={line} />
          ))}
        </div>
        <div className="backup-actions">
          <button type="button" className="secondary-btn" disabled={locked} onClick={() => void panel.exportBackup()}>
            {busy === 'export' ? (
              '…'
            ) : (
              // One flex item, inside which the extension stays an inline run.
              <span>
                <Runs text={strings.settingsDbBackupExportBtn} runs={BACKUP_EXTENSIONS} />
              </span>
            )}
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

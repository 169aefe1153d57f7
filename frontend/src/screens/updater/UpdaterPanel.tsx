// The settings updater panel: one row of the general tab with the installed and the offered
// version, the release notes, a re-check and the installation, which first asks the user to
// secure a backup of the data in a dialog of its own.
import { CloudDownload, RefreshCw } from 'lucide-react';
import { type MouseEvent } from 'react';
import type { DashboardStrings, TextDirection } from '../../i18n';
import { statusText } from './updaterPanel';
import { type UpdaterPanelServices, useUpdaterPanel, type UpdaterPanelState } from './useUpdaterPanel';
import './UpdaterPanel.css';

export interface UpdaterPanelProps {
  strings: DashboardStrings;
  textDir: TextDirection;
  /** True while the settings section shows its general tab. */
  active: boolean;
  services?: UpdaterPanelServices;
}

const keepInside = (event: MouseEvent) => event.stopPropagation();

function BackupDialog({
  strings,
  textDir,
  panel,
}: {
  strings: DashboardStrings;
  textDir: TextDirection;
  panel: UpdaterPanelState;
}) {
  const { installing, saving } = panel;
  return (
    <div className="rm-overlay">
      <div
        className="rm-modal updater-dialog"
        role="dialog"
        aria-modal="true"
        aria-label={strings.settingsUpdateBackupTitle}
        dir={textDir}
        onClick={keepInside}
      >
        <div className="rm-header">
          <h2 className="updater-dialog-title">
            <CloudDownload size={18} strokeWidth={2.3} aria-hidden="true" />
            {strings.settingsUpdateBackupTitle}
          </h2>
          <button
            type="button"
            className="rm-close"
            aria-label={strings.frameCancel}
            disabled={installing}
            onClick={panel.closeDialog}
          >
            ×
          </button>
        </div>
        <div className="rm-body updater-dialog-body">
          <p className="updater-warning">{strings.settingsUpdateBackupWarning}</p>
          <p>{strings.settingsUpdateBackupAutoNote}</p>
          <p>
            <strong>{strings.settingsUpdateBackupInstructionsTitle}</strong>
          </p>
          <ul className="updater-steps">
            <li>{strings.settingsUpdateBackupStep1}</li>
            <li>{strings.settingsUpdateBackupStep2}</li>
            <li>{strings.settingsUpdateBackupStep3}</li>
          </ul>
          <button
            type="button"
            className="secondary-btn"
            disabled={saving || installing}
            onClick={() => void panel.saveNow()}
          >
            {saving ? strings.settingsUpdateBackupSaving : strings.settingsUpdateBackupNowBtn}
          </button>
          {panel.savedPath !== '' && (
            <p className="updater-saved" dir="auto">
              {strings.settingsUpdateBackupDoneLabel(panel.savedPath)}
            </p>
          )}
          {panel.dialogFailure !== '' && (
            <p className="updater-dialog-failure" role="alert" dir="auto">
              {panel.dialogFailure}
            </p>
          )}
          <label className="updater-have">
            <input
              type="checkbox"
              checked={panel.haveBackup}
              disabled={installing}
              onChange={(event) => panel.setHaveBackup(event.target.checked)}
            />
            <span>{strings.settingsUpdateBackupHaveCheckbox}</span>
          </label>
        </div>
        <div className="rm-footer">
          <button type="button" className="rm-btn rm-btn-neutral" disabled={installing} onClick={panel.closeDialog}>
            {strings.frameCancel}
          </button>
          <button
            type="button"
            className="rm-btn rm-btn-danger"
            disabled={!panel.canContinue}
            title={panel.canContinue ? undefined : strings.settingsUpdateBackupWarning}
            onClick={() => void panel.install()}
          >
            {installing ? strings.settingsUpdateInstalling : strings.settingsUpdateBackupContinueBtn}
          </button>
        </div>
      </div>
    </div>
  );
}

export function UpdaterPanel({ strings, textDir, active, services }: UpdaterPanelProps) {
  const panel = useUpdaterPanel({ strings, active, ...(services ? { services } : {}) });
  const { offered, checking, installing } = panel;
  return (
    <div className="updater-panel" dir={textDir}>
      <article className="settings-row updater-row" aria-label={strings.settingsUpdateTitle}>
        <span className="settings-row-icon">
          <CloudDownload size={16} strokeWidth={2.3} aria-hidden="true" />
        </span>
        <div className="settings-row-text">
          <h3>{strings.settingsUpdateTitle}</h3>
          <p>{strings.settingsUpdateDesc}</p>
          {offered !== null && offered.releaseNotes !== '' && (
            <p className="updater-notes" dir="auto">
              {offered.releaseNotes}
            </p>
          )}
        </div>
        <div className="updater-actions">
          <span className="updater-status" role="status" dir="auto">
            {statusText(strings, panel.result, panel.failure, checking)}
          </span>
          <button
            type="button"
            className="secondary-btn updater-refresh"
            aria-label={strings.settingsUpdateRefreshAria}
            title={strings.settingsUpdateRefreshAria}
            disabled={checking || installing}
            onClick={() => void panel.refresh()}
          >
            <RefreshCw size={15} strokeWidth={2.3} aria-hidden="true" />
          </button>
          {offered !== null && (
            <button
              type="button"
              className="primary-btn"
              disabled={installing || checking}
              onClick={panel.openDialog}
            >
              {installing ? strings.settingsUpdateInstalling : strings.settingsUpdateInstallBtn}
            </button>
          )}
        </div>
      </article>
      {panel.dialogOpen && <BackupDialog strings={strings} textDir={textDir} panel={panel} />}
    </div>
  );
}

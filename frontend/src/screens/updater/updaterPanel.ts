// The updater panel's model: the status shown beside its buttons, the release it may install and
// the name proposed for the backup. Pure functions, no calls.
import type { AppUpdateInfo, FileDialogFilter, UpdateCheckResult } from '../../commands';
import type { DashboardStrings } from '../../i18n';
import { todayText } from '../../format/numberFormat';

/** The offered release, only when the result says one is available and carries it. */
export function offeredUpdate(result: UpdateCheckResult | null): AppUpdateInfo | null {
  if (result === null || !result.available || result.update === undefined) return null;
  return result.update;
}

/**
 * The status beside the buttons: the panel's failure, else the offer, else the installed version
 * (also after a failed check, whose code and message the panel does not show), else "…" while
 * checking or "unavailable".
 */
export function statusText(
  strings: DashboardStrings,
  result: UpdateCheckResult | null,
  failure: string,
  checking: boolean,
): string {
  if (failure !== '') return failure;
  const offered = offeredUpdate(result);
  if (result !== null && offered !== null) return strings.settingsUpdateAvailableLabel(result.currentVersion, offered.version);
  if (result !== null) return strings.settingsUpdateUpToDateLabel(result.currentVersion);
  return checking ? '…' : strings.settingsUpdateUnknown;
}

/** "tolvane-backup-<year>-<month>-<day>.tvb", the local date of `now`. */
export function proposedUpdateBackupName(now: Date): string {
  return `tolvane-backup-${todayText(now)}.tvb`;
}

export const updateBackupFilters: FileDialogFilter[] = [{ name: 'Tolvane Backup', extensions: ['tvb'] }];

// The backup panel's model: the lines it shows for a health reply, the proposed file name and
// the file types of its dialogs. Pure functions, no calls.
import type { BackupHealthDto, FileDialogFilter } from '../../commands';
import type { DashboardStrings } from '../../i18n';
import { todayText } from '../../format/numberFormat';

/** From this age in hours a backup or an external copy counts as stale. */
export const STALE_HOURS = 24;

export interface PanelLine {
  text: string;
  warning: boolean;
  /** A folder path inside the text, set left to right whatever the text's direction. */
  path?: string;
}

/** A path between a left-to-right isolate and its end, for a path set inside a sentence. */
export function pathInSentence(path: string): string {
  return `\u2066${path}\u2069`;
}

export interface TextRun {
  text: string;
  /** Set left to right, isolated from the words around it. */
  ltr: boolean;
}

/**
 * The text cut around each of `runs` (the first match at each place, longest first), so that a
 * path or a file extension reads left to right inside a right-to-left sentence: ".tvb" stays
 * ".tvb", not "tvb.".
 */
export function ltrRuns(text: string, runs: readonly string[]): TextRun[] {
  const wanted = [...new Set(runs.filter((run) => run !== ''))].sort((a, b) => b.length - a.length);
  const out: TextRun[] = [];
  let plain = '';
  let at = 0;
  while (at < text.length) {
    const found = wanted.find((run) => text.startsWith(run, at));
    if (found === undefined) {
      plain += text[at];
      at += 1;
      continue;
    }
    if (plain !== '') out.push({ text: plain, ltr: false });
    plain = '';
    out.push({ text: found, ltr: true });
    at += found.length;
  }
  if (plain !== '') out.push({ text: plain, ltr: false });
  return out;
}

/** The file extensions that the panel's texts name. */
export const BACKUP_EXTENSIONS = ['.tvb', '.db'] as const;

/** The first row's lines: the health of the internal backups, then the client station's note. */
export function healthLines(
  strings: DashboardStrings,
  health: BackupHealthDto | null,
  statusFailed: boolean,
  serverManaged: boolean,
): PanelLine[] {
  const lines: PanelLine[] = [];
  if (statusFailed) {
    lines.push({ text: strings.settingsDbBackupHealthUnknown, warning: true });
  } else if (health !== null) {
    if (!health.hasBackup) {
      lines.push({ text: strings.settingsDbBackupHealthNone, warning: true });
    } else if (health.ageHours >= STALE_HOURS) {
      lines.push({ text: strings.settingsDbBackupHealthStale(health.ageHours), warning: true });
    } else {
      lines.push({ text: strings.settingsDbBackupHealthOk(health.ageHours), warning: false });
    }
  }
  if (serverManaged) lines.push({ text: strings.settingsDbBackupServerManaged, warning: false });
  return lines;
}

/** The second row's line, only while a reply is held; same-disk comes before reachability. */
export function externalLine(strings: DashboardStrings, health: BackupHealthDto | null): PanelLine | null {
  if (health === null) return null;
  const dir = health.externalDir;
  if (dir === null || dir === '') return { text: strings.settingsDbBackupExternalNone, warning: true };
  if (health.externalSameVolume) return { text: strings.settingsDbBackupExternalSameDisk, warning: true };
  if (!health.externalReachable) return { text: strings.settingsDbBackupExternalUnreachable(dir), warning: true, path: dir };
  if (health.externalAgeHours < 0) return { text: strings.settingsDbBackupExternalNever(dir), warning: true, path: dir };
  return {
    text: strings.settingsDbBackupExternalOk(dir, health.externalAgeHours),
    warning: health.externalAgeHours >= STALE_HOURS,
    path: dir,
  };
}

/** "tolvane-<year>-<month>-<day>.tvb", the local date of `now`. */
export function proposedBackupName(now: Date): string {
  return `tolvane-${todayText(now)}.tvb`;
}

/** The two file types of the export and import dialogs, the portable backup first. */
export function backupFileFilters(strings: DashboardStrings): FileDialogFilter[] {
  return [
    { name: strings.settingsDbBackupFileFilter, extensions: ['tvb'] },
    { name: strings.settingsDbBackupLegacyFilter, extensions: ['db'] },
  ];
}

import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { BackupHealthDto } from '../../commands';
import { dashboardStrings } from '../../i18n';
import { BackupPanel } from './BackupPanel';
import { externalLine, healthLines, ltrRuns, pathInSentence, proposedBackupName } from './backupPanel';
import type { BackupPanelServices } from './useBackupPanel';

const fr = dashboardStrings.fr;
const ar = dashboardStrings.ar;

const healthy: BackupHealthDto = {
  hasBackup: true,
  ageHours: 2,
  externalDir: '/media/usb',
  externalAgeHours: 3,
  externalReachable: true,
  externalSameVolume: false,
  vaultSizeMb: 0,
};

function services(overrides: Partial<BackupPanelServices> = {}): BackupPanelServices {
  return {
    status: vi.fn(async () => healthy),
    exportPortable: vi.fn(async (destPath: string) => ({ ok: true, path: destPath.replace(/\.db$/, '.tvb') })),
    importFile: vi.fn(async (sourcePath: string) => ({ ok: true, path: sourcePath })),
    setExternalDir: vi.fn(async () => null),
    save: vi.fn(async () => '/home/shop/tolvane-2026-03-14.tvb'),
    open: vi.fn(async () => '/home/shop/old.tvb'),
    isClient: vi.fn(async () => false),
    now: () => new Date(2026, 2, 14, 10, 0),
    ...overrides,
  };
}

afterEach(cleanup);
const settle = () => act(async () => {});

async function show(given: BackupPanelServices, reload = vi.fn(async () => {}), strings = fr) {
  render(<BackupPanel strings={strings} textDir="ltr" onWorkspaceReload={reload} services={given} />);
  await settle();
  return reload;
}
const row = (name: string) => within(screen.getByRole('article', { name }));
const press = async (scope: ReturnType<typeof row>, name: string) => {
  fireEvent.click(scope.getByRole('button', { name }));
  await settle();
};
const notice = () => screen.queryByRole('alertdialog')?.textContent ?? null;

describe('the backup panel lines', () => {
  const base = { ...healthy };
  it.each([
    ['a failed status', null, true, false, [[fr.settingsDbBackupHealthUnknown, true]]],
    ['no reply yet', null, false, false, []],
    ['no backup, even with ageHours -1', { ...base, hasBackup: false, ageHours: -1 }, false, false, [[fr.settingsDbBackupHealthNone, true]]],
    ['23 h', { ...base, ageHours: 23 }, false, false, [[fr.settingsDbBackupHealthOk(23), false]]],
    ['24 h', { ...base, ageHours: 24 }, false, false, [[fr.settingsDbBackupHealthStale(24), true]]],
    ['a client station', { ...base, ageHours: 1 }, false, true, [[fr.settingsDbBackupHealthOk(1), false], [fr.settingsDbBackupServerManaged, false]]],
  ] as const)('%s', (_label, health, failed, client, expected) => {
    expect(healthLines(fr, health, failed, client).map((l) => [l.text, l.warning])).toEqual(expected);
  });

  it.each([
    ['no reply', null, null],
    ['no folder', { ...base, externalDir: null }, [fr.settingsDbBackupExternalNone, true]],
    ['an empty folder', { ...base, externalDir: '' }, [fr.settingsDbBackupExternalNone, true]],
    ['same disk before unreachable', { ...base, externalSameVolume: true, externalReachable: false }, [fr.settingsDbBackupExternalSameDisk, true]],
    ['unreachable', { ...base, externalReachable: false }, [fr.settingsDbBackupExternalUnreachable('/media/usb'), true]],
    ['never copied', { ...base, externalAgeHours: -1 }, [fr.settingsDbBackupExternalNever('/media/usb'), true]],
    ['a fresh copy', base, [fr.settingsDbBackupExternalOk('/media/usb', 3), false]],
    ['a copy 30 h old', { ...base, externalAgeHours: 30 }, [fr.settingsDbBackupExternalOk('/media/usb', 30), true]],
  ] as const)('external: %s', (_label, health, expected) => {
    const line = externalLine(fr, health);
    expect(line === null ? null : [line.text, line.warning]).toEqual(expected);
  });

  it('names the folder of every external line that shows it', () => {
    expect(externalLine(fr, { ...base, externalReachable: false })?.path).toBe('/media/usb');
    expect(externalLine(fr, { ...base, externalAgeHours: -1 })?.path).toBe('/media/usb');
    expect(externalLine(fr, base)?.path).toBe('/media/usb');
    expect(externalLine(fr, { ...base, externalDir: null })?.path).toBeUndefined();
    expect(externalLine(fr, { ...base, externalSameVolume: true })?.path).toBeUndefined();
  });

  const l = (text: string) => ({ text, ltr: true });
  const w = (text: string) => ({ text, ltr: false });
  it.each([
    ['nothing to set apart', 'استيراد', ['.tvb'], [w('استيراد')]],
    ['an extension in brackets', 'تصدير (.tvb)', ['.tvb', '.db'], [w('تصدير ('), l('.tvb'), w(')')]],
    ['both extensions', 'يقبل .tvb أو .db قديم.', ['.tvb', '.db'], [w('يقبل '), l('.tvb'), w(' أو '), l('.db'), w(' قديم.')]],
    ['a path at the end', 'في: /media/usb', ['/media/usb'], [w('في: '), l('/media/usb')]],
    ['a path at the start', '/media/usb ok', ['/media/usb'], [l('/media/usb'), w(' ok')]],
    ['the longest run first', 'x .tvb.db', ['.tvb', '.tvb.db'], [w('x '), l('.tvb.db')]],
    ['an empty run is ignored', 'abc', [''], [w('abc')]],
    ['an empty text', '', ['.tvb'], []],
  ] as const)('sets left to right: %s', (_label, text, runs, expected) => {
    expect(ltrRuns(text, runs)).toEqual(expected);
  });

  it('isolates a path inside a sentence', () => {
    expect(pathInSentence('C:\\b.tvb')).toBe('\u2066C:\\b.tvb\u2069');
  });

  it('proposes the local date in the file name', () => {
    expect(proposedBackupName(new Date(2026, 2, 4, 23, 59))).toBe('tolvane-2026-03-04.tvb');
  });

  it('says what the portable file is instead of calling it encrypted', () => {
    for (const strings of Object.values(dashboardStrings)) {
      expect(strings.settingsDbBackupDesc).not.toMatch(/chiffr|encrypt|مشفّر|cifrad/i);
      expect(strings.settingsDbBackupFileFilter).not.toMatch(/chiffr|encrypt|مشفّر|cifrad/i);
    }
  });
});

describe('the backup panel', () => {
  it('exports to the chosen file and shows the saved path', async () => {
    const given = services();
    await show(given);
    await press(row(fr.settingsDbBackupTitle), fr.settingsDbBackupExportBtn);
    expect(given.save).toHaveBeenCalledWith({
      defaultPath: 'tolvane-2026-03-14.tvb',
      filters: [
        { name: fr.settingsDbBackupFileFilter, extensions: ['tvb'] },
        { name: fr.settingsDbBackupLegacyFilter, extensions: ['db'] },
      ],
    });
    expect(given.exportPortable).toHaveBeenCalledWith('/home/shop/tolvane-2026-03-14.tvb');
    expect(notice()).toContain('\u2066/home/shop/tolvane-2026-03-14.tvb\u2069');
  });

  it('shows its own text when the export fails, and nothing when the dialog is cancelled', async () => {
    const given = services({ exportPortable: vi.fn(async () => Promise.reject('disk full')) });
    await show(given);
    await press(row(fr.settingsDbBackupTitle), fr.settingsDbBackupExportBtn);
    expect(notice()).toContain(fr.settingsDbBackupExportError);
    expect(notice()).not.toContain('disk full');
    cleanup();
    const cancelled = services({ save: vi.fn(async () => null) });
    await show(cancelled);
    await press(row(fr.settingsDbBackupTitle), fr.settingsDbBackupExportBtn);
    expect(cancelled.exportPortable).not.toHaveBeenCalled();
    expect(notice()).toBeNull();
  });

  it('imports only after the confirmation, then reloads the workspace', async () => {
    const given = services();
    const reload = await show(given);
    await press(row(fr.settingsDbBackupTitle), fr.settingsDbBackupImportBtn);
    expect(screen.getByRole('dialog').textContent).toContain(fr.settingsDbBackupImportConfirm);
    expect(given.importFile).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: fr.frameDialogContinue }));
    await settle();
    expect(given.importFile).toHaveBeenCalledWith('/home/shop/old.tvb');
    expect(reload).toHaveBeenCalledTimes(1);
    expect(notice()).toContain(fr.settingsDbBackupImportSuccess);
  });

  it('a cancelled confirmation forgets the file', async () => {
    const given = services();
    await show(given);
    await press(row(fr.settingsDbBackupTitle), fr.settingsDbBackupImportBtn);
    fireEvent.click(within(screen.getByRole('dialog')).getAllByRole('button', { name: fr.frameCancel }).at(-1)!);
    await settle();
    expect(given.importFile).not.toHaveBeenCalled();
    expect(notice()).toBeNull();
  });

  it('chooses and removes the external folder, reading the status again each time', async () => {
    const given = services({
      open: vi.fn(async () => '/media/usb'),
      setExternalDir: vi.fn(async (dir: string | null) => (dir === '/bad' ? Promise.reject('Dossier de sauvegarde inutilisable : x') : null)),
    });
    await show(given);
    expect(given.status).toHaveBeenCalledTimes(1);
    await press(row(fr.settingsDbBackupExternalTitle), fr.settingsDbBackupExternalChooseBtn);
    expect(given.open).toHaveBeenCalledWith({ directory: true });
    expect(given.setExternalDir).toHaveBeenCalledWith('/media/usb');
    expect(given.status).toHaveBeenCalledTimes(2);
    await press(row(fr.settingsDbBackupExternalTitle), fr.settingsDbBackupExternalClearBtn);
    expect(given.setExternalDir).toHaveBeenLastCalledWith(null);
    expect(given.status).toHaveBeenCalledTimes(3);

    given.open = vi.fn(async () => '/bad');
    await press(row(fr.settingsDbBackupExternalTitle), fr.settingsDbBackupExternalChooseBtn);
    expect(notice()).toContain(fr.settingsDbBackupExternalSetError('Dossier de sauvegarde inutilisable : x'));
  });

  it('on a client station reports the server figures with every button disabled', async () => {
    const given = services({ isClient: vi.fn(async () => true) });
    await show(given, undefined, ar);
    const first = row(ar.settingsDbBackupTitle);
    expect(first.getByText(ar.settingsDbBackupServerManaged)).toBeTruthy();
    expect(first.getByText(ar.settingsDbBackupHealthOk(2))).toBeTruthy();
    for (const button of screen.getAllByRole('button')) expect((button as HTMLButtonElement).disabled).toBe(true);
  });

  it('a failed status shows the unknown line and no external line', async () => {
    await show(services({ status: vi.fn(async () => Promise.reject('offline')) }));
    expect(row(fr.settingsDbBackupTitle).getByRole('alert').textContent).toBe(fr.settingsDbBackupHealthUnknown);
    expect(row(fr.settingsDbBackupExternalTitle).queryByRole('alert')).toBeNull();
  });
});

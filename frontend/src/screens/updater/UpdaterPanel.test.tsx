import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { UpdateCheckResult } from '../../commands';
import { pending } from '../../commands/testing';
import { dashboardStrings } from '../../i18n';
import { UpdaterPanel } from './UpdaterPanel';
import { offeredUpdate, proposedUpdateBackupName, statusText } from './updaterPanel';
import type { UpdaterPanelServices } from './useUpdaterPanel';

const fr = dashboardStrings.fr;
const ar = dashboardStrings.ar;

const offered: UpdateCheckResult = {
  ok: true,
  code: 'UPDATE_AVAILABLE',
  message: 'Une nouvelle version est disponible.',
  currentVersion: '0.3.37',
  available: true,
  update: {
    version: '0.3.38',
    downloadUrl: 'https://updates.example/a.tar.gz',
    checksumSha256: 'ab',
    fileSize: 10,
    releaseNotes: 'Corrections de la caisse',
    mandatory: false,
  },
};
const upToDate: UpdateCheckResult = {
  ok: true,
  code: 'UP_TO_DATE',
  message: 'Vous utilisez la dernière version.',
  currentVersion: '0.3.37',
  available: false,
};
const { update: _dropped, ...availableWithoutRelease } = offered;
const noNetwork: UpdateCheckResult = {
  ok: false,
  code: 'NETWORK_REQUIRED',
  message: 'Connexion Internet requise pour vérifier les mises à jour.',
  currentVersion: '0.3.37',
  available: false,
};

function services(overrides: Partial<UpdaterPanelServices> = {}): UpdaterPanelServices {
  return {
    check: vi.fn(async () => offered),
    install: vi.fn(async () => null),
    exit: vi.fn(async () => null),
    exportPortable: vi.fn(async (destPath: string) => ({ ok: true, path: destPath })),
    save: vi.fn(async () => '/home/shop/Documents/tolvane-backup-2026-03-14.tvb'),
    folderPath: vi.fn(async (_dir: 'Documents' | 'Downloads', name: string) => `/home/shop/Documents/${name}`),
    now: () => new Date(2026, 2, 4, 10, 0),
    ...overrides,
  };
}

afterEach(cleanup);
const settle = () => act(async () => {});

async function show(given: UpdaterPanelServices, active = true, strings = fr) {
  const view = render(<UpdaterPanel strings={strings} textDir="ltr" active={active} services={given} />);
  await settle();
  return view;
}
const row = () => within(screen.getByRole('article', { name: fr.settingsUpdateTitle }));
const status = () => screen.getByRole('status').textContent;
const dialog = () => within(screen.getByRole('dialog', { name: fr.settingsUpdateBackupTitle }));
const click = async (element: HTMLElement) => {
  fireEvent.click(element);
  await settle();
};
const continueButton = () => dialog().getByRole('button', { name: fr.settingsUpdateBackupContinueBtn });

describe('the updater panel model', () => {
  it.each([
    ['a failure first', offered, 'Refus', false, 'Refus'],
    ['an offer', offered, '', false, fr.settingsUpdateAvailableLabel('0.3.37', '0.3.38')],
    ['up to date', upToDate, '', false, fr.settingsUpdateUpToDateLabel('0.3.37')],
    ['a failed check shows the installed version', noNetwork, '', false, fr.settingsUpdateUpToDateLabel('0.3.37')],
    ['available without a release', availableWithoutRelease, '', false, fr.settingsUpdateUpToDateLabel('0.3.37')],
    ['checking with nothing yet', null, '', true, '…'],
    ['nothing yet', null, '', false, fr.settingsUpdateUnknown],
  ] as const)('%s', (_label, result, failure, checking, expected) => {
    expect(statusText(fr, result, failure, checking)).toBe(expected);
  });

  it('offers a release only when one is available and carried', () => {
    expect(offeredUpdate(offered)?.version).toBe('0.3.38');
    expect(offeredUpdate({ ...offered, available: false })).toBeNull();
    expect(offeredUpdate(upToDate)).toBeNull();
    expect(proposedUpdateBackupName(new Date(2026, 2, 4))).toBe('tolvane-backup-2026-03-04.tvb');
  });
});

describe('the updater panel', () => {
  it('checks unforced when it becomes active, forced from the refresh button', async () => {
    const given = services();
    const view = await show(given, false);
    expect(given.check).not.toHaveBeenCalled();
    view.rerender(<UpdaterPanel strings={fr} textDir="ltr" active services={given} />);
    await settle();
    expect(given.check).toHaveBeenLastCalledWith(false);
    expect(status()).toBe(fr.settingsUpdateAvailableLabel('0.3.37', '0.3.38'));
    expect(row().getByText('Corrections de la caisse')).toBeTruthy();
    // The language changes while it is shown: checked again.
    view.rerender(<UpdaterPanel strings={ar} textDir="rtl" active services={given} />);
    await settle();
    expect(given.check).toHaveBeenCalledTimes(2);
    view.rerender(<UpdaterPanel strings={fr} textDir="ltr" active services={given} />);
    await settle();
    await click(screen.getByRole('button', { name: fr.settingsUpdateRefreshAria }));
    expect(given.check).toHaveBeenLastCalledWith(true);
  });

  it('after a failed check shows the installed version and no install button', async () => {
    await show(services({ check: vi.fn(async () => noNetwork) }));
    expect(status()).toBe(fr.settingsUpdateUpToDateLabel('0.3.37'));
    expect(row().queryByRole('button', { name: fr.settingsUpdateInstallBtn })).toBeNull();
  });

  it('shows a rejected check and keeps the previous result', async () => {
    const check = vi.fn<UpdaterPanelServices['check']>(async () => offered);
    await show(services({ check }));
    check.mockRejectedValueOnce('');
    await click(screen.getByRole('button', { name: fr.settingsUpdateRefreshAria }));
    expect(status()).toBe(fr.settingsUpdateUnknown);
    expect(row().getByRole('button', { name: fr.settingsUpdateInstallBtn })).toBeTruthy();
  });

  it('shows no notes paragraph for empty notes', async () => {
    const plain = { ...offered, update: { ...offered.update!, releaseNotes: '' } };
    const { container } = await show(services({ check: vi.fn(async () => plain) }));
    expect(container.querySelector('.updater-notes')).toBeNull();
  });

  it('continues only once a backup was saved or the box is ticked, then installs and exits', async () => {
    const given = services();
    await show(given);
    await click(row().getByRole('button', { name: fr.settingsUpdateInstallBtn }));
    expect((continueButton() as HTMLButtonElement).disabled).toBe(true);
    expect(continueButton().getAttribute('title')).toBe(fr.settingsUpdateBackupWarning);
    await click(dialog().getByRole('button', { name: fr.settingsUpdateBackupNowBtn }));
    expect(given.folderPath).toHaveBeenCalledWith('Documents', 'tolvane-backup-2026-03-04.tvb');
    expect(given.save).toHaveBeenCalledWith({
      defaultPath: '/home/shop/Documents/tolvane-backup-2026-03-04.tvb',
      filters: [{ name: 'Tolvane Backup', extensions: ['tvb'] }],
    });
    expect(given.exportPortable).toHaveBeenCalledWith('/home/shop/Documents/tolvane-backup-2026-03-14.tvb');
    expect(dialog().getByText(fr.settingsUpdateBackupDoneLabel('/home/shop/Documents/tolvane-backup-2026-03-14.tvb'))).toBeTruthy();
    expect((continueButton() as HTMLButtonElement).disabled).toBe(false);
    await click(continueButton());
    expect(given.install).toHaveBeenCalledTimes(1);
    expect(given.exit).toHaveBeenCalledTimes(1);
  });

  it('the ticked box alone enables the installation; without a Documents folder the bare name is proposed', async () => {
    const given = services({ folderPath: vi.fn(async () => Promise.reject('no home')), save: vi.fn(async () => null) });
    await show(given);
    await click(row().getByRole('button', { name: fr.settingsUpdateInstallBtn }));
    await click(dialog().getByRole('button', { name: fr.settingsUpdateBackupNowBtn }));
    expect(given.save).toHaveBeenCalledWith(expect.objectContaining({ defaultPath: 'tolvane-backup-2026-03-04.tvb' }));
    // Cancelled: nothing saved, no failure shown.
    expect(given.exportPortable).not.toHaveBeenCalled();
    expect(dialog().queryByRole('alert')).toBeNull();
    expect((continueButton() as HTMLButtonElement).disabled).toBe(true);
    await click(dialog().getByRole('checkbox', { name: fr.settingsUpdateBackupHaveCheckbox }));
    expect((continueButton() as HTMLButtonElement).disabled).toBe(false);
  });

  it('a failed backup shows its message in the dialog, or the panel text when it is empty', async () => {
    const exportPortable = vi.fn<UpdaterPanelServices['exportPortable']>();
    exportPortable.mockRejectedValueOnce('disque plein').mockRejectedValueOnce('');
    await show(services({ exportPortable }));
    await click(row().getByRole('button', { name: fr.settingsUpdateInstallBtn }));
    const now = () => dialog().getByRole('button', { name: fr.settingsUpdateBackupNowBtn });
    await click(now());
    expect(dialog().getByRole('alert').textContent).toBe('disque plein');
    await click(now());
    expect(dialog().getByRole('alert').textContent).toBe(fr.settingsUpdateBackupErrorLabel);
  });

  it('a rejected installation closes the dialog, shows its message and keeps the install button', async () => {
    const given = services({ install: vi.fn(async () => Promise.reject('Aucune mise à jour disponible.')) });
    await show(given);
    await click(row().getByRole('button', { name: fr.settingsUpdateInstallBtn }));
    await click(dialog().getByRole('checkbox'));
    await click(continueButton());
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(status()).toBe('Aucune mise à jour disponible.');
    expect(given.exit).not.toHaveBeenCalled();
    expect(row().getByRole('button', { name: fr.settingsUpdateInstallBtn })).toBeTruthy();
  });

  it('while installing nothing else acts, and the dialog keeps its state when reopened', async () => {
    const installing = pending<null>();
    const given = services({ install: vi.fn(() => installing.promise) });
    await show(given);
    await click(row().getByRole('button', { name: fr.settingsUpdateInstallBtn }));
    await click(dialog().getByRole('checkbox'));
    // Closed and reopened: the tick stays.
    await click(dialog().getAllByRole('button', { name: fr.frameCancel })[0]!);
    expect(screen.queryByRole('dialog')).toBeNull();
    await click(row().getByRole('button', { name: fr.settingsUpdateInstallBtn }));
    expect((dialog().getByRole('checkbox') as HTMLInputElement).checked).toBe(true);
    await click(continueButton());
    expect(dialog().getByRole('button', { name: fr.settingsUpdateInstalling })).toBeTruthy();
    const buttons = [
      screen.getByRole('button', { name: fr.settingsUpdateRefreshAria }),
      row().getByRole('button', { name: fr.settingsUpdateInstalling }),
      ...dialog().getAllByRole('button', { name: fr.frameCancel }),
    ];
    for (const button of buttons) expect((button as HTMLButtonElement).disabled).toBe(true);
    await click(screen.getByRole('button', { name: fr.settingsUpdateRefreshAria }));
    expect(given.check).toHaveBeenCalledTimes(1);
    expect(screen.getByRole('dialog')).toBeTruthy();
    installing.resolve(null);
    await settle();
    expect(given.exit).toHaveBeenCalledTimes(1);
  });
});

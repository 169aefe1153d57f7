import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { AccountRowDto, AccountUpsertPayload } from '../../commands';
import { dashboardStrings, UiLanguageContext } from '../../i18n';
import { makeDashboardSession } from '../../session/dashboardSession';
import { defaultNewAccountRights, rightsSectionIds } from '../../session/sectionRights';
import { AccountsAdminPanel } from './AccountsAdminPanel';

const backEnd = vi.hoisted(() => ({
  list: vi.fn<(operatorAccountId: number, operatorPin: string) => Promise<AccountRowDto[]>>(),
  save: vi.fn<(operatorAccountId: number, operatorPin: string, payload: AccountUpsertPayload) => Promise<AccountRowDto>>(),
  remove: vi.fn<(operatorAccountId: number, operatorPin: string, targetAccountId: number) => Promise<null>>(),
}));

vi.mock('../../commands', async (original) => ({
  ...(await original<typeof import('../../commands')>()),
  dashboardAccountsAdminList: backEnd.list,
  dashboardAccountSave: backEnd.save,
  dashboardAccountDelete: backEnd.remove,
}));

const fr = dashboardStrings.fr;
const admin: AccountRowDto = { id: 1, displayName: 'Administrateur', loginCode: 'admin', isAdmin: true, active: true, permissionsJson: '{}' };
const samir: AccountRowDto = {
  id: 5,
  displayName: 'Samir',
  loginCode: 'samir',
  isAdmin: false,
  active: false,
  permissionsJson: '{"cash":{"view":true,"edit":true}}',
};

beforeEach(() => {
  backEnd.list.mockReset().mockResolvedValue([samir, admin]);
  backEnd.save.mockReset().mockImplementation(async (_, __, payload) => ({
    id: payload.id > 0 ? payload.id : 9,
    displayName: payload.displayName,
    loginCode: payload.loginCode,
    isAdmin: payload.isAdmin,
    active: payload.active,
    permissionsJson: payload.permissionsJson,
  }));
  backEnd.remove.mockReset().mockResolvedValue(null);
});
afterEach(cleanup);

const settle = () => act(async () => {});
const afterBusy = () => act(() => new Promise((resolve) => setTimeout(resolve, 480)));
const onSessionRefresh = vi.fn();
const operator = makeDashboardSession(1, 'Administrateur', true, '{}');

function renderPanel() {
  onSessionRefresh.mockReset();
  render(
    <UiLanguageContext value="fr">
      <AccountsAdminPanel session={operator} strings={fr} textDir="ltr" onSessionRefresh={onSessionRefresh} />
    </UiLanguageContext>,
  );
}
const press = async (name: string, scope: Pick<typeof screen, 'getByRole'> = screen) => {
  fireEvent.click(scope.getByRole('button', { name }));
  await settle();
};
async function unlock(pin = ' 4821 ') {
  fireEvent.change(screen.getByLabelText(fr.accountsUnlockHint), { target: { value: pin } });
  await press(fr.accountsUnlockBtn);
}
const errorText = () => screen.queryByRole('alert')?.textContent ?? null;
const dialog = () => within(screen.getByRole('dialog'));
const bodyRows = () => screen.getAllByRole('row').slice(1);
const lastPayload = () => backEnd.save.mock.lastCall![2];

describe('AccountsAdminPanel', () => {
  it('asks for the PIN before anything is sent', async () => {
    renderPanel();
    await unlock('  ');
    expect(errorText()).toBe(fr.accountsUnlockHint);
    expect(backEnd.list).not.toHaveBeenCalled();
  });

  it('shows the refusal of a wrong PIN and no table', async () => {
    backEnd.list.mockRejectedValue('PIN incorrect.');
    renderPanel();
    await unlock();
    expect(errorText()).toBe('PIN incorrect.');
    expect(screen.queryByRole('table')).toBeNull();
  });

  it('lists the accounts with the trimmed PIN and keeps the own row from being deleted', async () => {
    renderPanel();
    await unlock();
    expect(backEnd.list).toHaveBeenCalledWith(1, '4821');
    expect(bodyRows().map((row) => within(row).getAllByRole('cell').slice(0, 4).map((c) => c.textContent))).toEqual([
      ['Samir', 'samir', fr.accountsRoleCustom, '—'],
      ['Administrateur', 'admin', fr.accountsRoleAdmin, '✓'],
    ]);
    const deleteOf = (row: HTMLElement) => within(row).getByRole<HTMLButtonElement>('button', { name: fr.accountsDeleteBtn });
    expect(bodyRows().map((row) => deleteOf(row).disabled)).toEqual([false, true]);
  });

  it('splits 26 accounts over two pages', async () => {
    backEnd.list.mockResolvedValue(
      Array.from({ length: 26 }, (_, i) => ({ ...samir, id: 100 - i, loginCode: `op${i + 1}`, displayName: `Op ${i + 1}` })),
    );
    renderPanel();
    await unlock();
    expect(bodyRows()).toHaveLength(25);
    expect(screen.getByText('1-25 sur 26 comptes (25 / page)')).toBeTruthy();
    await press('2');
    expect(bodyRows().map((row) => row.firstChild?.textContent)).toEqual(['Op 26']);
    expect(screen.getByText('26-26 sur 26 comptes (25 / page)')).toBeTruthy();
  });

  it('lists the missing PINs of a new account in one alert and sends nothing', async () => {
    renderPanel();
    await press(fr.accountsAddBtn);
    await press(fr.accountsSaveBtn, dialog());
    await afterBusy();
    const alert = screen.getByRole('alertdialog');
    expect(within(alert).getByText(/Complétez/).textContent).toBe(
      "Complétez ce qui suit avant d'enregistrer :\n\n• Code PIN\n• PIN (4 caracteres minimum)",
    );
    expect(backEnd.save).not.toHaveBeenCalled();
  });

  it('creates an account with the default rights and the login code in lower case', async () => {
    renderPanel();
    await unlock();
    await press(fr.accountsAddBtn);
    const d = dialog();
    fireEvent.change(d.getByPlaceholderText(fr.accountsPhDisplayName), { target: { value: '  Nadia ' } });
    fireEvent.change(d.getByPlaceholderText(fr.accountsPhLogin), { target: { value: ' Nadia.Shop ' } });
    fireEvent.change(d.getByPlaceholderText(fr.accountsPhPinNew), { target: { value: ' 2468 ' } });
    await press(fr.accountsSaveBtn, d);
    await afterBusy();
    expect(backEnd.save).toHaveBeenCalledWith(1, '4821', {
      id: 0,
      displayName: 'Nadia',
      loginCode: 'nadia.shop',
      pin: '2468',
      isAdmin: false,
      permissionsJson: defaultNewAccountRights,
      active: true,
    });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(backEnd.list).toHaveBeenCalledTimes(2);
    expect(onSessionRefresh).not.toHaveBeenCalled();
  });

  it('edits with a blank PIN without sending one, and an unticked view drops edit', async () => {
    renderPanel();
    await unlock();
    await press(fr.accountsEditBtn, within(bodyRows()[0]!));
    const d = dialog();
    const box = (what: string) => d.getByLabelText<HTMLInputElement>(`${fr.sidebar.cash} — ${what}`);
    expect([box(fr.permView).checked, box(fr.permEdit).checked]).toEqual([true, true]);
    fireEvent.click(box(fr.permView));
    expect([box(fr.permEdit).checked, box(fr.permEdit).disabled]).toEqual([false, true]);
    await press(fr.accountsSaveBtn, d);
    await afterBusy();
    const payload = lastPayload();
    expect('pin' in payload).toBe(false);
    expect(JSON.parse(payload.permissionsJson).cash).toEqual({ view: false, edit: false });
    expect(payload).toMatchObject({ id: 5, active: false, isAdmin: false });
  });

  it('shows every box ticked when an administrator loses the switch, saves "{}" when it is on', async () => {
    renderPanel();
    await unlock();
    await press(fr.accountsEditBtn, within(bodyRows()[1]!));
    const d = dialog();
    const adminSwitch = d.getByRole('switch', { name: fr.accountsAdminToggle });
    fireEvent.click(adminSwitch);
    const boxes = rightsSectionIds.flatMap((id) =>
      [fr.permView, fr.permEdit].map((w) => d.getByLabelText<HTMLInputElement>(`${fr.sidebar[id]} — ${w}`).checked),
    );
    expect(boxes.every(Boolean)).toBe(true);
    fireEvent.click(d.getByLabelText(`${fr.sidebar.home} — ${fr.permView}`));
    fireEvent.click(adminSwitch);
    await press(fr.accountsSaveBtn, d);
    await afterBusy();
    expect(lastPayload().permissionsJson).toBe('{}');
    expect(onSessionRefresh).toHaveBeenCalledWith(operator);
  });

  it('refreshes the session when the administrator saves himself as an operator', async () => {
    renderPanel();
    await unlock();
    await press(fr.accountsEditBtn, within(bodyRows()[1]!));
    fireEvent.click(dialog().getByRole('switch', { name: fr.accountsAdminToggle }));
    await press(fr.accountsSaveBtn, dialog());
    await afterBusy();
    const refreshed = onSessionRefresh.mock.lastCall![0];
    expect(refreshed.isAdmin).toBe(false);
    expect(refreshed.permissions.settings).toEqual({ view: true, edit: true });
  });

  it('keeps the dialog open with the refusal as the error', async () => {
    backEnd.save.mockRejectedValue('Cet identifiant de connexion est deja utilise.');
    renderPanel();
    await unlock();
    await press(fr.accountsEditBtn, within(bodyRows()[0]!));
    await press(fr.accountsSaveBtn, dialog());
    await afterBusy();
    // The refusal is the panel's error text and is shown in the dialog that covers the panel.
    expect(dialog().getByRole('alert').textContent).toBe('Cet identifiant de connexion est deja utilise.');
    expect(screen.getAllByRole('alert').map((line) => line.textContent)).toEqual([
      'Cet identifiant de connexion est deja utilise.',
      'Cet identifiant de connexion est deja utilise.',
    ]);
    // Closing and opening the dialog again starts without the old refusal.
    await press(fr.accountsCancelBtn, dialog());
    await press(fr.accountsEditBtn, within(bodyRows()[0]!));
    expect(dialog().queryByRole('alert')).toBeNull();
    expect(errorText()).toBe('Cet identifiant de connexion est deja utilise.');
  });

  it('deletes after confirmation and shows the list again', async () => {
    renderPanel();
    await unlock();
    await press(fr.accountsDeleteBtn, within(bodyRows()[0]!));
    await press(fr.accountsDeleteBtn, dialog());
    expect(backEnd.remove).toHaveBeenCalledWith(1, '4821', 5);
    expect(backEnd.list).toHaveBeenCalledTimes(2);
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

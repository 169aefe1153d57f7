import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { AccountRowDto } from '../../commands';
import { dashboardStrings, UiLanguageContext } from '../../i18n';
import { makeDashboardSession } from '../../session/dashboardSession';
import { defaultNewAccountRights, rightsSectionIds } from '../../session/sectionRights';
import { AccountsAdminPanel } from './AccountsAdminPanel';

const bridge = await vi.hoisted(async () => (await import('../../commands/testing')).createBridgeMock());
vi.mock('../../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { argsOf, fakeBackend } = await import('../../commands/testing');
type Replies = import('../../commands/testing').Replies;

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

/** The back end of the panel: two accounts, saves that echo the record, deletes that succeed. */
function backEnd(replies: Replies = {}) {
  fakeBackend(bridge.invoke, {
    replies: {
      dashboard_accounts_admin_list: [samir, admin],
      dashboard_account_save: ({ payload }) => ({
        id: payload.id > 0 ? payload.id : 9,
        displayName: payload.displayName,
        loginCode: payload.loginCode,
        isAdmin: payload.isAdmin,
        active: payload.active,
        permissionsJson: payload.permissionsJson,
      }),
      dashboard_account_delete: null,
      ...replies,
    },
    refuseUnknown: true,
  });
}
const listed = () => argsOf(bridge.invoke, 'dashboard_accounts_admin_list');
const saved = () => argsOf(bridge.invoke, 'dashboard_account_save').map(({ payload }) => payload);

beforeEach(() => {
  bridge.invoke.mockReset();
  backEnd();
});
afterEach(cleanup);

const settle = () => act(async () => {});
/** Waits for a save to have gone through: after it the panel reads its list again. */
const afterSave = () => waitFor(() => expect(listed()).toHaveLength(2));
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
const lastPayload = () => saved().at(-1)!;

describe('AccountsAdminPanel', () => {
  it('asks for the PIN before anything is sent', async () => {
    renderPanel();
    await unlock('  ');
    expect(errorText()).toBe(fr.accountsUnlockHint);
    expect(listed()).toEqual([]);
  });

  it('shows the refusal of a wrong PIN and no table', async () => {
    backEnd({ dashboard_accounts_admin_list: { reject: 'PIN incorrect.' } });
    renderPanel();
    await unlock();
    expect(errorText()).toBe('PIN incorrect.');
    expect(screen.queryByRole('table')).toBeNull();
  });

  it('lists the accounts with the trimmed PIN and keeps the own row from being deleted', async () => {
    renderPanel();
    await unlock();
    expect(listed()).toEqual([{ operatorAccountId: 1, operatorPin: '4821' }]);
    expect(bodyRows().map((row) => within(row).getAllByRole('cell').slice(0, 4).map((c) => c.textContent))).toEqual([
      ['Samir', 'samir', fr.accountsRoleCustom, '—'],
      ['Administrateur', 'admin', fr.accountsRoleAdmin, '✓'],
    ]);
    const deleteOf = (row: HTMLElement) => within(row).getByRole<HTMLButtonElement>('button', { name: fr.accountsDeleteBtn });
    expect(bodyRows().map((row) => deleteOf(row).disabled)).toEqual([false, true]);
  });

  it('splits 26 accounts over two pages', async () => {
    backEnd({
      dashboard_accounts_admin_list: Array.from({ length: 26 }, (_, i) => ({
        ...samir,
        id: 100 - i,
        loginCode: `op${i + 1}`,
        displayName: `Op ${i + 1}`,
      })),
    });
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
    const alert = screen.getByRole('alertdialog');
    expect(within(alert).getByText(/Complétez/).textContent).toBe(
      "Complétez ce qui suit avant d'enregistrer :\n\n• Code PIN\n• PIN (4 caracteres minimum)",
    );
    expect(saved()).toEqual([]);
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
    await afterSave();
    expect(argsOf(bridge.invoke, 'dashboard_account_save')).toEqual([
      {
        operatorAccountId: 1,
        operatorPin: '4821',
        payload: {
          id: 0,
          displayName: 'Nadia',
          loginCode: 'nadia.shop',
          pin: '2468',
          isAdmin: false,
          permissionsJson: defaultNewAccountRights,
          active: true,
        },
      },
    ]);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(listed()).toHaveLength(2);
    expect(onSessionRefresh).not.toHaveBeenCalled();
  });

  it('edits with a blank PIN without sending one, and an unticked view drops edit', async () => {
    renderPanel();
    await unlock();
    await press(fr.accountsEditBtn, within(bodyRows()[0]!));
    const d = dialog();
    const box = (what: string) => d.getByLabelText<HTMLInputElement>(`${fr.frameSidebar.cash} — ${what}`);
    expect([box(fr.accountsPermView).checked, box(fr.accountsPermEdit).checked]).toEqual([true, true]);
    fireEvent.click(box(fr.accountsPermView));
    expect([box(fr.accountsPermEdit).checked, box(fr.accountsPermEdit).disabled]).toEqual([false, true]);
    await press(fr.accountsSaveBtn, d);
    await afterSave();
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
      [fr.accountsPermView, fr.accountsPermEdit].map((w) => d.getByLabelText<HTMLInputElement>(`${fr.frameSidebar[id]} — ${w}`).checked),
    );
    expect(boxes.every(Boolean)).toBe(true);
    fireEvent.click(d.getByLabelText(`${fr.frameSidebar.home} — ${fr.accountsPermView}`));
    fireEvent.click(adminSwitch);
    await press(fr.accountsSaveBtn, d);
    await afterSave();
    expect(lastPayload().permissionsJson).toBe('{}');
    expect(onSessionRefresh).toHaveBeenCalledWith(operator);
  });

  it('refreshes the session when the administrator saves himself as an operator', async () => {
    renderPanel();
    await unlock();
    await press(fr.accountsEditBtn, within(bodyRows()[1]!));
    fireEvent.click(dialog().getByRole('switch', { name: fr.accountsAdminToggle }));
    await press(fr.accountsSaveBtn, dialog());
    await afterSave();
    const refreshed = onSessionRefresh.mock.lastCall![0];
    expect(refreshed.isAdmin).toBe(false);
    expect(refreshed.permissions.settings).toEqual({ view: true, edit: true });
  });

  it('keeps the dialog open with the refusal as the error', async () => {
    backEnd({ dashboard_account_save: { reject: 'Cet identifiant de connexion est deja utilise.' } });
    renderPanel();
    await unlock();
    await press(fr.accountsEditBtn, within(bodyRows()[0]!));
    await press(fr.accountsSaveBtn, dialog());
    // The refusal is the panel's error text and is shown in the dialog that covers the panel.
    await waitFor(() => expect(dialog().getByRole('alert').textContent).toBe('Cet identifiant de connexion est deja utilise.'));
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
    expect(argsOf(bridge.invoke, 'dashboard_account_delete')).toEqual([
      { operatorAccountId: 1, operatorPin: '4821', targetAccountId: 5 },
    ]);
    expect(listed()).toHaveLength(2);
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

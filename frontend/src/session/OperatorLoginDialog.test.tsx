import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { AccountLoginResult, AccountPickDto } from '../commands';
import { dashboardStrings } from '../i18n';
import { dashboardSessionStorageKey, makeDashboardSession, readDashboardSession, writeDashboardSession } from './dashboardSession';
import { loadAccountPickList, logoutOperator } from './loginFlow';
import { OperatorLoginDialog } from './OperatorLoginDialog';

const backEnd = vi.hoisted(() => ({
  pickList: vi.fn<() => Promise<AccountPickDto[]>>(),
  login: vi.fn<(loginCode: string, pin: string) => Promise<AccountLoginResult>>(),
  changePin: vi.fn<(accountId: number, currentPin: string, newPin: string) => Promise<null>>(),
  logout: vi.fn<() => Promise<void>>(),
}));

vi.mock('../commands', async (original) => ({
  ...(await original<typeof import('../commands')>()),
  dashboardAccountsPickList: backEnd.pickList,
  dashboardAccountLogin: backEnd.login,
  dashboardAccountChangeOwnPin: backEnd.changePin,
  dashboardAccountLogout: backEnd.logout,
}));

const fr = dashboardStrings.fr;
const accounts: AccountPickDto[] = [
  { id: 7, displayName: 'Samir', loginCode: 'samir' },
  { id: 1, displayName: 'Administrateur', loginCode: 'admin' },
];
const adminReply = (mustChangePin: boolean): AccountLoginResult => ({
  ok: true,
  code: 'OK',
  message: '',
  accountId: 1,
  displayName: 'Administrateur',
  isAdmin: true,
  permissionsJson: '{}',
  mustChangePin,
  sessionToken: 'a'.repeat(64),
});

beforeEach(() => {
  backEnd.pickList.mockReset().mockResolvedValue(accounts);
  backEnd.login.mockReset();
  backEnd.changePin.mockReset().mockResolvedValue(null);
  backEnd.logout.mockReset().mockResolvedValue(undefined);
});
afterEach(() => {
  cleanup();
  window.sessionStorage.clear();
});

const settle = () => act(async () => {});
const onLoggedIn = vi.fn();
async function openDialog() {
  onLoggedIn.mockReset();
  render(<OperatorLoginDialog open strings={fr} textDir="ltr" onLoggedIn={onLoggedIn} />);
  await settle();
}
const field = (label: string) => screen.getByLabelText<HTMLInputElement>(new RegExp(`^${label}`));
const type = (label: string, value: string) => fireEvent.change(field(label), { target: { value } });
const press = async (name: string) => {
  fireEvent.click(screen.getByRole('button', { name }));
  await settle();
};
const errorText = () => screen.queryByRole('alert')?.textContent ?? null;

describe('loadAccountPickList', () => {
  it('waits 350 ms then 700 ms after two failures and returns the third answer', async () => {
    backEnd.pickList.mockRejectedValueOnce('busy').mockRejectedValueOnce('busy').mockResolvedValueOnce(accounts);
    const waits: number[] = [];
    await expect(loadAccountPickList(async (ms) => void waits.push(ms))).resolves.toBe(accounts);
    expect(waits).toEqual([350, 700]);
  });

  it('ends with the third failure', async () => {
    backEnd.pickList.mockRejectedValue('database is locked');
    await expect(loadAccountPickList(async () => {})).rejects.toBe('database is locked');
    expect(backEnd.pickList).toHaveBeenCalledTimes(3);
  });
});

describe('OperatorLoginDialog', () => {
  it('lists the accounts and selects the first one', async () => {
    await openDialog();
    const select = screen.getByRole<HTMLSelectElement>('combobox');
    expect([...select.options].map((o) => o.text)).toEqual([fr.accountPickerPlaceholder, 'Samir (samir)', 'Administrateur (admin)']);
    expect(select.value).toBe('samir');
    expect(errorText()).toBeNull();
  });

  it.each<[string, () => void, string | null]>([
    ['an empty list', () => backEnd.pickList.mockResolvedValue([]), null],
    ['a list that cannot be fetched', () => backEnd.pickList.mockRejectedValue('no database'), fr.accountLoginError],
  ])('offers a free login field after %s', async (_, arrange, shown) => {
    vi.useFakeTimers();
    try {
      arrange();
      onLoggedIn.mockReset();
      render(<OperatorLoginDialog open strings={fr} textDir="ltr" onLoggedIn={onLoggedIn} />);
      await act(async () => void (await vi.advanceTimersByTimeAsync(1100)));
    } finally {
      vi.useRealTimers();
    }
    expect(screen.queryByRole('combobox')).toBeNull();
    expect(field(fr.accountFieldLogin).placeholder).toBe('admin');
    expect(errorText()).toBe(shown);
  });

  it.each(['', '   '])('never sends a blank PIN (%j)', async (pin) => {
    await openDialog();
    type(fr.accountFieldPin, pin);
    await press(fr.accountLoginSubmit);
    expect(backEnd.login).not.toHaveBeenCalled();
    expect(errorText()).toBe('Connexion impossible');
  });

  it.each<[string, () => void, string]>([
    ['a refusal', () => backEnd.login.mockResolvedValue({ ok: false, code: 'INVALID_PIN', message: 'PIN incorrect.' }), 'PIN incorrect.'],
    ['a refusal without text', () => backEnd.login.mockResolvedValue({ ok: false, code: 'X', message: '' }), fr.accountLoginError],
    ['a reply without the account', () => backEnd.login.mockResolvedValue({ ok: true, code: 'OK', message: '', accountId: 1 }), fr.accountLoginError],
    ['a failed call', () => backEnd.login.mockRejectedValue('server unreachable'), fr.accountLoginError],
  ])('shows %s and keeps the typed PIN', async (_, arrange, shown) => {
    arrange();
    await openDialog();
    type(fr.accountFieldPin, ' 4821 ');
    await press(fr.accountLoginSubmit);
    expect(backEnd.login).toHaveBeenCalledWith('samir', '4821');
    expect(errorText()).toBe(shown);
    expect(field(fr.accountFieldPin).value).toBe(' 4821 ');
    expect(onLoggedIn).not.toHaveBeenCalled();
    expect(readDashboardSession()).toBeNull();
  });

  it('enters at once when no new PIN is needed', async () => {
    backEnd.login.mockResolvedValue({
      ok: true,
      code: 'OK',
      message: '',
      accountId: 7,
      displayName: 'Samir',
      isAdmin: false,
      mustChangePin: false,
      sessionToken: 'b'.repeat(64),
    });
    await openDialog();
    type(fr.accountFieldPin, '4821');
    await press(fr.accountLoginSubmit);
    const expected = makeDashboardSession(7, 'Samir', false, '{}');
    expect(onLoggedIn).toHaveBeenCalledWith(expected);
    expect(readDashboardSession()).toEqual(expected);
  });

  it('makes an account with the default PIN choose a new one before entering', async () => {
    backEnd.login.mockResolvedValue(adminReply(true));
    await openDialog();
    fireEvent.change(screen.getByRole('combobox'), { target: { value: 'admin' } });
    type(fr.accountFieldPin, '0000');
    await press(fr.accountLoginSubmit);

    expect(screen.getByRole('heading').textContent).toBe(fr.accountPinChangeTitle);
    expect(readDashboardSession()).toBeNull();

    const attempt = async (newPin: string, confirm: string) => {
      type(fr.accountPinChangeNew, newPin);
      type(fr.accountPinChangeConfirm, confirm);
      await press(fr.accountPinChangeSubmit);
      return errorText();
    };
    expect(await attempt('123', '123')).toBe(fr.accountPinChangeTooShort);
    expect(await attempt(' 123 ', ' 123 ')).toBe(fr.accountPinChangeTooShort);
    expect(await attempt('4821', '4812')).toBe(fr.accountPinChangeMismatch);
    expect(await attempt('0000', '0000')).toBe('Le PIN 0000 n est plus autorise');
    expect(backEnd.changePin).not.toHaveBeenCalled();

    backEnd.changePin.mockRejectedValueOnce('PIN actuel incorrect.');
    expect(await attempt(' 4821', '4821 ')).toBe('PIN actuel incorrect.');
    expect(onLoggedIn).not.toHaveBeenCalled();

    expect(await attempt('4821', '4821')).toBeNull();
    expect(backEnd.changePin).toHaveBeenLastCalledWith(1, '0000', '4821');
    const expected = makeDashboardSession(1, 'Administrateur', true, '{}');
    expect(onLoggedIn).toHaveBeenCalledWith(expected);
    expect(readDashboardSession()).toEqual(expected);
  });

  it('starts again when the language changes and drops the answer of the earlier opening', async () => {
    let firstAnswer: (list: AccountPickDto[]) => void = () => {};
    backEnd.pickList.mockReturnValueOnce(new Promise((resolve) => (firstAnswer = resolve)));
    backEnd.pickList.mockRejectedValueOnce('busy').mockRejectedValueOnce('busy').mockResolvedValueOnce([accounts[1]!]);
    vi.useFakeTimers();
    try {
      const { rerender } = render(<OperatorLoginDialog open strings={fr} textDir="ltr" onLoggedIn={onLoggedIn} />);
      expect(screen.getByRole<HTMLSelectElement>('combobox').options[0]?.text).toBe('…');
      const ar = dashboardStrings.ar;
      rerender(<OperatorLoginDialog open strings={ar} textDir="rtl" onLoggedIn={onLoggedIn} />);
      await act(async () => void (await vi.advanceTimersByTimeAsync(1050)));
      await act(async () => firstAnswer(accounts));
      const select = screen.getByRole<HTMLSelectElement>('combobox');
      expect([...select.options].map((o) => o.text)).toEqual([ar.accountPickerPlaceholder, 'Administrateur (admin)']);
      expect(select.value).toBe('admin');
      expect(select.dir).toBe('rtl');
      expect(errorText()).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });

  it('sends one login while one is under way', async () => {
    let answer: (reply: AccountLoginResult) => void = () => {};
    backEnd.login.mockReturnValue(new Promise((resolve) => (answer = resolve)));
    await openDialog();
    type(fr.accountFieldPin, '4821');
    await press(fr.accountLoginSubmit);
    expect(screen.getByRole<HTMLButtonElement>('button', { name: '…' }).disabled).toBe(true);
    fireEvent.submit(field(fr.accountFieldPin).form!);
    await settle();
    expect(backEnd.login).toHaveBeenCalledTimes(1);
    await act(async () => answer({ ok: false, code: 'INVALID_PIN', message: 'PIN incorrect.' }));
    expect(errorText()).toBe('PIN incorrect.');
  });
});

describe('logoutOperator', () => {
  it('drops the record at once, whatever the back end answers', () => {
    backEnd.logout.mockReturnValue(new Promise(() => {}));
    writeDashboardSession(makeDashboardSession(1, 'Administrateur', true, '{}'));
    logoutOperator();
    expect(backEnd.logout).toHaveBeenCalledTimes(1);
    expect(window.sessionStorage.getItem(dashboardSessionStorageKey)).toBeNull();
  });

  it('ignores a refused logout', async () => {
    backEnd.logout.mockRejectedValue('Commande non autorisée');
    expect(() => logoutOperator()).not.toThrow();
    await settle();
  });
});

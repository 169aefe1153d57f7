import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { AccountLoginResult, AccountPickDto } from '../commands';
import type { DashboardStrings } from '../i18n';

const bridge = await vi.hoisted(async () => (await import('../commands/testing')).createBridgeMock());
vi.mock('../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { argsOf, fakeBackend, inTurn, pending, settle: settleReplies } = await import('../commands/testing');
type Replies = import('../commands/testing').Replies;
type Reply<C extends import('../commands').CommandName> = import('../commands/testing').Reply<C>;
const { getLanSessionToken, setLanSessionToken } = await import('../commands');
const { dashboardStrings } = await import('../i18n');
const { dashboardSessionStorageKey, makeDashboardSession, readDashboardSession, writeDashboardSession } = await import(
  './dashboardSession'
);
const { loadAccountPickList, logoutOperator } = await import('./loginFlow');
const { OperatorLoginDialog } = await import('./OperatorLoginDialog');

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

/** The back end of these cases: the two accounts, and the given replies over them. */
function backEnd(replies: Replies = {}) {
  fakeBackend(bridge.invoke, {
    replies: {
      dashboard_accounts_pick_list: accounts,
      dashboard_account_change_own_pin: null,
      dashboard_account_logout: null,
      ...replies,
    },
    refuseUnknown: true,
  });
}
const pickListCalls = () => argsOf(bridge.invoke, 'dashboard_accounts_pick_list');
const logins = () => argsOf(bridge.invoke, 'dashboard_account_login');
const pinChanges = () => argsOf(bridge.invoke, 'dashboard_account_change_own_pin');
const logouts = () => argsOf(bridge.invoke, 'dashboard_account_logout');

beforeEach(() => {
  bridge.invoke.mockReset();
  backEnd();
});
afterEach(() => {
  cleanup();
  setLanSessionToken(null);
  window.sessionStorage.clear();
});

const settle = () => act(() => settleReplies());
const onLoggedIn = vi.fn();
async function openDialog(strings: DashboardStrings = fr) {
  onLoggedIn.mockReset();
  const textDir = strings === dashboardStrings.ar ? 'rtl' : 'ltr';
  render(<OperatorLoginDialog open strings={strings} textDir={textDir} onLoggedIn={onLoggedIn} />);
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
    backEnd({
      dashboard_accounts_pick_list: inTurn('dashboard_accounts_pick_list', { reject: 'busy' }, { reject: 'busy' }, accounts),
    });
    const waits: number[] = [];
    await expect(loadAccountPickList(async (ms) => void waits.push(ms))).resolves.toBe(accounts);
    expect(waits).toEqual([350, 700]);
  });

  it('stops after the wait once the dialog no longer wants the list', async () => {
    backEnd({ dashboard_accounts_pick_list: { reject: 'busy' } });
    let wanted = true;
    const load = loadAccountPickList(async () => void (wanted = false), () => wanted);
    await expect(load).rejects.toBe('busy');
    expect(pickListCalls()).toHaveLength(1);
  });

  it('ends with the third failure', async () => {
    backEnd({ dashboard_accounts_pick_list: { reject: 'database is locked' } });
    await expect(loadAccountPickList(async () => {})).rejects.toBe('database is locked');
    expect(pickListCalls()).toHaveLength(3);
  });
});

describe('OperatorLoginDialog', () => {
  it('lists the accounts and selects the first one', async () => {
    await openDialog();
    const select = screen.getByRole<HTMLSelectElement>('combobox');
    expect([...select.options].map((o) => o.text)).toEqual([fr.sessionAccountPickerPlaceholder, 'Samir (samir)', 'Administrateur (admin)']);
    expect(select.value).toBe('samir');
    expect(errorText()).toBeNull();
  });

  it.each<[string, Reply<'dashboard_accounts_pick_list'>, string | null]>([
    ['an empty list', [], null],
    ['a list that cannot be fetched', { reject: 'no database' }, fr.sessionAccountLoginError],
  ])('offers a free login field after %s', async (_, pickList, shown) => {
    vi.useFakeTimers();
    try {
      backEnd({ dashboard_accounts_pick_list: pickList });
      onLoggedIn.mockReset();
      render(<OperatorLoginDialog open strings={fr} textDir="ltr" onLoggedIn={onLoggedIn} />);
      await act(async () => void (await vi.advanceTimersByTimeAsync(1100)));
    } finally {
      vi.useRealTimers();
    }
    expect(screen.queryByRole('combobox')).toBeNull();
    expect(field(fr.sessionAccountFieldLogin).placeholder).toBe('admin');
    expect(errorText()).toBe(shown);
  });

  it.each(['', '   '])('never sends a blank PIN (%j)', async (pin) => {
    await openDialog();
    type(fr.sessionAccountFieldPin, pin);
    await press(fr.sessionAccountLoginSubmit);
    expect(logins()).toEqual([]);
    expect(errorText()).toBe('Connexion impossible');
  });

  const locked = (retryAfterSeconds?: number): AccountLoginResult => ({
    ok: false,
    code: 'TOO_MANY_ATTEMPTS',
    message: 'Trop de tentatives : réessayez dans 30 s.',
    ...(retryAfterSeconds === undefined ? {} : { retryAfterSeconds }),
  });
  it.each<[string, Reply<'dashboard_account_login'>, string, DashboardStrings?]>([
    ['a refusal', { ok: false, code: 'INVALID_PIN', message: 'PIN incorrect.' }, 'PIN incorrect.'],
    ['a refusal without text', { ok: false, code: 'X', message: '' }, fr.sessionAccountLoginError],
    ['a reply without the account', { ok: true, code: 'OK', message: '', accountId: 1 }, fr.sessionAccountLoginError],
    ['a failed call', { reject: 'server unreachable' }, fr.sessionAccountLoginError],
    ['a locked account in Arabic', locked(30), 'محاولات كثيرة جدًا: أعد المحاولة بعد 30 ث.', dashboardStrings.ar],
    ['a locked account in English', locked(900), 'Too many attempts: try again in 900 s.', dashboardStrings.en],
    ['a locked account in Spanish', locked(60), 'Demasiados intentos: vuelva a intentarlo en 60 s.', dashboardStrings.es],
    ['a lock without text', { ...locked(120), message: '' }, 'Trop de tentatives : réessayez dans 120 s.'],
    ['a lock of a fraction of a second', locked(2.5), 'Trop de tentatives : réessayez dans 30 s.', dashboardStrings.ar],
    ['a lock of negative seconds', locked(-30), 'Trop de tentatives : réessayez dans 30 s.', dashboardStrings.ar],
    ['a lock without its seconds', locked(), 'Trop de tentatives : réessayez dans 30 s.', dashboardStrings.ar],
    ['seconds with another refusal', { ok: false, code: 'INVALID_PIN', message: 'PIN incorrect.', retryAfterSeconds: 30 }, 'PIN incorrect.'],
  ])('shows %s and keeps the typed PIN', async (_, login, shown, strings = fr) => {
    backEnd({ dashboard_account_login: login });
    await openDialog(strings);
    type(strings.sessionAccountFieldPin, ' 4821 ');
    await press(strings.sessionAccountLoginSubmit);
    expect(logins()).toEqual([{ loginCode: 'samir', pin: '4821' }]);
    expect(errorText()).toBe(shown);
    expect(field(strings.sessionAccountFieldPin).value).toBe(' 4821 ');
    expect(onLoggedIn).not.toHaveBeenCalled();
    expect(readDashboardSession()).toBeNull();
  });

  it('enters at once when no new PIN is needed', async () => {
    backEnd({
      dashboard_account_login: {
        ok: true,
        code: 'OK',
        message: '',
        accountId: 7,
        displayName: 'Samir',
        isAdmin: false,
        mustChangePin: false,
        sessionToken: 'b'.repeat(64),
      },
    });
    await openDialog();
    type(fr.sessionAccountFieldPin, '4821');
    await press(fr.sessionAccountLoginSubmit);
    const expected = makeDashboardSession(7, 'Samir', false, '{}');
    expect(onLoggedIn).toHaveBeenCalledWith(expected);
    expect(readDashboardSession()).toEqual(expected);
    expect(getLanSessionToken()).toBe('b'.repeat(64));
  });

  it('makes an account with the default PIN choose a new one before entering', async () => {
    backEnd({
      dashboard_account_login: adminReply(true),
      dashboard_account_change_own_pin: inTurn('dashboard_account_change_own_pin', { reject: 'PIN actuel incorrect.' }, null),
    });
    await openDialog();
    fireEvent.change(screen.getByRole('combobox'), { target: { value: 'admin' } });
    type(fr.sessionAccountFieldPin, '0000');
    await press(fr.sessionAccountLoginSubmit);

    expect(screen.getByRole('heading').textContent).toBe(fr.sessionAccountPinChangeTitle);
    expect(readDashboardSession()).toBeNull();

    const attempt = async (newPin: string, confirm: string) => {
      type(fr.sessionAccountPinChangeNew, newPin);
      type(fr.sessionAccountPinChangeConfirm, confirm);
      await press(fr.sessionAccountPinChangeSubmit);
      return errorText();
    };
    expect(await attempt('123', '123')).toBe(fr.sessionAccountPinChangeTooShort);
    expect(await attempt(' 123 ', ' 123 ')).toBe(fr.sessionAccountPinChangeTooShort);
    expect(await attempt('4821', '4812')).toBe(fr.sessionAccountPinChangeMismatch);
    expect(await attempt('0000', '0000')).toBe('Le PIN 0000 n est plus autorise');
    expect(pinChanges()).toEqual([]);

    expect(await attempt(' 4821', '4821 ')).toBe('PIN actuel incorrect.');
    expect(onLoggedIn).not.toHaveBeenCalled();

    expect(await attempt('4821', '4821')).toBeNull();
    expect(pinChanges()).toHaveLength(2);
    expect(pinChanges().at(-1)).toEqual({ accountId: 1, currentPin: '0000', newPin: '4821' });
    const expected = makeDashboardSession(1, 'Administrateur', true, '{}');
    expect(onLoggedIn).toHaveBeenCalledWith(expected);
    expect(readDashboardSession()).toEqual(expected);
  });

  it('starts again when the language changes and drops the answer of the earlier opening', async () => {
    const firstAnswer = pending<AccountPickDto[]>();
    backEnd({
      dashboard_accounts_pick_list: inTurn(
        'dashboard_accounts_pick_list',
        () => firstAnswer.promise,
        { reject: 'busy' },
        { reject: 'busy' },
        [accounts[1]!],
      ),
    });
    vi.useFakeTimers();
    try {
      const { rerender } = render(<OperatorLoginDialog open strings={fr} textDir="ltr" onLoggedIn={onLoggedIn} />);
      expect(screen.getByRole<HTMLSelectElement>('combobox').options[0]?.text).toBe('…');
      const ar = dashboardStrings.ar;
      rerender(<OperatorLoginDialog open strings={ar} textDir="rtl" onLoggedIn={onLoggedIn} />);
      await act(async () => void (await vi.advanceTimersByTimeAsync(1050)));
      await act(async () => firstAnswer.resolve(accounts));
      const select = screen.getByRole<HTMLSelectElement>('combobox');
      expect([...select.options].map((o) => o.text)).toEqual([ar.sessionAccountPickerPlaceholder, 'Administrateur (admin)']);
      expect(select.value).toBe('admin');
      expect(select.dir).toBe('rtl');
      expect(errorText()).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });

  it('sends one login while one is under way', async () => {
    const answer = pending<AccountLoginResult>();
    backEnd({ dashboard_account_login: () => answer.promise });
    await openDialog();
    type(fr.sessionAccountFieldPin, '4821');
    await press(fr.sessionAccountLoginSubmit);
    expect(screen.getByRole<HTMLButtonElement>('button', { name: '…' }).disabled).toBe(true);
    fireEvent.submit(field(fr.sessionAccountFieldPin).form!);
    await settle();
    expect(logins()).toHaveLength(1);
    await act(async () => answer.resolve({ ok: false, code: 'INVALID_PIN', message: 'PIN incorrect.' }));
    await settle();
    expect(errorText()).toBe('PIN incorrect.');
  });
});

describe('logoutOperator', () => {
  it('drops the record and the token at once and sends the token, whatever the back end answers', async () => {
    backEnd({ dashboard_account_logout: () => new Promise<null>(() => {}) });
    const token = 'a'.repeat(64);
    setLanSessionToken(token);
    writeDashboardSession(makeDashboardSession(1, 'Administrateur', true, '{}'));
    logoutOperator();
    expect(window.sessionStorage.getItem(dashboardSessionStorageKey)).toBeNull();
    expect(getLanSessionToken()).toBe('');
    await vi.waitFor(() => expect(logouts()).toEqual([{ sessionToken: token }]));
  });

  it('ignores a refused logout', async () => {
    backEnd({ dashboard_account_logout: { reject: 'Commande non autorisée' } });
    setLanSessionToken('a'.repeat(64));
    expect(() => logoutOperator()).not.toThrow();
    await vi.waitFor(() => expect(logouts()).toHaveLength(1));
    await settle();
  });
});

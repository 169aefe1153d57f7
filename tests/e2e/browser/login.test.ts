// The operator login against the real back end. The front end's own command wrappers and
// login steps run here, their bridge calls carried out by the dashboard page's bridge
// (`window.__TOLVANE_IPC__`): the seeded administrator's forced PIN change, an operator with
// view rights on two sections, the rights derived from his rights text, and the logout.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import {
  dashboardAccountChangeOwnPin,
  dashboardAccountLogin,
  dashboardAccountSave,
  dashboardAccountsAdminList,
  getLanSessionToken,
} from '../../../frontend/src/commands';
import type { CallArgs } from '../../../frontend/src/ipc/types';
import { makeDashboardSession } from '../../../frontend/src/session/dashboardSession';
import { acceptedLogin, loadAccountPickList, logoutOperator, newPinProblem } from '../../../frontend/src/session/loginFlow';
import {
  canEditSection,
  canViewSection,
  emptySectionRights,
  firstViewableSection,
  rightsSectionIds,
  rightsToJson,
} from '../../../frontend/src/session/sectionRights';
import { call, type Session, startSession } from './harness';

const bridge = vi.hoisted(() => ({ page: undefined as Page | undefined, sent: [] as string[] }));

// A standalone station, for as long as the back end has no network settings of its own.
const standalone = { mode: 'standalone', serverHost: '', serverPort: 9842, postNumber: 1, postLabel: '', configured: true };

// The command layer's bridge, carried out in the dashboard page.
vi.mock('../../../frontend/src/ipc', () => ({
  invoke: async (cmd: string, args?: CallArgs) => {
    bridge.sent.push(cmd);
    const outcome = await bridge.page!.evaluate(
      ([key, callArgs]) =>
        window.__TOLVANE_IPC__!.invoke(key, callArgs).then(
          (value) => ({ ok: true as const, value }),
          (error: unknown) => ({ ok: false as const, error }),
        ),
      [cmd, args] as const,
    );
    if (outcome.ok) return outcome.value;
    if (cmd === 'network_settings_get' && outcome.error === 'Command network_settings_get not found') return standalone;
    throw outcome.error;
  },
  listen: async () => () => {},
  emit: async () => {},
  currentWindowLabel: () => 'dashboard',
}));

let session: Session;

beforeAll(async () => {
  session = await startSession();
  bridge.page = await session.open('/dashboard.html');
});

afterAll(async () => {
  await session?.close();
});

async function enter(loginCode: string, pin: string) {
  const reply = await dashboardAccountLogin(loginCode, pin);
  return { reply, account: acceptedLogin(reply) };
}

describe('operator login through the command wrappers', () => {
  let adminId = 0;
  let operatorToken = '';

  it('lists the seeded administrator in the picker', async () => {
    expect(await loadAccountPickList()).toEqual([{ id: 1, displayName: 'Administrateur', loginCode: 'admin' }]);
  });

  it('refuses a wrong PIN with the text the dialog shows and stores no token', async () => {
    const { reply, account } = await enter('admin', '1234');
    expect(account).toBeNull();
    expect(reply).toMatchObject({ ok: false, code: 'INVALID_PIN', message: 'PIN incorrect.' });
    expect(getLanSessionToken()).toBe('');
  });

  it('lets the administrator in with the default PIN only to choose a new one', async () => {
    const first = await enter('admin', '0000');
    expect(first.account).toEqual({
      accountId: 1,
      displayName: 'Administrateur',
      isAdmin: true,
      permissionsJson: '{}',
      mustChangePin: true,
    });
    expect(getLanSessionToken()).toMatch(/^[0-9a-f]{64}$/);
    adminId = first.account!.accountId;

    expect(newPinProblem('0000', '0000')).toBe('forbidden');
    await expect(dashboardAccountChangeOwnPin(adminId, '9999', '4821')).rejects.toBe('PIN actuel incorrect.');
    await expect(dashboardAccountChangeOwnPin(adminId, '0000', '4821')).resolves.toBeNull();

    const again = await enter('admin', '4821');
    expect(again.account).toMatchObject({ accountId: adminId, isAdmin: true, mustChangePin: false });
    expect((await enter('admin', '0000')).reply).toMatchObject({ ok: false, message: 'PIN incorrect.' });
    const record = makeDashboardSession(adminId, again.account!.displayName, true, again.account!.permissionsJson);
    expect(rightsSectionIds.every((id) => canEditSection(record.permissions, id))).toBe(true);
  });

  it('creates an operator who may view two sections and derives exactly those rights at his login', async () => {
    const matrix = { ...emptySectionRights, cash: { view: true, edit: false }, debts: { view: true, edit: true } };
    const saved = await dashboardAccountSave(adminId, '4821', {
      id: 0,
      displayName: 'Nadia',
      loginCode: ' Nadia.Caisse ',
      pin: '2468',
      isAdmin: false,
      permissionsJson: rightsToJson(false, matrix),
      active: true,
    });
    expect(saved).toMatchObject({ displayName: 'Nadia', loginCode: 'nadia.caisse', isAdmin: false, active: true });
    expect((await dashboardAccountsAdminList(adminId, '4821')).map((row) => row.loginCode)).toEqual(['nadia.caisse', 'admin']);
    await expect(dashboardAccountsAdminList(saved.id, '2468')).rejects.toBe('Action reservee aux administrateurs.');

    const { account } = await enter('nadia.caisse', '2468');
    expect(account).toMatchObject({ isAdmin: false, mustChangePin: false });
    operatorToken = getLanSessionToken();
    const record = makeDashboardSession(account!.accountId, account!.displayName, account!.isAdmin, account!.permissionsJson);
    expect(rightsSectionIds.filter((id) => canViewSection(record.permissions, id))).toEqual(['cash', 'debts']);
    expect(rightsSectionIds.filter((id) => canEditSection(record.permissions, id))).toEqual(['debts']);
    expect(firstViewableSection(record.permissions)).toBe('cash');
  });

  it('logs out: the token is gone at once and the back end is told with it', async () => {
    expect(operatorToken).toMatch(/^[0-9a-f]{64}$/);
    bridge.sent.length = 0;
    logoutOperator();
    expect(getLanSessionToken()).toBe('');
    await expect.poll(() => bridge.sent, { message: 'the logout is sent to the back end' }).toContain('dashboard_account_logout');
    // The page's bridge answers the same logout too, which leaves nothing behind to remove.
    expect(await call(bridge.page!, 'dashboard_account_logout', { sessionToken: operatorToken })).toEqual({ ok: true, value: null });
  });
});

import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

const bridge = await vi.hoisted(async () => (await import('../commands/testing')).createBridgeMock());
vi.mock('../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { argsOf, fakeBackend } = await import('../commands/testing');
const { getLanSessionToken, setLanSessionToken } = await import('../commands');
const { dashboardSessionStorageKey, makeDashboardSession, readDashboardSession, writeDashboardSession } = await import(
  './dashboardSession'
);
const { useDashboardSession } = await import('./useDashboardSession');

afterEach(() => {
  setLanSessionToken(null);
  window.sessionStorage.clear();
  bridge.invoke.mockReset();
});

describe('useDashboardSession', () => {
  it('starts from the stored record, stores a new one and forgets it at logout', async () => {
    fakeBackend(bridge.invoke, { replies: { dashboard_account_logout: { reject: 'refused' } }, refuseUnknown: true });
    const token = 'c'.repeat(64);
    setLanSessionToken(token);
    const stored = makeDashboardSession(1, 'Administrateur', true, '{}');
    writeDashboardSession(stored);
    const { result } = renderHook(() => useDashboardSession());
    expect(result.current.session).toEqual(stored);

    const operator = makeDashboardSession(4, 'Nadia', false, '{"cash":{"view":true}}');
    act(() => result.current.setSession(operator));
    expect(result.current.session).toEqual(operator);
    expect(readDashboardSession()).toEqual(operator);

    act(() => result.current.logout());
    expect(result.current.session).toBeNull();
    expect(window.sessionStorage.getItem(dashboardSessionStorageKey)).toBeNull();
    expect(getLanSessionToken()).toBe('');
    await vi.waitFor(() => expect(argsOf(bridge.invoke, 'dashboard_account_logout')).toEqual([{ sessionToken: token }]));
  });

  it('starts logged out without a stored record', () => {
    expect(renderHook(() => useDashboardSession()).result.current.session).toBeNull();
  });
});

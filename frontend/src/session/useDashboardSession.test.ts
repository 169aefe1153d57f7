import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { dashboardSessionStorageKey, makeDashboardSession, readDashboardSession, writeDashboardSession } from './dashboardSession';
import { useDashboardSession } from './useDashboardSession';

const logout = vi.hoisted(() => vi.fn<() => Promise<void>>());
vi.mock('../commands', async (original) => ({
  ...(await original<typeof import('../commands')>()),
  dashboardAccountLogout: logout,
}));

afterEach(() => window.sessionStorage.clear());

describe('useDashboardSession', () => {
  it('starts from the stored record, stores a new one and forgets it at logout', () => {
    logout.mockReset().mockRejectedValue('refused');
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
    expect(logout).toHaveBeenCalledTimes(1);
  });

  it('starts logged out without a stored record', () => {
    expect(renderHook(() => useDashboardSession()).result.current.session).toBeNull();
  });
});

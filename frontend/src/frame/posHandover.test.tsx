import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setLanSessionToken } from '../commands';
import { type DashboardSession, makeDashboardSession } from '../session';
import { useDashboardPosHandover } from './posHandover';
import { forgetWindowSession, installEventBus, posPageProps } from './posTesting';
import { PosPage } from './PosPage';

const bridge = await vi.hoisted(async () => (await import('../commands/testing')).createBridgeMock());
vi.mock('../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

/** The dashboard page's part in the hand-over, with its operator given by the test. */
function Dashboard({ session }: { session: DashboardSession | null }) {
  useDashboardPosHandover(session, true);
  return null;
}

const cashier = makeDashboardSession(4, 'Samir', false, '{"salesRegister":{"view":true,"edit":true}}');
const admin = makeDashboardSession(1, 'admin', true, '{}');
const handed = (session: DashboardSession) => ({
  accountId: session.accountId,
  displayName: session.displayName,
  isAdmin: session.isAdmin,
  permissionsJson: session.permissionsJson,
});

const settle = () => act(async () => {
  for (let i = 0; i < 6; i += 1) await Promise.resolve();
});

let bus: ReturnType<typeof installEventBus>;
const sent = () => bus.emitted.filter(({ event }) => event === 'pos-session').map(({ payload }) => payload);

beforeEach(() => {
  vi.stubGlobal('requestAnimationFrame', () => 0);
  vi.stubGlobal('cancelAnimationFrame', () => {});
  bridge.invoke.mockReset().mockImplementation(async (cmd) => {
    if (cmd === 'plugin:event|listen') return 3;
    if (cmd === 'plugin:window|maximize') throw 'Command plugin:window|maximize not allowed by ACL';
    return null;
  });
  bus = installEventBus(bridge);
  forgetWindowSession();
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  forgetWindowSession();
});

describe("the dashboard's operator in the point-of-sale window", () => {
  it('answers each request with the current operator and token, and sends only later changes by itself', async () => {
    setLanSessionToken('tok-1');
    const dashboard = render(<Dashboard session={cashier} />);
    await settle();
    expect(sent()).toEqual([]);

    bus.deliver('pos-session-request', {});
    await settle();
    expect(sent()).toEqual([{ session: handed(cashier), lanToken: 'tok-1' }]);

    setLanSessionToken(null);
    dashboard.rerender(<Dashboard session={null} />);
    await settle();
    setLanSessionToken('tok-2');
    dashboard.rerender(<Dashboard session={admin} />);
    await settle();
    expect(sent().slice(1)).toEqual([
      { session: null, lanToken: null },
      { session: handed(admin), lanToken: 'tok-2' },
    ]);

    dashboard.unmount();
    bus.deliver('pos-session-request', {});
    await settle();
    expect(sent()).toHaveLength(3);
  });

  it('reaches an open point-of-sale page at login and logout, and a page mounted later asks for it', async () => {
    const readOnly = (container: HTMLElement) =>
      container.querySelector('.sales-window-shell')?.getAttribute('data-read-only');
    const dashboard = render(<Dashboard session={null} />);
    const pos = render(<PosPage {...posPageProps('rtl')} />);
    await settle();
    expect(readOnly(pos.container)).toBe('true');

    setLanSessionToken('tok-7');
    dashboard.rerender(<Dashboard session={cashier} />);
    await settle();
    expect(readOnly(pos.container)).toBe('false');

    // A point-of-sale page that starts with nothing in its storage gets the operator by asking.
    pos.unmount();
    sessionStorage.clear();
    const later = render(<PosPage {...posPageProps('rtl')} />);
    expect(readOnly(later.container)).toBe('true');
    await settle();
    expect(readOnly(later.container)).toBe('false');
    expect(sessionStorage.getItem('tolvaneLanSession')).toBe('tok-7');

    setLanSessionToken(null);
    dashboard.rerender(<Dashboard session={null} />);
    await settle();
    expect(readOnly(later.container)).toBe('true');
    expect(sessionStorage.getItem('tolvaneDashboardSession')).toBeNull();
  });

  it('shows a point-of-sale window created on demand once its page has mounted', async () => {
    const windows = ['main', 'dashboard'];
    bridge.invoke.mockImplementation(async (cmd) => {
      if (cmd === 'plugin:window|get_all_windows') return [...windows];
      if (cmd === 'plugin:webview|create_webview_window') windows.push('sales-pos-window');
      if (cmd === 'plugin:event|listen') return 3;
      if (cmd === 'plugin:window|maximize') throw 'Command plugin:window|maximize not allowed by ACL';
      return null;
    });
    vi.resetModules();
    const { openPosWindow } = await import('./posWindow');
    const { useDashboardPosHandover: handover } = await import('./posHandover');
    const { PosPage: FreshPosPage } = await import('./PosPage');
    function FreshDashboard() {
      handover(admin, true);
      return null;
    }
    const shown = () =>
      bridge.invoke.mock.calls.filter(([cmd, args]) => cmd === 'plugin:window|show' && args !== undefined && 'label' in args);
    render(<FreshDashboard />);
    await settle();

    await openPosWindow();
    expect(shown()).toEqual([]);
    render(<FreshPosPage {...posPageProps('rtl')} />);
    await settle();
    expect(shown()).toEqual([['plugin:window|show', { label: 'sales-pos-window' }]]);
    expect(bridge.invoke).toHaveBeenLastCalledWith('plugin:window|set_focus', { label: 'sales-pos-window' });
  });
});

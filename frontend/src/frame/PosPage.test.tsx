import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { forgetWindowSession, installEventBus, posPageProps } from './posTesting';
import { PosPage } from './PosPage';

const bridge = await vi.hoisted(async () => (await import('../commands/testing')).createBridgeMock());
vi.mock('../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const CLOSE = 'tolvane://close-requested';
const refusedMaximize = 'Command plugin:window|maximize not allowed by ACL';

// Animation frames run only when a test says so.
let frames: (FrameRequestCallback | null)[] = [];
function runFrame(): void {
  const due = frames;
  frames = [];
  for (const step of due) step?.(0);
}

/** The shell: listen answers an id; `answers` may refuse (a string) or delay (a promise) an operation. */
function shell(answers: Record<string, string | Promise<unknown>> = {}) {
  bridge.invoke.mockImplementation(async (cmd) => {
    const answer = answers[cmd];
    if (typeof answer === 'string') throw answer;
    if (answer !== undefined) return answer;
    return cmd === 'plugin:event|listen' ? 7 : null;
  });
}

const windowCalls = () =>
  bridge.invoke.mock.calls.filter(([cmd]) => cmd.startsWith('plugin:window|')).map(([cmd, args]) => [cmd, args]);
const settle = () => act(async () => {
  for (let i = 0; i < 5; i += 1) await Promise.resolve();
});

let bus: ReturnType<typeof installEventBus>;

beforeEach(() => {
  frames = [];
  vi.stubGlobal('requestAnimationFrame', (step: FrameRequestCallback) => frames.push(step));
  vi.stubGlobal('cancelAnimationFrame', (id: number) => {
    frames[id - 1] = null;
  });
  bridge.invoke.mockReset();
  bus = installEventBus(bridge);
  forgetWindowSession();
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  forgetWindowSession();
});

describe('point-of-sale page', () => {
  it('shows the tooltip layer and the bare point of sale in the text direction, read-only without an operator', async () => {
    shell({ 'plugin:window|maximize': refusedMaximize });
    const { container } = render(<PosPage {...posPageProps('ltr')} />);
    await settle();

    const shellElement = container.querySelector('.sales-window-shell');
    expect(shellElement?.className).toBe('sales-window-shell sales-window-shell--bare');
    expect(shellElement?.getAttribute('dir')).toBe('ltr');
    expect(shellElement?.getAttribute('data-read-only')).toBe('true');
    expect(shellElement?.querySelector('.sales-pos')?.getAttribute('dir')).toBe('ltr');
    expect(container.querySelector('.dash-sidebar, .dash-header')).toBeNull();
  });

  it.each([
    ['refused, as the window capability refuses it', { 'plugin:window|maximize': refusedMaximize }, [['plugin:window|maximize', {}]]],
    [
      'granted',
      {},
      [
        ['plugin:window|maximize', {}],
        ['plugin:window|show', {}],
        ['plugin:window|set_focus', {}],
      ],
    ],
  ])('two frames after mounting asks to maximize its own window, %s', async (_, answers, expected) => {
    shell(answers);
    render(<PosPage {...posPageProps('rtl')} />);
    await settle();
    runFrame();
    await settle();
    expect(windowCalls()).toEqual([]);

    runFrame();
    await settle();
    expect(windowCalls()).toEqual(expected);
  });

  it('takes no window step once unmounted', async () => {
    let grant: (value: null) => void = () => {};
    shell({ 'plugin:window|maximize': new Promise((resolve) => (grant = resolve)) });
    const early = render(<PosPage {...posPageProps('rtl')} />);
    runFrame();
    early.unmount();
    runFrame();
    await settle();
    expect(windowCalls()).toEqual([]);

    const late = render(<PosPage {...posPageProps('rtl')} />);
    runFrame();
    runFrame();
    await settle();
    late.unmount();
    grant(null);
    await settle();
    expect(windowCalls()).toEqual([['plugin:window|maximize', {}]]);
  });

  it.each([
    ['hides its window', {}],
    ['ignores a failed hide', { 'plugin:window|hide': 'window not found: sales-pos-window' }],
  ])('at a close request of its window %s, and gives the close requests back when it goes', async (_, answers) => {
    shell({ 'plugin:window|maximize': refusedMaximize, ...answers });
    const page = render(<PosPage {...posPageProps('rtl')} />);
    await settle();
    expect(bridge.invoke).toHaveBeenCalledWith('plugin:event|listen', { event: CLOSE });

    bus.deliver(CLOSE, { label: 'sales-pos-window' });
    await settle();
    expect(windowCalls()).toEqual([['plugin:window|hide', {}]]);
    expect(bus.emitted.filter(({ event }) => event === 'workspace-sales-changed')).toEqual([{ event: 'workspace-sales-changed', payload: {} }]);

    page.unmount();
    await settle();
    expect(bridge.invoke).toHaveBeenLastCalledWith('plugin:event|unlisten', { event: CLOSE, eventId: 7 });
    expect(bus.listeners(CLOSE)).toBe(0);
  });

  it('reports that it has mounted and asks for the operator once it can hear the answer', async () => {
    shell({ 'plugin:window|maximize': refusedMaximize });
    render(<PosPage {...posPageProps('rtl')} />);
    await settle();

    expect(bus.emitted.map(({ event }) => event).sort()).toEqual(['pos-session-request', 'pos-window-ready']);
    expect(bus.listeners('pos-session')).toBe(1);
  });

  it('takes the handed-over operator and token into its own session storage, and drops them at logout', async () => {
    shell({ 'plugin:window|maximize': refusedMaximize });
    const { container } = render(<PosPage {...posPageProps('rtl')} />);
    await settle();
    const readOnly = () => container.querySelector('.sales-window-shell')?.getAttribute('data-read-only');
    const cashier = {
      accountId: 4,
      displayName: 'Samir',
      isAdmin: false,
      permissionsJson: '{"salesRegister":{"view":true,"edit":true}}',
    };

    await act(async () => bus.deliver('pos-session', { session: cashier, lanToken: 'tok-9' }));
    expect(readOnly()).toBe('false');
    expect(JSON.parse(sessionStorage.getItem('tolvaneDashboardSession') ?? 'null')).toMatchObject(cashier);
    expect(sessionStorage.getItem('tolvaneLanSession')).toBe('tok-9');

    const viewer = { ...cashier, permissionsJson: '{"salesRegister":{"view":true}}' };
    await act(async () => bus.deliver('pos-session', { session: viewer, lanToken: null }));
    expect(readOnly()).toBe('true');
    expect(sessionStorage.getItem('tolvaneLanSession')).toBeNull();

    await act(async () => bus.deliver('pos-session', { session: { ...cashier, isAdmin: true }, lanToken: 'tok-10' }));
    expect(readOnly()).toBe('false');
    await act(async () => bus.deliver('pos-session', { session: null, lanToken: null }));
    expect(readOnly()).toBe('true');
    expect(sessionStorage.getItem('tolvaneDashboardSession')).toBeNull();
    expect(sessionStorage.getItem('tolvaneLanSession')).toBeNull();
  });

  it.each([
    ['no object', 'admin'],
    ['no token member', { session: null }],
    ['a record that fails its checks', { session: { accountId: '1', displayName: 'x', isAdmin: true }, lanToken: null }],
    ['a token that is no text', { session: null, lanToken: 5 }],
  ])('ignores a hand-over with %s', async (_, payload) => {
    sessionStorage.setItem(
      'tolvaneDashboardSession',
      JSON.stringify({ accountId: 1, displayName: 'admin', isAdmin: true, permissionsJson: '{}' }),
    );
    shell({ 'plugin:window|maximize': refusedMaximize });
    const { container } = render(<PosPage {...posPageProps('rtl')} />);
    await settle();

    await act(async () => bus.deliver('pos-session', payload));
    expect(container.querySelector('.sales-window-shell')?.getAttribute('data-read-only')).toBe('false');
    expect(sessionStorage.getItem('tolvaneDashboardSession')).not.toBeNull();
  });
});

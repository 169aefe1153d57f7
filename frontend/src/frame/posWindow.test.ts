// @vitest-environment node
import { beforeEach, describe, expect, it, vi } from 'vitest';

const bridge = await vi.hoisted(async () => (await import('../commands/testing')).createBridgeMock());
vi.mock('../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

type PosWindowModule = typeof import('./posWindow');

/** A fresh module, so that what one test armed does not reach the next. */
async function loadPosWindow(): Promise<PosWindowModule> {
  vi.resetModules();
  return import('./posWindow');
}

/** The shell's windows as the page sees them; `fail` refuses the named operations. */
function shell(windows: string[], fail: Record<string, string> = {}) {
  bridge.invoke.mockImplementation(async (cmd, args) => {
    if (cmd in fail) throw fail[cmd];
    if (cmd === 'plugin:window|get_all_windows') return [...windows];
    if (cmd === 'plugin:webview|create_webview_window') {
      const label = (args as { label: string }).label;
      if (windows.includes(label)) throw `a window with label \`${label}\` already exists`;
      windows.push(label);
    }
    return null;
  });
}

const calls = () => bridge.invoke.mock.calls.map(([cmd, args]) => [cmd, args]);
const showAndFocus = [
  ['plugin:window|show', { label: 'sales-pos-window' }],
  ['plugin:window|set_focus', { label: 'sales-pos-window' }],
];

beforeEach(() => {
  bridge.invoke.mockReset();
  bridge.emit.mockReset().mockResolvedValue(undefined);
});

describe('showing the point-of-sale window', () => {
  it('shows a window created on demand once its page reports, and only once', async () => {
    const { openPosWindow, posWindowPageReady } = await loadPosWindow();
    shell(['main', 'dashboard']);

    await openPosWindow();
    const created = calls();
    expect(created.at(-1)).toEqual([
      'plugin:webview|create_webview_window',
      { label: 'sales-pos-window', options: expect.objectContaining({ visible: false, focus: true }) },
    ]);
    expect(created.map(([cmd]) => cmd)).not.toContain('plugin:window|show');

    await posWindowPageReady();
    await posWindowPageReady();
    expect(calls().slice(created.length)).toEqual(showAndFocus);
  });

  it('leaves a pre-warmed window hidden when its page reports', async () => {
    const { prewarmPosWindow, posWindowPageReady } = await loadPosWindow();
    shell(['main', 'dashboard']);

    await prewarmPosWindow();
    await posWindowPageReady();

    expect(calls().map(([cmd]) => cmd)).toEqual(['plugin:window|get_all_windows', 'plugin:webview|create_webview_window']);
    expect(calls()[1]?.[1]).toEqual({
      label: 'sales-pos-window',
      options: expect.objectContaining({ visible: false, focus: false }),
    });
  });

  it('shows an existing window at once, even when it may not unminimize it', async () => {
    const { openPosWindow, posWindowPageReady } = await loadPosWindow();
    shell(['main', 'dashboard', 'sales-pos-window'], {
      'plugin:window|unminimize': 'Command plugin:window|unminimize not allowed by ACL',
    });

    await openPosWindow();
    const opened = calls();
    await posWindowPageReady();

    expect(opened.slice(1)).toEqual([['plugin:window|unminimize', { label: 'sales-pos-window' }], ...showAndFocus]);
    expect(calls()).toHaveLength(opened.length);
  });

  it('forgets a creation that failed, so that a later report shows nothing', async () => {
    const { openPosWindow, posWindowPageReady } = await loadPosWindow();
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    shell(['main', 'dashboard'], { 'plugin:webview|create_webview_window': 'no display' });

    await openPosWindow();
    await posWindowPageReady();

    expect(errors).toHaveBeenCalledWith('Failed to create POS window', 'no display');
    expect(calls().map(([cmd]) => cmd)).not.toContain('plugin:window|show');
    errors.mockRestore();
  });
});

describe("the point-of-sale screen's close step", () => {
  it.each([
    ['hides its own window', {}, [['plugin:window|hide', {}]]],
    [
      'hides the window by its label when hiding its own fails',
      { hideOwn: 'window not found: dashboard' },
      [
        ['plugin:window|hide', {}],
        ['plugin:window|hide', { label: 'sales-pos-window' }],
      ],
    ],
  ])('announces the sales change to every window and %s', async (_, failure, hides) => {
    const { closeDedicatedPosWindow } = await loadPosWindow();
    bridge.emit.mockRejectedValue('Command plugin:event|emit not allowed by ACL');
    bridge.invoke.mockImplementation(async (_cmd, args) => {
      if ('hideOwn' in failure && args !== undefined && !('label' in args)) throw failure.hideOwn;
      return null;
    });

    await expect(closeDedicatedPosWindow()).resolves.toBeUndefined();

    expect(bridge.emit.mock.calls).toEqual([['workspace-sales-changed', {}]]);
    expect(calls()).toEqual(hides);
  });
});

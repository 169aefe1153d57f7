import { cleanup, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const bridge = await vi.hoisted(async () => (await import('../commands/testing')).createBridgeMock());
vi.mock('../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));
const pageRoots = await vi.hoisted(async () => (await import('./testing')).createPageRoots());
vi.mock('react-dom/client', (importOriginal) => pageRoots.module(importOriginal));
const { loadPage, posWindowPrewarmed } = await import('./testing');
const { fakeBackend, settle } = await import('../commands/testing');

const LOADER = '<div id="root"><div class="dash-boot-loader" role="status"><p>Chargement…</p></div></div>';

beforeEach(() => {
  bridge.emit.mockReset().mockResolvedValue(undefined);
  bridge.listen.mockReset().mockResolvedValue(() => {});
  bridge.invoke.mockReset();
  fakeBackend(bridge.invoke, { otherwise: { reject: 'Command not found' } });
  delete window.__TOLVANE_DASH_READY;
  document.body.innerHTML = LOADER;
});

afterEach(async () => {
  // A frame whose render is still pending would mount during the next test and register its
  // listeners there: let each test's frame mount before the next test starts.
  if (document.getElementById('root') !== null) {
    await waitFor(() => expect(document.querySelector('.dash-shell')).not.toBeNull(), { timeout: 5000 });
  }
  // The dashboard window's frame creates the point-of-sale window shortly after it mounted;
  // let that happen here, before the next test's back end takes the calls.
  await posWindowPrewarmed(bridge);
  cleanup();
  pageRoots.unmountAll();
  document.body.innerHTML = '';
});

describe('dashboard page entry', () => {
  it('replaces the boot loader with the frame and reports ready once', async () => {
    await loadPage();
    expect(window.__TOLVANE_DASH_READY).toBe(true);
    expect(bridge.emit.mock.calls).toEqual([['dashboard-ready']]);

    await waitFor(() => expect(screen.getByRole('main')).toBeTruthy());
    expect(document.querySelector('.dash-boot-loader')).toBeNull();
    expect(document.querySelector('.dash-logo')?.textContent).toBe('QX');
    expect(screen.getByRole('main').querySelectorAll('.dash-section-panel')).toHaveLength(16);
    expect(bridge.emit.mock.calls).toEqual([['dashboard-ready']]);
    await waitFor(() => expect(bridge.invoke.mock.calls.map(([cmd]) => cmd)).toContain('db_workspace_load'));
  });

  it("holds the window's first paint while it loads and gives it once the frame has mounted", async () => {
    const order: string[] = [];
    window.__TOLVANE_FIRST_PAINT__ = {
      hold: () => order.push(`hold ${document.querySelector('.dash-boot-loader') ? 'loader' : 'frame'}`),
      done: () => order.push(`done ${document.querySelector('.dash-boot-loader') ? 'loader' : 'frame'}`),
    };
    try {
      await loadPage();
      await waitFor(() => expect(order).toContain('done frame'));
      expect(screen.getByRole('main').querySelectorAll('.dash-section-panel')).toHaveLength(16);
      // Held at once, while the boot loader is still there; given (the shell takes the
      // first) only once the frame has replaced it.
      expect(order[0]).toBe('hold loader');
      expect(order.slice(1).every((entry) => entry === 'done frame')).toBe(true);
    } finally {
      delete window.__TOLVANE_FIRST_PAINT__;
    }
  });

  it('reports every load of the page, the point-of-sale window included', async () => {
    window.history.replaceState(null, '', '/dashboard.html?mode=pos');
    await loadPage();
    cleanup();
    document.body.innerHTML = LOADER;
    await loadPage();

    expect(bridge.emit.mock.calls).toEqual([['dashboard-ready'], ['dashboard-ready']]);
    window.history.replaceState(null, '', '/');
  });

  it('forgets the station mode whenever the network settings change', async () => {
    await loadPage();

    expect(bridge.listen.mock.calls.map(([event]) => event)).toEqual(['network-settings-changed']);
  });

  it.each([
    ['the readiness report', 'emit', 'could not report readiness'],
    ['the network settings listener', 'listen', 'cannot follow the network settings'],
  ] as const)('logs a failure of %s instead of leaving it unhandled', async (_, call, logged) => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    bridge[call].mockRejectedValue('Command plugin:event|emit not allowed by ACL');
    await loadPage();

    await waitFor(() => expect(errors).toHaveBeenCalled());
    expect(errors.mock.calls[0]?.[0]).toContain(logged);
    expect(errors.mock.calls[0]).toContain('Command plugin:event|emit not allowed by ACL');
  });

  it('mounts nothing and reports nothing without a root element', async () => {
    document.body.innerHTML = '';
    await loadPage();

    // Everything the page does at load starts at once; let what it started run out.
    await settle();
    expect(document.body.childElementCount).toBe(0);
    expect(window.__TOLVANE_DASH_READY).toBeUndefined();
    expect(bridge.emit).not.toHaveBeenCalled();
    expect(bridge.listen).not.toHaveBeenCalled();
  });
});

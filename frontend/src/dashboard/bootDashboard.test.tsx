import { act, cleanup, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const bridge = await vi.hoisted(async () => (await import('../commands/testing')).createBridgeMock());
vi.mock('../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));
// The page mounts its own root; each test unmounts the roots it made, so that no frame of an
// earlier test (its login dialog retrying its account list, say) runs on after its test.
const pageRoots = vi.hoisted(() => [] as import('react-dom/client').Root[]);
vi.mock('react-dom/client', async (importOriginal) => {
  const actual = await importOriginal<typeof import('react-dom/client')>();
  return {
    ...actual,
    createRoot: (...args: Parameters<typeof actual.createRoot>) => {
      const root = actual.createRoot(...args);
      pageRoots.push(root);
      return root;
    },
  };
});
const { calledNames, fakeBackend, sentCalls } = await import('../commands/testing');

/** Resolves once the page's frame has mounted and, in the dashboard window, created its point-of-sale window. */
async function posWindowPrewarmed(): Promise<void> {
  if (document.getElementById('root') === null) return;
  await waitFor(() => expect(document.querySelector('.dash-main, .sales-window-shell')).not.toBeNull(), { timeout: 5000 });
  if (document.querySelector('.sales-window-shell') !== null) return;
  await waitFor(() => expect(calledNames(bridge.invoke)).toContain('plugin:webview|create_webview_window'));
}

async function loadPage(): Promise<void> {
  vi.resetModules();
  await import('./main');
}

const suggestionReads = () => sentCalls(bridge.invoke).filter(([cmd]) => cmd === 'ui_suggestions_get');

beforeEach(() => {
  bridge.emit.mockReset().mockResolvedValue(undefined);
  bridge.listen.mockReset().mockResolvedValue(() => {});
  bridge.invoke.mockReset();
  window.localStorage.clear();
  document.body.innerHTML = '<div id="root"></div>';
});

afterEach(async () => {
  // The dashboard window's frame creates the point-of-sale window shortly after it mounted;
  // let that happen here, before the next test's back end takes the calls.
  await posWindowPrewarmed();
  cleanup();
  act(() => {
    for (const root of pageRoots.splice(0)) root.unmount();
  });
  document.body.innerHTML = '';
  window.history.replaceState(null, '', '/');
  vi.restoreAllMocks();
});

describe('a page load', () => {
  it.each([
    ['the dashboard window', '/dashboard.html', '.dash-main'],
    ['the point-of-sale window', '/dashboard.html?mode=pos', '.sales-window-shell'],
  ])('in %s reports ready, takes the suggestion lists of the back end once and watches icon buttons', async (_, address, tooltipRoot) => {
    window.history.replaceState(null, '', address);
    window.localStorage.setItem('tolvane_brandSuggestionsV1', JSON.stringify(['Local brand']));
    fakeBackend(bridge.invoke, {
      replies: { ui_suggestions_get: { lists: { tolvane_brandSuggestionsV1: ['Samsung', 'Apple'] } } },
      otherwise: { reject: 'Command not found' },
    });
    vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(console, 'warn').mockImplementation(() => {});

    await loadPage();

    expect(bridge.emit).toHaveBeenCalledWith('dashboard-ready');
    await waitFor(() => expect(window.localStorage.getItem('tolvane_brandSuggestionsV1')).toBe('["Samsung","Apple"]'));
    expect(suggestionReads()).toEqual([['ui_suggestions_get', {}]]);
    // The frame's one action tooltip marks the root it watches.
    await waitFor(() => expect(document.querySelector(tooltipRoot)?.getAttribute('data-action-tooltip-root')).toBe('1'));
  });

  it('keeps the local lists when the back end cannot give them', async () => {
    window.history.replaceState(null, '', '/dashboard.html');
    window.localStorage.setItem('tolvane_colorSuggestionsV1', JSON.stringify(['Noir']));
    fakeBackend(bridge.invoke, { otherwise: { reject: 'Command not found' } });
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});

    await loadPage();

    await waitFor(() => expect(suggestionReads()).toHaveLength(1));
    await waitFor(() => expect(warn).toHaveBeenCalled());
    expect(window.localStorage.getItem('tolvane_colorSuggestionsV1')).toBe('["Noir"]');
  });
});

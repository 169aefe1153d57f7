import { cleanup, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const bridge = await vi.hoisted(async () => (await import('../commands/testing')).createBridgeMock());
vi.mock('../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));
const pageRoots = await vi.hoisted(async () => (await import('./testing')).createPageRoots());
vi.mock('react-dom/client', (importOriginal) => pageRoots.module(importOriginal));
const { loadPage, posWindowPrewarmed } = await import('./testing');
const { fakeBackend, sentCalls } = await import('../commands/testing');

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
  await posWindowPrewarmed(bridge);
  cleanup();
  pageRoots.unmountAll();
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

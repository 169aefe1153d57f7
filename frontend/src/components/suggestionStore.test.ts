import { beforeEach, describe, expect, it, vi } from 'vitest';

const bridge = await vi.hoisted(async () => (await import('../commands/testing')).createBridgeMock());
vi.mock('../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { argsOf, fakeBackend } = await import('../commands/testing');
const { hydrateSuggestionLists, saveSuggestionList, suggestionListKeys } = await import('./suggestionStore');

const stored = (key: string): unknown => JSON.parse(window.localStorage.getItem(key) ?? 'null');
const pushes = () => argsOf(bridge.invoke, 'ui_suggestions_set');

beforeEach(() => {
  window.localStorage.clear();
  bridge.invoke.mockReset();
});

describe('hydrateSuggestionLists', () => {
  it('takes the back end lists and sends up only the local lists it lacks', async () => {
    window.localStorage.setItem('tolvane_brandSuggestionsV1', JSON.stringify(['Local brand']));
    window.localStorage.setItem('tolvane_paymentAccountsBankV1', JSON.stringify(['BNA 1']));
    window.localStorage.setItem('tolvane_colorSuggestionsV1', JSON.stringify([]));
    window.localStorage.setItem('tolvane_issueSuggestionsV1', JSON.stringify(['Écran']));
    fakeBackend(bridge.invoke, {
      replies: {
        ui_suggestions_get: { lists: { tolvane_brandSuggestionsV1: ['Server brand'], tolvane_paymentMethodSuggestionsV1: [] } },
        ui_suggestions_set: null,
      },
      refuseUnknown: true,
    });
    const info = vi.spyOn(console, 'info').mockImplementation(() => {});
    await expect(hydrateSuggestionLists()).resolves.toBe(2);
    expect(stored('tolvane_brandSuggestionsV1')).toEqual(['Server brand']);
    expect(stored('tolvane_paymentMethodSuggestionsV1')).toEqual([]);
    expect(pushes()).toEqual([
      { key: 'tolvane_issueSuggestionsV1', items: ['Écran'] },
      { key: 'tolvane_paymentAccountsBankV1', items: ['BNA 1'] },
    ]);
    expect(info).toHaveBeenCalledWith('[suggestions] 2 liste(s) locale(s) remontée(s) en base');
  });

  it('keeps the local lists when the back end cannot answer', async () => {
    window.localStorage.setItem('tolvane_brandSuggestionsV1', JSON.stringify(['Local brand']));
    fakeBackend(bridge.invoke, { refuseUnknown: true });
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    await expect(hydrateSuggestionLists()).resolves.toBe(0);
    expect(stored('tolvane_brandSuggestionsV1')).toEqual(['Local brand']);
    expect(pushes()).toEqual([]);
    expect(warn).toHaveBeenCalledWith(
      '[suggestions] hydratation impossible, cache local conservé :',
      'Command ui_suggestions_get not found',
    );
  });

  it('knows sixteen distinct lists', () => {
    expect(new Set(suggestionListKeys).size).toBe(16);
  });
});

describe('saveSuggestionList', () => {
  it('keeps the stored list and warns when the back end refuses it', async () => {
    fakeBackend(bridge.invoke, { refuseUnknown: true });
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    saveSuggestionList('tolvane_colorSuggestionsV1', ['Bleu nuit']);
    await vi.waitFor(() =>
      expect(warn).toHaveBeenCalledWith(
        '[suggestions] « tolvane_colorSuggestionsV1 » non enregistrée en base :',
        'Command ui_suggestions_set not found',
      ),
    );
    expect(stored('tolvane_colorSuggestionsV1')).toEqual(['Bleu nuit']);
  });
});

import { beforeEach, describe, expect, it, vi } from 'vitest';

const bridge = await vi.hoisted(async () => (await import('../../commands/testing')).createBridgeMock());
vi.mock('../../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { argsOf, fakeBackend } = await import('../../commands/testing');
const {
  canManageRepairFieldValue,
  deleteRepairFieldValue,
  editRepairFieldValue,
  rememberRepairFieldValue,
  rememberSavedRepair,
  repairFieldComboboxProps,
  repairFieldContext,
  repairFieldOptions,
} = await import('./repairFormMemory');

const keys = {
  brand: ['tolvane_brandSuggestionsV1', 'tolvane_brandSuggestionsHiddenV1'],
  color: ['tolvane_colorSuggestionsV1', 'tolvane_colorSuggestionsHiddenV1'],
  issue: ['tolvane_issueSuggestionsV1', 'tolvane_issueSuggestionsHiddenV1'],
} as const;

const stored = (key: string): unknown => JSON.parse(window.localStorage.getItem(key) ?? 'null');
const put = (key: string, items: string[]) => window.localStorage.setItem(key, JSON.stringify(items));

beforeEach(() => {
  window.localStorage.clear();
  bridge.invoke.mockReset();
  fakeBackend(bridge.invoke, { replies: { ui_suggestions_set: null } });
});

describe('repairFieldContext', () => {
  it('takes the trimmed non-blank values of the loaded repairs once each', () => {
    const repairs = [
      { brand: ' Condor ', color: 'Noir', issue: '' },
      { brand: 'Condor', color: '  ', issue: 'Écran cassé' },
      { brand: 'Vsmart', color: 'noir', issue: 'Écran cassé' },
    ];
    expect(repairFieldContext('brand', repairs)).toEqual(['Condor', 'Vsmart']);
    expect(repairFieldContext('color', repairs)).toEqual(['Noir', 'noir']);
    expect(repairFieldContext('issue', repairs)).toEqual(['Écran cassé']);
  });
});

describe('repairFieldOptions', () => {
  it('offers the catalogue of the interface language and the saved values in their shown form', () => {
    put(keys.color[0], ['Rouge', 'Corail']);
    put(keys.issue[0], ['Écran cassé', 'Vitre fêlée']);
    const cases = [
      { field: 'color' as const, language: 'ar' as const, has: ['أحمر', 'Corail', 'رمادي'], lacks: ['Rouge'] },
      { field: 'color' as const, language: 'fr' as const, has: ['Rouge', 'Corail', 'Gris sidéral'], lacks: ['أحمر'] },
      { field: 'issue' as const, language: 'en' as const, has: ['Broken screen', 'Vitre fêlée'], lacks: ['Écran cassé'] },
      { field: 'brand' as const, language: 'ar' as const, has: ['Apple', 'Asus ROG Ally'], lacks: [] },
    ];
    for (const { field, language, has, lacks } of cases) {
      const options = repairFieldOptions(field, language, []);
      for (const text of has) expect(options, `${field} ${language}`).toContain(text);
      for (const text of lacks) expect(options, `${field} ${language}`).not.toContain(text);
    }
    expect(repairFieldOptions('color', 'fr', [])).toHaveLength(22);
  });

  it('offers an Arabic colour the shop saved only in the Arabic interface', () => {
    put(keys.color[0], ['كحلي']);
    expect(repairFieldOptions('color', 'fr', [])).not.toContain('كحلي');
    expect(repairFieldOptions('color', 'ar', [])).toContain('كحلي');
  });
});

describe('remembering, editing and removing', () => {
  it('saves nothing for a brand typed as samsung', async () => {
    rememberRepairFieldValue('brand', 'samsung', [], 'fr');
    expect(stored(keys.brand[0])).toBeNull();
    await Promise.resolve();
    expect(argsOf(bridge.invoke, 'ui_suggestions_set')).toEqual([]);
  });

  it('keeps a catalogue colour such as Rouge built-in: shown in Arabic, neither removed nor edited', () => {
    expect(repairFieldOptions('color', 'ar', ['Rouge'])).toContain('أحمر');
    expect(repairFieldOptions('color', 'ar', ['Rouge'])).not.toContain('Rouge');
    for (const text of ['Rouge', ' Red ', 'GREY']) {
      expect(canManageRepairFieldValue('color', text, 'ar'), text).toBe(false);
    }
    deleteRepairFieldValue('color', 'Rouge', 'ar');
    editRepairFieldValue('color', 'Rouge', 'Corail', 'ar');
    expect(stored(keys.color[0])).toBeNull();
    expect(stored(keys.color[1])).toBeNull();
  });

  it('removes the shop brand Vsmart into the hidden list, still offered while a repair uses it', () => {
    put(keys.brand[0], ['Condor', 'Vsmart']);
    expect(canManageRepairFieldValue('brand', 'Vsmart', 'fr')).toBe(true);
    deleteRepairFieldValue('brand', ' vsmart ', 'fr');
    expect(stored(keys.brand[0])).toEqual(['Condor']);
    expect(stored(keys.brand[1])).toEqual(['vsmart']);
    expect(repairFieldOptions('brand', 'fr', [])).not.toContain('Vsmart');
    expect(repairFieldOptions('brand', 'fr', ['Vsmart'])).toContain('Vsmart');
  });

  it('does not edit Vsmart into a built-in brand or into the same value', () => {
    put(keys.brand[0], ['Vsmart']);
    for (const target of ['Apple', 'apple ', 'VSMART', '  ']) editRepairFieldValue('brand', 'Vsmart', target, 'fr');
    expect(stored(keys.brand[0])).toEqual(['Vsmart']);
    expect(stored(keys.brand[1])).toBeNull();
    editRepairFieldValue('brand', 'Vsmart', 'Vsmart Live', 'fr');
    expect(stored(keys.brand[0])).toEqual(['Vsmart Live']);
    expect(stored(keys.brand[1])).toEqual(['Vsmart']);
  });

  it('saves a new fault of a saved repair once, not again in capitals, and mirrors it', async () => {
    const loaded = [{ brand: 'Condor', color: 'Noir', issue: 'Écran cassé' }];
    rememberSavedRepair({ brand: 'Condor', color: 'Bleu nuit', issue: 'Vitre arrière fêlée' }, loaded, 'fr');
    rememberSavedRepair({ brand: 'condor', color: 'BLEU NUIT', issue: 'VITRE ARRIÈRE FÊLÉE' }, loaded, 'fr');
    expect(stored(keys.issue[0])).toEqual(['Vitre arrière fêlée']);
    expect(stored(keys.color[0])).toEqual(['Bleu nuit']);
    // Condor is a value of the loaded repairs, so it is offered already.
    expect(stored(keys.brand[0])).toBeNull();
    await vi.waitFor(() =>
      expect(argsOf(bridge.invoke, 'ui_suggestions_set')).toEqual([
        { key: keys.color[0], items: ['Bleu nuit'] },
        { key: keys.issue[0], items: ['Vitre arrière fêlée'] },
      ]),
    );
  });
});

describe('repairFieldComboboxProps', () => {
  it('hands the combobox the options, the context and callbacks that refresh the form', () => {
    const refresh = vi.fn();
    const props = repairFieldComboboxProps('issue', 'fr', ['Carte mère HS'], refresh);
    expect(props.contextStrings).toEqual(['Carte mère HS']);
    expect(props.suggestions).toContain('Carte mère HS');
    expect(props.suggestions).toContain('Problème micro');
    expect(props.canManageSuggestion('Problème micro')).toBe(false);
    expect(props.canManageSuggestion('Carte mère HS')).toBe(true);
    props.rememberSuggestion('Haut-parleur grésille', props.contextStrings);
    props.onDeleteSuggestion('Haut-parleur grésille');
    expect(refresh).toHaveBeenCalledTimes(2);
    expect(stored(keys.issue[0])).toEqual([]);
    expect(stored(keys.issue[1])).toEqual(['Haut-parleur grésille']);
  });
});

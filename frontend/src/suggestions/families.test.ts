import { beforeEach, describe, expect, it, vi } from 'vitest';

const bridge = await vi.hoisted(async () => (await import('../commands/testing')).createBridgeMock());
vi.mock('../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { argsOf, fakeBackend, settle } = await import('../commands/testing');
const {
  brandFamily,
  cashCategoryFamily,
  colorFamily,
  colorLabel,
  familyComboboxProps,
  familyHide,
  familyListKeys,
  familyManageable,
  familyRemember,
  familyRename,
  familySuggestions,
  goodsCategoryFamily,
  issueFamily,
  issueLabel,
  repairColorCatalogue,
  repairIssueCatalogue,
  cashCategoryCatalogue,
  deviceBrandNames,
} = await import('./index');

const stored = (key: string): unknown => JSON.parse(window.localStorage.getItem(key) ?? 'null');
const put = (key: string, items: string[]) => window.localStorage.setItem(key, JSON.stringify(items));

beforeEach(() => {
  window.localStorage.clear();
  bridge.invoke.mockReset();
  fakeBackend(bridge.invoke, { replies: { ui_suggestions_set: null } });
});

describe('catalogues', () => {
  it('hold every built-in entry once, with a form in each language', () => {
    const cases = [
      { name: 'brands', size: deviceBrandNames.length, expected: 40 },
      { name: 'colours', size: repairColorCatalogue.length, expected: 21 },
      { name: 'faults', size: repairIssueCatalogue.length, expected: 13 },
      { name: 'cash categories', size: cashCategoryCatalogue.length, expected: 12 },
    ];
    for (const { name, size, expected } of cases) expect(size, name).toBe(expected);
    for (const catalogue of [repairColorCatalogue, repairIssueCatalogue, cashCategoryCatalogue]) {
      for (const language of ['ar', 'fr', 'en', 'es'] as const) {
        const forms = catalogue.map((row) => row[language]);
        expect(new Set(forms).size, language).toBe(forms.length);
      }
    }
  });

  it('show a catalogue text in the interface language and any other text as it is', () => {
    const cases: [string, string, 'ar' | 'fr' | 'en' | 'es', string][] = [
      ['colour', ' Rouge ', 'ar', 'أحمر'],
      ['colour', 'أسود', 'fr', 'Noir'],
      ['colour', 'GREY', 'fr', 'Gris'],
      ['colour', 'gray', 'ar', 'رمادي'],
      ['colour', 'Space Gray', 'fr', 'Gris sidéral'],
      ['colour', 'rouge', 'ar', 'rouge'],
      ['colour', 'Bleu nuit', 'en', 'Bleu nuit'],
      ['fault', 'Écran cassé', 'ar', 'شاشة مكسورة'],
      ['fault', "Won't charge", 'es', 'No carga'],
      ['fault', 'écran cassé', 'en', 'écran cassé'],
    ];
    for (const [kind, text, language, shown] of cases) {
      const label = kind === 'colour' ? colorLabel : issueLabel;
      expect(label(text, language), `${text} in ${language}`).toBe(shown);
    }
  });
});

describe('familySuggestions', () => {
  it('offers built-in, own and context entries in the interface language, once each, sorted', () => {
    put(familyListKeys.color, ['  Bleu nuit ', 'Rouge', '', 'Corail']);
    const offered = familySuggestions(colorFamily, 'fr', ['Noir', ' Corail', 'أخضر', 'Turquoise']);
    expect(offered).toContain('Bleu nuit');
    expect(offered).toContain('Turquoise');
    expect(offered).toContain('Vert');
    expect(offered).not.toContain('أخضر');
    expect(offered.filter((text) => text === 'Rouge')).toHaveLength(1);
    expect(offered.filter((text) => text === 'Corail')).toHaveLength(1);
    expect(offered).toHaveLength(21 + 3);
    const collator = new Intl.Collator('fr', { sensitivity: 'base' });
    expect(offered).toEqual([...offered].sort(collator.compare));
  });

  it('sorts ignoring letter case and accents', () => {
    put(familyListKeys.brand, ['éco', 'Zed', 'abc']);
    const offered = familySuggestions(brandFamily, 'fr');
    const mine = offered.filter((text) => ['éco', 'Zed', 'abc', 'Dell', 'Fairphone'].includes(text));
    expect(mine).toEqual(['abc', 'Dell', 'éco', 'Fairphone', 'Zed']);
  });

  it('drops entries in Arabic letters outside the Arabic interface where the family says so', () => {
    put(familyListKeys.color, ['كحلي']);
    put(familyListKeys.issue, ['شاشة سوداء']);
    put(familyListKeys.brand, ['كوندور']);
    const cases = [
      { family: colorFamily, text: 'كحلي', fr: false },
      { family: issueFamily, text: 'شاشة سوداء', fr: false },
      { family: brandFamily, text: 'كوندور', fr: true },
    ];
    for (const { family, text, fr } of cases) {
      expect(familySuggestions(family, 'fr').includes(text), `${text} in fr`).toBe(fr);
      expect(familySuggestions(family, 'ar'), `${text} in ar`).toContain(text);
    }
  });

  it('leaves out a hidden entry unless a record uses it', () => {
    put(familyListKeys.color, ['Corail']);
    put(familyListKeys.colorHidden, ['corail ']);
    expect(familySuggestions(colorFamily, 'fr')).not.toContain('Corail');
    expect(familySuggestions(colorFamily, 'fr', ['CORAIL'])).toContain('Corail');
  });
});

describe('familyRemember', () => {
  it('stores a new text and nothing that is offered already, ignoring letter case', () => {
    const cases = [
      { family: brandFamily, text: 'samsung', language: 'fr' as const, context: [], saved: null },
      { family: brandFamily, text: '  Vsmart ', language: 'fr' as const, context: [], saved: ['Vsmart'] },
      { family: brandFamily, text: 'Condor', language: 'fr' as const, context: ['condor'], saved: null },
      { family: colorFamily, text: 'noir', language: 'fr' as const, context: [], saved: null },
      { family: colorFamily, text: 'Corail', language: 'ar' as const, context: [], saved: ['Corail'] },
      { family: issueFamily, text: '   ', language: 'fr' as const, context: [], saved: null },
    ];
    for (const { family, text, language, context, saved } of cases) {
      window.localStorage.clear();
      familyRemember(family, text, context, language);
      expect(stored(family.ownKey), text).toEqual(saved);
    }
  });

  it('mirrors a remembered text to the back end once, whatever the letter case of a repeat', async () => {
    familyRemember(brandFamily, 'Vsmart', [], 'fr');
    familyRemember(brandFamily, 'VSMART', [], 'fr');
    expect(stored(familyListKeys.brand)).toEqual(['Vsmart']);
    await vi.waitFor(() =>
      expect(argsOf(bridge.invoke, 'ui_suggestions_set')).toEqual([{ key: familyListKeys.brand, items: ['Vsmart'] }]),
    );
  });

  it('appends a hidden text again but leaves it hidden, so only a record shows it', () => {
    put(familyListKeys.brandHidden, ['Vsmart']);
    familyRemember(brandFamily, 'Vsmart', [], 'fr');
    expect(stored(familyListKeys.brand)).toEqual(['Vsmart']);
    expect(stored(familyListKeys.brandHidden)).toEqual(['Vsmart']);
    expect(familySuggestions(brandFamily, 'fr')).not.toContain('Vsmart');
    expect(familySuggestions(brandFamily, 'fr', ['Vsmart'])).toContain('Vsmart');
  });
});

describe('familyHide and familyRename', () => {
  it('never hides or renames a built-in entry, and offers no buttons for it', async () => {
    const cases = [
      { family: brandFamily, text: ' samsung ' },
      { family: colorFamily, text: 'Rouge' },
      { family: colorFamily, text: 'grey' },
      { family: issueFamily, text: 'Batterie faible' },
      { family: cashCategoryFamily, text: 'Loyer' },
      { family: goodsCategoryFamily, text: 'هواتف' },
      { family: goodsCategoryFamily, text: 'الكل' },
    ];
    for (const { family, text } of cases) {
      expect(familyManageable(family, text, 'fr'), text).toBe(false);
      familyHide(family, text, 'fr');
      familyRename(family, text, 'Autre chose', 'fr');
      familyRename(family, 'Autre chose', text, 'fr');
    }
    await settle();
    expect(window.localStorage.length).toBe(0);
    expect(argsOf(bridge.invoke, 'ui_suggestions_set')).toEqual([]);
  });

  it('moves an own entry to the hidden list, once, by the same-entry test', () => {
    put(familyListKeys.color, ['Corail', 'corail', 'Bleu nuit']);
    familyHide(colorFamily, ' CORAIL ', 'fr');
    familyHide(colorFamily, 'corail', 'fr');
    expect(stored(familyListKeys.color)).toEqual(['Bleu nuit']);
    expect(stored(familyListKeys.colorHidden)).toEqual(['CORAIL']);
  });

  it('renames by hiding the old entry and remembering the new one', () => {
    put(familyListKeys.color, ['Corail']);
    familyRename(colorFamily, 'Corail', 'Corail clair', 'fr');
    expect(stored(familyListKeys.color)).toEqual(['Corail clair']);
    expect(stored(familyListKeys.colorHidden)).toEqual(['Corail']);
    familyRename(colorFamily, 'Corail clair', 'CORAIL CLAIR', 'fr');
    familyRename(colorFamily, 'Corail clair', 'Rouge', 'fr');
    expect(stored(familyListKeys.color)).toEqual(['Corail clair']);
    expect(stored(familyListKeys.colorHidden)).toEqual(['Corail']);
  });

  it('keeps a hidden colour offered while a record uses it', () => {
    put(familyListKeys.color, ['Corail']);
    familyHide(colorFamily, 'Corail', 'fr');
    expect(familySuggestions(colorFamily, 'fr', ['Corail'])).toContain('Corail');
    expect(familySuggestions(colorFamily, 'fr', [])).not.toContain('Corail');
  });
});

describe('goodsCategoryFamily', () => {
  it('remembers canonical forms, never a built-in or used category', () => {
    const cases = [
      { text: '  Tablette   tactile ', context: [], saved: ['Tablette tactile'] },
      { text: 'هواتف', context: [], saved: null },
      { text: 'لاب توب', context: [], saved: null },
      { text: 'الكل', context: [], saved: null },
      { text: 'montres', context: ['Montres'], saved: null },
    ];
    for (const { text, context, saved } of cases) {
      window.localStorage.clear();
      familyRemember(goodsCategoryFamily, text, context, 'ar');
      expect(stored(familyListKeys.goodsCategory), text).toEqual(saved);
    }
  });

  it('does not manage a category that a record uses', () => {
    expect(familyManageable(goodsCategoryFamily, 'Montres', 'ar', ['montres'])).toBe(false);
    expect(familyManageable(goodsCategoryFamily, 'Montres', 'ar', [])).toBe(true);
  });
});

describe('familyComboboxProps', () => {
  it('runs the owner refresh after each change and offers buttons only for own entries', () => {
    const changed = vi.fn();
    const props = familyComboboxProps(cashCategoryFamily, 'fr', ['Café'], changed);
    expect(props.suggestions).toContain('Loyer');
    expect(props.suggestions).toContain('Café');
    expect(props.canManageSuggestion('Loyer')).toBe(false);
    expect(props.canManageSuggestion('Café')).toBe(true);
    props.rememberSuggestion('Parking', undefined);
    props.onEditSuggestion('Parking', 'Stationnement');
    props.onDeleteSuggestion('Stationnement');
    expect(changed).toHaveBeenCalledTimes(3);
    expect(stored(familyListKeys.cashCategory)).toEqual([]);
    expect(stored(familyListKeys.cashCategoryHidden)).toEqual(['Parking', 'Stationnement']);
  });
});

import { beforeEach, describe, expect, it, vi } from 'vitest';

const bridge = await vi.hoisted(async () => (await import('../../commands/testing')).createBridgeMock());
vi.mock('../../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { fakeBackend } = await import('../../commands/testing');
const { familyListKeys } = await import('../../suggestions');
const { goodsCategoryComboboxProps } = await import('./goodsCategoryField');

const own = () => JSON.parse(window.localStorage.getItem(familyListKeys.goodsCategory) ?? '[]') as unknown;
const hidden = () => JSON.parse(window.localStorage.getItem(familyListKeys.goodsCategoryHidden) ?? '[]') as unknown;
const used = ['هاتف', 'لابتوب', 'كرت شاشة', 'ملحقات', 'ساعة ذكية'];

beforeEach(() => {
  window.localStorage.clear();
  bridge.invoke.mockReset();
  fakeBackend(bridge.invoke, { replies: { ui_suggestions_set: null } });
});

describe('the goods category field', () => {
  it.each([
    ['fr', ['Accessoires', 'Carte graphique', 'Portable', 'Telephone', 'ساعة ذكية']],
    ['es', ['Accesorios', 'Portatil', 'Tarjeta grafica', 'Telefono', 'ساعة ذكية']],
    ['ar', ['ساعة ذكية', 'كرت شاشة', 'لابتوب', 'ملحقات', 'هاتف']],
  ] as const)('offers the categories in %s by their labels', (language, labels) => {
    expect(goodsCategoryComboboxProps(language, used, 'Tout').suggestions).toEqual(labels);
  });

  it.each([
    ['a label of a stored category', 'accessoires', [], false],
    ['a category of the records', 'ساعة ذكية', [], false],
    ['a new category', ' Montres ', ['Montres'], true],
  ])('remembering %s keeps %j and makes it manageable: %s', (_, typed, kept, manageable) => {
    const onChanged = vi.fn();
    goodsCategoryComboboxProps('fr', used, 'Tout', onChanged).rememberSuggestion(typed, used);
    expect(own()).toEqual(kept);
    expect(onChanged).toHaveBeenCalledTimes(1);
    const again = goodsCategoryComboboxProps('fr', used, 'Tout');
    expect(again.canManageSuggestion(typed)).toBe(manageable);
    if (manageable) expect(again.suggestions).toContain(typed.trim());
  });

  it('renames and hides the shop’s own categories, never a stored one by its label', () => {
    window.localStorage.setItem(familyListKeys.goodsCategory, JSON.stringify(['Montres']));
    const field = goodsCategoryComboboxProps('fr', used, 'Tout');
    field.onDeleteSuggestion('Accessoires');
    field.onEditSuggestion('Portable', 'Ordinateurs');
    expect([own(), hidden()]).toEqual([['Montres'], []]);
    field.onEditSuggestion('Montres', 'Montres connectées');
    expect([own(), hidden()]).toEqual([['Montres connectées'], ['Montres']]);
    expect(goodsCategoryComboboxProps('fr', used, 'Tout').suggestions).toContain('Montres connectées');
  });
});

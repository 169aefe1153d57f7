import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const bridge = await vi.hoisted(async () => (await import('../commands/testing')).createBridgeMock());
vi.mock('../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { argsOf, fakeBackend } = await import('../commands/testing');
const {
  defaultPaymentMethod,
  fitsInterfaceScript,
  forgetPaymentAccount,
  forgetPaymentMethod,
  formatPaymentLabel,
  missingPaymentAccountLabel,
  paymentAccountKind,
  paymentAccountSuggestions,
  paymentHistoryFrom,
  paymentLabelOf,
  paymentMethodIndex,
  paymentMethodSuggestions,
  paymentSuggestionKeys,
  rememberPaymentAccount,
  rememberPaymentMethod,
  renamePaymentMethod,
  splitPaymentLabel,
  translatePaymentMethod,
} = await import('./paymentMethods');
const { loadSuggestionList, saveSuggestionList } = await import('./suggestionStore');

const stored = (key: string): unknown => JSON.parse(window.localStorage.getItem(key) ?? 'null');

beforeEach(() => {
  window.localStorage.clear();
  bridge.invoke.mockReset();
  // The back end of these cases has no suggestion lists: every mirrored write is refused.
  fakeBackend(bridge.invoke, { refuseUnknown: true });
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
});

describe('payment method words', () => {
  it.each([
    ['Especes', null],
    ['ESPÈCES', 1],
    ['  espèces ', 1],
    ['نقدي', 1],
    ['ccp', 2],
    ['Banco', 3],
    ['Transferencia', 4],
    ['virement', 4],
    ['Check', 5],
    ['cheque', 5],
    ['', null],
    ['Baridimob', null],
  ])('paymentMethodIndex(%j) is %s', (text, index) => {
    expect(paymentMethodIndex(text)).toBe(index);
  });

  it.each([
    ['Virement', 'ar', 'تحويل'],
    ['نقدي', 'fr', 'Espèces'],
    ['cash', 'es', 'Efectivo'],
    ['Chèque', 'en', 'Check'],
    ['Baridimob', 'ar', 'Baridimob'],
  ] as const)('translatePaymentMethod(%j, %s) is %j', (text, lang, expected) => {
    expect(translatePaymentMethod(text, lang)).toBe(expected);
  });

  it.each([
    ['Virement', 'bank'],
    ['Chèque', 'none'],
    ['Banco', 'bank'],
    ['CCP', 'ccp'],
    ['Espèces', 'none'],
    ['BaridiMob', 'ccp'],
    ['بريد الجزائر', 'ccp'],
    ['Banque BNA', 'bank'],
    ['Bancomat', 'bank'],
    ['Edahabia', 'none'],
  ])('paymentAccountKind(%j) is %s', (text, kind) => {
    expect(paymentAccountKind(text)).toBe(kind);
  });

  it.each([
    ['Banque', '', 'fr', 'Compte bancaire'],
    ['CCP', '  ', 'ar', 'حساب CCP'],
    ['Transfer', '', 'en', 'Bank account'],
    ['Banque', '0012', 'fr', null],
    ['Espèces', '', 'fr', null],
  ] as const)('missingPaymentAccountLabel(%j, %j, %s) is %j', (method, account, lang, label) => {
    expect(missingPaymentAccountLabel(method, account, lang)).toBe(label);
  });

  it.each([
    ['ar', 'نقدي'],
    ['fr', 'Espèces'],
    ['en', 'Cash'],
    ['es', 'Efectivo'],
  ] as const)('the default method in %s is %s', (lang, word) => {
    expect(defaultPaymentMethod(lang)).toBe(word);
  });
});

describe('payment labels', () => {
  it.each([
    [' Banque ', ' 0012 ', 'Banque — 0012'],
    ['Banque', '', 'Banque'],
    ['', '0012', '0012'],
    ['', ' ', '—'],
  ])('formatPaymentLabel(%j, %j) is %j', (method, account, label) => {
    expect(formatPaymentLabel(method, account)).toBe(label);
  });

  it.each([
    ['Banque — 0012', 'Banque', '0012'],
    [' Virement — BNA — 77 ', 'Virement — BNA', '77'],
    ['Espèces', 'Espèces', ''],
    ['Banque—0012', 'Banque—0012', ''],
  ])('splitPaymentLabel(%j) gives %j and %j', (label, method, account) => {
    expect(splitPaymentLabel(label)).toEqual({ method, account });
  });

  it.each([
    ['Banque', '', 'Banque'],
    ['', '', '—'],
    ['Banque — 0012', '0012', 'Banque — 0012'],
    ['Banque', '0012', 'Banque — 0012'],
    ['Banque — 99', '0012', 'Banque — 99 — 0012'],
  ])('paymentLabelOf(%j, %j) is %j', (method, account, label) => {
    expect(paymentLabelOf(method, account)).toBe(label);
  });
});

describe('paymentHistoryFrom', () => {
  it('splits a combined label, sorts accounts by kind and keeps first occurrences', () => {
    const history = paymentHistoryFrom([
      { paymentMethod: 'Banque — 00799 12', paymentAccount: '' },
      { paymentMethod: ' CCP ', paymentAccount: ' 123456 clé 78 ' },
      { paymentMethod: 'Espèces', paymentAccount: 'ignored' },
      { paymentMethod: 'Banque', paymentAccount: '00799 12' },
      { paymentMethod: '', paymentAccount: null },
      { paymentMethod: 'BaridiMob', paymentAccount: '0550' },
    ]);
    expect(history).toEqual({
      methods: ['Banque', 'CCP', 'Espèces', 'BaridiMob'],
      ccpAccounts: ['123456 clé 78', '0550'],
      bankAccounts: ['00799 12'],
    });
  });
});

describe('remembered payment suggestions', () => {
  it('offers built-in, remembered and history methods once each, translated, in the interface script, sorted', () => {
    saveSuggestionList(paymentSuggestionKeys.methods, ['Edahabia', 'بريدي موب', 'virement']);
    expect(paymentMethodSuggestions(['Chèque', 'Western'], 'fr')).toEqual([
      'Banque',
      'CCP',
      'Chèque',
      'Edahabia',
      'Espèces',
      'Virement',
      'Western',
    ]);
    expect(paymentMethodSuggestions([], 'ar')).toContain('بريدي موب');
  });

  it.each([
    ['fr', 'نقد', false],
    ['ar', 'نقد', true],
    ['en', 'Cash ', true],
    ['en', '  ', false],
    ['es', 'Pago ﻻ', false],
  ] as const)('in %s, %j fits the interface script: %s', (lang, text, fits) => {
    expect(fitsInterfaceScript(text, lang)).toBe(fits);
  });

  it('remembers a new method once and nothing that is already offered', async () => {
    rememberPaymentMethod(' Edahabia ', [], 'fr');
    rememberPaymentMethod('EDAHABIA', [], 'fr');
    rememberPaymentMethod('banque', [], 'fr');
    rememberPaymentMethod('Western', ['western'], 'fr');
    rememberPaymentMethod('   ', [], 'fr');
    expect(stored(paymentSuggestionKeys.methods)).toEqual(['Edahabia']);
    await vi.waitFor(() =>
      expect(argsOf(bridge.invoke, 'ui_suggestions_set')).toEqual([{ key: paymentSuggestionKeys.methods, items: ['Edahabia'] }]),
    );
  });

  it('hides a deleted method until a shown record uses it, and never deletes a built-in one', () => {
    rememberPaymentMethod('Edahabia', [], 'fr');
    forgetPaymentMethod('edahabia', 'fr');
    forgetPaymentMethod('Espèces', 'fr');
    expect(stored(paymentSuggestionKeys.methods)).toEqual([]);
    expect(stored(paymentSuggestionKeys.methodsHidden)).toEqual(['edahabia']);
    expect(paymentMethodSuggestions([], 'fr')).not.toContain('Edahabia');
    expect(paymentMethodSuggestions(['Edahabia'], 'fr')).toContain('Edahabia');
    expect(paymentMethodSuggestions([], 'fr')).toContain('Espèces');
  });

  it('renames an own method but neither a built-in one nor to one', () => {
    rememberPaymentMethod('Edahabia', [], 'fr');
    renamePaymentMethod('Edahabia', 'Espèces', 'fr');
    renamePaymentMethod('Edahabia', 'EDAHABIA', 'fr');
    expect(stored(paymentSuggestionKeys.methods)).toEqual(['Edahabia']);
    renamePaymentMethod('Edahabia', 'Baridimob', 'fr');
    expect(stored(paymentSuggestionKeys.methods)).toEqual(['Baridimob']);
    expect(paymentMethodSuggestions([], 'fr')).not.toContain('Edahabia');
  });

  it('keeps account lists per kind and hides a deleted bank account until a record uses it', () => {
    rememberPaymentAccount('BNA 0012', [], 'bank', 'fr');
    rememberPaymentAccount('bna 0012', [], 'bank', 'fr');
    rememberPaymentAccount('1234 clé 56', [], 'ccp', 'fr');
    expect(paymentAccountSuggestions([], 'bank', 'fr')).toEqual(['BNA 0012']);
    expect(paymentAccountSuggestions([], 'ccp', 'fr')).toEqual(['1234 clé 56']);
    forgetPaymentAccount('BNA 0012', 'bank');
    expect(paymentAccountSuggestions([], 'bank', 'fr')).toEqual([]);
    expect(stored(paymentSuggestionKeys.bankHidden)).toEqual(['BNA 0012']);
    expect(paymentAccountSuggestions(['bna 0012'], 'bank', 'fr')).toEqual(['bna 0012']);
    expect(paymentAccountSuggestions([], 'ccp', 'fr')).toEqual(['1234 clé 56']);
  });
});

describe('suggestion store', () => {
  it.each([
    ['absent', null, []],
    ['unreadable', '{oops', []],
    ['not a list', '{"a":1}', []],
    ['mixed', '["a", 3, null, "b"]', ['a', 'b']],
  ])('reads an %s value', (_name, raw, expected) => {
    if (raw !== null) window.localStorage.setItem('k', raw);
    expect(loadSuggestionList('k')).toEqual(expected);
  });

  it('trims, drops blanks and duplicates, stores and mirrors the list', async () => {
    expect(saveSuggestionList('k', [' a ', '', 'b', 'a', 'A'])).toEqual(['a', 'b', 'A']);
    expect(stored('k')).toEqual(['a', 'b', 'A']);
    await vi.waitFor(() => expect(argsOf(bridge.invoke, 'ui_suggestions_set')).toEqual([{ key: 'k', items: ['a', 'b', 'A'] }]));
  });
});

// Payment methods: the five built-in methods in the four languages, how a typed method is
// recognised, which methods go through an account, the one-line label of method and
// account, and the remembered method and account suggestions.
import type { UiLanguage } from '../i18n/languages';
import { loadSuggestionList, saveSuggestionList } from './suggestionStore';

export type PaymentAccountKind = 'none' | 'ccp' | 'bank';

interface BuiltinPaymentMethod {
  words: Record<UiLanguage, string>;
  accountKind: PaymentAccountKind;
}

const cashMethod: BuiltinPaymentMethod = {
  words: { ar: 'نقدي', fr: 'Espèces', en: 'Cash', es: 'Efectivo' },
  accountKind: 'none',
};

export const builtinPaymentMethods: readonly BuiltinPaymentMethod[] = [
  cashMethod,
  { words: { ar: 'CCP', fr: 'CCP', en: 'CCP', es: 'CCP' }, accountKind: 'ccp' },
  { words: { ar: 'بنك', fr: 'Banque', en: 'Bank', es: 'Banco' }, accountKind: 'bank' },
  { words: { ar: 'تحويل', fr: 'Virement', en: 'Transfer', es: 'Transferencia' }, accountKind: 'bank' },
  { words: { ar: 'شيك', fr: 'Chèque', en: 'Check', es: 'Cheque' }, accountKind: 'none' },
];

const wordOrder: readonly UiLanguage[] = ['ar', 'fr', 'en', 'es'];

/** The built-in method at a 1-based position given by `paymentMethodIndex`. */
function builtinAt(index: number): BuiltinPaymentMethod {
  return builtinPaymentMethods[index - 1] ?? cashMethod;
}

export const paymentSuggestionKeys = {
  methods: 'tolvane_paymentMethodSuggestionsV1',
  methodsHidden: 'tolvane_paymentMethodSuggestionsHiddenV1',
  ccp: 'tolvane_paymentAccountsCcpV1',
  bank: 'tolvane_paymentAccountsBankV1',
  ccpHidden: 'tolvane_paymentAccountsCcpHiddenV1',
  bankHidden: 'tolvane_paymentAccountsBankHiddenV1',
} as const;

export const paymentLabelSeparator = ' — ';

/** The 1-based position of the built-in method that the text names, in any language; else null. */
export function paymentMethodIndex(text: string): number | null {
  const wanted = text.trim().toLowerCase();
  if (!wanted) return null;
  const at = builtinPaymentMethods.findIndex(({ words }) =>
    wordOrder.some((lang) => words[lang].toLowerCase() === wanted),
  );
  return at < 0 ? null : at + 1;
}

export function translatePaymentMethod(text: string, language: UiLanguage): string {
  const index = paymentMethodIndex(text);
  return index === null ? text : builtinAt(index).words[language];
}

export function paymentMethodChoices(language: UiLanguage): string[] {
  return builtinPaymentMethods.map((method) => method.words[language]);
}

export function defaultPaymentMethod(language: UiLanguage): string {
  return cashMethod.words[language];
}

export function paymentAccountKind(text: string): PaymentAccountKind {
  const index = paymentMethodIndex(text);
  if (index !== null) return builtinAt(index).accountKind;
  const lower = text.trim().toLowerCase();
  if (['ccp', 'بريد', 'barid'].some((word) => lower.includes(word))) return 'ccp';
  if (['banque', 'bank', 'بنك', 'banc'].some((word) => lower.includes(word))) return 'bank';
  return 'none';
}

export function needsPaymentAccount(text: string): boolean {
  return paymentAccountKind(text) !== 'none';
}

export function formatPaymentLabel(method: string, account: string): string {
  const m = method.trim();
  const a = account.trim();
  if (m && a) return `${m}${paymentLabelSeparator}${a}`;
  return m || a || '—';
}

export function splitPaymentLabel(label: string): { method: string; account: string } {
  const text = label.trim();
  const at = text.lastIndexOf(paymentLabelSeparator);
  if (at < 0) return { method: text, account: '' };
  return { method: text.slice(0, at).trim(), account: text.slice(at + paymentLabelSeparator.length).trim() };
}

export function paymentLabelOf(method: string, account: string): string {
  const m = method.trim();
  const a = account.trim();
  if (!a) return m || '—';
  if (m.includes(paymentLabelSeparator) && m.endsWith(a)) return m;
  return formatPaymentLabel(m, a);
}

export interface PaymentHistory {
  methods: string[];
  ccpAccounts: string[];
  bankAccounts: string[];
}

export interface PaymentRecordLike {
  paymentMethod?: string | null | undefined;
  paymentAccount?: string | null | undefined;
}

const pushOnce = (list: string[], text: string) => {
  if (!list.includes(text)) list.push(text);
};

export function paymentHistoryFrom(records: readonly PaymentRecordLike[]): PaymentHistory {
  const history: PaymentHistory = { methods: [], ccpAccounts: [], bankAccounts: [] };
  for (const record of records) {
    let method = (record.paymentMethod ?? '').trim();
    let account = (record.paymentAccount ?? '').trim();
    if (!account && method.includes(paymentLabelSeparator)) {
      ({ method, account } = splitPaymentLabel(method));
    }
    if (method) pushOnce(history.methods, method);
    if (account) {
      const kind = paymentAccountKind(method);
      if (kind === 'ccp') pushOnce(history.ccpAccounts, account);
      else if (kind === 'bank') pushOnce(history.bankAccounts, account);
    }
  }
  return history;
}

// Likeness, script and order of suggestions.

export function sameMethod(a: string, b: string, language: UiLanguage): boolean {
  const x = translatePaymentMethod(a, language).trim().toLowerCase();
  const y = translatePaymentMethod(b, language).trim().toLowerCase();
  return x !== '' && x === y;
}

export function sameAccount(a: string, b: string): boolean {
  const x = a.trim().toLowerCase();
  return x !== '' && x === b.trim().toLowerCase();
}

const arabicLetters = /[\u0600-\u06FF\u0750-\u077F\u08A0-\u08FF\uFB50-\uFDFF\uFE70-\uFEFF]/;

export function fitsInterfaceScript(text: string, language: UiLanguage): boolean {
  if (language === 'ar') return true;
  const trimmed = text.trim();
  return trimmed !== '' && !arabicLetters.test(trimmed);
}

/** The locale comparison of the interface language, ignoring letter case and accents. */
export function sortSuggestions(list: readonly string[], language: UiLanguage): string[] {
  const locale = language === 'ar' || language === 'fr' || language === 'es' ? language : 'en';
  const collator = new Intl.Collator(locale, { sensitivity: 'base' });
  return [...list].sort(collator.compare);
}

const cleaned = (list: readonly string[]) => list.map((text) => text.trim()).filter((text) => text !== '');

// Method suggestions.

export function paymentMethodSuggestions(historyMethods: readonly string[], language: UiLanguage): string[] {
  const hidden = loadSuggestionList(paymentSuggestionKeys.methodsHidden);
  const history = cleaned(historyMethods).map((text) => translatePaymentMethod(text, language));
  const all = [
    ...paymentMethodChoices(language),
    ...cleaned(loadSuggestionList(paymentSuggestionKeys.methods)).map((text) => translatePaymentMethod(text, language)),
    ...history,
  ];
  const unique = all.filter((text, index) => all.indexOf(text) === index);
  const offered = unique
    .filter((text) => fitsInterfaceScript(text, language))
    .filter(
      (text) =>
        !hidden.some((gone) => sameMethod(gone, text, language)) ||
        history.some((used) => sameMethod(used, text, language)),
    );
  return sortSuggestions(offered, language);
}

export function rememberPaymentMethod(text: string, historyMethods: readonly string[], language: UiLanguage): void {
  const trimmed = text.trim();
  if (!trimmed) return;
  const lower = trimmed.toLowerCase();
  if (paymentMethodSuggestions(historyMethods, language).some((s) => s.toLowerCase() === lower)) return;
  const remembered = loadSuggestionList(paymentSuggestionKeys.methods);
  if (remembered.some((s) => s.trim().toLowerCase() === lower)) return;
  saveSuggestionList(paymentSuggestionKeys.methods, [...remembered, trimmed]);
}

export function forgetPaymentMethod(text: string, language: UiLanguage): void {
  const trimmed = text.trim();
  if (!trimmed || paymentMethodIndex(trimmed) !== null) return;
  const remembered = loadSuggestionList(paymentSuggestionKeys.methods);
  saveSuggestionList(
    paymentSuggestionKeys.methods,
    remembered.filter((s) => !sameMethod(s, trimmed, language)),
  );
  const hidden = loadSuggestionList(paymentSuggestionKeys.methodsHidden);
  if (!hidden.some((s) => sameMethod(s, trimmed, language))) {
    saveSuggestionList(paymentSuggestionKeys.methodsHidden, [...hidden, trimmed]);
  }
}

export function renamePaymentMethod(oldText: string, newText: string, language: UiLanguage): void {
  const from = oldText.trim();
  const to = newText.trim();
  if (!from || !to || sameMethod(from, to, language)) return;
  if (paymentMethodIndex(from) !== null || paymentMethodIndex(to) !== null) return;
  forgetPaymentMethod(from, language);
  rememberPaymentMethod(to, [], language);
}

// Account suggestions.

type AccountKind = Exclude<PaymentAccountKind, 'none'>;

const accountKeys = (kind: AccountKind) =>
  kind === 'ccp'
    ? { list: paymentSuggestionKeys.ccp, hidden: paymentSuggestionKeys.ccpHidden }
    : { list: paymentSuggestionKeys.bank, hidden: paymentSuggestionKeys.bankHidden };

export function paymentAccountSuggestions(
  historyAccounts: readonly string[],
  kind: AccountKind,
  language: UiLanguage,
): string[] {
  const keys = accountKeys(kind);
  const hidden = loadSuggestionList(keys.hidden);
  const history = cleaned(historyAccounts);
  const all = [...cleaned(loadSuggestionList(keys.list)), ...history];
  const unique = all.filter((text, index) => all.indexOf(text) === index);
  const offered = unique
    .filter((text) => fitsInterfaceScript(text, language))
    .filter(
      (text) => !hidden.some((gone) => sameAccount(gone, text)) || history.some((used) => sameAccount(used, text)),
    );
  return sortSuggestions(offered, language);
}

export function rememberPaymentAccount(
  text: string,
  historyAccounts: readonly string[],
  kind: AccountKind,
  language: UiLanguage,
): void {
  const trimmed = text.trim();
  if (!trimmed) return;
  const lower = trimmed.toLowerCase();
  if (paymentAccountSuggestions(historyAccounts, kind, language).some((s) => s.toLowerCase() === lower)) return;
  const { list } = accountKeys(kind);
  const remembered = loadSuggestionList(list);
  if (remembered.some((s) => sameAccount(s, trimmed))) return;
  saveSuggestionList(list, [...remembered, trimmed]);
}

export function forgetPaymentAccount(text: string, kind: AccountKind): void {
  const trimmed = text.trim();
  if (!trimmed) return;
  const keys = accountKeys(kind);
  saveSuggestionList(
    keys.list,
    loadSuggestionList(keys.list).filter((s) => !sameAccount(s, trimmed)),
  );
  const hidden = loadSuggestionList(keys.hidden);
  if (!hidden.some((s) => sameAccount(s, trimmed))) saveSuggestionList(keys.hidden, [...hidden, trimmed]);
}

export function renamePaymentAccount(oldText: string, newText: string, kind: AccountKind, language: UiLanguage): void {
  const from = oldText.trim();
  const to = newText.trim();
  if (!from || !to || sameAccount(from, to)) return;
  forgetPaymentAccount(from, kind);
  rememberPaymentAccount(to, [], kind, language);
}

// Picker texts.

export interface PaymentPickerStrings {
  methodLabel: string;
  methodPh: string;
  ccpAccountLabel: string;
  bankAccountLabel: string;
  accountPh: string;
  addToList: string;
  ariaEdit: string;
  ariaDelete: string;
  cancel: string;
}

export const paymentPickerStrings: Record<UiLanguage, PaymentPickerStrings> = {
  fr: {
    methodLabel: 'Mode de paiement',
    methodPh: 'Espèces, CCP, banque…',
    ccpAccountLabel: 'Compte CCP',
    bankAccountLabel: 'Compte bancaire',
    accountPh: 'N° ou libellé du compte',
    addToList: 'Ajouter à la liste',
    ariaEdit: 'Modifier',
    ariaDelete: 'Supprimer',
    cancel: 'Annuler',
  },
  ar: {
    methodLabel: 'طريقة الدفع',
    methodPh: 'نقدي، CCP، بنك…',
    ccpAccountLabel: 'حساب CCP',
    bankAccountLabel: 'حساب بنكي',
    accountPh: 'رقم أو اسم الحساب',
    addToList: 'إضافة إلى القائمة',
    ariaEdit: 'تعديل',
    ariaDelete: 'حذف',
    cancel: 'إلغاء',
  },
  en: {
    methodLabel: 'Payment method',
    methodPh: 'Cash, CCP, bank…',
    ccpAccountLabel: 'CCP account',
    bankAccountLabel: 'Bank account',
    accountPh: 'Account number or label',
    addToList: 'Add to list',
    ariaEdit: 'Edit',
    ariaDelete: 'Delete',
    cancel: 'Cancel',
  },
  es: {
    methodLabel: 'Metodo de pago',
    methodPh: 'Efectivo, CCP, banco…',
    ccpAccountLabel: 'Cuenta CCP',
    bankAccountLabel: 'Cuenta bancaria',
    accountPh: 'Numero o nombre de cuenta',
    addToList: 'Anadir a la lista',
    ariaEdit: 'Editar',
    ariaDelete: 'Eliminar',
    cancel: 'Cancelar',
  },
};

export function getPaymentPickerStrings(language: string): PaymentPickerStrings {
  return language === 'ar' || language === 'en' || language === 'es' ? paymentPickerStrings[language] : paymentPickerStrings.fr;
}

/** The label of the missing account field, when the method needs an account and none is given. */
export function missingPaymentAccountLabel(method: string, account: string, language: UiLanguage): string | null {
  const kind = paymentAccountKind(method);
  if (kind === 'none' || account.trim()) return null;
  const strings = getPaymentPickerStrings(language);
  return kind === 'ccp' ? strings.ccpAccountLabel : strings.bankAccountLabel;
}

// The form of a manual cash movement: its draft, the fields that keep it from being sent, and
// the movement it sends.
import { defaultPaymentMethod, missingPaymentAccountLabel } from '../../components';
import type { ManualCashMovement } from '../../frame/workspaceWrites';
import { cashMoneyIn, type DashboardStrings, type UiLanguage } from '../../i18n';

export interface CashDraft {
  type: string;
  label: string;
  amount: string;
  date: string;
  paymentMethod: string;
  paymentAccount: string;
  note: string;
  category: string;
}

/**
 * A new movement: money in, today, paid in cash. The method is left empty, so that the picker
 * shows the cash word of the screen's language and the movement is sent with it.
 */
export function newCashDraft(today: string): CashDraft {
  return { type: cashMoneyIn, label: '', amount: '', date: today, paymentMethod: '', paymentAccount: '', note: '', category: '' };
}

/** The amount typed, "," read as "."; NaN when it is not a number. */
export function draftAmount(text: string): number {
  const cleaned = text.replace(',', '.').trim();
  return cleaned === '' ? Number.NaN : Number(cleaned);
}

/** The method sent: the one typed, or the language's cash word. */
export function draftMethod(draft: CashDraft, language: UiLanguage): string {
  const method = draft.paymentMethod.trim();
  return method === '' ? defaultPaymentMethod(language) : method;
}

export function cashMissingFields(draft: CashDraft, language: UiLanguage, strings: DashboardStrings): string[] {
  const missing: string[] = [];
  if (draft.label.trim() === '') missing.push(strings.cashFLabel);
  if (!(draftAmount(draft.amount) > 0)) missing.push(strings.cashFAmount);
  const account = missingPaymentAccountLabel(draftMethod(draft, language), draft.paymentAccount, language);
  if (account !== null) missing.push(account);
  return missing;
}

export function cashMovement(draft: CashDraft, language: UiLanguage, today: string): ManualCashMovement {
  return {
    type: draft.type,
    label: draft.label.trim(),
    amount: draftAmount(draft.amount),
    date: draft.date.trim() === '' ? today : draft.date,
    paymentMethod: draftMethod(draft, language),
    paymentAccount: draft.paymentAccount.trim(),
    note: draft.note.trim(),
    category: draft.category.trim(),
  };
}

// A payment typed on the debts screen and the command it goes to. A customer debt is paid
// with customer_debt_pay, a supplier debt with supplier_debt_pay (on that debt, or spread
// over the supplier's open debts, lowest first, when the operator asks for it), and a
// repair's debt through a payment of the repair itself (repair_payment_add): the back end
// settles such a debt from the repair's payments only, and moves it with them.
import type { CustomerDebtPayPayload, DebtRowDto, RepairPaymentInsert, SupplierDebtPayPayload, SupplierOutstanding } from '../../commands/records';
import { defaultPaymentMethod, missingPaymentAccountLabel, stripRequiredMark } from '../../components';
import type { DashboardStrings, UiLanguage } from '../../i18n';
import { formAmount } from './debtForm';
import { isRepairDebt, isSupplierDebtType, remainingOf } from './debtKinds';

export type PayScope = 'debt' | 'supplier';

export interface PayDraft {
  amount: string;
  date: string;
  method: string;
  account: string;
  note: string;
  scope: PayScope;
}

/** A new payment of a debt: all that remains, today, the method left to its default. */
export function newPayDraft(debt: DebtRowDto, today: string): PayDraft {
  return { amount: String(remainingOf(debt)), date: today, method: '', account: '', note: '', scope: 'debt' };
}

export type PayRequest =
  | { command: 'customer_debt_pay'; payload: CustomerDebtPayPayload }
  | { command: 'supplier_debt_pay'; payload: SupplierDebtPayPayload }
  | { command: 'repair_payment_add'; payload: RepairPaymentInsert };

/** The supplier of a supplier debt among those with their open totals: the debt carries its supplier's stored name. */
export function supplierOfDebt(debt: DebtRowDto, suppliers: readonly SupplierOutstanding[]): SupplierOutstanding | null {
  if (!isSupplierDebtType(debt.type)) return null;
  const name = debt.name.trim().toLowerCase();
  return suppliers.find((supplier) => supplier.name.trim().toLowerCase() === name) ?? null;
}

/** The labels of the fields that keep the payment from being sent. */
export function payMissingFields(draft: PayDraft, language: UiLanguage, strings: DashboardStrings): string[] {
  const missing: string[] = [];
  const amount = formAmount(draft.amount);
  if (!Number.isFinite(amount) || !(amount > 0)) missing.push(stripRequiredMark(strings.debtsPayAmount));
  if (draft.date.trim() === '') missing.push(stripRequiredMark(strings.debtsPayDate));
  const account = missingPaymentAccountLabel(payMethod(draft, language), draft.account, language);
  if (account !== null) missing.push(account);
  return missing;
}

/** A balance of this much or less counts as settled. */
const SETTLED_DZD = 0.5;

/**
 * A payment of a repair's debt above what remains on it (by more than the half dinar that
 * counts as settled): the repair would take it as an overpayment, so the screen holds it back.
 */
export function paysOverRepairBalance(debt: DebtRowDto, draft: PayDraft): boolean {
  return isRepairDebt(debt) && formAmount(draft.amount) > remainingOf(debt) + SETTLED_DZD;
}

/** The method sent: the one typed or picked, else the picker's default in the interface language. */
export const payMethod = (draft: PayDraft, language: UiLanguage) =>
  draft.method.trim() === '' ? defaultPaymentMethod(language) : draft.method.trim();

/** The command and payload of a payment; the supplier is needed only for a spread payment. */
export function payRequest(debt: DebtRowDto, draft: PayDraft, language: UiLanguage, supplier: SupplierOutstanding | null): PayRequest {
  const fields = {
    amount: formAmount(draft.amount),
    date: draft.date.trim(),
    paymentMethod: payMethod(draft, language),
    paymentAccount: draft.account.trim(),
    note: draft.note.trim(),
  };
  if (isRepairDebt(debt)) {
    return { command: 'repair_payment_add', payload: { repairId: debt.sourceRepairId, ...fields } };
  }
  if (isSupplierDebtType(debt.type)) {
    if (draft.scope === 'supplier' && supplier !== null) {
      return { command: 'supplier_debt_pay', payload: { supplierId: supplier.supplierId, ...fields } };
    }
    return { command: 'supplier_debt_pay', payload: { debtId: debt.id, ...fields } };
  }
  return { command: 'customer_debt_pay', payload: { debtId: debt.id, ...fields } };
}

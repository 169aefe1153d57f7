// The payroll month of one employee as the profile page shows it: the state of the owed
// card, the owed amount as a whole dinar, the deductions that belong to a month, the formula
// line, and the payment and deduction forms with the records they send.
import type {
  EmployeePayrollDetail,
  EmployeeSalaryDeductionInsert,
  EmployeeSalaryDeductionRow,
  EmployeeSalaryPaymentInsert,
} from '../../commands/records';
import { defaultPaymentMethod, missingPaymentAccountLabel, stripRequiredMark } from '../../components';
import { fillTemplate, type UiLanguage } from '../../i18n';
import type { EmployeeProfileStrings } from '../../i18n/employees';
import { typedNumber } from '../goods/goodsForm';
import { parseMonth } from './PayrollMonthPicker';

/** A balance within half a dinar of zero is settled. */
const SETTLED_DZD = 0.5;

export type OwedState = 'is-owed' | 'is-credit' | 'is-clear';

export function owedState(owed: number): OwedState {
  if (owed > SETTLED_DZD) return 'is-owed';
  if (owed < -SETTLED_DZD) return 'is-credit';
  return 'is-clear';
}

export const isOwed = (owed: number) => owed > SETTLED_DZD;

/** The owed amount rounded to a whole dinar, halves up. */
export const wholeDinars = (owed: number) => Math.floor(owed + 0.5);

/**
 * Whether a deduction belongs to a month: by its period month when it has one (7 characters
 * or more once trimmed), else by the month of its date.
 */
export function deductionInMonth(deduction: EmployeeSalaryDeductionRow, month: string): boolean {
  const period = deduction.periodMonth.trim();
  if (period.length >= 7) return period.slice(0, 7) === month;
  return deduction.appliedAt.trim().slice(0, 7) === month;
}

export function formulaLine(detail: EmployeePayrollDetail, strings: EmployeeProfileStrings): string {
  const { payType, bonusPerRepair, commissionPercent } = detail.employee;
  const parts = [payType === 'monthly' ? strings.formulaMonthly : strings.formulaDaily];
  if (bonusPerRepair > 0) parts.push(strings.formulaFixedBonus);
  if (commissionPercent > 0) parts.push(fillTemplate(strings.formulaCommission, { pct: String(commissionPercent) }));
  return parts.join(' ');
}

/** The amount typed in a form: a number, negatives raised to 0; NaN when it is not a number. */
function formAmount(text: string): number {
  const n = typedNumber(text);
  return Number.isFinite(n) ? Math.max(0, n) : Number.NaN;
}

const amountMissing = (text: string) => {
  const amount = formAmount(text);
  return !Number.isFinite(amount) || !(amount > 0);
};

export interface PaymentForm {
  amount: string;
  date: string;
  note: string;
  periodMonth: string;
  method: string;
  account: string;
}

export function newPaymentForm(today: string, language: UiLanguage, periodMonth = ''): PaymentForm {
  return { amount: '', date: today, note: '', periodMonth, method: defaultPaymentMethod(language), account: '' };
}

/** The method of a payment: the cash word of the language when left blank. */
export const paymentMethodOf = (form: PaymentForm, language: UiLanguage) =>
  form.method.trim() === '' ? defaultPaymentMethod(language) : form.method.trim();

/**
 * The fields to complete before a payment is sent: the amount, the account its method needs
 * and, where the period is typed (`periodLabel` given), a period that is neither blank nor
 * "YYYY-MM". The back end stores any period text, and one that is not a month counts the
 * payment in no month at all: its cash would go out while the month still shows it owed.
 */
export function paymentMissingFields(form: PaymentForm, language: UiLanguage, amountLabel: string, periodLabel?: string): string[] {
  const missing: string[] = [];
  if (amountMissing(form.amount)) missing.push(stripRequiredMark(amountLabel));
  const account = missingPaymentAccountLabel(paymentMethodOf(form, language), form.account, language);
  if (account !== null) missing.push(account);
  const period = form.periodMonth.trim();
  if (periodLabel !== undefined && period !== '' && parseMonth(period) === null) missing.push(stripRequiredMark(periodLabel));
  return missing;
}

export function paymentPayload(employeeId: number, form: PaymentForm, language: UiLanguage): EmployeeSalaryPaymentInsert {
  const period = form.periodMonth.trim();
  return {
    employeeId,
    amount: formAmount(form.amount),
    paidAt: form.date,
    note: form.note.trim(),
    ...(period === '' ? {} : { periodMonth: period }),
    paymentMethod: paymentMethodOf(form, language),
    paymentAccount: form.account.trim(),
  };
}

export interface DeductionForm {
  amount: string;
  reason: string;
  date: string;
}

export const newDeductionForm = (today: string): DeductionForm => ({ amount: '', reason: '', date: today });

export function deductionMissingFields(form: DeductionForm, strings: EmployeeProfileStrings): string[] {
  return amountMissing(form.amount) ? [stripRequiredMark(strings.deductionAmount)] : [];
}

export function deductionPayload(employeeId: number, form: DeductionForm, month: string): EmployeeSalaryDeductionInsert {
  return { employeeId, amount: formAmount(form.amount), reason: form.reason.trim(), appliedAt: form.date, periodMonth: month };
}

// The form of a debt, new or edited, and the record it sends to debt_upsert: the type as
// its stored word, the trimmed name and phone, the amount as a number, the due day of the
// form (today when left empty), the status of an open debt for a new one and the stored
// status for an edit (so that an edit never moves it), the row version last read.
import type { DebtRowDto } from '../../commands/records';
import type { DebtPrefill } from '../../frame/intents';
import type { DashboardStrings } from '../../i18n';
import { stripRequiredMark } from '../../components';
import { typedNumber } from '../goods/goodsForm';

export interface DebtForm {
  id: number;
  type: string;
  name: string;
  phone: string;
  amount: string;
  dueDate: string;
  description: string;
  status: string;
  rowVersion: number;
}

export const openDebtStatus = 'مفتوح';
export const customerDebtType = 'زبون';

/** A new debt: a customer's unless the prefill says otherwise, due on no day yet. */
export function newDebtForm(prefill: DebtPrefill | null): DebtForm {
  return {
    id: 0,
    type: prefill !== null && prefill.type.trim() !== '' ? prefill.type : customerDebtType,
    name: prefill?.name ?? '',
    phone: prefill?.phone ?? '',
    amount: '',
    dueDate: '',
    description: '',
    status: openDebtStatus,
    rowVersion: 0,
  };
}

/** The form of a stored debt. */
export function editDebtForm(debt: DebtRowDto): DebtForm {
  return {
    id: debt.id,
    type: debt.type,
    name: debt.name,
    phone: debt.phone,
    amount: String(debt.amount),
    dueDate: debt.dueDate.slice(0, 10),
    description: debt.description,
    status: debt.status,
    rowVersion: debt.rowVersion,
  };
}

/** The amount typed, "," read as "."; NaN when it is not a number. */
export const formAmount = (text: string) => typedNumber(text);

/** The labels of the fields that keep the form from being saved. */
export function debtMissingFields(form: DebtForm, strings: DashboardStrings): string[] {
  const missing: string[] = [];
  if (form.name.trim() === '') missing.push(stripRequiredMark(strings.debtsFieldName));
  const amount = formAmount(form.amount);
  if (!Number.isFinite(amount) || !(amount > 0)) missing.push(stripRequiredMark(strings.debtsFieldAmount));
  return missing;
}

export function debtPayload(form: DebtForm, today: string): DebtRowDto {
  const isNew = form.id <= 0;
  return {
    id: isNew ? 0 : form.id,
    type: form.type,
    name: form.name.trim(),
    phone: form.phone.trim(),
    amount: formAmount(form.amount),
    dueDate: form.dueDate.trim() === '' ? today : form.dueDate.trim(),
    status: isNew ? openDebtStatus : form.status,
    description: form.description,
    sourceRepairId: 0,
    creationManualCashId: 0,
    rowVersion: isNew ? 0 : form.rowVersion,
  };
}

// The form of an employee, new or edited, and the record the frame's save sends: the trimmed
// name and phone, the pay type as its stored word, base pay and bonus as numbers of at least
// 0, the commission percent held to 0..100, the row version last read. The back end gives the
// badge code itself, so none is sent.
import type { EmployeeDto } from '../../commands/records';
import type { HeldEmployee } from '../../frame/workspace';
import type { EmployeesStrings } from '../../i18n/employees';
import { typedNumber } from '../goods/goodsForm';

export interface EmployeeForm {
  id: number;
  name: string;
  phone: string;
  payType: string;
  baseSalary: string;
  bonusPerRepair: string;
  commissionPercent: string;
  rowVersion: number;
}

export function newEmployeeForm(): EmployeeForm {
  return { id: 0, name: '', phone: '', payType: 'monthly', baseSalary: '', bonusPerRepair: '', commissionPercent: '', rowVersion: 0 };
}

const numberText = (n: number) => (Number.isFinite(n) ? String(n) : '');

export function editEmployeeForm(employee: EmployeeDto): EmployeeForm {
  return {
    id: employee.id,
    name: employee.name,
    phone: employee.phone,
    payType: employee.payType,
    baseSalary: numberText(employee.baseSalary),
    bonusPerRepair: numberText(employee.bonusPerRepair),
    commissionPercent: numberText(employee.commissionPercent ?? 0),
    rowVersion: employee.rowVersion ?? 0,
  };
}

/** The number of a field: 0 when empty or not a number. */
function fieldNumber(text: string): number {
  const n = typedNumber(text);
  return Number.isFinite(n) ? n : 0;
}

/** The labels of the fields that keep the form from being saved; none when it can be. */
export function employeeMissingFields(form: EmployeeForm, strings: EmployeesStrings): string[] {
  return form.name.trim() === '' ? [strings.fName] : [];
}

export function employeePayload(form: EmployeeForm): HeldEmployee {
  return {
    id: form.id > 0 ? form.id : 0,
    name: form.name.trim(),
    phone: form.phone.trim(),
    payType: form.payType,
    baseSalary: Math.max(0, fieldNumber(form.baseSalary)),
    bonusPerRepair: Math.max(0, fieldNumber(form.bonusPerRepair)),
    commissionPercent: Math.min(100, Math.max(0, fieldNumber(form.commissionPercent))),
    rowVersion: form.rowVersion,
  };
}

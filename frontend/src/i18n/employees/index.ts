// The employees screen's own string table, one per interface language.
import type { UiLanguage } from '../languages';
import { type EmployeesStrings, ar } from './ar';
import { en } from './en';
import { es } from './es';
import { fr } from './fr';

export type { EmployeesStrings } from './ar';
export { type EmployeeProfileStrings, employeeProfileStrings, type PayrollMonthPickerStrings, payrollMonthPickerStrings } from './profile';

export const employeesStrings: Readonly<Record<UiLanguage, EmployeesStrings>> = { ar, fr, en, es };

/** The label of a stored pay type: "daily" is daily, every other word monthly. */
export function payTypeText(language: UiLanguage, payType: string): string {
  const table = employeesStrings[language] ?? employeesStrings.ar;
  return payType === 'daily' ? table.payDaily : table.payMonthly;
}

// Employees, payroll and badge attendance. A month is "YYYY-MM"; without one, the current month.
import { callCommand } from '../callCommand';
import type {
  EmployeeSalaryDeductionInsert,
  EmployeeSalaryPaymentInsert,
  EmployeeSave,
  EmployeesListFiltersDto,
} from '../records';

export const employeeUpsert = (employee: EmployeeSave) => callCommand('employee_upsert', { employee });

export const employeeDelete = (id: number) => callCommand('employee_delete', { id });

export const employeesListPage = (filters: EmployeesListFiltersDto, page: number, pageSize: number) =>
  callCommand('employees_list_page', { filters, page, pageSize });

export const employeesPayrollMonthRows = (month?: string | null) =>
  callCommand('employees_payroll_month_rows', { month: month ?? null });

export const employeePayrollDetail = (employeeId: number, month?: string | null) =>
  callCommand('employee_payroll_detail', { employeeId, month: month ?? null });

export const employeeSalaryPaymentAdd = (payload: EmployeeSalaryPaymentInsert) =>
  callCommand('employee_salary_payment_add', { payload });

export const employeeSalaryPaymentDelete = (id: number) => callCommand('employee_salary_payment_delete', { id });

export const employeeSalaryDeductionAdd = (payload: EmployeeSalaryDeductionInsert) =>
  callCommand('employee_salary_deduction_add', { payload });

export const employeeSalaryDeductionDelete = (id: number) => callCommand('employee_salary_deduction_delete', { id });

/** Records one badge scan; an unknown badge fails with a text holding "BADGE_UNKNOWN". */
export const employeeAttendanceScan = (code: string) => callCommand('employee_attendance_scan', { code });

export const employeeAttendanceMonth = (employeeId: number, month?: string | null) =>
  callCommand('employee_attendance_month', { employeeId, month: month ?? null });

/** Today's attendance. */
export const employeeAttendanceDay = () => callCommand('employee_attendance_day', { date: null });

export const employeeAttendanceDelete = (id: number) => callCommand('employee_attendance_delete', { id });

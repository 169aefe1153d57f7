// The employees list's state and its talk with the back end: the filters (search, pay type,
// payroll month) and the page of employees, the month's payroll rows (a late answer for a
// month already left is dropped), the form with its save through the frame, the delete
// through the frame's guard, and the dialog of one employee's repairs.
import { useState } from 'react';
import { employeeSalaryPaymentAdd, employeesListPage, employeesPayrollMonthRows, repairListPage } from '../../commands';
import type { EmployeeDto, EmployeePayrollMonthRow, RepairDto } from '../../commands/records';
import { paymentAccountKind, rememberPaymentAccount, rememberPaymentMethod, useRequiredFieldsAlert, useSubmitGuard } from '../../components';
import { todayText } from '../../format/numberFormat';
import { useCommandQuery, useListPage, useTokenRequests } from '../../components/listScreen';
import type { ScreenProps } from '../../frame/screenProps';
import type { SheetRequest } from '../../output';
import { employeesStrings } from '../../i18n/employees';
import { failureText } from '../../shared/failureText';
import { type EmployeeForm, editEmployeeForm, employeeMissingFields, employeePayload, newEmployeeForm } from './employeeForm';
import type { PayTarget } from './EmployeePayModal';
import { currentMonth, type EmployeeRow, employeeRows, monthPayrollTotal } from './employeeRows';
import { newPaymentForm, type PaymentForm, paymentMethodOf, paymentMissingFields, paymentPayload, wholeDinars } from './payroll';

export const EMPLOYEES_PAGE_SIZE = 25;

export interface EmployeeFilters {
  search: string;
  /** "all", "daily" or "monthly". */
  payType: string;
}

const defaultFilters: EmployeeFilters = { search: '', payType: 'all' };

const loadEmployees = (filters: EmployeeFilters, page: number, pageSize: number) =>
  employeesListPage({ search: filters.search.trim(), payType: filters.payType === 'all' ? '' : filters.payType }, page, pageSize);

export interface EmployeesScreenServices {
  now: () => Date;
  /** Writes the profile page's spreadsheet; the page's own writer when absent. */
  writeSheets?: (fileName: string, sheets: readonly SheetRequest[]) => Promise<void>;
}

const pageClock: EmployeesScreenServices = { now: () => new Date() };

export interface RepairsDialogState {
  name: string;
  loading: boolean;
  repairs: readonly RepairDto[];
}

export function useEmployeesScreen(props: ScreenProps, services: EmployeesScreenServices = pageClock) {
  const { readOnly, pageActive, workspaceVersion, writes } = props;
  const strings = employeesStrings[props.language];
  const [filters, setFilters] = useState<EmployeeFilters>(defaultFilters);
  const [month, setMonthState] = useState(() => currentMonth(services.now()));
  const list = useListPage({ load: loadEmployees, filters, pageSize: EMPLOYEES_PAGE_SIZE, version: workspaceVersion, enabled: pageActive });
  const [monthRows, setMonthRows] = useState<readonly EmployeePayrollMonthRow[]>([]);
  const [form, setForm] = useState<EmployeeForm | null>(null);
  const [repairs, setRepairs] = useState<RepairsDialogState | null>(null);
  const alert = useRequiredFieldsAlert();
  const { submitting, runSubmit } = useSubmitGuard();
  const [payTarget, setPayTarget] = useState<PayTarget | null>(null);
  const [payForm, setPayForm] = useState<PaymentForm | null>(null);
  const payGuard = useSubmitGuard();

  useCommandQuery({
    enabled: pageActive,
    keys: [month, workspaceVersion],
    run: () => employeesPayrollMonthRows(month),
    onReply: (rows) => setMonthRows(Array.isArray(rows) ? rows : []),
    onFailure: (failure) => {
      console.warn('employees_payroll_month_rows failed', failure);
      setMonthRows([]);
    },
  });

  useTokenRequests(props.addTriggerToken, () => {
    if (!readOnly) setForm(newEmployeeForm());
  });

  const setFilter = <K extends keyof EmployeeFilters>(key: K, value: EmployeeFilters[K]) =>
    setFilters((current) => ({ ...current, [key]: value }));

  const setMonth = (next: string) => {
    setMonthState(next);
    list.setPage(1);
  };

  const save = () => {
    const draft = form;
    if (draft === null || readOnly) return;
    if (alert.showMissingFields(employeeMissingFields(draft, strings))) return;
    void runSubmit(async () => {
      try {
        await writes.persistEmployee(employeePayload(draft));
        setForm(null);
      } catch (failure) {
        alert.showSaveError(failureText(failure, strings.saveFailed));
      }
    });
  };

  const remove = (employee: EmployeeDto) => {
    if (readOnly) return;
    void writes.deleteEmployeeRequest({ id: employee.id, name: employee.name });
  };

  const openRepairs = (name: string) => {
    setRepairs({ name, loading: true, repairs: [] });
    repairListPage({ employee: name.trim() }, 1, 100).then(
      (reply) => setRepairs((current) => (current?.name === name ? { name, loading: false, repairs: reply.items ?? [] } : current)),
      (failure: unknown) => {
        console.warn('repair_list_page failed', failure);
        setRepairs((current) => (current?.name === name ? { name, loading: false, repairs: [] } : current));
      },
    );
  };

  const openPay = (row: EmployeeRow) => {
    if (readOnly) return;
    const owed = Math.max(0, row.owedThisMonth);
    setPayTarget({ employeeId: row.employee.id, name: row.employee.name, owed });
    const form = newPaymentForm(todayText(services.now()), props.language, month);
    setPayForm({ ...form, amount: owed > 0.5 ? String(wholeDinars(owed)) : '' });
  };

  const closePay = () => {
    setPayTarget(null);
    setPayForm(null);
  };

  const submitPay = () => {
    const target = payTarget;
    const draft = payForm;
    if (target === null || draft === null || readOnly) return;
    if (alert.showMissingFields(paymentMissingFields(draft, props.language, strings.payModalAmount))) return;
    void payGuard.runSubmit(async () => {
      const method = paymentMethodOf(draft, props.language);
      rememberPaymentMethod(method, [], props.language);
      const kind = paymentAccountKind(method);
      if (kind !== 'none' && draft.account.trim() !== '') rememberPaymentAccount(draft.account.trim(), [], kind, props.language);
      try {
        // The list's month, always: the dialog shows it and does not let it change.
        await employeeSalaryPaymentAdd({ ...paymentPayload(target.employeeId, draft, props.language), periodMonth: month });
      } catch (failure) {
        alert.showSaveError(failureText(failure, strings.saveFailed));
        return;
      }
      closePay();
      void props.onWorkspaceRefresh();
    });
  };

  const rollups = props.workspace.rollups;
  return {
    strings,
    filters,
    setFilter,
    month,
    setMonth,
    list,
    rows: employeeRows(list.items, rollups?.employeeRepairRollups ?? [], monthRows),
    counts: {
      total: rollups?.employeesTotal ?? 0,
      daily: rollups?.employeesDaily ?? 0,
      monthly: rollups?.employeesMonthly ?? 0,
    },
    monthTotal: monthPayrollTotal(monthRows),
    form,
    setForm,
    openEdit: (employee: EmployeeDto) => {
      if (!readOnly) setForm(editEmployeeForm(employee));
    },
    closeForm: () => setForm(null),
    save,
    submitting,
    remove,
    repairs,
    openRepairs,
    closeRepairs: () => setRepairs(null),
    alert,
    payTarget,
    payForm,
    setPayForm,
    paySubmitting: payGuard.submitting,
    openPay,
    closePay,
    submitPay,
  };
}

export type EmployeesScreenState = ReturnType<typeof useEmployeesScreen>;

// One employee's profile page: the payroll month loaded for the page month (again at each
// rise of the workspace version), the payment and deduction forms with their writes, and the
// deletes of payments and deductions after a confirmation. Every write refreshes the
// workspace and then reloads the page.
import { useCallback, useEffect, useRef, useState } from 'react';
import {
  employeeAttendanceMonth,
  employeePayrollDetail,
  employeeSalaryDeductionAdd,
  employeeSalaryDeductionDelete,
  employeeSalaryPaymentAdd,
  employeeSalaryPaymentDelete,
} from '../../commands';
import type { AttendanceMonthReport, EmployeePayrollDetail } from '../../commands/records';
import { paymentAccountKind, rememberPaymentAccount, rememberPaymentMethod, useRequiredFieldsAlert } from '../../components';
import { todayText } from '../../format/numberFormat';
import type { UiLanguage } from '../../i18n';
import { employeeProfileStrings } from '../../i18n/employees';
import { failureText } from '../../shared/failureText';
import { currentMonth } from './employeeRows';
import {
  type DeductionForm,
  deductionMissingFields,
  deductionPayload,
  newDeductionForm,
  newPaymentForm,
  type PaymentForm,
  paymentMethodOf,
  paymentMissingFields,
  paymentPayload,
  wholeDinars,
} from './payroll';

export interface EmployeeProfileOptions {
  employeeId: number;
  language: UiLanguage;
  workspaceVersion: number;
  readOnly: boolean;
  onWorkspaceRefresh: () => Promise<void>;
  now?: () => Date;
}

/** A delete waiting for the operator's confirmation. */
export interface PendingDelete {
  kind: 'payment' | 'deduction';
  id: number;
}

const noHistory: readonly string[] = [];

export function useEmployeeProfile({ employeeId, language, workspaceVersion, readOnly, onWorkspaceRefresh, now = () => new Date() }: EmployeeProfileOptions) {
  const strings = employeeProfileStrings[language];
  const today = todayText(now());
  const [month, setMonthState] = useState(() => currentMonth(now()));
  const [detail, setDetail] = useState<EmployeePayrollDetail | null>(null);
  const [attendance, setAttendance] = useState<AttendanceMonthReport | null>(null);
  const [loading, setLoading] = useState(false);
  const [loadError, setLoadError] = useState('');
  const [actionError, setActionError] = useState('');
  const [reloads, setReloads] = useState(0);
  const [payment, setPayment] = useState<PaymentForm>(() => newPaymentForm(today, language, month));
  const [paying, setPaying] = useState(false);
  const [deduction, setDeduction] = useState<DeductionForm>(() => newDeductionForm(today));
  const [deducting, setDeducting] = useState(false);
  const [pending, setPending] = useState<PendingDelete | null>(null);
  const alert = useRequiredFieldsAlert();
  const latest = useRef(0);

  useEffect(() => {
    const ask = ++latest.current;
    setLoading(true);
    setLoadError('');
    const loadAttendance = () =>
      employeeAttendanceMonth(employeeId, month).then(
        (report) => {
          if (ask === latest.current) setAttendance(report);
        },
        // The month's attendance failing alone is silent: the panel shows an empty month.
        () => {
          if (ask === latest.current) setAttendance(null);
        },
      );
    employeePayrollDetail(employeeId, month)
      .then(
        (reply) => {
          if (ask !== latest.current) return;
          setDetail(reply);
          setLoading(false);
        },
        (failure: unknown) => {
          if (ask !== latest.current) return;
          console.warn('employee_payroll_detail failed', failure);
          setDetail(null);
          setLoadError(strings.loadError);
          setLoading(false);
        },
      )
      .then(() => (ask === latest.current ? loadAttendance() : undefined));
  }, [employeeId, month, workspaceVersion, reloads]);

  const reload = useCallback(() => setReloads((n) => n + 1), []);

  const setMonth = (next: string) => {
    setMonthState(next);
    setPayment((form) => ({ ...form, periodMonth: next }));
  };

  const afterWrite = async () => {
    await onWorkspaceRefresh();
    reload();
  };

  const failed = (failure: unknown) => setActionError(failureText(failure, strings.loadError));

  const submitPayment = async () => {
    if (readOnly || paying) return;
    if (alert.showMissingFields(paymentMissingFields(payment, language, strings.payAmount, strings.payPeriod))) return;
    setPaying(true);
    setActionError('');
    const method = paymentMethodOf(payment, language);
    rememberPaymentMethod(method, noHistory, language);
    const kind = paymentAccountKind(method);
    if (kind !== 'none' && payment.account.trim() !== '') rememberPaymentAccount(payment.account.trim(), noHistory, kind, language);
    try {
      await employeeSalaryPaymentAdd(paymentPayload(employeeId, payment, language));
      setPayment((form) => ({ ...form, amount: '', note: '', periodMonth: '', account: '' }));
      await afterWrite();
    } catch (failure) {
      failed(failure);
    } finally {
      setPaying(false);
    }
  };

  const submitDeduction = async () => {
    if (readOnly || deducting) return;
    if (alert.showMissingFields(deductionMissingFields(deduction, strings))) return;
    setDeducting(true);
    setActionError('');
    try {
      await employeeSalaryDeductionAdd(deductionPayload(employeeId, deduction, month));
      setDeduction((form) => ({ ...form, amount: '', reason: '' }));
      await afterWrite();
    } catch (failure) {
      failed(failure);
    } finally {
      setDeducting(false);
    }
  };

  const confirmDelete = async () => {
    const target = pending;
    setPending(null);
    if (target === null || readOnly) return;
    setActionError('');
    try {
      if (target.kind === 'payment') await employeeSalaryPaymentDelete(target.id);
      else await employeeSalaryDeductionDelete(target.id);
      await afterWrite();
    } catch (failure) {
      failed(failure);
    }
  };

  const fillBalance = () => {
    if (detail === null) return;
    setPayment((form) => ({ ...form, amount: String(wholeDinars(detail.owedThisMonth)), periodMonth: month }));
  };

  return {
    strings,
    month,
    setMonth,
    detail,
    attendance,
    loading,
    loadError,
    actionError,
    reload,
    payment,
    setPayment,
    paying,
    submitPayment,
    fillBalance,
    deduction,
    setDeduction,
    deducting,
    submitDeduction,
    pending,
    askDelete: (next: PendingDelete) => {
      if (!readOnly) setPending(next);
    },
    cancelDelete: () => setPending(null),
    confirmDelete,
    alert,
  };
}

export type EmployeeProfileState = ReturnType<typeof useEmployeeProfile>;

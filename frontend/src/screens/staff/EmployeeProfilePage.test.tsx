import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { EmployeePayrollDetail } from '../../commands/records';
import { settle, type } from '../../components/listScreen/listScreenTesting';
import { formatDzd } from '../../format/numberFormat';
import { UiLanguageContext } from '../../i18n';
import { employeeProfileStrings } from '../../i18n/employees';
import { EmployeeProfilePage } from './EmployeeProfilePage';

const bridge = await vi.hoisted(async () => (await import('../../commands/testing')).createBridgeMock());
vi.mock('../../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { argsOf, fakeBackend, calledNames } = await import('../../commands/testing');
type Replies = import('../../commands/testing').Replies;

const fr = employeeProfileStrings.fr;

function detailOf(change: Partial<EmployeePayrollDetail> = {}): EmployeePayrollDetail {
  return {
    employee: { id: 4, name: 'Karim', phone: '0661', payType: 'daily', baseSalary: 1500, bonusPerRepair: 200, commissionPercent: 10, badgeCode: 'EMP-0004', rowVersion: 1 },
    month: '2026-03',
    repairsCountMonth: 3,
    distinctWorkDaysMonth: 2,
    repairsValueMonth: 20000,
    repairsCountAllTime: 12,
    repairsValueAllTime: 54000,
    dueThisMonth: 5600,
    deductedThisMonth: 1000,
    paidThisMonth: 3365.5,
    owedThisMonth: 1234.5,
    totalPaidAllTime: 40000,
    payments: [{ id: 31, employeeId: 4, amount: 3365.5, paidAt: '2026-03-02', note: '', periodMonth: '2026-03' }],
    deductions: [
      { id: 51, employeeId: 4, amount: 1000, reason: 'Avance', appliedAt: '2026-04-01', periodMonth: '2026-03' },
      { id: 52, employeeId: 4, amount: 700, reason: '', appliedAt: '2026-03-20', periodMonth: '' },
      { id: 53, employeeId: 4, amount: 300, reason: 'Feb', appliedAt: '2026-03-02', periodMonth: '2026-02' },
    ],
    ...change,
  };
}

function backEnd(replies: Replies = {}) {
  fakeBackend(bridge.invoke, {
    replies: {
      employee_payroll_detail: detailOf(),
      employee_salary_payment_add: ({ payload }) => ({ id: 32, employeeId: payload.employeeId, amount: payload.amount, paidAt: payload.paidAt, note: '', periodMonth: '' }),
      employee_salary_deduction_add: ({ payload }) => ({ id: 54, employeeId: payload.employeeId, amount: payload.amount, reason: '', appliedAt: payload.appliedAt, periodMonth: '' }),
      employee_salary_payment_delete: null,
      employee_salary_deduction_delete: null,
      ...replies,
    },
    refuseUnknown: true,
  });
}

const onWorkspaceRefresh = vi.fn(async () => {});
const now = () => new Date(2026, 2, 4, 10, 30);

beforeEach(() => {
  bridge.invoke.mockReset();
  onWorkspaceRefresh.mockClear();
  localStorage.clear();
  backEnd();
});
afterEach(cleanup);

const written: { fileName: string; sheets: readonly unknown[] }[] = [];
const writeSheets = async (fileName: string, sheets: readonly unknown[]) => {
  written.push({ fileName, sheets });
};

function page(readOnly: boolean, exportTriggerToken: number) {
  return (
    <UiLanguageContext value="fr">
      <EmployeeProfilePage
        employeeId={4}
        workspaceVersion={1}
        formatDzd={formatDzd}
        language="fr"
        dir="ltr"
        readOnly={readOnly}
        onBack={() => {}}
        onWorkspaceRefresh={onWorkspaceRefresh}
        now={now}
        exportTriggerToken={exportTriggerToken}
        writeSheets={writeSheets}
      />
    </UiLanguageContext>
  );
}

async function mountAt(exportTriggerToken: number) {
  const view = render(page(false, exportTriggerToken));
  await settle();
  return { rerender: async (token: number) => { view.rerender(page(false, token)); await settle(); } };
}

async function mount(readOnly = false) {
  render(
    <UiLanguageContext value="fr">
      <EmployeeProfilePage
        employeeId={4}
        workspaceVersion={1}
        formatDzd={formatDzd}
        language="fr"
        dir="ltr"
        readOnly={readOnly}
        onBack={() => {}}
        onWorkspaceRefresh={onWorkspaceRefresh}
        now={now}
      />
    </UiLanguageContext>,
  );
  await settle();
}

const kpi = (key: string) => document.querySelector(`[data-kpi="${key}"]`);
const payForm = () => within(screen.getByRole('form', { name: fr.sectionPay }));
const deductionForm = () => within(screen.getByRole('form', { name: fr.sectionDeduction }));

describe('EmployeeProfilePage figures', () => {
  it('shows the month the back end computed, with the deductions of the month and the formula', async () => {
    await mount();
    expect(argsOf(bridge.invoke, 'employee_payroll_detail')).toEqual([{ employeeId: 4, month: '2026-03' }]);
    expect(kpi('due')?.querySelector('strong')?.textContent).toBe(formatDzd(5600));
    expect(kpi('deducted')?.querySelector('strong')?.textContent).toBe(`−${formatDzd(1000)}`);
    expect(kpi('paid')?.querySelector('strong')?.textContent).toBe(formatDzd(3365.5));
    expect(kpi('owed')?.querySelector('strong')?.textContent).toBe(formatDzd(1234.5));
    expect(document.querySelector('[data-metric="commission"] strong')?.textContent).toBe(formatDzd(2000));
    expect(screen.getByRole('note').textContent).toBe(`${fr.formulaDaily} ${fr.formulaFixedBonus} + (10 % x montant des reparations du mois)`);
    // Listed under March: the one with period 2026-03 (applied in April) and the one without a period dated in March.
    const rows = within(screen.getByRole('table', { name: fr.sectionDeductionHistory })).getAllByRole('row').slice(1);
    expect(rows.map((row) => row.textContent)).toEqual([`2026-04-01Avance−${formatDzd(1000)}`, `2026-03-20—−${formatDzd(700)}`]);
  });

  it.each([
    [1234.5, 'is-owed', fr.kpiFootOwed],
    [0.3, 'is-clear', fr.kpiFootClear],
    [-0.5, 'is-clear', fr.kpiFootClear],
    [-200, 'is-credit', fr.kpiFootCredit],
  ])('draws owed %d as %s', async (owed, state, caption) => {
    backEnd({ employee_payroll_detail: detailOf({ owedThisMonth: owed, deductedThisMonth: 0.5 }) });
    await mount();
    expect(kpi('owed')?.className).toBe(`employee-kpi ${state}`);
    expect(kpi('owed')?.querySelector('small')?.textContent).toBe(caption);
    expect(kpi('deducted')).toBeNull();
    expect(screen.queryByRole('button', { name: fr.payFillBalance }) !== null).toBe(state === 'is-owed');
  });

  it('shows the load failure and nothing below it', async () => {
    backEnd({ employee_payroll_detail: { reject: 'Employee not found' } });
    await mount();
    expect(screen.getByText(fr.loadError)).toBeTruthy();
    expect(kpi('due')).toBeNull();
  });

  it('in read-only mode shows the figures and history without any form or delete button', async () => {
    await mount(true);
    expect(kpi('due')).not.toBeNull();
    expect(screen.queryByRole('form')).toBeNull();
    expect(screen.queryByRole('button', { name: fr.deletePayment })).toBeNull();
    expect(within(screen.getByRole('table', { name: fr.sectionHistory })).getAllByRole('row')).toHaveLength(2);
  });
});

describe('EmployeeProfilePage writes', () => {
  it('records a payment from the filled balance, then refreshes and reloads; the period is emptied', async () => {
    await mount();
    fireEvent.click(payForm().getByRole('button', { name: fr.payFillBalance }));
    type(payForm().getByLabelText(fr.payNote, { exact: false }), '  mars ');
    fireEvent.click(payForm().getByRole('button', { name: fr.paySubmit }));
    await vi.waitFor(() => expect(onWorkspaceRefresh).toHaveBeenCalledTimes(1));
    await settle();
    expect(argsOf(bridge.invoke, 'employee_salary_payment_add')).toEqual([
      { payload: { employeeId: 4, amount: 1235, paidAt: '2026-03-04', note: 'mars', periodMonth: '2026-03', paymentMethod: 'Espèces', paymentAccount: '' } },
    ]);
    expect(argsOf(bridge.invoke, 'employee_payroll_detail')).toHaveLength(2);
    expect((payForm().getByLabelText(fr.payPeriod, { exact: false }) as HTMLInputElement).value).toBe('');
    expect((payForm().getByLabelText(fr.payAmount, { exact: false }) as HTMLInputElement).value).toBe('');
  });

  it('takes the covered month as typed "YYYY-MM" text, never as a month name of the browser', async () => {
    await mount();
    const period = payForm().getByLabelText(fr.payPeriod, { exact: false }) as HTMLInputElement;
    expect([period.type, period.placeholder, period.pattern]).toEqual(['text', fr.payPeriodPlaceholder, '[0-9]{4}-[0-9]{2}']);
    expect(period.value).toBe('2026-03');
    type(period, ' 2026-02 ');
    type(payForm().getByLabelText(fr.payAmount, { exact: false }), '500');
    fireEvent.click(payForm().getByRole('button', { name: fr.paySubmit }));
    await vi.waitFor(() => expect(onWorkspaceRefresh).toHaveBeenCalledTimes(1));
    expect(argsOf(bridge.invoke, 'employee_salary_payment_add')[0]!.payload.periodMonth).toBe('2026-02');
  });

  it.each([
    ['a month without its leading zero', '2026-3'],
    ['a month past December', '2026-13'],
    ['a month name', 'mars 2026'],
  ])('refuses a covered month typed as %s and names the field', async (_case, period) => {
    await mount();
    type(payForm().getByLabelText(fr.payAmount, { exact: false }), '500');
    type(payForm().getByLabelText(fr.payPeriod, { exact: false }), period);
    fireEvent.click(payForm().getByRole('button', { name: fr.paySubmit }));
    await settle();
    expect(within(screen.getByRole('alertdialog')).getByText(/Complétez/).textContent).toContain(fr.payPeriod);
    expect(calledNames(bridge.invoke)).not.toContain('employee_salary_payment_add');
  });

  it.each([
    ['no amount', ''],
    ['a zero amount', '0'],
    ['a text', 'abc'],
  ])('refuses a payment with %s and names the amount', async (_case, amount) => {
    await mount();
    type(payForm().getByLabelText(fr.payAmount, { exact: false }), amount);
    fireEvent.click(payForm().getByRole('button', { name: fr.paySubmit }));
    await settle();
    expect(within(screen.getByRole('alertdialog')).getByText(/Complétez/).textContent).toContain(fr.payAmount);
    expect(calledNames(bridge.invoke)).not.toContain('employee_salary_payment_add');
  });

  it('shows the back end refusal of a payment as the action error', async () => {
    backEnd({ employee_salary_payment_add: { reject: 'amount must be positive' } });
    await mount();
    type(payForm().getByLabelText(fr.payAmount, { exact: false }), '500');
    fireEvent.click(payForm().getByRole('button', { name: fr.paySubmit }));
    await vi.waitFor(() => expect(screen.getByRole('alert').textContent).toBe('amount must be positive'));
    expect(onWorkspaceRefresh).not.toHaveBeenCalled();
  });

  it('records a deduction for the page month', async () => {
    await mount();
    type(deductionForm().getByLabelText(fr.deductionAmount, { exact: false }), '250');
    type(deductionForm().getByLabelText(fr.deductionReason, { exact: false }), ' Retard ');
    type(deductionForm().getByLabelText(fr.deductionDate, { exact: false }), '2026-04-02');
    fireEvent.click(deductionForm().getByRole('button', { name: fr.deductionSubmit }));
    await vi.waitFor(() => expect(onWorkspaceRefresh).toHaveBeenCalledTimes(1));
    expect(argsOf(bridge.invoke, 'employee_salary_deduction_add')).toEqual([
      { payload: { employeeId: 4, amount: 250, reason: 'Retard', appliedAt: '2026-04-02', periodMonth: '2026-03' } },
    ]);
  });

  it.each([
    ['payment', fr.deletePayment, 'employee_salary_payment_delete', 31],
    ['deduction', fr.ariaDeleteDeduction, 'employee_salary_deduction_delete', 51],
  ] as const)('deletes a %s only once confirmed', async (_kind, label, command, id) => {
    await mount();
    fireEvent.click(screen.getAllByRole('button', { name: label })[0]!);
    fireEvent.click(within(screen.getByRole('dialog')).getAllByRole('button', { name: fr.cancel })[0]!);
    await settle();
    expect(calledNames(bridge.invoke)).not.toContain(command);
    fireEvent.click(screen.getAllByRole('button', { name: label })[0]!);
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: fr.confirm }));
    await vi.waitFor(() => expect(onWorkspaceRefresh).toHaveBeenCalledTimes(1));
    expect(argsOf(bridge.invoke, command)).toEqual([{ id }]);
  });
});

describe('EmployeeProfilePage export', () => {
  beforeEach(() => {
    written.length = 0;
  });

  it('writes the file only for a rise after the page opened, with the summary and the payments', async () => {
    const view = await mountAt(3);
    expect(written).toEqual([]);
    await view.rerender(4);
    await vi.waitFor(() => expect(written).toHaveLength(1));
    const [file] = written;
    expect(file!.fileName).toBe('tolvane-employee-4-2026-03-04');
    const [summary, history] = file!.sheets as { name: string; rows: Record<string, unknown>[] }[];
    expect(summary!.name).toBe('Summary');
    expect(summary!.rows.slice(0, 8)).toEqual([
      { Field: 'Name', Value: 'Karim' },
      { Field: 'Phone', Value: '0661' },
      { Field: 'Pay type', Value: 'Journalier' },
      { Field: fr.monthLabel, Value: '2026-03' },
      { Field: fr.kpiDue, Value: 5600 },
      { Field: fr.kpiDeducted, Value: 1000 },
      { Field: fr.kpiPaid, Value: 3365.5 },
      { Field: fr.kpiOwed, Value: 1234.5 },
    ]);
    expect(history).toEqual({
      name: fr.sectionHistory,
      rows: [{ ID: 31, [fr.thPaidAt]: '2026-03-02', [fr.thAmount]: 3365.5, [fr.thPeriod]: '2026-03', [fr.thNote]: '' }],
    });
  });
});

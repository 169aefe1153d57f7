import { cleanup, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { DashboardRollupsDto, EmployeeDto, EmployeePayrollMonthRow } from '../../commands/records';
import type { ScreenProps } from '../../frame/screenProps';
import { idleWrites, screenTestProps } from '../../frame/screenPropsTesting';
import { emptyWorkspace } from '../../frame/workspace';
import { employeesStrings } from '../../i18n/employees';
import { cells, dialog, listTable, press, settle, type } from '../../components/listScreen/listScreenTesting';
import { mountScreen } from '../../components/listScreen/mountScreenTesting';
import { EmployeesScreen } from './EmployeesScreen';

const bridge = await vi.hoisted(async () => (await import('../../commands/testing')).createBridgeMock());
vi.mock('../../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { argsOf, fakeBackend } = await import('../../commands/testing');
type Replies = import('../../commands/testing').Replies;

const fr = employeesStrings.fr;

const employee = (id: number, change: Partial<EmployeeDto> = {}): EmployeeDto => ({
  id,
  name: `Employe ${id}`,
  phone: '0661',
  payType: 'monthly',
  baseSalary: 30000,
  bonusPerRepair: 0,
  commissionPercent: 0,
  badgeCode: `EMP-000${id}`,
  rowVersion: 2,
  ...change,
});

const karim = employee(4, { name: 'Karim', payType: 'daily', baseSalary: 1500, commissionPercent: 10, bonusPerRepair: 200 });
const nadia = employee(7, { name: 'Nadia', phone: '' });

const monthRow = (employeeId: number, change: Partial<EmployeePayrollMonthRow> = {}): EmployeePayrollMonthRow => ({
  employeeId,
  dueThisMonth: 0,
  deductedThisMonth: 0,
  paidThisMonth: 0,
  owedThisMonth: 0,
  repairsCountMonth: 0,
  repairsValueMonth: 0,
  ...change,
});

const rollups = {
  employeesTotal: 3,
  employeesDaily: 1,
  employeesMonthly: 2,
  employeeRepairRollups: [{ name: ' Karim ', count: 12, totalRepairPrice: 54000 }],
} as unknown as DashboardRollupsDto;

function backEnd(replies: Replies = {}) {
  fakeBackend(bridge.invoke, {
    replies: {
      employees_list_page: { items: [karim, nadia], totalCount: 2 },
      // The back end's figures: owed = due - deducted - paid; a third employee off the page counts in the month's total.
      employees_payroll_month_rows: [
        monthRow(4, { dueThisMonth: 9000, deductedThisMonth: 1000, paidThisMonth: 5000, owedThisMonth: 3000, repairsCountMonth: 3, repairsValueMonth: 20000 }),
        monthRow(7, { dueThisMonth: 30000, paidThisMonth: 30000.4, owedThisMonth: -0.4 }),
        monthRow(99, { dueThisMonth: 1000 }),
      ],
      repair_list_page: { items: [], totalCount: 0 },
      employee_salary_payment_add: ({ payload }) => ({ id: 40, employeeId: payload.employeeId, amount: payload.amount, paidAt: payload.paidAt, note: '', periodMonth: '' }),
      ...replies,
    },
    refuseUnknown: true,
  });
}

const persistEmployee = vi.fn(async () => {});
const deleteEmployeeRequest = vi.fn(async () => {});
const writes = { ...idleWrites, persistEmployee, deleteEmployeeRequest };

beforeEach(() => {
  bridge.invoke.mockReset();
  persistEmployee.mockReset();
  persistEmployee.mockResolvedValue(undefined);
  deleteEmployeeRequest.mockClear();
  backEnd();
});
afterEach(cleanup);

const workspace = { ...emptyWorkspace(), rollups };
const now = () => new Date(2026, 2, 4, 10, 30);

function mount(change: Partial<ScreenProps> = {}) {
  return mountScreen((next) => (
    <EmployeesScreen {...screenTestProps('employees', 'fr', { workspace, writes, ...change, ...next })} services={{ now }} />
  ));
}

const { bodyRows } = listTable(fr.tableAria);
const rowOf = (name: string) => bodyRows().find((row) => row.textContent?.includes(name))!;
const figureValue = (key: string) => document.querySelector(`[data-figure="${key}"] .list-figure-value`)?.textContent;
/** Picks a month in the list's month field. */
async function pickMonth(year: number, month: number) {
  fireEvent.click(document.getElementById('employee-payroll-month')!);
  const picker = within(screen.getByRole('dialog', { name: 'Choisir le mois' }));
  const shown = () => Number(picker.getByText(/^\d{4}$/).textContent);
  while (shown() > year) fireEvent.click(picker.getByRole('button', { name: 'Annee precedente' }));
  while (shown() < year) fireEvent.click(picker.getByRole('button', { name: 'Annee suivante' }));
  fireEvent.click(picker.getAllByRole('button', { pressed: false }).concat(picker.getAllByRole('button', { pressed: true })).find((b) => b.textContent === new Intl.DateTimeFormat('fr', { month: 'short' }).format(new Date(2000, month - 1, 1)))!);
  fireEvent.click(picker.getByRole('button', { name: 'Appliquer' }));
  await settle();
}
const dzd = (n: number) => screenTestProps('employees', 'fr').formatDzd(n);

describe('EmployeesScreen list', () => {
  it('asks the page of 25 and the current month, and shows the figures the back end computed', async () => {
    await mount();
    expect(argsOf(bridge.invoke, 'employees_list_page')).toEqual([{ filters: { search: '', payType: '' }, page: 1, pageSize: 25 }]);
    expect(argsOf(bridge.invoke, 'employees_payroll_month_rows')).toEqual([{ month: '2026-03' }]);
    expect([figureValue('total'), figureValue('daily'), figureValue('monthly'), figureValue('monthPayroll')]).toEqual([
      '3',
      '1',
      '2',
      dzd(40000),
    ]);
    const [name, pay, base, repairs, comp, due, paid, owed] = cells(rowOf('Karim'));
    expect([name, pay, base, due, paid, owed]).toEqual(['Karim — 0661', 'Journalier', dzd(1500), dzd(9000), dzd(5000), dzd(3000)]);
    expect(repairs).toBe(`3${fr.repairsAllTime} 12${fr.repairsValue} ${dzd(54000)}`);
    expect(comp).toBe(`10 % des reparations · ${dzd(200)} / rep.Mois: ${dzd(2000)}`);
    expect(rowOf('Karim').querySelector('.employee-owed-positive')?.textContent).toBe(dzd(3000));
    // Overpaid by 0.4: not shown as owed; no roll-up entry and no compensation.
    const nadiaCells = cells(rowOf('Nadia'));
    expect(nadiaCells[0]).toBe('Nadia — ---');
    expect(nadiaCells[3]).toBe(`0${fr.repairsAllTime} 0${fr.repairsValue} ${dzd(0)}`);
    expect(nadiaCells[4]).toBe('—');
    expect(rowOf('Nadia').querySelector('.employee-owed-positive')).toBeNull();
    expect(screen.getByText(`1-2 sur 2 employes (25 / page)`)).toBeTruthy();
  });

  it.each([
    ['a failure', { reject: 'down' }],
    ['an empty answer', []],
  ] as const)('shows every month figure as 0 after %s of the month rows', async (_case, reply) => {
    backEnd({ employees_payroll_month_rows: reply as never });
    await mount();
    expect(figureValue('monthPayroll')).toBe(dzd(0));
    expect(cells(rowOf('Karim')).slice(5, 8)).toEqual([dzd(0), dzd(0), dzd(0)]);
  });

  it('asks again with the pay type, the month and the search; an empty page says so', async () => {
    await mount();
    fireEvent.change(document.getElementById('employee-pay-type')!, { target: { value: 'daily' } });
    await settle();
    await pickMonth(2025, 11);
    expect(argsOf(bridge.invoke, 'employees_list_page').at(-1)).toEqual({ filters: { search: '', payType: 'daily' }, page: 1, pageSize: 25 });
    expect(argsOf(bridge.invoke, 'employees_payroll_month_rows').at(-1)).toEqual({ month: '2025-11' });
    backEnd({ employees_list_page: { items: [], totalCount: 0 } });
    fireEvent.keyDown(screen.getByPlaceholderText(fr.searchPh), { key: 'Enter' });
    // The field by its fixed id, as the browser tests find it.
    type(document.getElementById('employee-search')!, '  Zed ');
    fireEvent.keyDown(screen.getByPlaceholderText(fr.searchPh), { key: 'Enter' });
    await settle();
    expect(argsOf(bridge.invoke, 'employees_list_page').at(-1)).toEqual({ filters: { search: 'Zed', payType: 'daily' }, page: 1, pageSize: 25 });
    expect(cells(bodyRows()[0]!)).toEqual([fr.empty]);
    expect(screen.getByText('0-0 sur 0 employes (25 / page)')).toBeTruthy();
  });

  it('hands the delete to the frame with the id and name, and has no write action when read-only', async () => {
    const view = await mount();
    await press(fr.ariaDelete, within(rowOf('Karim')));
    expect(deleteEmployeeRequest).toHaveBeenCalledWith({ id: 4, name: 'Karim' });
    await view.rerender({ readOnly: true });
    expect(within(rowOf('Karim')).queryByRole('button', { name: fr.ariaDelete })).toBeNull();
    expect(within(rowOf('Karim')).queryByRole('button', { name: fr.ariaEdit })).toBeNull();
  });
});

describe('EmployeesScreen form', () => {
  const openNew = async (view: Awaited<ReturnType<typeof mount>>) => view.rerender({ addTriggerToken: 1 });
  const input = (label: string) => dialog().getByLabelText(label, { exact: false }) as HTMLInputElement;

  it.each([
    [
      'trimmed texts, numbers kept',
      { name: '  Sofiane ', phone: ' 0770 ', pay: 'daily', base: '1500.5', bonus: '200', commission: '12.5' },
      { id: 0, name: 'Sofiane', phone: '0770', payType: 'daily', baseSalary: 1500.5, bonusPerRepair: 200, commissionPercent: 12.5, rowVersion: 0 },
    ],
    [
      'empty and non-numbers read 0, negatives raised to 0, commission held at 100',
      { name: 'Ali', phone: '', pay: 'monthly', base: '-5', bonus: 'abc', commission: '150' },
      { id: 0, name: 'Ali', phone: '', payType: 'monthly', baseSalary: 0, bonusPerRepair: 0, commissionPercent: 100, rowVersion: 0 },
    ],
    [
      'a negative commission raised to 0',
      { name: 'Ali', phone: '', pay: 'monthly', base: '', bonus: '', commission: '-3' },
      { id: 0, name: 'Ali', phone: '', payType: 'monthly', baseSalary: 0, bonusPerRepair: 0, commissionPercent: 0, rowVersion: 0 },
    ],
  ])('a new employee: %s', async (_case, typed, sent) => {
    const view = await mount();
    await openNew(view);
    expect(screen.getByRole('dialog', { name: fr.modalAdd })).toBeTruthy();
    type(input(fr.fName), typed.name);
    type(input(fr.fPhone), typed.phone);
    fireEvent.change(input(fr.fPayType), { target: { value: typed.pay } });
    type(input(fr.fBase), typed.base);
    type(input(fr.fBonus), typed.bonus);
    type(input(fr.fCommissionPercent), typed.commission);
    await press(fr.save, dialog());
    expect(persistEmployee).toHaveBeenCalledWith(sent);
    await vi.waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
  });

  it('an edit sends the row id and version; a blank name is named as missing and nothing is sent', async () => {
    await mount();
    await press(fr.ariaEdit, within(rowOf('Karim')));
    expect(screen.getByRole('dialog', { name: fr.modalEdit })).toBeTruthy();
    expect([input(fr.fName).value, input(fr.fBase).value, input(fr.fBonus).value, input(fr.fCommissionPercent).value]).toEqual([
      'Karim',
      '1500',
      '200',
      '10',
    ]);
    type(input(fr.fName), '   ');
    await press(fr.save, dialog());
    expect(persistEmployee).not.toHaveBeenCalled();
    const alert = screen.getByRole('alertdialog');
    expect(within(alert).getByText(/Complétez/).textContent).toBe(`Complétez ce qui suit avant d'enregistrer :\n\n• ${fr.fName}`);
    expect(screen.getByRole('dialog', { name: fr.modalEdit })).toBeTruthy();
    fireEvent.click(within(alert).getByRole('button', { name: 'OK' }));
    await settle();
    type(input(fr.fName), ' Karim B ');
    await press(fr.save, dialog());
    expect(persistEmployee).toHaveBeenCalledWith({
      id: 4,
      name: 'Karim B',
      phone: '0661',
      payType: 'daily',
      baseSalary: 1500,
      bonusPerRepair: 200,
      commissionPercent: 10,
      rowVersion: 2,
    });
  });

  it('keeps the dialog and its values when the save is refused, and shows the refusal', async () => {
    persistEmployee.mockRejectedValue(new Error('Employee was changed on another station'));
    const view = await mount();
    await openNew(view);
    type(input(fr.fName), 'Sofiane');
    await press(fr.save, dialog());
    await vi.waitFor(() => expect(screen.getByText('Employee was changed on another station')).toBeTruthy());
    expect(screen.getByRole('dialog', { name: fr.modalAdd })).toBeTruthy();
    expect((screen.getByRole('dialog', { name: fr.modalAdd }).querySelector('input') as HTMLInputElement).value).toBe('Sofiane');
  });

  it('opens no form on the add counter while read-only', async () => {
    const view = await mount({ readOnly: true });
    await view.rerender({ readOnly: true, addTriggerToken: 1 });
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

describe('EmployeesScreen payment dialog', () => {
  const onWorkspaceRefresh = vi.fn(async () => {});
  const payField = (label: string) => within(screen.getByRole('dialog')).getByLabelText(label, { exact: false }) as HTMLInputElement;

  beforeEach(() => {
    onWorkspaceRefresh.mockClear();
    localStorage.clear();
  });

  it.each([
    ['Karim', 3000, '3000'],
    ['Nadia', -0.4, ''],
  ])('opens for %s with the balance %d prefilled as %j', async (name, _owed, amount) => {
    await mount({ onWorkspaceRefresh });
    await press(fr.ariaPay, within(rowOf(name)));
    expect(screen.getByRole('dialog', { name: `Paiement — ${name}` })).toBeTruthy();
    expect(payField(fr.payModalAmount).value).toBe(amount);
    // The list's month as sent, never a month name of the browser.
    expect([payField(fr.payModalPeriod).type, payField(fr.payModalPeriod).value, payField(fr.payModalPeriod).readOnly]).toEqual(['text', '2026-03', true]);
    expect(screen.queryByRole('button', { name: fr.payModalFillBalance }) !== null).toBe(amount !== '');
  });

  it('records the payment for the list month, closes and refreshes', async () => {
    await mount({ onWorkspaceRefresh });
    await pickMonth(2026, 2);
    await press(fr.ariaPay, within(rowOf('Karim')));
    type(payField(fr.payModalAmount), '1200');
    type(payField(fr.payModalNote), ' avance ');
    await press(fr.payModalSubmit, within(screen.getByRole('dialog')));
    await vi.waitFor(() => expect(onWorkspaceRefresh).toHaveBeenCalledTimes(1));
    expect(argsOf(bridge.invoke, 'employee_salary_payment_add')).toEqual([
      { payload: { employeeId: 4, amount: 1200, paidAt: '2026-03-04', note: 'avance', periodMonth: '2026-02', paymentMethod: 'Espèces', paymentAccount: '' } },
    ]);
    await vi.waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
  });

  it('keeps the dialog and its input when the payment is refused', async () => {
    backEnd({ employee_salary_payment_add: { reject: 'Employee not found' } });
    await mount({ onWorkspaceRefresh });
    await press(fr.ariaPay, within(rowOf('Karim')));
    await press(fr.payModalSubmit, within(screen.getByRole('dialog')));
    await vi.waitFor(() => expect(within(screen.getByRole('alertdialog')).getByText('Employee not found')).toBeTruthy());
    expect(payField(fr.payModalAmount).value).toBe('3000');
    expect(onWorkspaceRefresh).not.toHaveBeenCalled();
  });
});

import { cleanup, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { EmployeePayrollDetail } from '../../commands/records';
import { settle } from '../../components/listScreen/listScreenTesting';
import { mountScreen } from '../../components/listScreen/mountScreenTesting';
import type { NavigationIntent } from '../../frame/intents';
import { screenTestProps } from '../../frame/screenPropsTesting';
import { employeeProfileStrings, employeesStrings } from '../../i18n/employees';
import { EmployeesSection } from './EmployeesSection';

const bridge = await vi.hoisted(async () => (await import('../../commands/testing')).createBridgeMock());
vi.mock('../../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { argsOf, fakeBackend } = await import('../../commands/testing');

const karim = { id: 4, name: 'Karim', phone: '', payType: 'monthly', baseSalary: 30000, bonusPerRepair: 0, commissionPercent: 0, badgeCode: 'EMP-0004', rowVersion: 1 };
const detail: EmployeePayrollDetail = {
  employee: karim,
  month: '2026-03',
  repairsCountMonth: 0,
  distinctWorkDaysMonth: 0,
  repairsValueMonth: 0,
  repairsCountAllTime: 0,
  repairsValueAllTime: 0,
  dueThisMonth: 30000,
  deductedThisMonth: 0,
  paidThisMonth: 0,
  owedThisMonth: 30000,
  totalPaidAllTime: 0,
  payments: [],
  deductions: [],
};

const onScreenActions = vi.fn();
const onIntentTaken = vi.fn();

beforeEach(() => {
  bridge.invoke.mockReset();
  onScreenActions.mockClear();
  onIntentTaken.mockClear();
  fakeBackend(bridge.invoke, {
    replies: { employees_list_page: { items: [karim], totalCount: 1 }, employees_payroll_month_rows: [], employee_payroll_detail: detail },
    refuseUnknown: true,
  });
});
afterEach(cleanup);

const mount = (intent: NavigationIntent | null = null) =>
  mountScreen((change) => (
    <EmployeesSection {...screenTestProps('employees', 'fr', { onScreenActions, onIntentTaken, intent, ...change })} services={{ now: () => new Date(2026, 2, 4) }} />
  ));

describe('EmployeesSection', () => {
  it('shows the profile in place of the list from the detail action, and the list again after back', async () => {
    await mount();
    expect(onScreenActions).toHaveBeenLastCalledWith({ creationOffered: true, ownExport: false });
    fireEvent.click(within(screen.getByRole('table', { name: employeesStrings.fr.tableAria })).getByRole('button', { name: employeesStrings.fr.ariaDetail }));
    await settle();
    expect(argsOf(bridge.invoke, 'employee_payroll_detail')).toEqual([{ employeeId: 4, month: '2026-03' }]);
    expect(screen.queryByRole('table', { name: employeesStrings.fr.tableAria })).toBeNull();
    expect(onScreenActions).toHaveBeenLastCalledWith({ creationOffered: false, ownExport: true });
    fireEvent.click(screen.getByRole('button', { name: employeeProfileStrings.fr.back }));
    await settle();
    expect(screen.getByRole('table', { name: employeesStrings.fr.tableAria })).toBeTruthy();
    expect(onScreenActions).toHaveBeenLastCalledWith({ creationOffered: true, ownExport: false });
  });

  it("takes another screen's request for one employee and opens his profile", async () => {
    const intent: NavigationIntent = { target: 'employees', kind: 'showEmployee', employeeId: 9 };
    await mount(intent);
    expect(onIntentTaken).toHaveBeenCalledWith(intent);
    expect(argsOf(bridge.invoke, 'employee_payroll_detail')).toEqual([{ employeeId: 9, month: '2026-03' }]);
  });
});

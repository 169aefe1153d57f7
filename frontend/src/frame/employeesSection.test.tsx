import { cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { AttendanceMonthReport, EmployeeDto, EmployeePayrollDetail } from '../commands/records';
import { settle } from '../components/listScreen/listScreenTesting';
import { mountScreen } from '../components/listScreen/mountScreenTesting';
import { employeeProfileStrings, employeesStrings } from '../i18n/employees';
import { attendanceStrings } from '../screens/attendance';
import { EmployeesSection } from '../screens/staff';
import { employeeBadgeInput, EmployeesSectionScreen, staffAttendance } from './employeesSection';
import type { NavigationIntent } from './intents';
import type { ScreenProps } from './screenProps';
import { screenTestProps } from './screenPropsTesting';
import { sectionRegistry } from './sectionRegistry';

const bridge = await vi.hoisted(async () => (await import('../commands/testing')).createBridgeMock());
vi.mock('../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));
const printEmployeeBadge = vi.hoisted(() => vi.fn(async () => undefined));
vi.mock('../screens/attendance/printEmployeeBadge', async (original) => ({
  ...(await original<typeof import('../screens/attendance/printEmployeeBadge')>()),
  printEmployeeBadge,
}));

const { argsOf, calledNames, fakeBackend } = await import('../commands/testing');

const at = attendanceStrings.fr;
const list = employeesStrings.fr;
const profile = employeeProfileStrings.fr;

const employee = (id: number, name: string, payType: string, badgeCode: string, phone = ''): EmployeeDto => ({
  id,
  name,
  phone,
  payType,
  baseSalary: 30000,
  bonusPerRepair: 0,
  commissionPercent: 0,
  badgeCode,
  rowVersion: 1,
});
const karim = employee(4, 'Karim ', 'daily', 'EMP-0004', '0661');
const samia = employee(12, 'Samia', 'monthly', '');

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

const report: AttendanceMonthReport = {
  employeeId: 4,
  month: '2026-03',
  workedDays: 2,
  totalMinutes: 615,
  days: [
    { date: '2026-03-03', firstIn: '08:00', lastOut: '', minutes: 0, sessions: 1, open: true, autoClosed: false },
    { date: '2026-03-02', firstIn: '08:00', lastOut: '18:15', minutes: 615, sessions: 1, open: false, autoClosed: false },
  ],
  sessions: [
    { id: 8, workDate: '2026-03-03', checkIn: '08:00', checkOut: '', minutes: 0, open: true, autoClosed: false },
    { id: 7, workDate: '2026-03-02', checkIn: '08:00', checkOut: '18:15', minutes: 615, open: false, autoClosed: false },
  ],
};

const onWorkspaceRefresh = vi.fn(async () => {});
const onRequest = vi.fn<(intent: NavigationIntent) => void>();
const written: { fileName: string; sheets: readonly { name: string; rows: Record<string, unknown>[] }[] }[] = [];

beforeEach(() => {
  bridge.invoke.mockReset();
  printEmployeeBadge.mockClear();
  onWorkspaceRefresh.mockClear();
  onRequest.mockClear();
  written.length = 0;
  fakeBackend(bridge.invoke, {
    replies: {
      employees_list_page: { items: [karim, samia], totalCount: 2 },
      employees_payroll_month_rows: [],
      employee_payroll_detail: detail,
      employee_attendance_month: report,
      employee_attendance_day: [],
      employee_attendance_scan: {
        employeeId: 4,
        employeeName: 'Karim',
        badgeCode: 'EMP-0004',
        action: 'in',
        atTime: '08:05',
        workDate: '2026-03-04',
        dayMinutes: 0,
        present: true,
      },
    },
    refuseUnknown: true,
  });
});
afterEach(cleanup);

function mount(change: Partial<ScreenProps> = {}) {
  return mountScreen((more) => (
    <EmployeesSection
      {...screenTestProps('employees', 'fr', { onWorkspaceRefresh, onRequest, ...change, ...more })}
      attendance={staffAttendance}
      services={{
        now: () => new Date(2026, 2, 4),
        writeSheets: async (fileName, sheets) => {
          written.push({ fileName, sheets: sheets as (typeof written)[number]['sheets'] });
        },
      }}
    />
  ));
}

const listTable = () => screen.getByRole('table', { name: list.tableAria });
const rowOf = (id: number) => listTable().querySelector<HTMLElement>(`tr[data-employee="${id}"]`)!;

describe('the employees section with the attendance screens', () => {
  it('is the screen the dashboard mounts for the employees', async () => {
    await expect(sectionRegistry.employees.screen.preload()).resolves.toBe(EmployeesSectionScreen);
  });

  it.each([
    ['a daily employee with a badge, name and phone as stored', karim, { employeeId: 4, name: 'Karim ', phone: '0661', payTypeLabel: 'Journalier', badgeCode: 'EMP-0004', uiLanguage: 'fr' }],
    ['a monthly employee without a badge', samia, { employeeId: 12, name: 'Samia', phone: '', payTypeLabel: 'Mensuel', badgeCode: '', uiLanguage: 'fr' }],
  ])('prints the badge of %s from its list row', async (_label, who, sent) => {
    await mount();
    expect(employeeBadgeInput(who, 'fr')).toEqual(sent);
    const action = within(rowOf(who.id)).getByRole('button', { name: at.printBadge });
    expect(action.getAttribute('title')).toBe(who.badgeCode === '' ? `EMP-${who.id}` : who.badgeCode);
    fireEvent.click(action);
    expect(printEmployeeBadge).toHaveBeenCalledWith(sent);
  });

  it('opens the clock-in screen from the list card, and each answered scan refreshes the workspace', async () => {
    await mount();
    expect(screen.queryByRole('dialog', { name: at.screenTitle })).toBeNull();
    const button = screen.getByRole('button', { name: at.openScreen });
    expect(button.className).toBe('primary-btn employees-attendance-btn');
    fireEvent.click(button);
    const dialog = await screen.findByRole('dialog', { name: at.screenTitle });
    const field = within(dialog).getByPlaceholderText(at.manualCodePh);
    fireEvent.change(field, { target: { value: 'EMP-0004' } });
    fireEvent.submit(field.closest('form')!);
    await waitFor(() => expect(onWorkspaceRefresh).toHaveBeenCalledTimes(1));
    expect(argsOf(bridge.invoke, 'employee_attendance_scan')).toEqual([{ code: 'EMP-0004' }]);
    fireEvent.click(within(dialog).getAllByRole('button', { name: at.close }).at(-1)!);
    await settle();
    expect(screen.queryByRole('dialog', { name: at.screenTitle })).toBeNull();
  });

  it("shows the employee's month attendance on his profile and puts it in his spreadsheet", async () => {
    const view = await mount();
    fireEvent.click(within(rowOf(4)).getByRole('button', { name: list.ariaDetail }));
    await settle();
    expect(argsOf(bridge.invoke, 'employee_attendance_month')).toEqual([{ employeeId: 4, month: '2026-03' }]);
    const panel = screen.getByRole('region', { name: at.sectionTitle });
    expect(panel.querySelector('[data-figure="days"]')?.textContent).toBe('2');
    expect(panel.querySelector('[data-figure="hours"]')?.textContent).toBe('10 h 15 min');
    expect(panel.querySelectorAll('.employee-attendance-table tbody tr')).toHaveLength(2);
    fireEvent.click(within(panel).getByRole('button', { name: at.printBadge }));
    expect(printEmployeeBadge).toHaveBeenCalledWith(employeeBadgeInput(karim, 'fr'));

    await view.rerender({ exportTriggerToken: 1 });
    await waitFor(() => expect(written).toHaveLength(1));
    const [summary, payments, days] = written[0]!.sheets;
    expect(summary!.rows.slice(-2)).toEqual([
      { Field: at.kpiDays, Value: 2 },
      { Field: at.kpiHours, Value: '10 h 15 min' },
    ]);
    expect(payments!.name).toBe(profile.sectionHistory);
    expect(days).toEqual({
      name: at.sectionTitle,
      rows: [
        { [at.thDate]: '2026-03-03', [at.thIn]: '08:00', [at.thOut]: '', [at.thHours]: '0 h 0 min' },
        { [at.thDate]: '2026-03-02', [at.thIn]: '08:00', [at.thOut]: '18:15', [at.thHours]: '10 h 15 min' },
      ],
    });
  });

  it('reloads the payroll and the month after a session is withdrawn from the panel', async () => {
    fakeBackend(bridge.invoke, {
      replies: { employee_payroll_detail: detail, employee_attendance_month: report, employee_attendance_delete: null },
      refuseUnknown: true,
    });
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(true);
    await mount({ intent: { target: 'employees', kind: 'showEmployee', employeeId: 4 } });
    // The newest day first: its one session, still open.
    fireEvent.click(screen.getAllByRole('button', { name: `${at.deleteRow} 08:00` })[0]!);
    await waitFor(() => expect(argsOf(bridge.invoke, 'employee_attendance_month')).toHaveLength(2));
    expect(confirm).toHaveBeenCalledWith(at.confirmDelete);
    expect(argsOf(bridge.invoke, 'employee_attendance_delete')).toEqual([{ id: 8 }]);
    expect(argsOf(bridge.invoke, 'employee_payroll_detail')).toHaveLength(2);
    confirm.mockRestore();
  });

  it('shows an empty month when the attendance cannot be loaded, the payroll still shown', async () => {
    fakeBackend(bridge.invoke, {
      replies: { employees_list_page: { items: [karim], totalCount: 1 }, employees_payroll_month_rows: [], employee_payroll_detail: detail, employee_attendance_month: { reject: 'database is locked' } },
      refuseUnknown: true,
    });
    await mount({ intent: { target: 'employees', kind: 'showEmployee', employeeId: 4 } });
    const panel = screen.getByRole('region', { name: at.sectionTitle });
    expect(within(panel).getByText(at.monthEmpty)).toBeTruthy();
    expect(document.querySelector('[data-kpi="due"]')).not.toBeNull();
  });
});

describe('leaving the employees section for the repairs', () => {
  it('from the profile: drops the selection and asks for the repairs', async () => {
    await mount({ intent: { target: 'employees', kind: 'showEmployee', employeeId: 4 } });
    fireEvent.click(screen.getByRole('button', { name: profile.openRepairs }));
    await settle();
    expect(onRequest).toHaveBeenCalledWith({ target: 'repairs', kind: 'open' });
    // Back in the section, the list shows, not the profile.
    expect(listTable()).toBeTruthy();
    expect(screen.queryByRole('button', { name: profile.back })).toBeNull();
  });

  it('from the repairs dialog of a row: closes the dialog and asks for the repairs', async () => {
    fakeBackend(bridge.invoke, {
      replies: { employees_list_page: { items: [karim], totalCount: 1 }, employees_payroll_month_rows: [], repair_list_page: { items: [], totalCount: 0 } },
      refuseUnknown: true,
    });
    await mount();
    fireEvent.click(within(rowOf(4)).getByRole('button', { name: list.ariaRepairs }));
    await settle();
    fireEvent.click(screen.getByRole('button', { name: list.openRepairs }));
    await settle();
    expect(onRequest).toHaveBeenCalledWith({ target: 'repairs', kind: 'open' });
    expect(screen.queryByText(list.repairsEmpty)).toBeNull();
  });

  it('drops the open profile when another section is shown', async () => {
    const view = await mount({ intent: { target: 'employees', kind: 'showEmployee', employeeId: 4 } });
    expect(screen.queryByRole('table', { name: list.tableAria })).toBeNull();
    await view.rerender({ intent: null, pageActive: false });
    await view.rerender({ intent: null, pageActive: true });
    expect(listTable()).toBeTruthy();
    expect(calledNames(bridge.invoke)).toContain('employees_list_page');
  });
});

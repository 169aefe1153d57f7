import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { AttendanceMonthReport, EmployeeDto } from '../../commands';
import { EmployeeAttendancePanel, type EmployeeAttendancePanelProps } from './EmployeeAttendancePanel';

const bridge = await vi.hoisted(async () => (await import('../../commands/testing')).createBridgeMock());
vi.mock('../../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));
const printEmployeeBadge = vi.hoisted(() => vi.fn(async () => undefined));
vi.mock('./printEmployeeBadge', () => ({ printEmployeeBadge }));

const { argsOf, fakeBackend } = await import('../../commands/testing');

const employee: EmployeeDto = {
  id: 42,
  name: 'Samir',
  phone: '0550',
  payType: 'monthly',
  baseSalary: 40000,
  bonusPerRepair: 0,
  commissionPercent: 0,
  badgeCode: 'EMP-0042',
  rowVersion: 1,
};

// Newest first, as the back end lists them: the 16th has two sessions, the second one closed
// by hand; the 15th was closed automatically; the 17th is still open.
const report: AttendanceMonthReport = {
  employeeId: 42,
  month: '2026-12',
  workedDays: 3,
  totalMinutes: 495,
  days: [
    { date: '2026-12-17', firstIn: '08:00', lastOut: '', minutes: 0, sessions: 1, open: true, autoClosed: false },
    { date: '2026-12-16', firstIn: '08:00', lastOut: '17:15', minutes: 495, sessions: 2, open: false, autoClosed: false },
    { date: '2026-12-15', firstIn: '09:10', lastOut: '', minutes: 0, sessions: 1, open: false, autoClosed: true },
  ],
  sessions: [
    { id: 5, workDate: '2026-12-17', checkIn: '08:00', checkOut: '', minutes: 0, open: true, autoClosed: false },
    { id: 4, workDate: '2026-12-16', checkIn: '13:30', checkOut: '17:15', minutes: 225, open: false, autoClosed: false },
    { id: 3, workDate: '2026-12-16', checkIn: '08:00', checkOut: '12:30', minutes: 270, open: false, autoClosed: false },
    { id: 2, workDate: '2026-12-15', checkIn: '09:10', checkOut: '', minutes: 0, open: false, autoClosed: true },
  ],
};

const onReload = vi.fn();

function mount(props: Partial<EmployeeAttendancePanelProps> = {}) {
  return render(
    <EmployeeAttendancePanel
      employeeId={42}
      month="2026-12"
      report={report}
      employee={employee}
      payTypeLabel="Mensuel"
      readOnly={false}
      uiLanguage="fr"
      onReload={onReload}
      {...props}
    />,
  );
}

const table = () => document.querySelector('.employee-attendance-table') as HTMLTableElement;
const bodyRows = () =>
  [...table().tBodies[0]!.rows].map((row) =>
    [...row.cells].slice(0, 4).map((cell) => [...cell.querySelectorAll('.employee-attendance-times > span')].map((s) => s.textContent).join(' / ') || cell.textContent),
  );
const figure = (name: string) => document.querySelector(`[data-figure="${name}"]`)?.textContent;

beforeEach(() => {
  bridge.invoke.mockClear();
  onReload.mockReset();
  printEmployeeBadge.mockClear();
  fakeBackend(bridge.invoke, { replies: { employee_attendance_delete: null } });
});
afterEach(cleanup);

describe('the month attendance panel', () => {
  it('shows the month figures and one row per day, sessions in the order they happened', () => {
    mount();
    expect(figure('days')).toBe('3');
    expect(figure('hours')).toBe('8 h 15 min');
    expect(bodyRows()).toEqual([
      ['2026-12-17', '08:00', 'Encore present', '0 h 0 min'],
      ['2026-12-16', '08:00 / 13:30', '12:30 / 17:15', '8 h 15 min'],
      ['2026-12-15', '09:10', 'Sortie non pointee', '0 h 0 min'],
    ]);
    expect(table().querySelector('.employee-attendance-open')?.textContent).toBe('Encore present');
    expect(table().querySelector('.employee-attendance-flag')?.textContent).toBe('Sortie non pointee');
  });

  it('offers one delete button per session with its times', () => {
    mount();
    const buttons = [...table().querySelectorAll('button.table-action-btn.danger')];
    expect(buttons.map((b) => [b.getAttribute('aria-label'), b.getAttribute('title')])).toEqual([
      ['Supprimer 08:00', '08:00'],
      ['Supprimer 08:00', '08:00 → 12:30'],
      ['Supprimer 13:30', '13:30 → 17:15'],
      ['Supprimer 09:10', '09:10'],
    ]);
  });

  it.each<[string, AttendanceMonthReport | null, boolean, number, string[]]>([
    ['no report', null, false, 5, ['0', '0 h 0 min']],
    ['no sessions', { ...report, workedDays: 0, totalMinutes: 0, days: [], sessions: [] }, false, 5, ['0', '0 h 0 min']],
    ['no report, read only', null, true, 4, ['0', '0 h 0 min']],
  ])('%s: the empty row spans %s columns', (_label, given, readOnly, columns, figures) => {
    mount({ report: given, readOnly });
    expect(table().tHead!.rows[0]!.cells).toHaveLength(columns);
    const cell = table().tBodies[0]!.rows[0]!.cells[0]!;
    expect(cell.textContent).toBe('Aucun pointage ce mois-ci');
    expect(cell.colSpan).toBe(columns);
    expect([figure('days'), figure('hours')]).toEqual(figures);
  });

  it('read only: no delete buttons, the print button stays', () => {
    mount({ readOnly: true });
    expect(table().querySelectorAll('button')).toHaveLength(0);
    fireEvent.click(screen.getByRole('button', { name: 'Imprimer le badge' }));
    expect(printEmployeeBadge).toHaveBeenCalledWith({
      employeeId: 42,
      name: 'Samir',
      phone: '0550',
      payTypeLabel: 'Mensuel',
      badgeCode: 'EMP-0042',
      uiLanguage: 'fr',
    });
  });

  it('without its record the badge row shows EMP- and the id and prints empty texts', () => {
    mount({ employee: null });
    expect(document.querySelector('.employee-attendance-code')?.textContent).toBe('EMP-42');
    fireEvent.click(screen.getByRole('button', { name: 'Imprimer le badge' }));
    expect(printEmployeeBadge).toHaveBeenCalledWith({ employeeId: 42, name: '', phone: '', payTypeLabel: '', badgeCode: '', uiLanguage: 'fr' });
  });

  it.each([
    ['cancelled', false, [], 0],
    ['confirmed', true, [{ id: 4 }], 1],
  ])('a delete %s', async (_label, yes, sent, reloads) => {
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(yes);
    mount();
    fireEvent.click(screen.getByRole('button', { name: 'Supprimer 13:30' }));
    expect(confirm).toHaveBeenCalledWith('Supprimer ce pointage ?');
    await waitFor(() => expect(onReload).toHaveBeenCalledTimes(reloads));
    await act(async () => undefined);
    expect(argsOf(bridge.invoke, 'employee_attendance_delete')).toEqual(sent);
    expect(onReload).toHaveBeenCalledTimes(reloads);
  });

  it('a refused delete changes nothing and says nothing', async () => {
    fakeBackend(bridge.invoke, { replies: { employee_attendance_delete: { reject: 'Suppression non autorisée à distance' } } });
    vi.spyOn(window, 'confirm').mockReturnValue(true);
    mount();
    fireEvent.click(screen.getByRole('button', { name: 'Supprimer 13:30' }));
    await waitFor(() => expect(argsOf(bridge.invoke, 'employee_attendance_delete')).toEqual([{ id: 4 }]));
    await act(async () => undefined);
    expect(onReload).not.toHaveBeenCalled();
    expect(bodyRows()).toHaveLength(3);
  });

  it('asks the frame’s confirmation box when one is given', async () => {
    const askConfirm = vi.fn();
    const confirm = vi.spyOn(window, 'confirm');
    mount({ askConfirm });
    fireEvent.click(screen.getByRole('button', { name: 'Supprimer 09:10' }));
    expect(confirm).not.toHaveBeenCalled();
    expect(askConfirm).toHaveBeenCalledTimes(1);
    await act(async () => askConfirm.mock.calls[0]![0].action());
    expect(argsOf(bridge.invoke, 'employee_attendance_delete')).toEqual([{ id: 2 }]);
    expect(onReload).toHaveBeenCalledTimes(1);
  });
});

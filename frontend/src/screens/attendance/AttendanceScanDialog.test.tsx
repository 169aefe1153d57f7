import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { AttendanceDayRow, EmployeeDto } from '../../commands';
import { keyDownNow } from '../../components/keyPressTesting';
import { isAttendanceDialogOpen } from '../../components/useBarcodeScanner';
import { UiLanguageContext } from '../../i18n';
import { GlobalBadgeListener } from './AttendanceToast';
import { AttendanceScanDialog, personState } from './AttendanceScanDialog';
import { scanReply } from './attendanceTesting';

const bridge = await vi.hoisted(async () => (await import('../../commands/testing')).createBridgeMock());
vi.mock('../../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { argsOf, fakeBackend } = await import('../../commands/testing');
type Replies = import('../../commands/testing').Replies;

const person = (id: number, name: string, badgeCode: string): EmployeeDto => ({
  id,
  name,
  phone: '',
  payType: 'monthly',
  baseSalary: 0,
  bonusPerRepair: 0,
  commissionPercent: 0,
  badgeCode,
  rowVersion: 1,
});
const dayRow = (employeeId: number, employeeName: string, present: boolean, lastOut = ''): AttendanceDayRow => ({
  employeeId,
  employeeName,
  badgeCode: '',
  firstIn: '08:00',
  lastOut,
  minutes: present ? 0 : 255,
  present,
});

const samir = person(7, 'Samir', 'EMP-0007');
const nadia = person(8, 'Nadia', 'EMP-0008');
const karim = person(9, 'Karim', 'EMP-0009');
const noBadge = person(10, 'Sans badge', '');
const onScanned = vi.fn();

function backEnd(replies: Replies = {}) {
  fakeBackend(bridge.invoke, {
    replies: {
      employee_attendance_day: [dayRow(7, 'Samir', true), dayRow(8, 'Nadia', false, '12:15')],
      employees_list_page: ({ filters }) => {
        const all = [samir, nadia, karim, noBadge];
        const items = all.filter((p) => p.name.toLowerCase().includes((filters.search ?? '').toLowerCase()));
        return { items, totalCount: items.length };
      },
      employee_attendance_scan: scanReply({ action: 'out', atTime: '12:30', dayMinutes: 270, present: false }),
      ...replies,
    },
  });
}

async function openDialog() {
  const view = render(
    <UiLanguageContext value="fr">
      <GlobalBadgeListener uiLanguage="fr" />
      <AttendanceScanDialog open onClose={() => undefined} onScanned={onScanned} />
    </UiLanguageContext>,
  );
  await act(async () => {
    await vi.advanceTimersByTimeAsync(300);
  });
  return view;
}

const feedback = () => document.querySelector('.attendance-feedback');
const personButton = (name: string) =>
  [...document.querySelectorAll('.attendance-person')].find((row) => row.querySelector('.attendance-person-name')?.textContent === name)?.querySelector('button');

beforeEach(() => {
  vi.useFakeTimers({ shouldAdvanceTime: true });
  bridge.invoke.mockClear();
  onScanned.mockReset();
  backEnd();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('the clock-in dialog', () => {
  it.each([
    ['no row today: in', undefined, 'in'],
    ['a row still present: out', dayRow(1, 'A', true), 'out'],
    ['a row gone: done', dayRow(1, 'A', false, '12:00'), 'done'],
  ] as const)('%s', (_label, row, state) => {
    expect(personState(row)).toBe(state);
  });

  it('lists the employees with the button their day calls for, and today with the present count', async () => {
    await openDialog();
    expect(isAttendanceDialogOpen()).toBe(true);
    expect(feedback()?.classList.contains('attendance-feedback--idle')).toBe(true);
    expect(
      [samir, nadia, karim, noBadge].map((p) => {
        const button = personButton(p.name);
        return [p.name, button?.className, button?.textContent, button?.disabled];
      }),
    ).toEqual([
      ['Samir', 'attendance-person-btn attendance-person-btn--out', 'Sortie', false],
      ['Nadia', 'attendance-person-btn attendance-person-btn--done', 'Journee faite', true],
      ['Karim', 'attendance-person-btn attendance-person-btn--in', 'Entree', false],
      ['Sans badge', 'attendance-person-btn attendance-person-btn--in', 'Entree', true],
    ]);
    expect(document.querySelector('.attendance-present-pill')?.textContent).toBe('1 present(s)');
    const rows = [...document.querySelectorAll('.attendance-table tbody tr')].map((tr) => [...tr.children].map((td) => td.textContent));
    expect(rows).toEqual([
      ['Samir', '08:00', '—', '0 h 0 min', 'Present'],
      ['Nadia', '08:00', '12:15', '4 h 15 min', 'Parti'],
    ]);
  });

  it('takes a scanned badge itself: its feedback, no toast, today reloaded', async () => {
    await openDialog();
    const before = argsOf(bridge.invoke, 'employee_attendance_day').length;
    await act(async () => {
      for (const key of [...'EMP-0007', 'Enter']) {
        vi.advanceTimersByTime(10);
        document.body.dispatchEvent(keyDownNow({ key }));
      }
      await vi.advanceTimersByTimeAsync(200);
    });
    expect(argsOf(bridge.invoke, 'employee_attendance_scan')).toEqual([{ code: 'EMP-0007' }]);
    expect(feedback()?.className).toContain('attendance-feedback--out');
    expect(screen.getByText('Samir — sortie')).toBeTruthy();
    expect(screen.getByText('12:30 · Heures: 4 h 30 min')).toBeTruthy();
    expect(document.querySelector('.attendance-toast')).toBeNull();
    expect(argsOf(bridge.invoke, 'employee_attendance_day').length).toBe(before + 1);
    expect(onScanned).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['a search matching one employee scans that badge', 'kar', 'EMP-0009'],
    ['a search matching several sends the text', 'a', 'a'],
    ['a code that is no badge still reaches the back end', 'XYZ-1', 'XYZ-1'],
  ])('%s', async (_label, typed, sent) => {
    await openDialog();
    const field = screen.getByPlaceholderText('EMP-0001 ou nom…');
    fireEvent.change(field, { target: { value: typed } });
    await act(async () => {
      await vi.advanceTimersByTimeAsync(300);
    });
    fireEvent.submit(field.closest('form')!);
    await waitFor(() => expect(argsOf(bridge.invoke, 'employee_attendance_scan')).toEqual([{ code: sent }]));
    expect((field as HTMLInputElement).value).toBe('');
  });

  it('an unknown badge shows its feedback without a sub text and reloads nothing', async () => {
    backEnd({ employee_attendance_scan: { reject: 'BADGE_UNKNOWN' } });
    await openDialog();
    const before = argsOf(bridge.invoke, 'employee_attendance_day').length;
    fireEvent.click(personButton('Karim')!);
    await waitFor(() => expect(feedback()?.className).toContain('attendance-feedback--unknown'));
    expect(feedback()?.textContent).toBe('Badge inconnu');
    expect(argsOf(bridge.invoke, 'employee_attendance_day').length).toBe(before);
    expect(onScanned).not.toHaveBeenCalled();
  });

  it('lets the page-wide listener take badges again once closed', async () => {
    const view = await openDialog();
    view.rerender(
      <UiLanguageContext value="fr">
        <AttendanceScanDialog open={false} onClose={() => undefined} onScanned={onScanned} />
      </UiLanguageContext>,
    );
    expect(isAttendanceDialogOpen()).toBe(false);
    expect(document.querySelector('.attendance-modal')).toBeNull();
  });
});

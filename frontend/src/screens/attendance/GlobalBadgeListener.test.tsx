import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { keyDownNow } from '../../components/keyPressTesting';
import { setAttendanceDialogOpen } from '../../components/useBarcodeScanner';
import type { AttendanceScanResult } from '../../commands';
import { GlobalBadgeListener } from './AttendanceToast';
import { scanReply } from './attendanceTesting';

const bridge = await vi.hoisted(async () => (await import('../../commands/testing')).createBridgeMock());
vi.mock('../../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { argsOf, fakeBackend } = await import('../../commands/testing');

const reply = scanReply;

let field: HTMLInputElement;
let pin: HTMLInputElement;

beforeEach(() => {
  vi.useFakeTimers();
  bridge.invoke.mockClear();
  field = document.createElement('input');
  pin = document.createElement('input');
  pin.type = 'password';
  document.body.append(field, pin);
});

afterEach(() => {
  cleanup();
  field.remove();
  pin.remove();
  setAttendanceDialogOpen(false);
  vi.useRealTimers();
});

function answer(scan: AttendanceScanResult | { reject: string }) {
  fakeBackend(bridge.invoke, { replies: { employee_attendance_scan: scan } });
}

/** Key presses as a scanner or a person sends them: `gap` ms apart, into `target`. */
async function keys(text: string, { gap = 15, enter = true, target = document.body as HTMLElement } = {}) {
  target.focus();
  for (const key of [...text, ...(enter ? ['Enter'] : [])]) {
    act(() => {
      vi.advanceTimersByTime(gap);
      target.dispatchEvent(keyDownNow({ key }));
    });
  }
  await act(async () => {
    await vi.advanceTimersByTimeAsync(200);
  });
}

const toast = () => document.querySelector('.attendance-toast');
const scannedCodes = () => argsOf(bridge.invoke, 'employee_attendance_scan').map((args) => args.code);

describe('the page-wide badge listener', () => {
  it.each([
    ['a badge burst ended by Enter on the page', 'EMP-0007', {}, ['EMP-0007']],
    ['a badge burst without Enter', 'EMP-0007', { enter: false }, ['EMP-0007']],
    ['a badge burst in lower case', 'emp-0007', {}, ['emp-0007']],
    ['a badge burst while a text field has the focus', 'EMP-0007', { target: 'field' }, ['EMP-0007']],
    ['a badge typed by hand into a text field', 'EMP-0007', { target: 'field', gap: 150 }, []],
    ['a product code burst', '6130001234', {}, []],
    ['a badge burst into a PIN field', 'EMP-0007', { target: 'pin' }, []],
  ] as const)('%s', async (_label, text, options, sent) => {
    answer(reply());
    render(<GlobalBadgeListener uiLanguage="fr" />);
    const target = 'target' in options ? (options.target === 'field' ? field : pin) : document.body;
    await keys(text, { ...options, target });
    expect(scannedCodes()).toEqual(sent);
    expect(toast() !== null).toBe(sent.length > 0);
  });

  it('leaves a badge to the clock-in dialog while it is open', async () => {
    answer(reply());
    render(<GlobalBadgeListener uiLanguage="fr" />);
    setAttendanceDialogOpen(true);
    await keys('EMP-0007');
    expect(scannedCodes()).toEqual([]);
    expect(toast()).toBeNull();
  });

  it('sends a badge scanned twice within a second once', async () => {
    answer(reply());
    render(<GlobalBadgeListener uiLanguage="fr" />);
    await keys('EMP-0007');
    await keys('EMP-0007');
    expect(scannedCodes()).toEqual(['EMP-0007']);
  });
});

describe('the attendance toast', () => {
  it.each([
    ['in', reply(), 'fr', 'attendance-toast--in', 'Samir — entree', '08:05'],
    [
      'out',
      reply({ action: 'out', atTime: '17:30', dayMinutes: 135, present: false }),
      'fr',
      'attendance-toast--out',
      'Samir — sortie',
      '17:30 · Heures: 2 h 15 min',
    ],
    ['ignored', reply({ action: 'ignored' }), 'fr', 'attendance-toast--ignored', 'Scan double ignore', null],
    [
      'done',
      reply({ action: 'done', dayMinutes: 480 }),
      'ar',
      'attendance-toast--ignored',
      'Samir — تم تسجيل اليوم كاملا',
      'المدة: 8 س 0 د',
    ],
    ['unknown badge', { reject: 'BADGE_UNKNOWN' }, 'fr', 'attendance-toast--unknown', 'Badge inconnu', null],
    ['unknown badge in Arabic', { reject: 'BADGE_UNKNOWN' }, 'ar', 'attendance-toast--unknown', 'بطاقة غير معروفة', null],
    ['other failure', { reject: 'database is locked' }, 'fr', 'attendance-toast--error', 'Pointage impossible', 'database is locked'],
  ] as const)('%s', async (_label, scan, language, modifier, title, sub) => {
    answer(scan);
    render(<GlobalBadgeListener uiLanguage={language} />);
    await keys('EMP-0007');
    const shown = toast();
    expect(shown?.classList.contains(modifier)).toBe(true);
    expect(shown?.querySelector('.attendance-toast-title')?.textContent).toBe(title);
    expect(shown?.querySelector('.attendance-toast-sub')?.textContent ?? null).toBe(sub);
  });

  it('shows the latest scan only and goes 4 s after it', async () => {
    answer(reply());
    render(<GlobalBadgeListener uiLanguage="fr" />);
    await keys('EMP-0007');
    await act(async () => {
      await vi.advanceTimersByTimeAsync(3000);
    });
    answer(reply({ employeeName: 'Nadia', employeeId: 8 }));
    await keys('EMP-0008');
    expect(document.querySelectorAll('.attendance-toast')).toHaveLength(1);
    expect(screen.getByText('Nadia — entree')).toBeTruthy();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(3000);
    });
    expect(toast()).not.toBeNull();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1000);
    });
    expect(toast()).toBeNull();
  });
});

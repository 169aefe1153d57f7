// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { AttendanceMonthReport } from '../../commands';
import { attendanceExport } from './attendanceExport';

const report: AttendanceMonthReport = {
  employeeId: 42,
  month: '2026-12',
  workedDays: 2,
  totalMinutes: 615,
  days: [
    { date: '2026-12-16', firstIn: '08:00', lastOut: '17:15', minutes: 495, sessions: 2, open: false, autoClosed: false },
    { date: '2026-12-15', firstIn: '09:10', lastOut: '11:10', minutes: 120, sessions: 1, open: false, autoClosed: false },
  ],
  sessions: [],
};

describe('the attendance part of the profile spreadsheet', () => {
  it.each([
    [
      'fr',
      report,
      [
        ['Jours travailles', 2],
        ['Heures travaillees', '10 h 15 min'],
      ],
      'Pointage',
      [
        { Date: '2026-12-16', Entree: '08:00', Sortie: '17:15', Heures: '8 h 15 min' },
        { Date: '2026-12-15', Entree: '09:10', Sortie: '11:10', Heures: '2 h 0 min' },
      ],
    ],
    [
      'ar',
      null,
      [
        ['أيام العمل', 0],
        ['ساعات العمل', '0 س 0 د'],
      ],
      'الحضور',
      [],
    ],
  ] as const)('%s', (language, given, summary, name, rows) => {
    expect(attendanceExport(language, given)).toEqual({ summary, sheet: { name, rows } });
  });
});

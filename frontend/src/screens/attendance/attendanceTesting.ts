// A scan reply for the tests: Samir checked in at 08:05, unless the test says otherwise.
import type { AttendanceScanResult } from '../../commands';

export const scanReply = (fields: Partial<AttendanceScanResult> = {}): AttendanceScanResult => ({
  employeeId: 7,
  employeeName: 'Samir',
  badgeCode: 'EMP-0007',
  action: 'in',
  atTime: '08:05',
  workDate: '2026-12-17',
  dayMinutes: 0,
  present: true,
  ...fields,
});

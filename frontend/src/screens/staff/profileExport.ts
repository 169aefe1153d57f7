// The spreadsheet of an employee's profile page: a summary of the month's payroll with the
// raw figures, and the payment history; with the attendance screens, the month's worked days
// and time in the summary and the month's days on a third sheet.
import type { EmployeePayrollDetail } from '../../commands/records';
import type { UiLanguage } from '../../i18n';
import { type EmployeeProfileStrings, payTypeText } from '../../i18n/employees';
import type { SheetRequest } from '../../output';
import type { AttendanceSheetPart } from './staffAttendance';

export function profileSheets(
  detail: EmployeePayrollDetail,
  month: string,
  strings: EmployeeProfileStrings,
  language: UiLanguage,
  attendance: AttendanceSheetPart | null = null,
): SheetRequest[] {
  const { employee } = detail;
  const field = (Field: string, Value: string | number) => ({ Field, Value });
  return [
    {
      name: 'Summary',
      rows: [
        field('Name', employee.name),
        field('Phone', employee.phone),
        field('Pay type', payTypeText(language, employee.payType)),
        field(strings.monthLabel, month),
        field(strings.kpiDue, detail.dueThisMonth),
        field(strings.kpiDeducted, detail.deductedThisMonth),
        field(strings.kpiPaid, detail.paidThisMonth),
        field(strings.kpiOwed, detail.owedThisMonth),
        field(strings.kpiRepairsMonth, detail.repairsCountMonth),
        field(strings.kpiWorkDays, detail.distinctWorkDaysMonth),
        field(strings.kpiRepairsLife, detail.repairsCountAllTime),
        field(strings.kpiRepairsValueMonth, detail.repairsValueMonth),
        field(strings.kpiRepairsValueLife, detail.repairsValueAllTime),
        field(strings.kpiTotalPaidLife, detail.totalPaidAllTime),
        ...(attendance?.summary ?? []).map(([label, value]) => field(label, value)),
      ],
    },
    {
      name: strings.sectionHistory,
      rows: detail.payments.map((p) => ({
        ID: p.id,
        [strings.thPaidAt]: p.paidAt,
        [strings.thAmount]: p.amount,
        [strings.thPeriod]: p.periodMonth,
        [strings.thNote]: p.note,
      })),
    },
    ...(attendance === null ? [] : [{ name: attendance.sheet.name, rows: attendance.sheet.rows }]),
  ];
}

// What the employees section takes from the attendance screens: the clock-in dialog, the
// badge print, the month panel of the profile page and the month's rows of the profile's
// spreadsheet. The frame joins the two (frame/employeesSection.tsx), so that neither folder
// imports the other's screens.
import type { ReactNode } from 'react';
import type { AttendanceMonthReport, EmployeeDto } from '../../commands/records';
import type { UiLanguage } from '../../i18n';

/** The month panel's inputs, as the profile page holds them. */
export interface AttendanceMonthView {
  readonly employeeId: number;
  /** The page's month, "YYYY-MM". */
  readonly month: string;
  /** The month's report, or null while none could be loaded. */
  readonly report: AttendanceMonthReport | null;
  /** The employee record of the page's payroll detail. */
  readonly employee: EmployeeDto | null;
  readonly readOnly: boolean;
  readonly language: UiLanguage;
  /** Reloads the page (its report included), after a session was withdrawn. */
  readonly onReload: () => void;
}

/** What the month's attendance adds to the employee's spreadsheet. */
export interface AttendanceSheetPart {
  /** Label and value pairs for the summary sheet. */
  readonly summary: readonly (readonly [string, string | number])[];
  readonly sheet: { readonly name: string; readonly rows: Record<string, string>[] };
}

export interface StaffAttendance {
  /** The attendance button's text and the badge action's label. */
  readonly labels: (language: UiLanguage) => { readonly openScreen: string; readonly printBadge: string };
  /** The code printed on an employee's badge (the tooltip of the badge action). */
  readonly badgeCode: (employee: EmployeeDto) => string;
  /** Prints an employee's badge. */
  readonly printBadge: (employee: EmployeeDto, language: UiLanguage) => void;
  /** The clock-in dialog; `onScanned` follows each scan the back end answered. */
  readonly scanDialog: (props: { open: boolean; onClose: () => void; onScanned: () => void }) => ReactNode;
  /** The month panel of the profile page. */
  readonly monthPanel: (view: AttendanceMonthView) => ReactNode;
  /** The month's figures and rows for the profile's spreadsheet. */
  readonly monthExport: (language: UiLanguage, report: AttendanceMonthReport | null) => AttendanceSheetPart;
}

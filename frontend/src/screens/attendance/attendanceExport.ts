// What the employee profile's spreadsheet takes from the month's attendance: two summary rows
// and a sheet with one row per day, its column titles in the interface language.
import type { AttendanceMonthReport } from '../../commands';
import type { UiLanguage } from '../../i18n';
import { attendanceStrings, formatAttendanceMinutes } from './attendanceStrings';

export interface AttendanceExport {
  /** Label and value pairs for the profile's summary sheet. */
  readonly summary: readonly (readonly [string, string | number])[];
  readonly sheet: { readonly name: string; readonly rows: Record<string, string>[] };
}

export function attendanceExport(language: UiLanguage, report: AttendanceMonthReport | null): AttendanceExport {
  const t = attendanceStrings[language];
  return {
    summary: [
      [t.kpiDays, report?.workedDays ?? 0],
      [t.kpiHours, formatAttendanceMinutes(language, report?.totalMinutes ?? 0)],
    ],
    sheet: {
      name: t.sectionTitle,
      rows: (report?.days ?? []).map((day) => ({
        [t.thDate]: day.date,
        [t.thIn]: day.firstIn,
        [t.thOut]: day.lastOut,
        [t.thHours]: formatAttendanceMinutes(language, day.minutes),
      })),
    },
  };
}

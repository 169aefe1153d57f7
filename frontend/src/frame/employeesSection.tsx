// The employees section as the dashboard mounts it: the staff screens joined to the
// attendance screens (the clock-in dialog, the badge print, the profile's month panel and its
// spreadsheet rows). The frame joins them so that neither folder imports the other's screens.
import type { EmployeeDto } from '../commands/records';
import { payTypeText } from '../i18n/employees';
import {
  AttendanceScanDialog,
  EmployeeAttendancePanel,
  attendanceExport,
  attendanceStrings,
  badgeDisplayCode,
  printEmployeeBadge,
} from '../screens/attendance';
import { EmployeesSection, type StaffAttendance } from '../screens/staff';
import type { ScreenProps } from './screenProps';

/** The badge print input of an employee record, as the list's badge action and the panel send it. */
export function employeeBadgeInput(employee: EmployeeDto, language: ScreenProps['language']) {
  return {
    employeeId: employee.id,
    name: employee.name,
    phone: employee.phone,
    payTypeLabel: payTypeText(language, employee.payType),
    badgeCode: employee.badgeCode ?? '',
    uiLanguage: language,
  };
}

export const staffAttendance: StaffAttendance = {
  labels: (language) => ({ openScreen: attendanceStrings[language].openScreen, printBadge: attendanceStrings[language].printBadge }),
  badgeCode: (employee) => badgeDisplayCode(employee.badgeCode ?? '', employee.id),
  printBadge: (employee, language) => {
    printEmployeeBadge(employeeBadgeInput(employee, language)).catch((failure: unknown) => console.warn('badge print failed', failure));
  },
  scanDialog: (props) => <AttendanceScanDialog {...props} />,
  monthPanel: (view) => (
    <EmployeeAttendancePanel
      employeeId={view.employeeId}
      month={view.month}
      report={view.report}
      employee={view.employee}
      payTypeLabel={view.employee === null ? '' : payTypeText(view.language, view.employee.payType)}
      readOnly={view.readOnly}
      uiLanguage={view.language}
      onReload={view.onReload}
    />
  ),
  monthExport: attendanceExport,
};

export function EmployeesSectionScreen(props: ScreenProps) {
  return <EmployeesSection {...props} attendance={staffAttendance} />;
}

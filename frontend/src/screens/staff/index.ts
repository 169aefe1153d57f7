// The employees section: the list of the shop's staff with each one's payroll figures for a
// month.
//
//   EmployeesSection.tsx     the section: the list, or one employee's profile page
//   EmployeesScreen.tsx      the list's container: joins the state hook to the views
//   useEmployeesScreen.ts    the list's state and its calls to the back end
//   EmployeeProfilePage.tsx  one employee's payroll month, payments and deductions
//   useEmployeeProfile.ts    the profile page's state and its calls to the back end
//   payroll.ts               the payroll figures' states and the payment and deduction forms
//   EmployeesView.tsx,
//   EmployeeFormDialog.tsx,
//   EmployeeRepairsDialog.tsx  the views: props in, markup out, no calls
//   employeeForm.ts          the form draft and the record it saves
//   employeeRows.ts          a row's figures: roll-ups, month payroll, compensation
//   staffAttendance.ts       what the section takes from the attendance screens (the frame
//                            joins them: frame/employeesSection.tsx)
export { EmployeeProfilePage } from './EmployeeProfilePage';
export { EmployeesScreen } from './EmployeesScreen';
export { EmployeesSection } from './EmployeesSection';
export type { AttendanceMonthView, AttendanceSheetPart, StaffAttendance } from './staffAttendance';

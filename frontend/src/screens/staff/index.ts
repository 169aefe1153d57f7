// The employees section: the list of the shop's staff with each one's payroll figures for a
// month.
//
//   EmployeesScreen.tsx      the container: joins the state hook to the views, nothing else
//   useEmployeesScreen.ts    the state and the calls to the back end
//   EmployeesView.tsx,
//   EmployeeFormDialog.tsx,
//   EmployeeRepairsDialog.tsx  the views: props in, markup out, no calls
//   employeeForm.ts          the form draft and the record it saves
//   employeeRows.ts          a row's figures: roll-ups, month payroll, compensation
export { EmployeesScreen } from './EmployeesScreen';

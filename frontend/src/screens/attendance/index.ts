// The attendance side of the staff area: the clock-in screen, badge scans anywhere in the page, the printed badge
// and the month panel of the employee profile page.
//
//   attendanceStrings.ts      the texts in the four languages, minutes as hours and minutes,
//                             the code printed on a badge
//   scanFeedback.ts           one scan's call and the words and tone that tell its result
//   AttendanceScanDialog.tsx  the clock-in screen (the employees screen opens it)
//   useGlobalBadgeScan.ts     the page-wide badge listener
//   AttendanceToast.tsx       its notice, and the listener and notice as the frame mounts them
//   badgePage.ts              the printed badge page
//   printEmployeeBadge.ts     its barcode and its printing
//   EmployeeAttendancePanel.tsx  the month panel (the profile page loads its report)
//   attendanceExport.ts       the month's rows for the profile page's spreadsheet
export {
  attendanceStrings,
  type AttendanceStrings,
  badgeDisplayCode,
  dateLocale,
  formatAttendanceMinutes,
} from './attendanceStrings';
export { createBadgeScanHandler, scanFailureOutcome, scanReplyOutcome, type ScanFeedback, type ScanOutcome } from './scanFeedback';
export { AttendanceScanDialog, type AttendanceScanDialogProps } from './AttendanceScanDialog';
export { attendanceExport, type AttendanceExport } from './attendanceExport';
export { useGlobalBadgeScan } from './useGlobalBadgeScan';
export { AttendanceToast, GlobalBadgeListener } from './AttendanceToast';
export { printEmployeeBadge, type EmployeeBadgeInput } from './printEmployeeBadge';
export { EmployeeAttendancePanel, type EmployeeAttendancePanelProps } from './EmployeeAttendancePanel';

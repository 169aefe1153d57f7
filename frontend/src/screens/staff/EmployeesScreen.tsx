// The employees list: the container that joins the list's state (useEmployeesScreen) to its
// views (the table, the form, the repairs dialog, the message box) and, with the attendance
// screens, to the clock-in dialog and the badge print.
import { useState } from 'react';
import { InfoModal } from '../../components';
import type { ScreenProps } from '../../frame/screenProps';
import { EmployeeFormDialog } from './EmployeeFormDialog';
import { EmployeePayModal } from './EmployeePayModal';
import { EmployeeRepairsDialog } from './EmployeeRepairsDialog';
import { EmployeesView } from './EmployeesView';
import type { StaffAttendance } from './staffAttendance';
import { type EmployeesScreenServices, useEmployeesScreen } from './useEmployeesScreen';

export interface EmployeesScreenProps extends ScreenProps {
  services?: EmployeesScreenServices;
  /** Opens the profile page of an employee; no detail action without it. */
  onOpenEmployeeDetail?: (employeeId: number) => void;
  /** Switches the dashboard to the repairs section; the repairs dialog offers it only when given. */
  onOpenRepairsSection?: () => void;
  /** The attendance screens; without them no attendance button and no badge action. */
  attendance?: StaffAttendance | undefined;
}

export function EmployeesScreen(props: EmployeesScreenProps) {
  const { dir, language, readOnly, formatDzd } = props;
  const screen = useEmployeesScreen(props, props.services);
  const { strings } = screen;
  const openDetail = props.onOpenEmployeeDetail;
  const openRepairsSection = props.onOpenRepairsSection;
  const { attendance, onWorkspaceRefresh } = props;
  const [attendanceOpen, setAttendanceOpen] = useState(false);
  return (
    <>
      <EmployeesView
        strings={strings}
        frameStrings={props.strings}
        language={language}
        dir={dir}
        formatDzd={formatDzd}
        readOnly={readOnly}
        counts={screen.counts}
        monthTotal={screen.monthTotal}
        filters={screen.filters}
        onFilter={screen.setFilter}
        month={screen.month}
        onMonth={screen.setMonth}
        rows={screen.rows}
        loading={screen.list.shownFilters === null && screen.list.error === null}
        page={screen.list.page}
        pageCount={screen.list.pageCount}
        pageSize={screen.list.pageSize}
        totalCount={screen.list.totalCount}
        onPage={screen.list.setPage}
        onDetail={openDetail === undefined ? undefined : (employee) => openDetail(employee.id)}
        onPay={screen.openPay}
        onRepairs={(employee) => screen.openRepairs(employee.name)}
        attendance={
          attendance === undefined
            ? undefined
            : {
                labels: attendance.labels(language),
                badgeCode: attendance.badgeCode,
                onOpen: () => setAttendanceOpen(true),
                onPrintBadge: (employee) => attendance.printBadge(employee, language),
              }
        }
        onEdit={screen.openEdit}
        onDelete={screen.remove}
      />
      {screen.form !== null && !readOnly ? (
        <EmployeeFormDialog
          strings={strings}
          dir={dir}
          form={screen.form}
          saving={screen.submitting}
          onChange={screen.setForm}
          onCancel={screen.closeForm}
          onSave={screen.save}
        />
      ) : null}
      {screen.payTarget !== null && screen.payForm !== null && !readOnly ? (
        <EmployeePayModal
          strings={strings}
          language={language}
          dir={dir}
          formatDzd={formatDzd}
          target={screen.payTarget}
          form={screen.payForm}
          saving={screen.paySubmitting}
          onChange={screen.setPayForm}
          onCancel={screen.closePay}
          onSubmit={screen.submitPay}
        />
      ) : null}
      {screen.repairs !== null ? (
        <EmployeeRepairsDialog
          strings={strings}
          dir={dir}
          state={screen.repairs}
          onClose={screen.closeRepairs}
          onOpenRepairs={
            openRepairsSection === undefined
              ? undefined
              : () => {
                  screen.closeRepairs();
                  openRepairsSection();
                }
          }
        />
      ) : null}
      {attendance?.scanDialog({
        open: attendanceOpen,
        onClose: () => setAttendanceOpen(false),
        onScanned: () => void onWorkspaceRefresh(),
      }) ?? null}
      <InfoModal {...screen.alert.validationAlertProps} />
    </>
  );
}

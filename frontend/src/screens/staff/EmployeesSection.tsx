// The employees section: the list, or while an employee is selected his profile page in its
// place until the page's back action. Another screen may ask for one employee's profile.
import { type ReactNode, useEffect, useState } from 'react';
import type { EmployeeDto } from '../../commands/records';
import type { ScreenProps } from '../../frame/screenProps';
import { EmployeeProfilePage } from './EmployeeProfilePage';
import { EmployeesScreen } from './EmployeesScreen';
import type { EmployeesScreenServices } from './useEmployeesScreen';
import './staff.css';

export interface EmployeesSectionProps extends ScreenProps {
  services?: EmployeesScreenServices;
  /** The month attendance panel of the profile page, drawn by the attendance screens. */
  attendancePanel?: (employeeId: number, month: string) => ReactNode;
  /** Prints an employee's badge, from the attendance screens. */
  onPrintBadge?: (employee: EmployeeDto) => void;
}

export function EmployeesSection(props: EmployeesSectionProps) {
  const { intent, onIntentTaken, onScreenActions } = props;
  const [selected, setSelected] = useState<number | null>(null);

  useEffect(() => {
    if (intent === null || intent.target !== 'employees' || intent.kind !== 'showEmployee') return;
    onIntentTaken(intent);
    setSelected(intent.employeeId);
    // The intent is taken once; the callbacks of the frame are stable.
  }, [intent]);

  useEffect(() => {
    onScreenActions({ creationOffered: selected === null, ownExport: selected !== null });
  }, [selected, onScreenActions]);

  if (selected !== null) {
    return (
      <EmployeeProfilePage
        employeeId={selected}
        workspaceVersion={props.workspaceVersion}
        formatDzd={props.formatDzd}
        language={props.language}
        dir={props.dir}
        readOnly={props.readOnly}
        onBack={() => setSelected(null)}
        onWorkspaceRefresh={props.onWorkspaceRefresh}
        attendancePanel={props.attendancePanel}
        exportTriggerToken={props.exportTriggerToken}
        {...(props.services?.writeSheets === undefined ? {} : { writeSheets: props.services.writeSheets })}
        {...(props.services === undefined ? {} : { now: props.services.now })}
      />
    );
  }
  return (
    <EmployeesScreen
      {...props}
      onOpenEmployeeDetail={setSelected}
      {...(props.onPrintBadge === undefined ? {} : { onPrintBadge: props.onPrintBadge })}
    />
  );
}

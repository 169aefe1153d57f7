// The employees section: the list, or while an employee is selected his profile page in its
// place until the page's back action. Another screen may ask for one employee's profile;
// leaving the section, or leaving the profile for the repairs, drops the selection.
import { useEffect, useState } from 'react';
import type { ScreenProps } from '../../frame/screenProps';
import { EmployeeProfilePage } from './EmployeeProfilePage';
import { EmployeesScreen } from './EmployeesScreen';
import type { StaffAttendance } from './staffAttendance';
import type { EmployeesScreenServices } from './useEmployeesScreen';
import './staff.css';

export interface EmployeesSectionProps extends ScreenProps {
  services?: EmployeesScreenServices;
  /** The attendance screens: clock-in dialog, badge print, the profile's month panel. */
  attendance?: StaffAttendance;
}

export function EmployeesSection(props: EmployeesSectionProps) {
  const { intent, onIntentTaken, onScreenActions, onRequest, pageActive } = props;
  const [selected, setSelected] = useState<number | null>(null);

  useEffect(() => {
    if (intent === null || intent.target !== 'employees' || intent.kind !== 'showEmployee') return;
    onIntentTaken(intent);
    setSelected(intent.employeeId);
    // The intent is taken once; the callbacks of the frame are stable.
  }, [intent]);

  // The list shows again when the section is opened again.
  useEffect(() => {
    if (!pageActive) setSelected(null);
  }, [pageActive]);

  useEffect(() => {
    onScreenActions({ creationOffered: selected === null, ownExport: selected !== null });
  }, [selected, onScreenActions]);

  const openRepairsSection = () => {
    setSelected(null);
    onRequest({ target: 'repairs', kind: 'open' });
  };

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
        onOpenRepairsSection={openRepairsSection}
        attendance={props.attendance}
        exportTriggerToken={props.exportTriggerToken}
        {...(props.services?.writeSheets === undefined ? {} : { writeSheets: props.services.writeSheets })}
        {...(props.services === undefined ? {} : { now: props.services.now })}
      />
    );
  }
  return <EmployeesScreen {...props} onOpenEmployeeDetail={setSelected} onOpenRepairsSection={openRepairsSection} />;
}

// What the frame hands every business screen.
import { formatDzd } from '../format/numberFormat';
import { isReadOnly, type NavigationState, type SectionAccess } from './navigation';
import { isAddCounterSection, isExportCounterSection, type SectionId } from './sections';

export interface ScreenProps {
  formatDzd: (amount: number) => string;
  /** Each increase while the screen is mounted asks it to open its form for a new record. */
  addTriggerToken: number;
  /** Each increase while the screen is mounted asks it to write its list to a spreadsheet. */
  exportTriggerToken: number;
  workspaceVersion: number;
  readOnly: boolean;
  pageActive: boolean;
  onWorkspaceRefresh: () => Promise<void>;
}

export function screenProps(
  section: SectionId,
  nav: NavigationState,
  shown: SectionId | null,
  access: SectionAccess | null,
  workspaceVersion: number,
  onWorkspaceRefresh: () => Promise<void>,
): ScreenProps {
  return {
    formatDzd,
    addTriggerToken: isAddCounterSection(section) ? nav.addCounters[section] : 0,
    exportTriggerToken: isExportCounterSection(section) ? nav.exportCounters[section] : 0,
    workspaceVersion,
    readOnly: isReadOnly(section, access),
    pageActive: section === shown,
    onWorkspaceRefresh,
  };
}

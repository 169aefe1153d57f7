// The frame's export button: the employee spreadsheet, which the frame writes itself, and
// the export counters that ask every other list screen to write its own file (the repairs
// screen writes its list with its own filters, screens/repairs/repairsExport.ts).
import type { DashboardRollupsDto } from '../commands/records';
import { type ListFileServices, reportInDialog, withPageFileServices, writeListFile } from '../components/listScreen';
import type { DashboardStrings, UiLanguage } from '../i18n';
import type { SheetRequest, SheetRow } from '../output';
import { type ExportCounterSection, isExportCounterSection, type SectionId, sectionEntry } from './sectionRegistry';
import type { HeldEmployee } from './workspace';

const payTypeWords: Readonly<Record<UiLanguage, { daily: string; other: string }>> = {
  ar: { daily: 'يومي', other: 'شهري' },
  fr: { daily: 'Journalier', other: 'Mensuel' },
  en: { daily: 'Daily', other: 'Monthly' },
  es: { daily: 'Diario', other: 'Mensual' },
};

/** The pay-type word of the employee sheet: the daily word for "daily", the monthly one otherwise. */
export function payTypeWord(language: UiLanguage, payType: string): string {
  const words = payTypeWords[language];
  return payType === 'daily' ? words.daily : words.other;
}

/** One row per held employee, with the repairs of his roll-up entry (matched by trimmed name). */
export function employeeSheetRows(
  employees: readonly HeldEmployee[],
  rollups: DashboardRollupsDto | null,
  language: UiLanguage,
): SheetRow[] {
  const entries = Array.isArray(rollups?.employeeRepairRollups) ? rollups.employeeRepairRollups : [];
  return employees.map((employee) => {
    const name = employee.name.trim();
    const entry = entries.find((candidate) => (candidate.name ?? '').trim() === name);
    return {
      ID: employee.id,
      Name: employee.name,
      Phone: employee.phone,
      'Pay type': payTypeWord(language, employee.payType),
      'Base salary (DZD)': employee.baseSalary,
      'Bonus / repair (DZD)': employee.bonusPerRepair,
      'Repairs (rollup)': entry?.count ?? 0,
      'Repair value (DZD)': entry?.totalRepairPrice ?? 0,
    };
  });
}

/** What the frame holds at the click. */
export interface SectionExportState {
  /** The section shown, or null when the operator may view none. */
  section: SectionId | null;
  /** The section's screen is part of this build. */
  screenAvailable: boolean;
  /** The screen has told the frame that it writes the list itself (an employee's detail, say). */
  screenOwnsExport: boolean;
  language: UiLanguage;
  strings: DashboardStrings;
  employees: readonly HeldEmployee[];
  rollups: DashboardRollupsDto | null;
}

/** What the frame's export button does besides writing files. */
export interface SectionExportServices extends ListFileServices {
  /** Increases a section's export counter, which asks its screen to write its list. */
  requestScreenExport: (section: ExportCounterSection) => void;
}

export type PageSectionExportServices = Pick<SectionExportServices, 'requestScreenExport' | 'showInfo'> &
  Partial<SectionExportServices>;

/** The lists the frame writes itself, from the workspace it holds. */
const frameWriters: Partial<Record<SectionId, (state: SectionExportState) => [list: string, sheet: SheetRequest]>> = {
  employees: (state) => ['employees', { name: 'Employees', rows: employeeSheetRows(state.employees, state.rollups, state.language) }],
};

/**
 * The export button's action for the visible section: the frame's own file where the section
 * has one and its screen has not taken it over, else a request to the screen, or the notice
 * that the section is not available yet when its screen is not part of this build. Reports
 * its own failures in the information dialog and never rejects.
 */
export async function exportActiveSection(state: SectionExportState, pageServices: PageSectionExportServices): Promise<void> {
  const services = withPageFileServices(pageServices);
  const { section } = state;
  if (section === null || !isExportCounterSection(section)) return;

  const frameWriter = sectionEntry(section).export === 'frame' ? frameWriters[section] : undefined;
  if (frameWriter !== undefined && !state.screenOwnsExport) {
    await writeListFile(services, async () => frameWriter(state), reportInDialog(state.strings, services));
    return;
  }
  if (!state.screenAvailable) {
    services.showInfo(state.strings.frameInfoModalTitle, state.strings.frameSectionNotAvailableYet);
    return;
  }
  services.requestScreenExport(section);
}

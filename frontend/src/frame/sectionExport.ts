// The frame's export button: the employee spreadsheet, which the frame writes itself, the
// export counters that ask every other list screen to write its own file, and the repairs
// list's export, which the repairs screen runs with its own filters.
import { repairListPage } from '../commands';
import type { DashboardRollupsDto, ListPage, RepairDto, RepairListFiltersDto } from '../commands/records';
import { allChoiceWord, type DashboardStrings, repairStatusLabel, type UiLanguage } from '../i18n';
import { exportFileName, exportSheetsToXlsx, type SheetRequest, type SheetRow } from '../output';
import { issueLabel } from '../suggestions/catalogues';
import { type ExportCounterSection, isExportCounterSection, type SectionId, sectionEntry } from './sectionRegistry';
import type { HeldEmployee } from './workspace';

/** Rows asked for on each page of the repairs export (the back end sends at most 100). */
export const REPAIR_EXPORT_PAGE_SIZE = 500;

/** The repairs list's filter record as the list starts: every status, every text empty. */
export const defaultRepairListFilters: Readonly<Required<RepairListFiltersDto>> = {
  search: '',
  status: allChoiceWord,
  advancedStatus: allChoiceWord,
  device: '',
  issue: '',
  dateFrom: '',
  dateTo: '',
  minPrice: '',
  maxPrice: '',
  employee: '',
  unpaidOnly: false,
};

export type RepairPageLoader = (
  filters: RepairListFiltersDto,
  page: number,
  pageSize: number,
) => Promise<ListPage<RepairDto>>;

/**
 * Every repair that matches the filters, page after page from page 1, until the rows reach
 * the reply's total or a page brings none. A failing page fails the whole fetch.
 */
export async function fetchAllRepairs(load: RepairPageLoader, filters: RepairListFiltersDto): Promise<RepairDto[]> {
  const gathered: RepairDto[] = [];
  for (let page = 1; ; page += 1) {
    const reply = await load(filters, page, REPAIR_EXPORT_PAGE_SIZE);
    const items = Array.isArray(reply.items) ? reply.items : [];
    if (items.length === 0) break;
    gathered.push(...items);
    if (gathered.length >= reply.totalCount) break;
  }
  return gathered;
}

export type IssueLabel = (language: UiLanguage, issue: string) => string;

/** A fault of the catalogue in the sheet's language; any other text as stored. */
const catalogueIssue: IssueLabel = (language, issue) => issueLabel(issue, language);

/** One row per repair, the columns in the sheet's order, headers in the interface language. */
export function repairSheetRows(
  repairs: readonly RepairDto[],
  language: UiLanguage,
  strings: DashboardStrings,
  paidTotals: ReadonlyMap<number, number>,
  issueLabel: IssueLabel = catalogueIssue,
): SheetRow[] {
  const paidHeader = `${strings.paidPrefix} DZD`;
  return repairs.map((repair) => ({
    ID: repair.id,
    [strings.thClient]: repair.client,
    [strings.thPhone]: repair.phone,
    [strings.thDevice]: repair.device,
    [strings.thIssue]: issueLabel(language, repair.issue ?? ''),
    [strings.thPrice]: repair.price,
    [paidHeader]: paidTotals.get(repair.id) ?? 0,
    [strings.thPartsUsed]: repair.partsUsed,
    [strings.thEmployee]: repair.employee ?? '',
    [strings.thStatus]: repairStatusLabel(language, repair.status ?? ''),
    [strings.thDate]: repair.date,
    Brand: repair.brand,
    IMEI: repair.imei,
    Color: repair.color,
    Barcode: repair.barcode,
    Notes: repair.notes,
  }));
}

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

/** What the repairs screen holds when it writes its list: the list's filter record among it. */
export interface RepairExportInput {
  language: UiLanguage;
  strings: DashboardStrings;
  filters: RepairListFiltersDto;
  paidTotals: ReadonlyMap<number, number>;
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

/** What a list export does with the outside world; the defaults are the page's own. */
export interface ListExportServices {
  loadRepairPage: RepairPageLoader;
  writeSheets: (fileName: string, sheets: readonly SheetRequest[]) => Promise<void>;
  showInfo: (title: string, message: string) => void;
  logFailure: (message: string, failure: unknown) => void;
  now: () => Date;
  issueLabel?: IssueLabel;
}

/** What the frame's export button does besides writing files. */
export interface SectionExportServices extends ListExportServices {
  /** Increases a section's export counter, which asks its screen to write its list. */
  requestScreenExport: (section: ExportCounterSection) => void;
}

export type PageListExportServices = Pick<ListExportServices, 'showInfo'> & Partial<ListExportServices>;

export type PageSectionExportServices = Pick<SectionExportServices, 'requestScreenExport' | 'showInfo'> &
  Partial<SectionExportServices>;

function withDefaults<S extends PageListExportServices>(services: S): ListExportServices & S {
  return {
    loadRepairPage: repairListPage,
    writeSheets: exportSheetsToXlsx,
    logFailure: (message: string, failure: unknown) => console.error(message, failure),
    now: () => new Date(),
    ...services,
  };
}

async function writeOwnFile(
  strings: DashboardStrings,
  services: ListExportServices,
  build: () => Promise<[list: string, sheet: SheetRequest]>,
): Promise<void> {
  try {
    const at = services.now();
    const [list, sheet] = await build();
    await services.writeSheets(exportFileName(list, at), [sheet]);
  } catch (failure) {
    services.logFailure('Excel export failed', failure);
    services.showInfo(strings.infoModalTitle, strings.exportFailedMessage);
  }
}

/**
 * The repairs list's export: every repair matching the list's filters (the technician left
 * out), in one sheet. Reports its own failures in the information dialog and never rejects.
 */
export async function exportRepairList(input: RepairExportInput, pageServices: PageListExportServices): Promise<void> {
  const services = withDefaults(pageServices);
  await writeOwnFile(input.strings, services, async () => {
    const repairs = await fetchAllRepairs(services.loadRepairPage, { ...input.filters, employee: '' });
    const rows = repairSheetRows(repairs, input.language, input.strings, input.paidTotals, services.issueLabel);
    return ['repairs', { name: 'Repairs', rows }];
  });
}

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
  const services = withDefaults(pageServices);
  const { section } = state;
  if (section === null || !isExportCounterSection(section)) return;

  const frameWriter = sectionEntry(section).export === 'frame' ? frameWriters[section] : undefined;
  if (frameWriter !== undefined && !state.screenOwnsExport) {
    await writeOwnFile(state.strings, services, async () => frameWriter(state));
    return;
  }
  if (!state.screenAvailable) {
    services.showInfo(state.strings.infoModalTitle, state.strings.sectionNotAvailableYet);
    return;
  }
  services.requestScreenExport(section);
}

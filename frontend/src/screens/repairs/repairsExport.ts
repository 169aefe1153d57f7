// The repairs list's export: every repair that matches the list's filters, written as one
// sheet with its columns in the interface language. The repairs screen runs it at the header's
// export request, with the filters and the paid totals it holds.
import { repairListPage } from '../../commands';
import type { RepairDto, RepairListFiltersDto } from '../../commands/records';
import {
  fetchAllPages,
  type ListFileServices,
  reportInDialog,
  withPageFileServices,
  writeListFile,
} from '../../components/listScreen';
import { allChoiceWord, type DashboardStrings, repairStatusLabel, type UiLanguage } from '../../i18n';
import type { SheetRow } from '../../output';
import { issueLabel } from '../../suggestions/catalogues';

/** Rows asked for on each page of the repairs export (the back end sends at most 100). */
const REPAIR_EXPORT_PAGE_SIZE = 500;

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

/** One row per repair, the columns in the sheet's order, headers in the interface language. */
function repairSheetRows(
  repairs: readonly RepairDto[],
  language: UiLanguage,
  strings: DashboardStrings,
  paidTotals: ReadonlyMap<number, number>,
): SheetRow[] {
  const paidHeader = `${strings.repairsPaidPrefix} DZD`;
  return repairs.map((repair) => ({
    ID: repair.id,
    [strings.repairsColClient]: repair.client,
    [strings.repairsColPhone]: repair.phone,
    [strings.repairsColDevice]: repair.device,
    // A fault of the catalogue in the sheet's language; any other text as stored.
    [strings.repairsColIssue]: issueLabel(repair.issue ?? '', language),
    [strings.repairsColPrice]: repair.price,
    [paidHeader]: paidTotals.get(repair.id) ?? 0,
    [strings.repairsColPartsUsed]: repair.partsUsed,
    [strings.repairsColEmployee]: repair.employee ?? '',
    [strings.repairsColStatus]: repairStatusLabel(language, repair.status ?? ''),
    [strings.repairsColDate]: repair.date,
    Brand: repair.brand,
    IMEI: repair.imei,
    Color: repair.color,
    Barcode: repair.barcode,
    Notes: repair.notes,
  }));
}

/** What the repairs screen holds when it writes its list: the list's filter record among it. */
export interface RepairExportInput {
  language: UiLanguage;
  strings: DashboardStrings;
  filters: RepairListFiltersDto;
  paidTotals: ReadonlyMap<number, number>;
}

/** What the repairs export does with the outside world: the dialog, the rest the page's own by default. */
type PageRepairExportServices = Pick<ListFileServices, 'showInfo'> & Partial<ListFileServices>;

/**
 * The repairs list's export: every repair matching the list's filters (the technician left
 * out), in one sheet. Reports its own failures in the information dialog and never rejects.
 */
export async function exportRepairList(input: RepairExportInput, pageServices: PageRepairExportServices): Promise<void> {
  const services = withPageFileServices(pageServices);
  await writeListFile(
    services,
    async () => {
      const filters = { ...input.filters, employee: '' };
      const repairs = await fetchAllPages(repairListPage, filters, REPAIR_EXPORT_PAGE_SIZE);
      const rows = repairSheetRows(repairs, input.language, input.strings, input.paidTotals);
      return ['repairs', { name: 'Repairs', rows }];
    },
    reportInDialog(input.strings, services),
  );
}

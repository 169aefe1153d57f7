// The words of a stock screen's list from its area's string table: the goods and the parts
// name the same words with their own prefix (goodsTableTitle, partsTableTitle, ...).
import type { DashboardStrings } from '../../i18n';
import type { StockListTexts } from './StockListView';

export type StockArea = 'goods' | 'parts';

/** The list's words of `area`, with the title of its figures and its column headers in order. */
export function stockListTexts(
  strings: DashboardStrings,
  area: StockArea,
  figures: string,
  columns: readonly string[],
): StockListTexts {
  return {
    figures,
    title: strings[`${area}TableTitle` as const],
    scanHint: strings[`${area}ScanHint` as const],
    filtersReset: strings[`${area}FiltersReset` as const],
    searchLabel: strings[`${area}SearchLabel` as const],
    searchPlaceholder: strings[`${area}SearchPlaceholder` as const],
    filterSupplier: strings[`${area}FilterSupplier` as const],
    filterAnySupplier: strings[`${area}FilterAnySupplier` as const],
    loadFailed: strings[`${area}LoadFailed` as const],
    tableAria: strings[`${area}TableAria` as const],
    columns,
    colActions: strings[`${area}ColActions` as const],
    editAria: strings[`${area}EditAria` as const],
    deleteAria: strings[`${area}DeleteAria` as const],
    loading: strings.frameListLoading,
    noRecords: strings[`${area}NoRecords` as const],
    empty: strings[`${area}Empty` as const],
    pagination: strings[`${area}PaginationTemplate` as const],
  };
}

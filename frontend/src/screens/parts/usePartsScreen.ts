// The spare-parts screen's state and its talk with the back end: the stock screen's shared
// state (the list, the form, the delete confirmation, the scanner, the add and export
// requests) fed with the parts commands; an edit starts from the row as listed.
import { partDelete, partsListPage, partUpsert, toPartRecord } from '../../commands';
import type { PartItemDto } from '../../commands/records';
import type { ScreenProps } from '../../frame/screenProps';
import { type ListScreenServices, pageServices } from '../../components/listScreen';
import { useStockScreen } from '../stock/useStockScreen';
import {
  defaultPartsFilters,
  editPartForm,
  hasPartsFilters,
  newPartForm,
  type PartForm,
  partMissingFields,
  partPayload,
  type PartsFilters,
  partSheetRows,
} from './partForm';

export type PartsScreenServices = ListScreenServices;

const loadParts = async (filters: PartsFilters, page: number, pageSize: number) => {
  const reply = await partsListPage(filters, page, pageSize);
  return { items: (Array.isArray(reply.items) ? reply.items : []).map(toPartRecord), totalCount: reply.totalCount };
};

export function usePartsScreen(props: ScreenProps, services: PartsScreenServices = pageServices) {
  const { strings, readOnly } = props;
  const stock = useStockScreen<PartItemDto, PartsFilters, PartForm>(props, services, {
    load: loadParts,
    defaultFilters: defaultPartsFilters,
    filtered: hasPartsFilters,
    scanned: (current, code) => ({ ...current, search: code }),
    busy: false,
    newForm: () => newPartForm(),
    missingFields: (draft) => partMissingFields(draft, strings),
    upsert: (draft) => partUpsert(partPayload(draft)),
    remove: partDelete,
    saveFailed: strings.partsSaveFailed,
    deleteFailed: strings.partsDeleteFailed,
    exportFile: 'parts',
    sheet: (parts) => ({ name: strings.partsSheetName, rows: partSheetRows(parts, strings) }),
    exportWarning: 'parts',
  });
  return {
    ...stock,
    openEdit: (row: PartItemDto) => {
      if (!readOnly) stock.openForm(editPartForm(row));
    },
  };
}

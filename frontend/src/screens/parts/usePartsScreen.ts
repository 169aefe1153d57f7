// The spare-parts screen's state and its talk with the back end: the search, supplier filter
// and page of the list, the draft in the form, the part waiting for its delete confirmation,
// the barcode scanner that fills the search, and the header's add and export requests.
import { useEffect, useState } from 'react';
import { partDelete, partsListPage, partUpsert, toPartRecord } from '../../commands';
import type { PartItemDto } from '../../commands/records';
import { useRequiredFieldsAlert } from '../../components/requiredFields';
import { useSubmitGuard } from '../../components/submitGuard';
import { useBarcodeScanner } from '../../components/useBarcodeScanner';
import type { ScreenProps } from '../../frame/screenProps';
import { useListPage } from '../../frame/useListPage';
import { exportFileName, exportSheetsToXlsx } from '../../output';
import { failureText } from '../../shared/failureText';
import { fetchAllPages } from '../goods/fetchAllPages';
import { type SupplierChoices, withSeenSuppliers } from '../goods/seenSuppliers';
import type { GoodsScreenServices, Notice } from '../goods/useGoodsScreen';
import { useTokenRequests } from '../goods/useTokenRequests';
import {
  defaultPartsFilters,
  editPartForm,
  newPartForm,
  type PartForm,
  partMissingFields,
  partPayload,
  type PartsFilters,
  partSheetRows,
} from './partForm';

export type PartsScreenServices = GoodsScreenServices;

const pageServices: PartsScreenServices = { writeSheets: exportSheetsToXlsx, now: () => new Date() };

const loadParts = async (filters: PartsFilters, page: number, pageSize: number) => {
  const reply = await partsListPage(filters, page, pageSize);
  return { items: (Array.isArray(reply.items) ? reply.items : []).map(toPartRecord), totalCount: reply.totalCount };
};

export function usePartsScreen(props: ScreenProps, services: PartsScreenServices = pageServices) {
  const { strings, readOnly, pageActive, workspaceVersion } = props;
  const [filters, setFilters] = useState<PartsFilters>(defaultPartsFilters);
  const list = useListPage({ load: loadParts, filters, version: workspaceVersion, enabled: pageActive });
  const [suppliers, setSuppliers] = useState<SupplierChoices>(() => new Map());
  const [form, setForm] = useState<PartForm | null>(null);
  const [formError, setFormError] = useState('');
  const [deleting, setDeleting] = useState<PartItemDto | null>(null);
  const [notice, setNotice] = useState<Notice | null>(null);
  const requiredAlert = useRequiredFieldsAlert();
  const { submitting, runSubmit } = useSubmitGuard();

  useEffect(() => setSuppliers((known) => withSeenSuppliers(known, list.items)), [list.items]);

  const setFilter = <K extends keyof PartsFilters>(key: K, value: PartsFilters[K]) =>
    setFilters((current) => ({ ...current, [key]: value }));

  const dialogOpen = form !== null || deleting !== null || notice !== null || requiredAlert.validationAlertProps.open;
  useBarcodeScanner({
    active: pageActive && !dialogOpen,
    onScan: (code) => setFilters((current) => ({ ...current, search: code })),
  });

  const afterWrite = () => {
    list.reload();
    // The frame's figures and the parts it holds for the repair form come from the workspace.
    void props.onWorkspaceRefresh();
  };

  const openForm = (next: PartForm) => {
    setFormError('');
    setForm(next);
  };

  useTokenRequests(props.addTriggerToken, () => {
    if (!readOnly) openForm(newPartForm());
  });

  const exportList = async () => {
    try {
      const at = services.now();
      const parts = await fetchAllPages(loadParts, filters);
      await services.writeSheets(exportFileName('parts', at), [{ name: strings.partsSheetName, rows: partSheetRows(parts, strings) }]);
    } catch (failure) {
      // A screen's export fails quietly: no file and no message.
      console.warn('parts export failed', failure);
    }
  };
  useTokenRequests(props.exportTriggerToken, () => void exportList());

  const save = (draft: PartForm) => {
    if (requiredAlert.showMissingFields(partMissingFields(draft, strings))) return;
    void runSubmit(async () => {
      setFormError('');
      try {
        await partUpsert(partPayload(draft));
        setForm(null);
        afterWrite();
      } catch (failure) {
        setFormError(failureText(failure, strings.partsSaveFailed));
      }
    });
  };

  const confirmDelete = async () => {
    const target = deleting;
    setDeleting(null);
    if (target === null || readOnly) return;
    try {
      await partDelete(target.id);
      afterWrite();
    } catch (failure) {
      setNotice({ title: strings.infoModalTitle, message: failureText(failure, strings.partsDeleteFailed) });
    }
  };

  return {
    filters,
    setFilter,
    resetFilters: () => setFilters(defaultPartsFilters),
    list,
    suppliers,
    form,
    setForm,
    formError,
    openEdit: (row: PartItemDto) => {
      if (!readOnly) openForm(editPartForm(row));
    },
    closeForm: () => setForm(null),
    save,
    submitting,
    deleting,
    askDelete: (row: PartItemDto) => {
      if (!readOnly) setDeleting(row);
    },
    cancelDelete: () => setDeleting(null),
    confirmDelete: () => void confirmDelete(),
    notice,
    closeNotice: () => setNotice(null),
    requiredAlert,
  };
}

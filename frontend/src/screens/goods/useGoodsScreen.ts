// The goods screen's state and its talk with the back end: the filters and the page of the
// list, the draft in the form, the good waiting for its delete confirmation, the barcode
// scanner that fills the search, and the header's add and export requests.
import { useEffect, useState } from 'react';
import { goodDelete, goodGet, goodsListPage, goodUpsert, toGoodsRecord } from '../../commands';
import type { GoodsItemDto } from '../../commands/records';
import { useRequiredFieldsAlert } from '../../components/requiredFields';
import { useSubmitGuard } from '../../components/submitGuard';
import { useBarcodeScanner } from '../../components/useBarcodeScanner';
import { todayText } from '../../format/numberFormat';
import type { ScreenProps } from '../../frame/screenProps';
import { useListPage } from '../../frame/useListPage';
import { allChoiceWord } from '../../i18n';
import { exportFileName, exportSheetsToXlsx, type SheetRequest } from '../../output';
import { failureText } from '../../shared/failureText';
import { fetchAllPages } from './fetchAllPages';
import {
  defaultGoodsFilters,
  editGoodsForm,
  type GoodsFilters,
  type GoodsForm,
  goodsMissingFields,
  goodsPayload,
  goodsSheetRows,
  newGoodsForm,
} from './goodsForm';
import { type SupplierChoices, withSeenSuppliers } from './seenSuppliers';
import { useTokenRequests } from './useTokenRequests';

export interface Notice {
  title: string;
  message: string;
}

/** What the screen does with the outside world beyond its commands; the page's own by default. */
export interface GoodsScreenServices {
  writeSheets: (fileName: string, sheets: readonly SheetRequest[]) => Promise<void>;
  now: () => Date;
}

const pageServices: GoodsScreenServices = { writeSheets: exportSheetsToXlsx, now: () => new Date() };

const loadGoods = async (filters: GoodsFilters, page: number, pageSize: number) => {
  const reply = await goodsListPage(filters, page, pageSize);
  return { items: (Array.isArray(reply.items) ? reply.items : []).map(toGoodsRecord), totalCount: reply.totalCount };
};

export function useGoodsScreen(props: ScreenProps, services: GoodsScreenServices = pageServices) {
  const { strings, language, readOnly, pageActive, workspaceVersion } = props;
  const [filters, setFilters] = useState<GoodsFilters>(defaultGoodsFilters);
  const list = useListPage({ load: loadGoods, filters, version: workspaceVersion, enabled: pageActive });
  const [suppliers, setSuppliers] = useState<SupplierChoices>(() => new Map());
  const [form, setForm] = useState<GoodsForm | null>(null);
  const [formError, setFormError] = useState('');
  const [opening, setOpening] = useState(false);
  const [deleting, setDeleting] = useState<GoodsItemDto | null>(null);
  const [notice, setNotice] = useState<Notice | null>(null);
  const requiredAlert = useRequiredFieldsAlert();
  const { submitting, runSubmit } = useSubmitGuard();

  useEffect(() => setSuppliers((known) => withSeenSuppliers(known, list.items)), [list.items]);

  const setFilter = <K extends keyof GoodsFilters>(key: K, value: GoodsFilters[K]) =>
    setFilters((current) => ({ ...current, [key]: value }));

  // A scanned code becomes the search, over every category, from page 1 (a change of filters).
  const dialogOpen = form !== null || deleting !== null || notice !== null || opening || requiredAlert.validationAlertProps.open;
  useBarcodeScanner({
    active: pageActive && !dialogOpen,
    onScan: (code) => setFilters((current) => ({ ...current, search: code, category: allChoiceWord })),
  });

  const afterWrite = () => {
    list.reload();
    // The frame's figures and the parts it holds for other screens come from the workspace.
    void props.onWorkspaceRefresh();
  };

  const openForm = (next: GoodsForm) => {
    setFormError('');
    setForm(next);
  };

  useTokenRequests(props.addTriggerToken, () => {
    if (!readOnly) openForm(newGoodsForm(todayText(services.now())));
  });

  const exportList = async () => {
    try {
      const at = services.now();
      const goods = await fetchAllPages(loadGoods, filters);
      await services.writeSheets(exportFileName('stock', at), [
        { name: strings.goodsSheetName, rows: goodsSheetRows(goods, language, strings) },
      ]);
    } catch (failure) {
      // A screen's export fails quietly: no file and no message.
      console.warn('goods export failed', failure);
    }
  };
  useTokenRequests(props.exportTriggerToken, () => void exportList());

  const openEdit = async (row: GoodsItemDto) => {
    if (readOnly) return;
    setOpening(true);
    try {
      openForm(editGoodsForm(toGoodsRecord(await goodGet(row.id))));
    } catch (failure) {
      setNotice({ title: strings.infoModalTitle, message: failureText(failure, strings.goodsOpenFailed) });
    } finally {
      setOpening(false);
    }
  };

  const save = (draft: GoodsForm) => {
    if (requiredAlert.showMissingFields(goodsMissingFields(draft, strings))) return;
    void runSubmit(async () => {
      setFormError('');
      try {
        await goodUpsert(goodsPayload(draft));
        setForm(null);
        afterWrite();
      } catch (failure) {
        setFormError(failureText(failure, strings.goodsSaveFailed));
      }
    });
  };

  const confirmDelete = async () => {
    const target = deleting;
    setDeleting(null);
    if (target === null || readOnly) return;
    try {
      await goodDelete(target.id);
      afterWrite();
    } catch (failure) {
      setNotice({ title: strings.infoModalTitle, message: failureText(failure, strings.goodsDeleteFailed) });
    }
  };

  return {
    filters,
    setFilter,
    resetFilters: () => setFilters(defaultGoodsFilters),
    list,
    suppliers,
    form,
    setForm,
    formError,
    opening,
    openNew: () => openForm(newGoodsForm(todayText(services.now()))),
    openEdit: (row: GoodsItemDto) => void openEdit(row),
    closeForm: () => setForm(null),
    save,
    submitting,
    deleting,
    askDelete: (row: GoodsItemDto) => {
      if (!readOnly) setDeleting(row);
    },
    cancelDelete: () => setDeleting(null),
    confirmDelete: () => void confirmDelete(),
    notice,
    closeNotice: () => setNotice(null),
    requiredAlert,
  };
}

export type GoodsScreenState = ReturnType<typeof useGoodsScreen>;

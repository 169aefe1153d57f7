// The receipts screen's state and its talk with the back end: the list screen's shared state
// (the paged list with its search and status, the form, the delete confirmation, the add and
// export requests) fed with the receipt commands; the validation (save, then validate with
// the amount paid at the door, after its question), the cancellation (after its question,
// its refusal explained), and the printed A4 page.
import { useState } from 'react';
import { inventoryReceiptCancel, inventoryReceiptDelete, inventoryReceiptsListPage, inventoryReceiptUpsert, inventoryReceiptValidate } from '../../commands';
import type { InventoryReceiptRowDto } from '../../commands/records';
import { useSubmitGuard } from '../../components';
import { type ListScreenServices, pageServices, useListScreen, useReloadAfterWrite } from '../../components/listScreen';
import { todayText } from '../../format/numberFormat';
import type { ScreenProps } from '../../frame/screenProps';
import { buildDocumentHtml, printDocumentHtml, type ShopProfile } from '../../output/document';
import { loadShopProfileNow } from '../../output/shopProfile';
import { failureText } from '../../shared/failureText';
import {
  formOfReceipt,
  isValidated,
  isWrittenLine,
  newReceiptForm,
  paidAtDoor,
  type ReceiptForm,
  receiptDocumentModel,
  receiptMissingFields,
  receiptPayload,
  receiptPayment,
  receiptTotals,
} from './receiptForm';
import { cancelFailureText, deleteFailureText } from './receiptRefusals';
import { receiptSheetRows } from './receiptsExport';

export interface ReceiptFilters {
  search: string;
  /** A stored status word, or "all". */
  status: string;
}

export const ALL_RECEIPTS = 'all';
export const defaultReceiptFilters: ReceiptFilters = { search: '', status: ALL_RECEIPTS };
const hasReceiptFilters = (filters: ReceiptFilters) => filters.search.trim() !== '' || filters.status !== ALL_RECEIPTS;

/** What the screen does with the outside world beyond its commands; the page's own by default. */
export interface ReceiptsScreenServices extends ListScreenServices {
  printHtml: (html: string) => void;
  loadProfile: () => Promise<ShopProfile | null>;
}

export const pageReceiptServices: ReceiptsScreenServices = { ...pageServices, printHtml: printDocumentHtml, loadProfile: loadShopProfileNow };

const loadReceipts = (filters: ReceiptFilters, page: number, pageSize: number) =>
  inventoryReceiptsListPage({ search: filters.search, status: filters.status }, page, pageSize);

/** The receipt whose cancellation is asked. */
export interface CancelTarget {
  id: number;
  numero: string;
}

/** The validation's question, worked out when it is asked. */
export interface ValidationQuestion {
  lines: number;
  paid: number;
  rest: number;
}

export function useReceiptsScreen(props: ScreenProps, services: ReceiptsScreenServices = pageReceiptServices) {
  const { strings, language, readOnly, formatDzd } = props;
  const today = () => todayText(services.now());
  const [question, setQuestion] = useState<ValidationQuestion | null>(null);
  const [cancelling, setCancelling] = useState<CancelTarget | null>(null);
  const [actionError, setActionError] = useState('');
  const guard = useSubmitGuard();

  const screen = useListScreen<InventoryReceiptRowDto, ReceiptFilters, ReceiptForm>(props, services, {
    load: loadReceipts,
    defaultFilters: defaultReceiptFilters,
    filtered: hasReceiptFilters,
    scanned: (current, code) => ({ ...current, search: code }),
    busy: question !== null || cancelling !== null,
    newForm: (now) => newReceiptForm(todayText(now), language),
    missingFields: (draft) => receiptMissingFields(draft, strings),
    upsert: (draft) => inventoryReceiptUpsert(receiptPayload(draft, today())),
    remove: (id) =>
      inventoryReceiptDelete(id).catch((failure: unknown) => {
        throw new Error(deleteFailureText(failure, strings));
      }),
    saveFailed: strings.receiptsSaveFailed,
    deleteFailed: strings.receiptsDeleteFailed,
    exportFile: 'goods-receipts',
    sheet: (rows) => ({ name: strings.receiptsSheetName, rows: receiptSheetRows(rows, strings) }),
    exportWarning: 'goods receipts',
  });
  const { form, setForm, openForm } = screen;
  const afterWrite = useReloadAfterWrite(props.workspaceVersion, props.onWorkspaceRefresh, screen.list.reload);

  const open = (next: ReceiptForm) => {
    setActionError('');
    openForm(next);
  };

  const askValidate = () => {
    if (form === null || readOnly || isValidated(form.status)) return;
    if (screen.requiredAlert.showMissingFields(receiptMissingFields(form, strings))) return;
    const total = receiptTotals(form).ttc;
    const paid = paidAtDoor(form, total);
    setQuestion({ lines: form.lines.filter(isWrittenLine).length, paid, rest: Math.max(0, total - paid) });
  };

  const confirmValidate = () => {
    const draft = form;
    setQuestion(null);
    if (draft === null || readOnly) return;
    void guard.runSubmit(async () => {
      setActionError('');
      try {
        const stored = await inventoryReceiptUpsert(receiptPayload(draft, today()));
        // A validation refused after the save retries on the saved draft, not on a new one.
        setForm((current) => (current === null ? current : { ...current, id: stored.id, numero: stored.numero, rowVersion: stored.rowVersion, status: stored.status }));
        await inventoryReceiptValidate(stored.id, receiptPayment(draft, receiptTotals(draft).ttc, language));
        setForm(null);
        afterWrite();
      } catch (failure) {
        setActionError(failureText(failure, strings.receiptsValidateFailed));
        afterWrite();
      }
    });
  };

  const confirmCancel = () => {
    const target = cancelling;
    setCancelling(null);
    if (target === null || readOnly) return;
    void guard.runSubmit(async () => {
      try {
        await inventoryReceiptCancel(target.id);
        if (form !== null && form.id === target.id) setForm(null);
        afterWrite();
      } catch (failure) {
        screen.setNotice({ title: strings.receiptsRefusedTitle, message: cancelFailureText(failure, strings) });
      }
    });
  };

  const print = async (draft: ReceiptForm) => {
    let profile: ShopProfile | null = null;
    try {
      profile = await services.loadProfile();
    } catch {
      // The page prints without the shop's header.
    }
    services.printHtml(buildDocumentHtml('goodsReceipt', receiptDocumentModel(draft), profile, formatDzd));
  };

  return {
    ...screen,
    formError: actionError !== '' ? actionError : screen.formError,
    openEdit: (row: InventoryReceiptRowDto) => open(formOfReceipt(row, language)),
    saveDraft: () => {
      setActionError('');
      if (form !== null && !readOnly && !isValidated(form.status)) screen.save(form);
    },
    busy: screen.submitting || guard.submitting,
    question,
    askValidate,
    closeValidate: () => setQuestion(null),
    confirmValidate,
    cancelling,
    askCancel: (receipt: { id: number; numero: string; status: string }) => {
      if (!readOnly && receipt.id > 0 && isValidated(receipt.status)) setCancelling({ id: receipt.id, numero: receipt.numero });
    },
    closeCancel: () => setCancelling(null),
    confirmCancel,
    printRow: (row: InventoryReceiptRowDto) => void print(formOfReceipt(row, language)),
    printForm: () => form !== null && void print(form),
  };
}

export type ReceiptsScreenState = ReturnType<typeof useReceiptsScreen>;

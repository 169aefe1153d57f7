// The cash screen's state and its talk with the back end: the drawer's state and its three
// actions, each through a dialog with the counted amount; the journal's page and summary for
// the current filters; the running balance of every row of those filters; the form of a new
// manual movement; the row actions (view, edit, delete); and the export of the journal.
import { useCallback, useState } from 'react';
import {
  cashbookListPage,
  cashRegisterCloseSession,
  cashRegisterGet,
  cashRegisterOpenSession,
  cashRegisterReconcile,
} from '../../commands';
import type { CashbookEntryDto, CashbookPageDto, CashRegisterStateDto } from '../../commands/records';
import {
  paymentAccountKind,
  rememberPaymentAccount,
  rememberPaymentMethod,
  useRequiredFieldsAlert,
  useSubmitGuard,
  waitMinimumBusy,
} from '../../components';
import {
  fetchAllPages,
  type ListScreenServices,
  type Notice,
  pageServices,
  useCommandQuery,
  useTokenRequests,
  writeListFile,
} from '../../components/listScreen';
import { todayText } from '../../format/numberFormat';
import type { ScreenProps } from '../../frame/screenProps';
import { failureText } from '../../shared/failureText';
import { rememberCategory } from './cashCategories';
import { cashFigures, emptySummary, type JournalSummary } from './cashFigures';
import { type CashDraft, cashMissingFields, cashMovement, draftMethod, newCashDraft } from './cashForm';
import {
  type CashFilters,
  cashbookFilters,
  cashSheetRows,
  countedAmount,
  countedStart,
  defaultCashFilters,
  idNumber,
  journalRow,
  type JournalRow,
  runningBalances,
} from './cashJournal';

export type CashScreenServices = ListScreenServices;

export const CASH_PAGE_SIZE = 25;
/** Rows asked for on each page of the running balances and of the export. */
const ALL_ROWS_PAGE_SIZE = 200;

export type DrawerAction = 'open' | 'close' | 'reconcile';

export interface DrawerDialog {
  action: DrawerAction;
  counted: string;
  syncBooks: boolean;
}

const loadEntries = (filters: CashFilters, page: number, pageSize: number) =>
  cashbookListPage(cashbookFilters(filters), page, pageSize);

const allRows = async (filters: CashFilters): Promise<JournalRow[]> =>
  (await fetchAllPages<CashbookEntryDto, CashFilters>(loadEntries, filters, ALL_ROWS_PAGE_SIZE)).map(journalRow);

const filtersKey = (filters: CashFilters) => JSON.stringify(filters);

export function useCashScreen(props: ScreenProps, services: CashScreenServices = pageServices) {
  const { strings, language, readOnly, pageActive, workspaceVersion, onWorkspaceRefresh, writes } = props;
  const today = () => todayText(services.now());

  // Filters and page: a change of filters goes back to page 1.
  const [filters, setFilters] = useState<CashFilters>(defaultCashFilters);
  const [page, setPageState] = useState(1);
  const [reloads, setReloads] = useState(0);
  const reload = useCallback(() => setReloads((n) => n + 1), []);
  const key = filtersKey(filters);
  const setFilter = <K extends keyof CashFilters>(name: K, value: CashFilters[K]) => {
    setFilters((current) => ({ ...current, [name]: value }));
    setPageState(1);
  };
  const resetFilters = () => {
    setFilters(defaultCashFilters);
    setPageState(1);
  };

  // The journal's page; a failed load keeps the page on screen.
  const [reply, setReply] = useState<CashbookPageDto | null>(null);
  const [loadError, setLoadError] = useState<unknown>(null);
  useCommandQuery({
    enabled: pageActive,
    keys: [key, page, workspaceVersion, reloads],
    run: () => loadEntries(filters, page, CASH_PAGE_SIZE),
    onReply: (next) => {
      setLoadError(null);
      const last = Math.max(1, Math.ceil(next.totalCount / CASH_PAGE_SIZE));
      // A reload that finds the journal shorter moves to its last page.
      if (page > last) setPageState(last);
      else setReply(next);
    },
    onFailure: setLoadError,
  });
  const summary: JournalSummary = reply ?? emptySummary;
  const rows = (reply?.items ?? []).map(journalRow);
  const totalCount = reply?.totalCount ?? 0;
  const pageCount = Math.max(1, Math.ceil(totalCount / CASH_PAGE_SIZE));
  const shownPage = Math.min(page, pageCount);

  // The drawer's state, asked again whenever the journal's summary changes.
  const [drawer, setDrawer] = useState<CashRegisterStateDto | null>(null);
  useCommandQuery({
    enabled: pageActive,
    keys: [workspaceVersion, reply?.totalCount, reply?.totalIn, reply?.totalOut],
    run: cashRegisterGet,
    onReply: setDrawer,
    onFailure: (failure) => {
      console.warn('cash_register_get failed', failure);
      setDrawer(null);
    },
  });
  const reloadDrawer = async () => {
    try {
      setDrawer(await cashRegisterGet());
    } catch (failure) {
      console.warn('cash_register_get failed', failure);
      setDrawer(null);
    }
  };
  const opening = drawer?.openingBalanceDzd ?? 0;

  // The running balance of every row of the filters, from the opening balance.
  const [balances, setBalances] = useState<ReadonlyMap<string, number> | null>(null);
  useCommandQuery({
    enabled: pageActive,
    keys: [key, opening, workspaceVersion, reloads],
    run: async () => runningBalances(await allRows(filters), opening),
    onReply: setBalances,
    onFailure: (failure) => {
      console.warn('cash running balances failed', failure);
      setBalances(null);
    },
  });

  const [notice, setNotice] = useState<Notice | null>(null);
  const drawerFailed = () => setNotice({ title: strings.cashInfoTitle, message: strings.cashSessionFailed });

  // Drawer actions: busy from the start (the reload before a close or a re-count included).
  const [dialog, setDialog] = useState<DrawerDialog | null>(null);
  const [drawerBusy, setDrawerBusy] = useState(false);
  const [form, setForm] = useState<CashDraft | null>(null);

  const startDrawer = async (action: DrawerAction) => {
    if (readOnly || drawerBusy) return;
    setForm(null);
    if (action === 'open') {
      setDialog({ action, counted: '', syncBooks: true });
      return;
    }
    setDrawerBusy(true);
    try {
      const state = await cashRegisterGet();
      setDrawer(state);
      setDialog({ action, counted: countedStart(state.computedExpectedBalanceDzd), syncBooks: true });
    } catch (failure) {
      console.warn('cash_register_get failed', failure);
      drawerFailed();
    } finally {
      setDrawerBusy(false);
    }
  };

  const confirmDrawer = async () => {
    const asked = dialog;
    if (asked === null || drawerBusy || readOnly) return;
    const counted = countedAmount(asked.counted);
    if (counted === null) return;
    setDrawerBusy(true);
    const startedAt = Date.now();
    let done = false;
    try {
      if (asked.action === 'open') await cashRegisterOpenSession(counted);
      else if (asked.action === 'close') await cashRegisterCloseSession(counted, asked.syncBooks);
      else await cashRegisterReconcile(counted);
      await onWorkspaceRefresh();
      await reloadDrawer();
      reload();
      done = true;
    } catch (failure) {
      console.warn(`cash drawer ${asked.action} failed`, failure);
      drawerFailed();
    } finally {
      await waitMinimumBusy(startedAt);
      setDrawerBusy(false);
      // The dialog stays, busy, until the screen takes requests again: a click on the header's
      // button right after it has gone opens the form.
      if (done) setDialog(null);
    }
  };

  const closeDialog = () => {
    if (!drawerBusy) setDialog(null);
  };

  // The form of a new movement.
  const requiredAlert = useRequiredFieldsAlert();
  const { submitting, runSubmit } = useSubmitGuard();
  const [pickerRevision, setPickerRevision] = useState(0);
  useTokenRequests(props.addTriggerToken, () => {
    if (readOnly || drawerBusy) return;
    setDialog(null);
    setForm(newCashDraft(today()));
  });

  const submitForm = () => {
    const draft = form;
    if (draft === null || readOnly) return;
    if (requiredAlert.showMissingFields(cashMissingFields(draft, language, strings))) return;
    const method = draftMethod(draft, language);
    rememberPaymentMethod(method, [], language);
    const kind = paymentAccountKind(method);
    const account = draft.paymentAccount.trim();
    if (account !== '' && kind !== 'none') rememberPaymentAccount(account, [], kind, language);
    if (draft.category.trim() !== '') rememberCategory(draft.category, language);
    setPickerRevision((n) => n + 1);
    void runSubmit(async () => {
      try {
        await writes.addManualTransaction(cashMovement(draft, language, today()));
      } catch {
        // The form stays open with its values; the frame has written the refusal to the console.
        return;
      }
      await reloadDrawer();
      reload();
      setForm(null);
    });
  };

  // Row actions.
  const [viewing, setViewing] = useState<JournalRow | null>(null);
  const [deleting, setDeleting] = useState<JournalRow | null>(null);
  const [deleteMessage, setDeleteMessage] = useState('');
  const [deleteRunning, setDeleteRunning] = useState(false);

  const editRow = (row: JournalRow) => {
    if (readOnly) return;
    const message =
      row.source === 'payroll'
        ? strings.cashDeletePayrollLinked
        : row.source !== 'manual'
          ? strings.cashEditManualOnly
          : strings.cashEditComingSoon;
    setNotice({ title: strings.cashInfoTitle, message });
  };

  const askDelete = (row: JournalRow) => {
    if (readOnly || deleteRunning) return;
    if (row.source === 'payroll') setNotice({ title: strings.cashInfoTitle, message: strings.cashDeletePayrollLinked });
    else if (row.source !== 'manual') setNotice({ title: strings.cashInfoTitle, message: strings.cashDeleteManualOnly });
    else {
      setDeleteMessage('');
      setDeleting(row);
    }
  };

  const confirmDelete = async () => {
    const target = deleting;
    if (target === null || deleteRunning || readOnly) return;
    setDeleteRunning(true);
    try {
      const id = idNumber(target.id);
      if (!(id > 0)) throw new Error(`no movement number in ${target.id}`);
      await writes.deleteManualTransaction(id);
      setDeleting(null);
      reload();
    } catch (failure) {
      setDeleteMessage(failureText(failure, '').includes('payroll_linked') ? strings.cashDeletePayrollLinked : strings.cashDeleteError);
    } finally {
      setDeleteRunning(false);
    }
  };

  const cancelDelete = () => {
    if (deleteRunning) return;
    setDeleting(null);
    setDeleteMessage('');
  };

  // The export of every row of the current filters, while the section is the one shown.
  useTokenRequests(props.exportTriggerToken, () => {
    if (!pageActive) return;
    void writeListFile(
      services,
      async () => ['cash', { name: strings.cashLogTitle, rows: cashSheetRows(await allRows(filters), language, strings) }],
      // The export fails quietly: no file and no message.
      (failure) => console.warn('cash export failed', failure),
    );
  });

  return {
    filters,
    filtersKey: key,
    setFilter,
    resetFilters,
    page: shownPage,
    pageCount,
    setPage: (next: number) => setPageState(Math.max(1, Math.trunc(next))),
    loaded: reply !== null,
    loadError,
    rows,
    totalCount,
    summary,
    balances,
    drawer,
    figures: cashFigures(drawer, summary, props.workspace.rollups?.receivablesDzd ?? 0, strings, props.formatDzd),
    dialog,
    setDialog,
    drawerBusy,
    startDrawer: (action: DrawerAction) => void startDrawer(action),
    confirmDrawer: () => void confirmDrawer(),
    closeDialog,
    form,
    setForm,
    closeForm: () => setForm(null),
    submitForm,
    submitting,
    pickerRevision,
    bumpPicker: () => setPickerRevision((n) => n + 1),
    requiredAlert,
    notice,
    closeNotice: () => setNotice(null),
    viewing,
    viewRow: setViewing,
    closeView: () => setViewing(null),
    editRow,
    deleting,
    deleteMessage,
    deleteRunning,
    askDelete,
    confirmDelete: () => void confirmDelete(),
    cancelDelete,
  };
}

export type CashScreenState = ReturnType<typeof useCashScreen>;

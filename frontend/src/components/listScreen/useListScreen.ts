// What a list screen's state has in common: the filters and the page of the list, the draft
// in the form, the row waiting for its delete confirmation, the notice, the barcode scanner
// that fills the search, and the header's add and export requests. Each screen brings its
// loader, its form and its writes.
import { useState } from 'react';
import type { DashboardStrings, TextDirection } from '../../i18n';
import type { SheetRequest } from '../../output';
import { failureText } from '../../shared/failureText';
import { useRequiredFieldsAlert } from '../requiredFields';
import { useSubmitGuard } from '../submitGuard';
import { useBarcodeScanner } from '../useBarcodeScanner';
import { fetchAllPages } from './fetchAllPages';
import { listEmpty } from './ListParts';
import { type PageLoader, useListPage } from './useListPage';
import { useReloadAfterWrite } from './useReloadAfterWrite';
import { useTokenRequests } from './useTokenRequests';
import { type ListScreenServices, writeListFile } from './writeListFile';

export interface Notice {
  title: string;
  message: string;
}

/** What a list screen reads of the frame's properties (a screen's ScreenProps hold them). */
export interface ListScreenFrame {
  strings: DashboardStrings;
  readOnly: boolean;
  pageActive: boolean;
  workspaceVersion: number;
  /** Each increase while the screen is mounted asks it to open its form for a new record. */
  addTriggerToken: number;
  /** Each increase while the screen is mounted asks it to write its list to a spreadsheet. */
  exportTriggerToken: number;
  onWorkspaceRefresh: () => Promise<void>;
}

/** Rows asked for on each page of a list screen's export (the back end sends at most 100). */
export const LIST_EXPORT_PAGE_SIZE = 200;

export interface ListScreenSetup<T extends { id: number }, F, D> {
  /** One page of the list; a function that keeps its identity from render to render. */
  load: PageLoader<T, F>;
  defaultFilters: F;
  /** The filters narrow the list (an empty list then has none matching, not none at all). */
  filtered: (filters: F) => boolean;
  /** The filters once a scanned code has become the search. */
  scanned: (filters: F, code: string) => F;
  /** True while the screen holds another dialog of its own open (the scanner then waits). */
  busy: boolean;
  newForm: (now: Date) => D;
  /** The labels of the fields that keep the draft from being saved; none when it can be. */
  missingFields: (draft: D) => readonly string[];
  upsert: (draft: D) => Promise<unknown>;
  remove: (id: number) => Promise<unknown>;
  saveFailed: string;
  deleteFailed: string;
  /** The export: the word in the file's name, its one sheet, and the word of its warning. */
  exportFile: string;
  sheet: (rows: T[]) => SheetRequest;
  exportWarning: string;
}

export function useListScreen<T extends { id: number }, F, D>(
  props: ListScreenFrame,
  services: ListScreenServices,
  setup: ListScreenSetup<T, F, D>,
) {
  const { strings, readOnly, pageActive, workspaceVersion } = props;
  const [filters, setFilters] = useState<F>(setup.defaultFilters);
  const list = useListPage({ load: setup.load, filters, version: workspaceVersion, enabled: pageActive });
  const [form, setForm] = useState<D | null>(null);
  const [formError, setFormError] = useState('');
  const [deleting, setDeleting] = useState<T | null>(null);
  const [notice, setNotice] = useState<Notice | null>(null);
  const requiredAlert = useRequiredFieldsAlert();
  const { submitting, runSubmit } = useSubmitGuard();

  const setFilter = <K extends keyof F>(key: K, value: F[K]) => setFilters((current) => ({ ...current, [key]: value }));

  // A scanned code becomes the search, from page 1 (a change of filters).
  const dialogOpen =
    form !== null || deleting !== null || notice !== null || setup.busy || requiredAlert.validationAlertProps.open;
  useBarcodeScanner({
    active: pageActive && !dialogOpen,
    onScan: (code) => setFilters((current) => setup.scanned(current, code)),
  });

  // The frame's figures and the records it holds for other screens come from the workspace;
  // its reload loads the list again.
  const afterWrite = useReloadAfterWrite(props.workspaceVersion, props.onWorkspaceRefresh, list.reload);

  const openForm = (next: D) => {
    setFormError('');
    setForm(next);
  };

  useTokenRequests(props.addTriggerToken, () => {
    if (!readOnly) openForm(setup.newForm(services.now()));
  });

  const exportList = () =>
    writeListFile(
      services,
      async () => [setup.exportFile, setup.sheet(await fetchAllPages(setup.load, filters, LIST_EXPORT_PAGE_SIZE))],
      // A screen's export fails quietly: no file and no message.
      (failure) => console.warn(`${setup.exportWarning} export failed`, failure),
    );
  useTokenRequests(props.exportTriggerToken, () => void exportList());

  const save = (draft: D) => {
    if (requiredAlert.showMissingFields(setup.missingFields(draft))) return;
    void runSubmit(async () => {
      setFormError('');
      try {
        await setup.upsert(draft);
        setForm(null);
        afterWrite();
      } catch (failure) {
        setFormError(failureText(failure, setup.saveFailed));
      }
    });
  };

  const confirmDelete = async () => {
    const target = deleting;
    setDeleting(null);
    if (target === null || readOnly) return;
    try {
      await setup.remove(target.id);
      afterWrite();
    } catch (failure) {
      setNotice({ title: strings.frameInfoModalTitle, message: failureText(failure, setup.deleteFailed) });
    }
  };

  return {
    filters,
    setFilter,
    resetFilters: () => setFilters(setup.defaultFilters),
    list,
    empty: listEmpty(list, setup.filtered),
    form,
    setForm,
    openForm,
    formError,
    closeForm: () => setForm(null),
    save,
    submitting,
    deleting,
    askDelete: (row: T) => {
      if (!readOnly) setDeleting(row);
    },
    cancelDelete: () => setDeleting(null),
    confirmDelete: () => void confirmDelete(),
    notice,
    setNotice,
    closeNotice: () => setNotice(null),
    requiredAlert,
  };
}

export type ListScreenState<T extends { id: number }, F, D> = ReturnType<typeof useListScreen<T, F, D>>;

/** The list's properties from a screen's state (with its own edit) and the frame's. */
export function listPageProps<T extends { id: number }, F, D>(
  state: ListScreenState<T, F, D> & { openEdit: (row: T) => void },
  { strings, dir, readOnly }: { strings: DashboardStrings; dir: TextDirection; readOnly: boolean },
) {
  return {
    strings,
    dir,
    onResetFilters: state.resetFilters,
    items: state.list.items,
    page: state.list.page,
    pageSize: state.list.pageSize,
    pageCount: state.list.pageCount,
    totalCount: state.list.totalCount,
    loadError: state.list.error,
    empty: state.empty,
    readOnly,
    onEdit: state.openEdit,
    onDelete: state.askDelete,
    onPage: state.list.setPage,
  };
}

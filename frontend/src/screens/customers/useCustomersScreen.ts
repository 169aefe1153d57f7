// The customers screen's state and its talk with the back end: the filters, the page of the
// directory and its figures (both asked with the same filter record; the last figures stay on
// the cards while the next are on their way), the history of one customer, the form that
// records a new customer or renames a listed one, the chat link, and the header's add and
// export requests. The only caller of the command layer for this screen.
import { useState } from 'react';
import { customerEnsure, customerHistory, customersListPage, customersStats, customerUpdateAggregate } from '../../commands';
import type { CustomerHistoryEntry, CustomerRow, CustomersStats } from '../../commands/records';
import {
  fetchAllPages,
  type ListScreenServices,
  listEmpty,
  type Notice,
  pageServices,
  reportInDialog,
  useCommandQuery,
  useListPage,
  useTokenRequests,
  withPageFileServices,
  writeListFile,
} from '../../components/listScreen';
import { useRequiredFieldsAlert } from '../../components/requiredFields';
import { useSubmitGuard } from '../../components/submitGuard';
import type { ScreenProps } from '../../frame/screenProps';
import { openWhatsAppChat } from '../../output';
import { failureText } from '../../shared/failureText';
import {
  type CustomerDraft,
  type CustomerFilters,
  customerMissingFields,
  customersFilterRecord,
  customerSheetRows,
  defaultCustomerFilters,
  hasCustomerFilters,
} from './customersModel';

/** What the screen does with the outside world beyond its commands; the page's own by default. */
export interface CustomersScreenServices extends ListScreenServices {
  openChat: (phone: string) => Promise<boolean>;
}

export const customersPageServices: CustomersScreenServices = { ...pageServices, openChat: (phone) => openWhatsAppChat(phone) };

/** Rows asked for on each page of the export (the back end sends at most 100 a page). */
const CUSTOMER_EXPORT_PAGE_SIZE = 500;

const loadCustomers = async (filters: CustomerFilters, page: number, pageSize: number) => {
  const reply = await customersListPage(filters, page, pageSize);
  return { items: Array.isArray(reply.items) ? reply.items : [], totalCount: reply.totalCount };
};

/** The form: a new customer, or the rename of a listed one. */
export type CustomerFormState = { mode: 'new'; draft: CustomerDraft } | { mode: 'rename'; row: CustomerRow; draft: CustomerDraft };

/** The history dialog: its customer and, once they came, his lines or the failure. */
export interface CustomerHistoryState {
  row: CustomerRow;
  entries: readonly CustomerHistoryEntry[] | null;
  error: string;
}

export function useCustomersScreen(props: ScreenProps, services: CustomersScreenServices = customersPageServices) {
  const { strings, readOnly, pageActive, workspaceVersion } = props;
  const [filters, setFilters] = useState<CustomerFilters>(defaultCustomerFilters);
  const record = customersFilterRecord(filters);
  const recordKey = JSON.stringify(record);
  const list = useListPage({ load: loadCustomers, filters: record, version: workspaceVersion, enabled: pageActive });

  // The figures with the record they answer; null figures when that ask failed.
  const [figures, setFigures] = useState<{ key: string; stats: CustomersStats | null } | null>(null);
  useCommandQuery({
    enabled: pageActive,
    // The record is read through its key; a write reloads the list and its figures.
    keys: [recordKey, workspaceVersion, list.reloads],
    run: () => customersStats(record),
    onReply: (reply) => setFigures({ key: recordKey, stats: reply }),
    onFailure: (failure) => {
      console.warn('customers_stats failed', failure);
      setFigures({ key: recordKey, stats: null });
    },
  });

  const [notice, setNotice] = useState<Notice | null>(null);
  const [form, setForm] = useState<CustomerFormState | null>(null);
  const [formError, setFormError] = useState('');
  const [history, setHistory] = useState<CustomerHistoryState | null>(null);
  const requiredAlert = useRequiredFieldsAlert();
  const { submitting, runSubmit } = useSubmitGuard();

  const setFilter = <K extends keyof CustomerFilters>(key: K, value: CustomerFilters[K]) =>
    setFilters((held) => ({ ...held, [key]: value }));

  const openForm = (next: CustomerFormState) => {
    if (readOnly) return;
    setFormError('');
    setForm(next);
  };

  useTokenRequests(props.addTriggerToken, () => openForm({ mode: 'new', draft: { name: '', phone: '' } }));

  const save = (held: CustomerFormState) => {
    if (readOnly || requiredAlert.showMissingFields(customerMissingFields(held.draft, strings))) return;
    void runSubmit(async () => {
      setFormError('');
      const { name, phone } = held.draft;
      try {
        if (held.mode === 'new') await customerEnsure(name.trim(), phone.trim());
        else await customerUpdateAggregate(held.row.id, held.row.phone, held.row.name, name.trim(), phone.trim());
        setForm(null);
        list.reload();
        // The repairs, the pickers' customers and the debts the frame holds carry the names.
        void props.onWorkspaceRefresh();
      } catch (failure) {
        setFormError(failureText(failure, strings.customersSaveFailed));
      }
    });
  };

  const openHistory = async (row: CustomerRow) => {
    setHistory({ row, entries: null, error: '' });
    const shown = (next: CustomerHistoryState) => setHistory((held) => (held?.row === row ? next : held));
    try {
      const reply = await customerHistory(row.id, row.phone, row.name);
      shown({ row, entries: Array.isArray(reply.entries) ? reply.entries : [], error: '' });
    } catch (failure) {
      shown({ row, entries: [], error: failureText(failure, strings.customersHistoryFailed) });
    }
  };

  const chat = async (row: CustomerRow) => {
    if (!(await services.openChat(row.phone))) {
      setNotice({ title: strings.frameInfoModalTitle, message: strings.customersWhatsappInvalidPhone });
    }
  };

  useTokenRequests(props.exportTriggerToken, () => {
    const fileServices = withPageFileServices({
      writeSheets: services.writeSheets,
      now: services.now,
      showInfo: (title: string, message: string) => setNotice({ title, message }),
    });
    // The record of the list as it stands at the click.
    const asked = record;
    void writeListFile(
      fileServices,
      async () => {
        const rows = await fetchAllPages(loadCustomers, asked, CUSTOMER_EXPORT_PAGE_SIZE);
        return ['customers', { name: strings.customersSheetName, rows: customerSheetRows(rows, strings) }];
      },
      reportInDialog(strings, fileServices),
    );
  });

  return {
    filters,
    setFilter,
    resetFilters: () => setFilters(defaultCustomerFilters),
    hide: (row: CustomerRow) => setFilters((held) => ({ ...held, hiddenIds: [...held.hiddenIds, row.id] })),
    showHidden: () => setFilters((held) => ({ ...held, hiddenIds: [] })),
    list,
    empty: listEmpty(list, hasCustomerFilters),
    figures: figures?.stats ?? null,
    figuresBusy: pageActive && figures?.key !== recordKey,
    form,
    formError,
    setDraft: (draft: CustomerDraft) => setForm((held) => (held === null ? held : { ...held, draft })),
    openRename: (row: CustomerRow) => openForm({ mode: 'rename', row, draft: { name: row.name, phone: row.phone } }),
    closeForm: () => setForm(null),
    save,
    submitting,
    history,
    openHistory: (row: CustomerRow) => void openHistory(row),
    closeHistory: () => setHistory(null),
    chat: (row: CustomerRow) => void chat(row),
    notice,
    closeNotice: () => setNotice(null),
    requiredAlert,
  };
}

export type CustomersScreenState = ReturnType<typeof useCustomersScreen>;

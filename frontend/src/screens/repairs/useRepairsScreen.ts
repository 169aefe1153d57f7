// The repairs screen's state and its talk with the back end: the filters, the page of the
// list and the statistics that go with it, the form (new, edit, view), the payments window,
// the status changes with the cancellation question, the delete question and its refusal,
// the chat link of a row, the scanner that fills the search, and the header's add and export
// requests. The only caller of the command layer for this screen.
import { useCallback, useMemo, useRef, useState } from 'react';
import {
  customerEnsure,
  repairDelete,
  repairListPage,
  repairPaymentTotalsList,
  repairStats,
  repairStatusUpdate,
  repairUpsert,
  type RepairRecord,
  toRepairRecord,
} from '../../commands';
import type { ListPage, RepairDto, RepairListFiltersDto, RepairStats } from '../../commands/records';
import { useFrameConfirm } from '../../components/FrameConfirm';
import { useCommandQuery, useListPage, useTokenRequests } from '../../components/listScreen';
import { stripRequiredMark, useRequiredFieldsAlert } from '../../components/requiredFields';
import { useSubmitGuard } from '../../components/submitGuard';
import { useBarcodeScanner } from '../../components/useBarcodeScanner';
import { todayText } from '../../format/numberFormat';
import type { ScreenProps } from '../../frame/screenProps';
import { allChoiceWord } from '../../i18n';
import { openWhatsAppChat, printShopName, type SheetRequest } from '../../output';
import { failureText } from '../../shared/failureText';
import { defaultRepairFilters, type RepairFilters, statCardSource } from './repairFilters';
import {
  isCancelled,
  newRepairDraft,
  type RepairDraft,
  type RepairFormMode,
  repairMissingFields,
  repairSavePayload,
  savesIntoCancellation,
  storedRepairDraft,
} from './repairForm';
import { rememberSavedRepair } from './repairFormMemory';
import { exportRepairList } from './repairsExport';

/** What the screen does with the outside world beyond its commands; the page's own by default. */
export interface RepairsScreenServices {
  now: () => Date;
  random: () => number;
  openChat: (phone: string, message: string) => Promise<boolean>;
  shopName: () => Promise<string>;
  writeSheets?: (fileName: string, sheets: readonly SheetRequest[]) => Promise<void>;
}

export const repairsPageServices: RepairsScreenServices = {
  now: () => new Date(),
  random: Math.random,
  openChat: openWhatsAppChat,
  shopName: printShopName,
};

export interface Notice {
  title: string;
  message: string;
}

export interface RepairFormState {
  mode: RepairFormMode;
  draft: RepairDraft;
}

const loadRepairs = async (filters: RepairListFiltersDto, page: number, pageSize: number): Promise<ListPage<RepairDto>> => {
  const reply = await repairListPage(filters, page, pageSize);
  const items = Array.isArray(reply.items) ? reply.items.map((item) => ({ ...item, ...toRepairRecord(item) })) : [];
  return { items, totalCount: reply.totalCount };
};

export function useRepairsScreen(props: ScreenProps, services: RepairsScreenServices = repairsPageServices) {
  const { strings, language, readOnly, pageActive, workspaceVersion, workspace } = props;
  const [filters, setFilters] = useState<RepairFilters>(defaultRepairFilters);
  const list = useListPage({ load: loadRepairs, filters, version: workspaceVersion, enabled: pageActive });
  const [stats, setStats] = useState<{ key: string; stats: RepairStats } | null>(null);
  const [statsRound, setStatsRound] = useState(0);
  const [form, setForm] = useState<RepairFormState | null>(null);
  const [formError, setFormError] = useState('');
  const [advancedOpen, setAdvancedOpen] = useState(false);
  const [paying, setPaying] = useState<RepairDto | null>(null);
  const [notice, setNotice] = useState<Notice | null>(null);
  const [busyStatus, setBusyStatus] = useState<number | null>(null);
  const confirm = useFrameConfirm();
  const requiredAlert = useRequiredFieldsAlert();
  const { submitting, runSubmit } = useSubmitGuard();

  // The statistics follow the list: the same filters, loaded with each page of it.
  const filtersKey = JSON.stringify(filters);
  useCommandQuery({
    enabled: pageActive,
    // `filters` is read through its key.
    keys: [filtersKey, workspaceVersion, statsRound],
    run: () => repairStats(filters),
    onReply: (reply) => setStats({ key: filtersKey, stats: reply }),
    onFailure: (failure) => console.warn('repair_stats failed', failure),
  });
  // The paid map of the table, the unpaid filter and the payments window: asked of the back
  // end with the statistics, the frame's held map while that fails.
  const [ownPaid, setOwnPaid] = useState<ReadonlyMap<number, number> | null>(null);
  useCommandQuery({
    enabled: pageActive,
    keys: [workspaceVersion, statsRound],
    run: () => repairPaymentTotalsList(),
    onReply: (rows) => setOwnPaid(new Map(rows.map((row) => [row.repairId, row.totalPaid]))),
    onFailure: (failure) => {
      console.warn('repair_payment_totals_list failed', failure);
      setOwnPaid(null);
    },
  });
  const paidTotals = ownPaid ?? workspace.paidTotals;

  const ownStats = stats !== null && stats.key === filtersKey ? stats.stats : null;
  const cardSource = statCardSource(ownStats, filters, workspace.rollups);

  const setFilter = useCallback(<K extends keyof RepairFilters>(key: K, value: RepairFilters[K]) => {
    setFilters((held) => ({ ...held, [key]: value }));
  }, []);

  const afterWrite = () => {
    list.reload();
    setStatsRound((n) => n + 1);
    // The frame's figures, debts and held payments come from the workspace.
    void props.onWorkspaceRefresh();
  };

  // A scanned code becomes the search over every status, from page 1.
  const dialogOpen =
    form !== null ||
    advancedOpen ||
    paying !== null ||
    notice !== null ||
    confirm.pending !== null ||
    requiredAlert.validationAlertProps.open;
  useBarcodeScanner({
    active: pageActive && !dialogOpen,
    onScan: (code) => setFilters((held) => ({ ...held, search: code, status: allChoiceWord })),
  });

  const nowMs = () => services.now().getTime();
  const openNew = () => {
    if (readOnly) return;
    setFormError('');
    setForm({ mode: 'add', draft: newRepairDraft(todayText(services.now()), nowMs(), services.random) });
  };
  const openStored = (mode: Exclude<RepairFormMode, 'add'>, row: RepairDto) => {
    if (mode === 'edit' && readOnly) return;
    setFormError('');
    setForm({ mode, draft: storedRepairDraft(toRepairRecord(row), nowMs(), services.random) });
  };

  useTokenRequests(props.addTriggerToken, openNew);
  useTokenRequests(props.exportTriggerToken, () => {
    void exportRepairList(
      { language, strings, filters, paidTotals },
      {
        showInfo: (title, message) => setNotice({ title, message }),
        ...(services.writeSheets === undefined ? {} : { writeSheets: services.writeSheets, now: services.now }),
      },
    );
  });

  const knownPhone = (phone: string) => workspace.customers.some((customer) => customer.phone.trim() === phone.trim());

  const saveNow = (draft: RepairDraft) =>
    runSubmit(async () => {
      setFormError('');
      try {
        const saved = await repairUpsert(repairSavePayload(draft, language, strings.repairsDepositLabel));
        const { record } = draft;
        rememberSavedRepair({ brand: record.brand, color: record.color, issue: record.issue }, list.items, language);
        if (record.client.trim() !== '' && record.phone.trim() !== '' && !knownPhone(record.phone)) {
          customerEnsure(record.client.trim(), record.phone.trim()).catch((failure: unknown) =>
            console.warn('customer_ensure failed', failure),
          );
        }
        setForm(null);
        afterWrite();
        return saved;
      } catch (failure) {
        setFormError(failureText(failure, strings.repairsSaveFailed));
        return null;
      }
    });

  const save = () => {
    if (form === null || form.mode === 'view' || readOnly) return;
    const { draft } = form;
    const missing = repairMissingFields(draft, {
      client: stripRequiredMark(strings.repairsFieldClientName),
      phone: stripRequiredMark(strings.repairsFieldPhone),
      brand: stripRequiredMark(strings.repairsFieldBrand),
      device: stripRequiredMark(strings.repairsFieldModel),
      issue: stripRequiredMark(strings.repairsFieldFault),
      employee: stripRequiredMark(strings.repairsFieldEmployee),
    });
    if (requiredAlert.showMissingFields(missing)) return;
    if (savesIntoCancellation(draft)) {
      confirm.askConfirm({
        title: strings.repairsCancelTitle,
        message: strings.repairsCancelMessage,
        confirmLabel: strings.repairsCancelConfirm,
        action: async () => {
          await saveNow(draft);
        },
      });
      return;
    }
    void saveNow(draft);
  };

  /** Gives a repair a new status; entering the cancelled one asks first. */
  const changeStatus = (repair: Pick<RepairRecord, 'id' | 'status'>, status: string) => {
    if (readOnly || status === repair.status) return;
    const run = async () => {
      setBusyStatus(repair.id);
      try {
        const updated = toRepairRecord(await repairStatusUpdate(repair.id, status));
        setForm((held) =>
          held !== null && held.draft.record.id === repair.id
            ? { ...held, draft: { ...held.draft, record: { ...held.draft.record, ...updated }, openedStatus: updated.status } }
            : held,
        );
        afterWrite();
      } catch (failure) {
        setNotice({ title: strings.frameInfoModalTitle, message: failureText(failure, strings.repairsStatusFailed) });
      } finally {
        setBusyStatus(null);
      }
    };
    if (isCancelled(status) && !isCancelled(repair.status)) {
      confirm.askConfirm({
        title: strings.repairsCancelTitle,
        message: strings.repairsCancelMessage,
        confirmLabel: strings.repairsCancelConfirm,
        action: run,
      });
      return;
    }
    void run();
  };

  const askDelete = (repair: RepairDto) => {
    if (readOnly) return;
    confirm.askConfirm({
      title: strings.repairsDeleteTitle,
      message: strings.repairsDeleteMessage,
      confirmLabel: strings.repairsDeleteConfirm,
      action: async () => {
        try {
          await repairDelete(repair.id);
          afterWrite();
        } catch (failure) {
          // The refusal (payments still on the repair, say) is shown as the back end wrote it.
          setNotice({ title: strings.frameInfoModalTitle, message: failureText(failure, strings.repairsDeleteFailed) });
        }
      },
    });
  };

  const latestStrings = useRef(strings);
  latestStrings.current = strings;
  const chat = async (repair: RepairDto) => {
    const shop = await services.shopName().catch(() => '');
    const message = latestStrings.current.repairsReadyMessage(repair.client.trim(), repair.device.trim(), shop);
    const opened = await services.openChat(repair.phone, message);
    if (!opened) setNotice({ title: strings.frameInfoModalTitle, message: strings.repairsWhatsappInvalidPhone });
  };

  const loadedMemory = useMemo(
    () => list.items.map((item) => ({ brand: item.brand, color: item.color, issue: item.issue })),
    [list.items],
  );

  return {
    filters,
    setFilter,
    setFilters,
    resetFilters: () => setFilters(defaultRepairFilters),
    list,
    cardSource,
    paidTotals,
    form,
    setDraft: (draft: RepairDraft) => setForm((held) => (held === null ? held : { ...held, draft })),
    openNew,
    openView: (row: RepairDto) => openStored('view', row),
    openEdit: (row: RepairDto) => openStored('edit', row),
    closeForm: () => setForm(null),
    formError,
    save,
    submitting,
    advancedOpen,
    setAdvancedOpen,
    paying,
    openPayments: (row: RepairDto) => {
      if (!readOnly) setPaying(row);
    },
    closePayments: () => setPaying(null),
    afterPaymentChange: afterWrite,
    notice,
    setNotice,
    closeNotice: () => setNotice(null),
    busyStatus,
    changeStatus,
    askDelete,
    chat: (row: RepairDto) => void chat(row),
    confirm,
    requiredAlert,
    loadedMemory,
  };
}

export type RepairsScreenState = ReturnType<typeof useRepairsScreen>;

// The repairs screen's state, composed of its list (filters, page, statistics, paid totals),
// its form (new, edit, view, save) and its row actions (status, delete, payments, chat), with
// what they share: the confirmation box, the notices, the required-field alert, the scanner
// that fills the search while no dialog is open, and the header's add and export requests.
// These hooks are the only callers of the command layer for this screen.
import { useEffect, useState } from 'react';
import { useFrameConfirm } from '../../components/FrameConfirm';
import { type Notice, useReloadAfterWrite, useTokenRequests } from '../../components/listScreen';
import { useRequiredFieldsAlert } from '../../components/requiredFields';
import { useBarcodeScanner } from '../../components/useBarcodeScanner';
import { todayText } from '../../format/numberFormat';
import type { ScreenProps } from '../../frame/screenProps';
import { allChoiceWord } from '../../i18n';
import { openWhatsAppChat, printShopName, type SheetRequest } from '../../output';
import { exportRepairList } from './repairsExport';
import { useRepairForm } from './useRepairForm';
import { useRepairRowActions } from './useRepairRowActions';
import { useRepairsList } from './useRepairsList';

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

export function useRepairsScreen(props: ScreenProps, services: RepairsScreenServices = repairsPageServices) {
  const { strings, language, readOnly, pageActive, workspace, intent, onIntentTaken } = props;
  const repairs = useRepairsList(props);
  const [advancedOpen, setAdvancedOpen] = useState(false);
  const [notice, setNotice] = useState<Notice | null>(null);
  const confirm = useFrameConfirm();
  const requiredAlert = useRequiredFieldsAlert();

  const paidOf = (repairId: number) => repairs.paidTotals.get(repairId) ?? 0;

  // The frame's figures, debts, held payments and paid totals come from the workspace; its
  // reload loads the list and the statistics again.
  const afterWrite = useReloadAfterWrite(props.workspaceVersion, props.onWorkspaceRefresh, repairs.reload);

  const form = useRepairForm({
    strings,
    language,
    readOnly,
    now: services.now,
    random: services.random,
    customers: workspace.customers,
    listed: repairs.list.items,
    confirm,
    requiredAlert,
    onSaved: afterWrite,
    correctRollups: props.onRollupsCorrection,
    paidOf,
  });
  const rows = useRepairRowActions({
    strings,
    readOnly,
    openChat: services.openChat,
    shopName: services.shopName,
    confirm,
    showNotice: (title, message) => setNotice({ title, message }),
    onWritten: afterWrite,
    correctRollups: props.onRollupsCorrection,
    paidOf,
    today: () => todayText(services.now()),
  });

  // A scanned code becomes the search over every status, from page 1.
  const dialogOpen =
    form.form !== null ||
    advancedOpen ||
    rows.paying !== null ||
    notice !== null ||
    confirm.pending !== null ||
    requiredAlert.validationAlertProps.open;
  useBarcodeScanner({
    active: pageActive && !dialogOpen,
    onScan: (code) => repairs.setFilters((held) => ({ ...held, search: code, status: allChoiceWord })),
  });

  // Another screen's request to show the repairs: the frame has opened the section. A plain
  // request leaves the list as the operator left it; the notification bell asks for one
  // status, from page 1.
  useEffect(() => {
    if (intent === null || intent.target !== 'repairs') return;
    onIntentTaken(intent);
    if (intent.kind === 'statusFilter') repairs.setFilters((held) => ({ ...held, status: intent.status }));
    // The intent is taken once; the callbacks of the frame and the list are stable.
  }, [intent]);

  useTokenRequests(props.addTriggerToken, form.openNew);
  useTokenRequests(props.exportTriggerToken, () => {
    void exportRepairList(
      { language, strings, filters: repairs.filters, paidTotals: repairs.paidTotals },
      {
        showInfo: (title, message) => setNotice({ title, message }),
        ...(services.writeSheets === undefined ? {} : { writeSheets: services.writeSheets, now: services.now }),
      },
    );
  });

  return {
    filters: repairs.filters,
    setFilter: repairs.setFilter,
    setFilters: repairs.setFilters,
    list: repairs.list,
    empty: repairs.empty,
    cardSource: repairs.cardSource,
    cardsPending: repairs.cardsPending,
    paidTotals: repairs.paidTotals,
    loadedMemory: repairs.loadedMemory,
    form: form.form,
    setDraft: form.setDraft,
    openView: form.openView,
    openEdit: form.openEdit,
    closeForm: form.closeForm,
    formError: form.formError,
    save: form.save,
    submitting: form.submitting,
    advancedOpen,
    setAdvancedOpen,
    ...rows,
    afterPaymentChange: afterWrite,
    notice,
    closeNotice: () => setNotice(null),
    confirm,
    requiredAlert,
  };
}

export type RepairsScreenState = ReturnType<typeof useRepairsScreen>;

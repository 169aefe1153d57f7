// The payments window of one repair: its whole history (every payment the frame holds for it,
// newest first, then those this window added, edited or withdrew until the frame's next load),
// what is paid (the frame's total for the repair, moved by this window's changes until then)
// and what remains, the form that adds a payment or edits one from the history, and the
// withdrawal with its question. The window writes; the frame reloads what it holds.
import { useMemo, useState } from 'react';
import { repairPaymentAdd, repairPaymentDelete, repairPaymentUpdate } from '../../commands';
import type { RepairDto, RepairPaymentRecord } from '../../commands/records';
import {
  defaultPaymentMethod,
  isNonPositiveAmount,
  missingPaymentAccountLabel,
  paymentAccountKind,
  paymentHistoryFrom,
  rememberPaymentAccount,
  rememberPaymentMethod,
  stripRequiredMark,
  useRequiredFieldsAlert,
  useSubmitGuard,
} from '../../components';
import { dayText } from '../../format/dateText';
import { paymentDelta, type RollupsCorrection } from '../../frame/rollupCorrections';
import { todayText } from '../../format/numberFormat';
import type { DashboardStrings, UiLanguage } from '../../i18n';
import { failureText } from '../../shared/failureText';
import { remainingDzd } from './repairForm';

export interface PaymentDraft {
  /** The payment being edited, or null for a new one. */
  editingId: number | null;
  amount: string;
  date: string;
  note: string;
  method: string;
  account: string;
}

export interface RepairPaymentsSetup {
  repair: RepairDto;
  heldPayments: readonly RepairPaymentRecord[];
  paidTotals: ReadonlyMap<number, number>;
  language: UiLanguage;
  strings: DashboardStrings;
  failedText: string;
  now: () => Date;
  /** After every stored change: the list, the statistics and the frame's workspace reload, once. */
  onChanged: () => void;
  /** Corrects the frame's roll-ups at once; returns what undoes it. */
  correctRollups: (correction: RollupsCorrection) => () => void;
}

const newestFirst = (a: RepairPaymentRecord, b: RepairPaymentRecord) => b.id - a.id;

export function useRepairPayments(setup: RepairPaymentsSetup) {
  const { repair, language, strings } = setup;
  const blank = (): PaymentDraft => ({ editingId: null, amount: '', date: todayText(setup.now()), note: '', method: '', account: '' });
  const heldOf = (payments: readonly RepairPaymentRecord[]) =>
    payments.filter((payment) => payment.repairId === repair.id).sort(newestFirst);
  const [records, setRecords] = useState<RepairPaymentRecord[]>(() => heldOf(setup.heldPayments));
  // What this window's changes moved the paid total by since the frame's lists were loaded.
  const [paidChange, setPaidChange] = useState(0);
  // A new load of the frame's lists carries this window's changes: the window shows it as is.
  const [seen, setSeen] = useState({ payments: setup.heldPayments, totals: setup.paidTotals });
  if (seen.payments !== setup.heldPayments || seen.totals !== setup.paidTotals) {
    setSeen({ payments: setup.heldPayments, totals: setup.paidTotals });
    setRecords(heldOf(setup.heldPayments));
    setPaidChange(0);
  }
  const heldPaid =
    setup.paidTotals.get(repair.id) ?? heldOf(setup.heldPayments).reduce((sum, payment) => sum + payment.amount, 0);
  const paid = Math.max(0, heldPaid + paidChange);
  const [draft, setDraft] = useState<PaymentDraft>(blank);
  const [deleting, setDeleting] = useState<RepairPaymentRecord | null>(null);
  const [error, setError] = useState('');
  const [pickerRevision, setPickerRevision] = useState(0);
  const requiredAlert = useRequiredFieldsAlert();
  const { submitting, runSubmit } = useSubmitGuard();
  const history = useMemo(() => paymentHistoryFrom(records), [records]);


  const submit = () => {
    const amount = Number(draft.amount.replace(',', '.'));
    const method = draft.method.trim() === '' ? defaultPaymentMethod(language) : draft.method.trim();
    const account = draft.account.trim();
    const missing: string[] = [];
    if (isNonPositiveAmount(draft.amount.trim() === '' ? NaN : amount)) missing.push(stripRequiredMark(strings.repairsPaymentsAmount));
    if (draft.date.trim() === '') missing.push(stripRequiredMark(strings.repairsPaymentsDate));
    const accountLabel = missingPaymentAccountLabel(method, account, language);
    if (accountLabel !== null) missing.push(accountLabel);
    if (requiredAlert.showMissingFields(missing)) return;
    void runSubmit(async () => {
      setError('');
      const fields = { amount, date: draft.date.trim(), note: draft.note.trim(), paymentMethod: method, paymentAccount: account };
      try {
        let change: number;
        if (draft.editingId === null) {
          // A payment of today counts in the day's figures at once.
          const undo = setup.correctRollups((held) => paymentDelta(held, amount, fields.date, todayText(setup.now())));
          let added: Awaited<ReturnType<typeof repairPaymentAdd>>;
          try {
            added = await repairPaymentAdd({ repairId: repair.id, ...fields });
          } catch (failure) {
            undo();
            throw failure;
          }
          setRecords((held) => [added, ...held].sort(newestFirst));
          change = added.amount;
        } else {
          const before = records.find((payment) => payment.id === draft.editingId);
          const edited = await repairPaymentUpdate({ id: draft.editingId, ...fields });
          setRecords((held) => held.map((payment) => (payment.id === edited.id ? edited : payment)));
          change = edited.amount - (before?.amount ?? 0);
        }
        rememberPaymentMethod(method, history.methods, language);
        const kind = paymentAccountKind(method);
        if (account !== '' && kind !== 'none') {
          rememberPaymentAccount(account, kind === 'ccp' ? history.ccpAccounts : history.bankAccounts, kind, language);
        }
        setDraft(blank());
        setPaidChange((held) => held + change);
        setup.onChanged();
      } catch (failure) {
        setError(failureText(failure, setup.failedText));
      }
    });
  };

  const confirmDelete = async () => {
    const target = deleting;
    setDeleting(null);
    if (target === null) return;
    setError('');
    try {
      await repairPaymentDelete(target.id);
      setRecords((held) => held.filter((payment) => payment.id !== target.id));
      if (draft.editingId === target.id) setDraft(blank());
      setPaidChange((held) => held - target.amount);
      setup.onChanged();
    } catch (failure) {
      setError(failureText(failure, setup.failedText));
    }
  };

  return {
    records,
    paid,
    remaining: remainingDzd(repair.price, paid),
    history,
    draft,
    setDraft,
    startEdit: (payment: RepairPaymentRecord) =>
      setDraft({
        editingId: payment.id,
        amount: String(payment.amount),
        date: dayText(payment.date),
        note: payment.note,
        method: payment.paymentMethod,
        account: payment.paymentAccount,
      }),
    cancelEdit: () => setDraft(blank()),
    submit,
    submitting,
    error,
    deleting,
    askDelete: setDeleting,
    cancelDelete: () => setDeleting(null),
    confirmDelete: () => void confirmDelete(),
    requiredAlert,
    pickerRevision,
    bumpPicker: () => setPickerRevision((n) => n + 1),
  };
}

export type RepairPaymentsState = ReturnType<typeof useRepairPayments>;

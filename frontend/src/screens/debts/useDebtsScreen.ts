// The debts screen's state and its talk with the back end: the list screen's shared state
// (the paged list with its filters, the form, the delete confirmation, the add and export
// requests) fed with the debts commands, the figures of the whole shop (asked again after
// each write and each rise of the workspace version), the new-debt request of another
// screen with its prefill, and the payment window with the command its debt needs.
import { useEffect, useState } from 'react';
import {
  customerDebtPay,
  debtDelete,
  debtsAggregateForFilters,
  debtsListPage,
  debtUpsert,
  repairPaymentAdd,
  supplierDebtPay,
  suppliersOutstandingDebts,
} from '../../commands';
import type { DebtRowDto, DebtsAggregate, SupplierOutstanding } from '../../commands/records';
import { paymentAccountKind, rememberPaymentAccount, rememberPaymentMethod, useSubmitGuard } from '../../components';
import { type ListScreenServices, pageServices, useCommandQuery, useListScreen } from '../../components/listScreen';
import { todayText } from '../../format/numberFormat';
import type { ScreenProps } from '../../frame/screenProps';
import { failureText } from '../../shared/failureText';
import { type DebtFilters, debtFiguresFilters, debtsListFilters, defaultDebtFilters, hasDebtFilters } from './debtFilters';
import { type DebtForm, debtMissingFields, debtPayload, editDebtForm, newDebtForm } from './debtForm';
import { isRepairDebt, isSupplierDebtType } from './debtKinds';
import {
  newPayDraft,
  type PayDraft,
  payMethod,
  payMissingFields,
  type PayRequest,
  payRequest,
  paysOverRepairBalance,
  supplierOfDebt,
} from './debtPayment';
import { debtSheetRows } from './debtsExport';

export type DebtsScreenServices = ListScreenServices;

const loadDebts = (filters: DebtFilters, page: number, pageSize: number) => debtsListPage(debtsListFilters(filters), page, pageSize);

/** The one command a payment goes to. */
function sendPayment(request: PayRequest): Promise<unknown> {
  switch (request.command) {
    case 'customer_debt_pay':
      return customerDebtPay(request.payload);
    case 'supplier_debt_pay':
      return supplierDebtPay(request.payload);
    case 'repair_payment_add':
      return repairPaymentAdd(request.payload);
  }
}

/** Methods and accounts the picker offers beyond the remembered ones: none are held here. */
const noHistory: readonly string[] = [];

export function useDebtsScreen(props: ScreenProps, services: DebtsScreenServices = pageServices) {
  const { strings, language, readOnly, intent, onIntentTaken } = props;
  const [paying, setPaying] = useState<DebtRowDto | null>(null);
  const [payDraft, setPayDraft] = useState<PayDraft | null>(null);
  const [payError, setPayError] = useState('');
  const [suppliers, setSuppliers] = useState<readonly SupplierOutstanding[]>([]);
  const [pickerRevision, setPickerRevision] = useState(0);
  const payGuard = useSubmitGuard();
  const today = () => todayText(services.now());

  const screen = useListScreen<DebtRowDto, DebtFilters, DebtForm>(props, services, {
    load: loadDebts,
    defaultFilters: defaultDebtFilters,
    filtered: hasDebtFilters,
    scanned: (current, code) => ({ ...current, search: code }),
    busy: paying !== null,
    newForm: () => newDebtForm(null),
    missingFields: (draft) => debtMissingFields(draft, strings),
    upsert: (draft) => debtUpsert(debtPayload(draft, today())),
    remove: debtDelete,
    saveFailed: strings.debtsSaveFailed,
    deleteFailed: strings.debtsDeleteFailed,
    exportFile: 'debts',
    sheet: (debts) => ({ name: strings.debtsSheetName, rows: debtSheetRows(debts, language, strings) }),
    exportWarning: 'debts',
  });
  const { openForm } = screen;

  // Another screen's request for a new debt opens the form filled from it.
  useEffect(() => {
    if (intent === null || intent.target !== 'debts' || intent.kind !== 'newDebt') return;
    onIntentTaken(intent);
    if (!readOnly) openForm(newDebtForm(intent.prefill));
    // The intent is taken once; the callbacks of the frame are stable.
  }, [intent]);

  const [figures, setFigures] = useState<{ aggregate: DebtsAggregate | null; known: boolean }>({ aggregate: null, known: false });
  useCommandQuery({
    enabled: props.pageActive,
    keys: [props.workspaceVersion, screen.list.reloads],
    run: () => debtsAggregateForFilters(debtFiguresFilters),
    onReply: (aggregate) => setFigures({ aggregate, known: true }),
    onFailure: (failure) => {
      console.warn('debts_aggregate_for_filters failed', failure);
      setFigures({ aggregate: null, known: true });
    },
  });

  const afterWrite = () => {
    screen.list.reload();
    void props.onWorkspaceRefresh();
  };

  const openEdit = (debt: DebtRowDto) => {
    if (readOnly || isRepairDebt(debt)) return;
    openForm(editDebtForm(debt));
  };

  const openPay = (debt: DebtRowDto) => {
    if (readOnly) return;
    setPaying(debt);
    setPayDraft(newPayDraft(debt, today()));
    setPayError('');
    setSuppliers([]);
    if (isSupplierDebtType(debt.type) && !isRepairDebt(debt)) {
      // Only to offer the spread over the supplier's open debts: without it, the debt alone is paid.
      suppliersOutstandingDebts().then(setSuppliers, (failure: unknown) => console.warn('suppliers_outstanding_debts failed', failure));
    }
  };

  const closePay = () => {
    setPaying(null);
    setPayDraft(null);
  };

  const supplier = paying === null ? null : supplierOfDebt(paying, suppliers);

  const submitPay = () => {
    const debt = paying;
    const draft = payDraft;
    if (debt === null || draft === null || readOnly) return;
    if (screen.requiredAlert.showMissingFields(payMissingFields(draft, language, strings))) return;
    if (paysOverRepairBalance(debt, draft)) {
      setPayError(strings.debtsPayOverRepair);
      return;
    }
    void payGuard.runSubmit(async () => {
      setPayError('');
      try {
        await sendPayment(payRequest(debt, draft, language, supplier));
        const method = payMethod(draft, language);
        rememberPaymentMethod(method, noHistory, language);
        const kind = paymentAccountKind(method);
        if (draft.account.trim() !== '' && kind !== 'none') rememberPaymentAccount(draft.account.trim(), noHistory, kind, language);
        closePay();
        afterWrite();
      } catch (failure) {
        setPayError(failureText(failure, strings.debtsPayFailed));
      }
    });
  };

  return {
    ...screen,
    figures: figures.aggregate,
    figuresKnown: figures.known,
    openEdit,
    paying,
    payDraft,
    setPayDraft,
    payError,
    paySubmitting: payGuard.submitting,
    paySupplier: supplier,
    openPay,
    closePay,
    submitPay,
    noHistory,
    pickerRevision,
    bumpPicker: () => setPickerRevision((n) => n + 1),
  };
}

export type DebtsScreenState = ReturnType<typeof useDebtsScreen>;

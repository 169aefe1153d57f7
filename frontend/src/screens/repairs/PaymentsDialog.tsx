// The payments window of a repair: client, device, price, paid and remaining; the form that
// adds a payment or edits the one picked in the history; the history with its edit and
// withdraw buttons and the withdrawal question. Its state lives in useRepairPayments.
import { Pencil, Trash2 } from 'lucide-react';
import type { RepairDto } from '../../commands/records';
import { BusyButton, ConfirmModal, Field, InfoModal, PaymentMethodPicker, paymentLabelOf, translatePaymentMethod } from '../../components';
import { dayInSentence, dayText } from '../../format/dateText';
import { NumberField } from '../../format/NumberField';
import { type DashboardStrings, fillTemplate, type TextDirection, type UiLanguage } from '../../i18n';
import { amountDzd, repairDeviceText } from './repairForm';
import type { RepairPaymentsState } from './useRepairPayments';

export interface PaymentsDialogProps {
  strings: DashboardStrings;
  language: UiLanguage;
  dir: TextDirection;
  repair: RepairDto;
  state: RepairPaymentsState;
  formatDzd: (amount: number) => string;
  onClose: () => void;
}

export function PaymentsDialog({ strings, language, dir, repair, state, formatDzd, onClose }: PaymentsDialogProps) {
  const { draft, setDraft } = state;
  const editing = draft.editingId !== null;
  const device = repairDeviceText(repair);
  const summary = [
    ['client', strings.repairsPaymentsClient, repair.client],
    ['device', strings.repairsPaymentsDevice, device],
    ['price', strings.repairsPaymentsTotalPrice, formatDzd(amountDzd(repair.price))],
    ['paid', strings.repairsPaymentsPaidTotal, formatDzd(state.paid)],
    ['remaining', strings.repairsPaymentsRemaining, formatDzd(state.remaining)],
  ] as const;
  return (
    <div className="rm-overlay">
      <div className="rm-modal list-modal rp-payments-modal" role="dialog" aria-modal="true" aria-label={strings.repairsPaymentsDialogAria} dir={dir}>
        <div className="rm-header">
          <div className="rm-header-text">
            <span className="list-sub">{strings.repairsPaymentsEyebrow}</span>
            <h3>{strings.repairsPaymentsTitle}</h3>
            <span className="list-sub">{strings.repairsPaymentsSubtitle}</span>
          </div>
          <button type="button" className="rm-close" aria-label={strings.frameCloseAria} onClick={onClose}>
            ×
          </button>
        </div>
        <div className="rm-body list-modal-body">
          <dl className="rp-pay-summary">
            {summary.map(([key, label, value]) => (
              <div key={key} className={`rp-pay-figure rp-pay-figure--${key}`}>
                <dt>{label}</dt>
                <dd>
                  <bdi>{value}</bdi>
                </dd>
              </div>
            ))}
          </dl>

          {state.error !== '' ? (
            <p className="list-error" role="alert" dir="auto">
              {state.error}
            </p>
          ) : null}

          <form
            className="rp-pay-form"
            aria-label={editing ? strings.repairsPaymentsEditTitle : strings.repairsPaymentsAddTitle}
            onSubmit={(e) => {
              e.preventDefault();
              state.submit();
            }}
          >
            <fieldset className="list-fieldset">
            <legend>{editing ? strings.repairsPaymentsEditTitle : strings.repairsPaymentsAddTitle}</legend>
            <Field label={strings.repairsPaymentsAmount} required>
              <NumberField min={0} step="any" value={draft.amount} onChange={(e) => setDraft({ ...draft, amount: e.target.value })} />
            </Field>
            <Field label={strings.repairsPaymentsDate} required>
              <input type="date" value={draft.date} onChange={(e) => setDraft({ ...draft, date: e.target.value })} />
            </Field>
            <Field label={strings.repairsPaymentsNote}>
              <input type="text" placeholder={strings.repairsPaymentsNotePh} value={draft.note} onChange={(e) => setDraft({ ...draft, note: e.target.value })} />
            </Field>
            <PaymentMethodPicker
              method={draft.method}
              account={draft.account}
              onMethodChange={(method) => setDraft({ ...draft, method, account: '' })}
              onAccountChange={(account) => setDraft({ ...draft, account })}
              methodsFromHistory={state.history.methods}
              ccpAccountsFromHistory={state.history.ccpAccounts}
              bankAccountsFromHistory={state.history.bankAccounts}
              uiLanguage={language}
              dir={dir}
              onSuggestionsChanged={state.bumpPicker}
              suggestionsRevision={state.pickerRevision}
            />
            </fieldset>
            <div className="rp-pay-actions">
              {editing ? (
                <button type="button" className="rm-btn rm-btn-neutral" onClick={state.cancelEdit}>
                  {strings.repairsPaymentsCancelEdit}
                </button>
              ) : null}
              <BusyButton type="submit" loading={state.submitting}>
                {editing ? strings.repairsPaymentsSaveEdit : strings.repairsPaymentsConfirm}
              </BusyButton>
            </div>
          </form>

          <section className="rp-pay-history" aria-label={strings.repairsPaymentsHistoryTitle}>
            <h4>{strings.repairsPaymentsHistoryTitle}</h4>
            {state.records.length === 0 ? (
              <p className="list-empty">{strings.repairsPaymentsHistoryEmpty}</p>
            ) : (
              <ul>
                {state.records.map((payment) => (
                  <li key={payment.id} className="rp-pay-entry">
                    <span className="list-num">{formatDzd(payment.amount)}</span>
                    <bdi className="list-num">{dayText(payment.date)}</bdi>
                    <bdi>{paymentLabelOf(translatePaymentMethod(payment.paymentMethod, language), payment.paymentAccount)}</bdi>
                    <bdi className="list-sub">{payment.note}</bdi>
                    <span className="list-row-actions">
                      <button type="button" className="table-action-btn" aria-label={strings.repairsPaymentsHistoryEdit} onClick={() => state.startEdit(payment)}>
                        <Pencil size={14} aria-hidden="true" />
                      </button>
                      <button type="button" className="table-action-btn danger" aria-label={strings.repairsPaymentsHistoryDelete} onClick={() => state.askDelete(payment)}>
                        <Trash2 size={14} aria-hidden="true" />
                      </button>
                    </span>
                  </li>
                ))}
              </ul>
            )}
          </section>
        </div>
        <div className="rm-footer">
          <button type="button" className="rm-btn rm-btn-neutral" onClick={onClose}>
            {strings.repairsFormClose}
          </button>
        </div>
      </div>
      <ConfirmModal
        open={state.deleting !== null}
        title={strings.repairsPaymentsHistoryDeleteTitle}
        message={fillTemplate(strings.repairsPaymentsHistoryDeleteMessage, {
          amount: formatDzd(state.deleting?.amount ?? 0),
          date: dayInSentence(state.deleting?.date ?? ''),
        })}
        confirmLabel={strings.repairsPaymentsHistoryDelete}
        cancelLabel={strings.frameCancel}
        closeLabel={strings.frameCloseAria}
        onConfirm={state.confirmDelete}
        onClose={state.cancelDelete}
      />
      <InfoModal {...state.requiredAlert.validationAlertProps} />
    </div>
  );
}

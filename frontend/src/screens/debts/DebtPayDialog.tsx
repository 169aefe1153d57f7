// The payment of one debt: whose debt and what remains, the amount (all that remains at
// first), the day, the method and account through the payment method picker, a note, and
// for a supplier's debt the choice to spread the payment over all of the supplier's open
// debts. The refusal of the last try is shown above the fields as the back end wrote it.
// Props in, markup out, no calls.
import type { DebtRowDto, SupplierOutstanding } from '../../commands/records';
import { Field, PaymentMethodPicker } from '../../components';
import { ListFormDialog } from '../../components/listScreen';
import { NumberField } from '../../format/NumberField';
import { type DashboardStrings, debtTypeLabel, fillTemplate, type TextDirection, type UiLanguage } from '../../i18n';
import { isRepairDebt, remainingOf } from './debtKinds';
import type { PayDraft } from './debtPayment';

export interface DebtPayDialogProps {
  strings: DashboardStrings;
  language: UiLanguage;
  dir: TextDirection;
  formatDzd: (amount: number) => string;
  debt: DebtRowDto;
  draft: PayDraft;
  /** The debt's supplier with its open total, when the payment can be spread over them. */
  supplier: SupplierOutstanding | null;
  error: string;
  saving: boolean;
  methodsFromHistory: readonly string[];
  pickerRevision: number;
  onPickerChanged: () => void;
  onChange: (draft: PayDraft) => void;
  onCancel: () => void;
  onPay: () => void;
}

export function DebtPayDialog(props: DebtPayDialogProps) {
  const { strings, language, dir, formatDzd, debt, draft, supplier, onChange } = props;
  const set = <K extends keyof PayDraft>(key: K, value: PayDraft[K]) => onChange({ ...draft, [key]: value });
  const spread = supplier !== null && draft.scope === 'supplier';
  const owed = spread ? supplier.outstanding : remainingOf(debt);
  return (
    <ListFormDialog
      dir={dir}
      titleId="debt-pay-title"
      title={strings.debtsPayTitle}
      closeAria={strings.frameCloseAria}
      cancelLabel={strings.debtsCancel}
      saveLabel={strings.debtsPayConfirm}
      error={props.error}
      saving={props.saving}
      onCancel={props.onCancel}
      onSave={props.onPay}
    >
      <dl className="debts-pay-summary">
        <div>
          <dt>{debtTypeLabel(language, debt.type)}</dt>
          <dd>
            <bdi>{debt.name}</bdi>
          </dd>
        </div>
        <div>
          <dt>{strings.debtsPayRemaining}</dt>
          <dd>
            <bdi data-pay-remaining>{formatDzd(owed)}</bdi>
          </dd>
        </div>
      </dl>
      {isRepairDebt(debt) ? <p className="list-sub">{fillTemplate(strings.debtsPayRepairNote, { id: String(debt.sourceRepairId) })}</p> : null}
      <fieldset className="list-fieldset debts-dialog-fields">
        {supplier === null ? null : (
          <Field label={strings.debtsPayScope}>
            <select
              value={draft.scope}
              onChange={(e) => {
                const scope = e.target.value === 'supplier' ? 'supplier' : 'debt';
                onChange({ ...draft, scope, amount: String(scope === 'supplier' ? supplier.outstanding : remainingOf(debt)) });
              }}
            >
              <option value="debt">{strings.debtsPayScopeDebt}</option>
              <option value="supplier">{fillTemplate(strings.debtsPayScopeSupplier, { amount: formatDzd(supplier.outstanding) })}</option>
            </select>
          </Field>
        )}
        <Field label={strings.debtsPayAmount} required>
          <NumberField min={0} step="any" value={draft.amount} onChange={(e) => set('amount', e.target.value)} />
        </Field>
        <Field label={strings.debtsPayDate} required>
          <input type="date" value={draft.date} onChange={(e) => set('date', e.target.value)} />
        </Field>
        <PaymentMethodPicker
          method={draft.method}
          account={draft.account}
          onMethodChange={(method) => onChange({ ...draft, method, account: '' })}
          onAccountChange={(account) => set('account', account)}
          methodsFromHistory={props.methodsFromHistory}
          ccpAccountsFromHistory={props.methodsFromHistory}
          bankAccountsFromHistory={props.methodsFromHistory}
          uiLanguage={language}
          dir={dir}
          onSuggestionsChanged={props.onPickerChanged}
          suggestionsRevision={props.pickerRevision}
        />
        <Field label={strings.debtsPayNote}>
          <input type="text" value={draft.note} onChange={(e) => set('note', e.target.value)} />
        </Field>
      </fieldset>
    </ListFormDialog>
  );
}

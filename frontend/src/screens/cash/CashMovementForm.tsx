// The form of a new manual cash movement: its direction, label, amount, day, payment method
// and account, category and note. Props in, markup out, no calls.
import { Field, PaymentMethodPicker } from '../../components';
import { BusyButton } from '../../components';
import { cashMoneyIn, cashMoneyOut, type DashboardStrings, type TextDirection, type UiLanguage } from '../../i18n';
import type { CashDraft } from './cashForm';
import { CashCategoryField } from './CashView';

export interface CashMovementFormProps {
  strings: DashboardStrings;
  language: UiLanguage;
  dir: TextDirection;
  draft: CashDraft;
  saving: boolean;
  pickerRevision: number;
  onPickerChanged: () => void;
  onChange: (draft: CashDraft) => void;
  onCancel: () => void;
  onSave: () => void;
}

const noHistory: readonly string[] = [];

export function CashMovementForm({ strings, language, dir, draft, saving, pickerRevision, onPickerChanged, onChange, onCancel, onSave }: CashMovementFormProps) {
  const set = <K extends keyof CashDraft>(key: K, value: CashDraft[K]) => onChange({ ...draft, [key]: value });
  return (
    <div className="rm-overlay">
      <div className="rm-modal list-modal cash-form-modal" role="dialog" aria-modal="true" aria-label={strings.cashModalAria} dir={dir}>
        <div className="rm-header">
          <div>
            <p className="cash-eyebrow">{strings.cashEyebrow}</p>
            <h3>{strings.cashModalTitle}</h3>
            <p className="cash-modal-sub">{strings.cashModalSub}</p>
          </div>
          <button type="button" className="rm-close" aria-label={strings.cashCloseAria} onClick={onCancel}>
            ×
          </button>
        </div>
        <form
          className="rm-body list-modal-body"
          onSubmit={(e) => {
            e.preventDefault();
            onSave();
          }}
        >
          <fieldset className="list-fieldset cash-form-fields">
            <Field label={strings.cashFType}>
              <select value={draft.type} onChange={(e) => set('type', e.target.value)}>
                <option value={cashMoneyIn}>{strings.cashTypeIn}</option>
                <option value={cashMoneyOut}>{strings.cashTypeOut}</option>
              </select>
            </Field>
            <Field label={strings.cashFLabel} required>
              <input type="text" placeholder={strings.cashFLabelPh} value={draft.label} onChange={(e) => set('label', e.target.value)} />
            </Field>
            <Field label={strings.cashFAmount} required>
              <input type="number" min={0} step="any" placeholder="0" value={draft.amount} onChange={(e) => set('amount', e.target.value)} />
            </Field>
            <Field label={strings.cashFDate}>
              <input type="date" value={draft.date} onChange={(e) => set('date', e.target.value)} />
            </Field>
          </fieldset>
          <PaymentMethodPicker
            method={draft.paymentMethod}
            account={draft.paymentAccount}
            onMethodChange={(paymentMethod) => onChange({ ...draft, paymentMethod, paymentAccount: '' })}
            onAccountChange={(paymentAccount) => set('paymentAccount', paymentAccount)}
            methodsFromHistory={noHistory}
            ccpAccountsFromHistory={noHistory}
            bankAccountsFromHistory={noHistory}
            uiLanguage={language}
            dir={dir}
            suggestionsRevision={pickerRevision}
            onSuggestionsChanged={onPickerChanged}
          />
          <fieldset className="list-fieldset cash-form-fields">
            <div className="field">
              <label className="field-label" htmlFor="cash-form-category">
                {strings.cashFCategory}
              </label>
              <CashCategoryField
                id="cash-form-category"
                strings={strings}
                language={language}
                dir={dir}
                value={draft.category}
                onChange={(category) => set('category', category)}
              />
            </div>
            <Field label={strings.cashFNote}>
              <input type="text" placeholder={strings.cashFNotePh} value={draft.note} onChange={(e) => set('note', e.target.value)} />
            </Field>
          </fieldset>
          <button type="submit" hidden tabIndex={-1} aria-hidden="true" />
        </form>
        <div className="rm-footer">
          <button type="button" className="rm-btn rm-btn-neutral" onClick={onCancel}>
            {strings.cashCancel}
          </button>
          <BusyButton loading={saving} onClick={onSave}>
            {strings.cashSubmit}
          </BusyButton>
        </div>
      </div>
    </div>
  );
}

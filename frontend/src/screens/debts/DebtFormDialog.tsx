// The form of a debt, new or edited: whose debt it is (a customer's or a supplier's, the
// stored type word sent unchanged; a customer found among the shop's customers fills the name
// and the phone), the amount, the due day and a description. Props in, markup out, no calls.
import { CustomerPicker, type CustomerSearch, Field } from '../../components';
import { ListFormDialog } from '../../components/listScreen';
import { NumberField } from '../../format/NumberField';
import { type DashboardStrings, debtTypeLabel, debtTypeWords, type TextDirection, type UiLanguage } from '../../i18n';
import type { DebtForm } from './debtForm';
import { isCustomerDebtType } from './debtKinds';

export interface DebtFormDialogProps {
  strings: DashboardStrings;
  language: UiLanguage;
  dir: TextDirection;
  form: DebtForm;
  /** The refusal of the last save, shown above the fields; empty when none. */
  error: string;
  saving: boolean;
  /** Finds the shop's customers for a customer's debt. */
  searchCustomers: CustomerSearch;
  onChange: (form: DebtForm) => void;
  onCancel: () => void;
  onSave: () => void;
}

export function DebtFormDialog({ strings, language, dir, form, error, saving, searchCustomers, onChange, onCancel, onSave }: DebtFormDialogProps) {
  const set = <K extends keyof DebtForm>(key: K, value: DebtForm[K]) => onChange({ ...form, [key]: value });
  const isNew = form.id <= 0;
  // A stored type outside the two words stays as it is, offered beside them.
  const types = (debtTypeWords as readonly string[]).includes(form.type) ? debtTypeWords : [...debtTypeWords, form.type];
  return (
    <ListFormDialog
      dir={dir}
      titleId="debt-form-title"
      title={isNew ? strings.debtsFormNewTitle : strings.debtsFormEditTitle}
      closeAria={strings.frameCloseAria}
      cancelLabel={strings.debtsCancel}
      saveLabel={strings.debtsSave}
      error={error}
      saving={saving}
      onCancel={onCancel}
      onSave={onSave}
    >
      <fieldset className="list-fieldset debts-dialog-fields">
        <Field label={strings.debtsFieldType} required>
          <select value={form.type} onChange={(e) => set('type', e.target.value)}>
            {types.map((word) => (
              <option key={word} value={word}>
                {debtTypeLabel(language, word)}
              </option>
            ))}
          </select>
        </Field>
        {isCustomerDebtType(form.type) ? (
          <Field label={strings.debtsFieldFindCustomer}>
            <CustomerPicker
              search={searchCustomers}
              dir={dir}
              placeholder={strings.debtsFindCustomerPlaceholder}
              emptyText={strings.debtsCustomerSearchEmpty}
              onPick={(customer) => onChange({ ...form, name: customer.name.trim(), phone: customer.phone.trim() })}
            />
          </Field>
        ) : null}
        <Field label={strings.debtsFieldName} required>
          <input type="text" value={form.name} onChange={(e) => set('name', e.target.value)} />
        </Field>
        <Field label={strings.debtsFieldPhone}>
          <input type="tel" dir="ltr" value={form.phone} onChange={(e) => set('phone', e.target.value)} />
        </Field>
        <Field label={strings.debtsFieldAmount} required hint={isNew && isCustomerDebtType(form.type) ? strings.debtsFormCashNote : undefined}>
          <NumberField min={0} step="any" value={form.amount} onChange={(e) => set('amount', e.target.value)} />
        </Field>
        <Field label={strings.debtsFieldDueDate}>
          <input type="date" value={form.dueDate} onChange={(e) => set('dueDate', e.target.value)} />
        </Field>
        <Field label={strings.debtsFieldDescription}>
          <input type="text" value={form.description} onChange={(e) => set('description', e.target.value)} />
        </Field>
      </fieldset>
    </ListFormDialog>
  );
}

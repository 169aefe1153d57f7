// The payment dialog of a list row: the amount (prefilled with the month's balance), the
// date, the list's payroll month (read-only), the payment method and a note. Props in,
// markup out, no calls.
import { BusyButton, Field, PaymentMethodPicker } from '../../components';
import { NumberField } from '../../format/NumberField';
import { fillTemplate, type TextDirection, type UiLanguage } from '../../i18n';
import type { EmployeesStrings } from '../../i18n/employees';
import { isOwed, type PaymentForm, wholeDinars } from './payroll';

export interface PayTarget {
  employeeId: number;
  name: string;
  /** The month's balance, never below 0. */
  owed: number;
}

export interface EmployeePayModalProps {
  strings: EmployeesStrings;
  language: UiLanguage;
  dir: TextDirection;
  formatDzd: (amount: number) => string;
  target: PayTarget;
  form: PaymentForm;
  saving: boolean;
  onChange: (form: PaymentForm) => void;
  onCancel: () => void;
  onSubmit: () => void;
}

export function EmployeePayModal({ strings, language, dir, formatDzd, target, form, saving, onChange, onCancel, onSubmit }: EmployeePayModalProps) {
  const owed = isOwed(target.owed);
  return (
    <div className="rm-overlay">
      <div className="rm-modal rm-modal--compact employees-pay-modal" role="dialog" aria-modal="true" aria-labelledby="employee-pay-title" dir={dir}>
        <div className="rm-header">
          <h3 id="employee-pay-title">{fillTemplate(strings.payModalTitle, { name: target.name })}</h3>
          <button type="button" className="rm-close" aria-label={strings.closeAria} onClick={onCancel}>
            ×
          </button>
        </div>
        <form
          className="rm-body list-modal-body"
          onSubmit={(e) => {
            e.preventDefault();
            onSubmit();
          }}
        >
          {owed ? (
            <p className="employees-pay-balance">
              {strings.thBalanceMonth}: <bdi>{formatDzd(target.owed)}</bdi>
            </p>
          ) : null}
          <Field label={strings.payModalAmount} required>
            <NumberField min={0} step={1} value={form.amount} onChange={(e) => onChange({ ...form, amount: e.target.value })} />
          </Field>
          {owed ? (
            <button type="button" className="secondary-btn" onClick={() => onChange({ ...form, amount: String(wholeDinars(target.owed)) })}>
              {strings.payModalFillBalance}
            </button>
          ) : null}
          <Field label={strings.payModalDate}>
            <input type="date" value={form.date} onChange={(e) => onChange({ ...form, date: e.target.value })} />
          </Field>
          {/* The month as sent, "YYYY-MM": the browser's own month field would show a month name instead. */}
          <Field label={strings.payModalPeriod}>
            <input type="text" className="employee-period-input" dir="ltr" value={form.periodMonth} readOnly />
          </Field>
          <PaymentMethodPicker
            method={form.method}
            account={form.account}
            onMethodChange={(method) => onChange({ ...form, method, account: '' })}
            onAccountChange={(account) => onChange({ ...form, account })}
            methodsFromHistory={[]}
            ccpAccountsFromHistory={[]}
            bankAccountsFromHistory={[]}
            uiLanguage={language}
            dir={dir}
          />
          <Field label={strings.payModalNote}>
            <input type="text" value={form.note} onChange={(e) => onChange({ ...form, note: e.target.value })} />
          </Field>
          <button type="submit" hidden tabIndex={-1} aria-hidden="true" />
        </form>
        <div className="rm-footer">
          <button type="button" className="rm-btn rm-btn-neutral" onClick={onCancel}>
            {strings.cancel}
          </button>
          <BusyButton loading={saving} onClick={onSubmit}>
            {strings.payModalSubmit}
          </BusyButton>
        </div>
      </div>
    </div>
  );
}

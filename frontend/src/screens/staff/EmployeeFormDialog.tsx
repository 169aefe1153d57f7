// The form of an employee, new or edited: name, phone, pay type, base pay, bonus per repair
// and commission percent. Props in, markup out, no calls.
import { Field } from '../../components';
import { ListFormDialog } from '../../components/listScreen';
import { NumberField } from '../../format/NumberField';
import type { TextDirection } from '../../i18n';
import type { EmployeesStrings } from '../../i18n/employees';
import type { EmployeeForm } from './employeeForm';

export interface EmployeeFormDialogProps {
  strings: EmployeesStrings;
  dir: TextDirection;
  form: EmployeeForm;
  saving: boolean;
  onChange: (form: EmployeeForm) => void;
  onCancel: () => void;
  onSave: () => void;
}

export function EmployeeFormDialog({ strings, dir, form, saving, onChange, onCancel, onSave }: EmployeeFormDialogProps) {
  const set = <K extends keyof EmployeeForm>(key: K, value: EmployeeForm[K]) => onChange({ ...form, [key]: value });
  return (
    <ListFormDialog
      dir={dir}
      titleId="employee-form-title"
      title={form.id > 0 ? strings.modalEdit : strings.modalAdd}
      closeAria={strings.closeAria}
      cancelLabel={strings.cancel}
      saveLabel={strings.save}
      error=""
      saving={saving}
      onCancel={onCancel}
      onSave={onSave}
    >
      <fieldset className="list-fieldset">
        <Field label={strings.fName} required>
          <input type="text" value={form.name} placeholder={strings.fNamePh} onChange={(e) => set('name', e.target.value)} />
        </Field>
        <Field label={strings.fPhone}>
          <input type="tel" dir="ltr" value={form.phone} placeholder={strings.fPhonePh} onChange={(e) => set('phone', e.target.value)} />
        </Field>
        <Field label={strings.fPayType}>
          <select value={form.payType} onChange={(e) => set('payType', e.target.value)}>
            <option value="daily">{strings.payDaily}</option>
            <option value="monthly">{strings.payMonthly}</option>
          </select>
        </Field>
        <Field label={strings.fBase}>
          <NumberField
            hideZero
            min={0}
            step="any"
            value={form.baseSalary}
            placeholder={form.payType === 'daily' ? strings.phBaseDaily : strings.phBaseMonthly}
            onChange={(e) => set('baseSalary', e.target.value)}
          />
        </Field>
        <Field label={strings.fBonus}>
          <NumberField hideZero min={0} step="any" value={form.bonusPerRepair} placeholder="0" onChange={(e) => set('bonusPerRepair', e.target.value)} />
        </Field>
        <Field label={strings.fCommissionPercent} hint={<span className="employees-field-hint">{strings.fCommissionHint}</span>}>
          <NumberField
            hideZero
            min={0}
            max={100}
            step={0.5}
            value={form.commissionPercent}
            placeholder="0"
            onChange={(e) => set('commissionPercent', e.target.value)}
          />
        </Field>
      </fieldset>
    </ListFormDialog>
  );
}

// The form of a supplier, new or edited: his name, phones, e-mail and address, the four legal
// identifiers, the bank and the notes. Props in, markup out, no calls.
import { Field } from '../../components';
import { ListFormDialog } from '../../components/listScreen';
import type { DashboardStrings, TextDirection } from '../../i18n';
import type { SupplierDraft, SupplierTextKey } from './supplierModel';

export interface SupplierFormDialogProps {
  strings: DashboardStrings;
  dir: TextDirection;
  draft: SupplierDraft;
  error: string;
  saving: boolean;
  onChange: (draft: SupplierDraft) => void;
  onCancel: () => void;
  onSave: () => void;
}

export function SupplierFormDialog({ strings: s, dir, draft, error, saving, onChange, onCancel, onSave }: SupplierFormDialogProps) {
  const field = (key: SupplierTextKey, label: string, options: { required?: boolean; ltr?: boolean; type?: string } = {}) => (
    <Field label={label} required={options.required ?? false}>
      <input
        type={options.type ?? 'text'}
        dir={options.ltr === true ? 'ltr' : undefined}
        value={draft[key]}
        onChange={(e) => onChange({ ...draft, [key]: e.target.value })}
      />
    </Field>
  );
  return (
    <ListFormDialog
      dir={dir}
      titleId="supplier-form-title"
      title={draft.id > 0 ? s.suppliersFormEditTitle : s.suppliersFormNewTitle}
      closeAria={s.suppliersCloseAria}
      cancelLabel={s.suppliersCancel}
      saveLabel={s.suppliersSave}
      error={error}
      saving={saving}
      onCancel={onCancel}
      onSave={onSave}
    >
      <div className="list-fieldset">
        {field('name', s.suppliersFieldName, { required: true })}
        {field('phone', s.suppliersFieldPhone, { ltr: true, type: 'tel' })}
        {field('phoneFix', s.suppliersFieldPhoneFix, { ltr: true, type: 'tel' })}
        {field('email', s.suppliersFieldEmail, { ltr: true, type: 'email' })}
        {field('address', s.suppliersFieldAddress)}
        {field('rc', s.suppliersFieldRc, { ltr: true })}
        {field('nif', s.suppliersFieldNif, { ltr: true })}
        {field('ai', s.suppliersFieldAi, { ltr: true })}
        {field('nis', s.suppliersFieldNis, { ltr: true })}
        {field('bank', s.suppliersFieldBank)}
        {field('rib', s.suppliersFieldRib, { ltr: true })}
      </div>
      <Field label={s.suppliersFieldNotes}>
        <textarea rows={3} value={draft.notes} onChange={(e) => onChange({ ...draft, notes: e.target.value })} />
      </Field>
    </ListFormDialog>
  );
}

// The customer form: a new customer recorded by name and phone, or the new name and phone of
// a listed one. Props in, markup out, no calls.
import { Field } from '../../components';
import { ListFormDialog } from '../../components/listScreen';
import type { DashboardStrings, TextDirection } from '../../i18n';
import type { CustomerDraft } from './customersModel';

export interface CustomerFormDialogProps {
  strings: DashboardStrings;
  dir: TextDirection;
  mode: 'new' | 'rename';
  draft: CustomerDraft;
  /** The refusal of the last save, as the back end wrote it; empty when none. */
  error: string;
  saving: boolean;
  onChange: (draft: CustomerDraft) => void;
  onCancel: () => void;
  onSave: () => void;
}

export function CustomerFormDialog({ strings, dir, mode, draft, error, saving, onChange, onCancel, onSave }: CustomerFormDialogProps) {
  return (
    <ListFormDialog
      dir={dir}
      titleId="customer-form-title"
      title={mode === 'new' ? strings.customersFormNewTitle : strings.customersFormRenameTitle}
      closeAria={strings.frameCloseAria}
      cancelLabel={strings.customersCancel}
      saveLabel={strings.customersSave}
      error={error}
      saving={saving}
      onCancel={onCancel}
      onSave={onSave}
    >
      {mode === 'rename' ? <p className="cu-form-note">{strings.customersFormRenameNote}</p> : null}
      <Field label={strings.customersFieldName} required>
        <input type="text" value={draft.name} autoFocus onChange={(e) => onChange({ ...draft, name: e.target.value })} />
      </Field>
      <Field label={strings.customersFieldPhone} required>
        <input type="tel" dir="ltr" value={draft.phone} onChange={(e) => onChange({ ...draft, phone: e.target.value })} />
      </Field>
    </ListFormDialog>
  );
}

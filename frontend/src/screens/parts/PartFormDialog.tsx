// The form of a spare part, new or edited. Props in, markup out, no calls.
import { BusyButton, Field } from '../../components';
import { NumberField } from '../../format/NumberField';
import type { DashboardStrings, TextDirection } from '../../i18n';
import type { PartForm } from './partForm';

export interface PartFormDialogProps {
  strings: DashboardStrings;
  dir: TextDirection;
  form: PartForm;
  /** The refusal of the last save, shown above the fields; empty when none. */
  error: string;
  saving: boolean;
  onChange: (form: PartForm) => void;
  onCancel: () => void;
  onSave: () => void;
}

export function PartFormDialog({ strings, dir, form, error, saving, onChange, onCancel, onSave }: PartFormDialogProps) {
  const set = <K extends keyof PartForm>(key: K, value: PartForm[K]) => onChange({ ...form, [key]: value });
  const isNew = form.id <= 0;
  return (
    <div className="rm-overlay">
      <div className="rm-modal stock-modal" role="dialog" aria-modal="true" aria-labelledby="part-form-title" dir={dir}>
        <div className="rm-header">
          <h3 id="part-form-title">{isNew ? strings.partsFormNewTitle : strings.partsFormEditTitle}</h3>
          <button type="button" className="rm-close" aria-label={strings.closeAria} onClick={onCancel}>
            ×
          </button>
        </div>
        <form
          className="rm-body stock-modal-body"
          onSubmit={(e) => {
            e.preventDefault();
            onSave();
          }}
        >
          {error !== '' ? (
            <p className="stock-error" role="alert" dir="auto">
              {error}
            </p>
          ) : null}
          <div className="stock-fieldset">
            <Field label={strings.partsFieldName} required>
              <input type="text" value={form.name} onChange={(e) => set('name', e.target.value)} />
            </Field>
            <Field label={strings.partsFieldType} required>
              <input type="text" placeholder={strings.partsFieldTypePh} value={form.type} onChange={(e) => set('type', e.target.value)} />
            </Field>
            <Field label={strings.partsFieldCompatible}>
              <input
                type="text"
                placeholder={strings.partsFieldCompatiblePh}
                value={form.compatibleWith}
                onChange={(e) => set('compatibleWith', e.target.value)}
              />
            </Field>
            <Field label={strings.partsFieldLocation}>
              <input
                type="text"
                placeholder={strings.partsFieldLocationPh}
                value={form.location}
                onChange={(e) => set('location', e.target.value)}
              />
            </Field>
            <Field label={strings.partsFieldQuantity} required>
              <NumberField hideZero={false} min={0} step={1} value={form.quantity} onChange={(e) => set('quantity', e.target.value)} />
            </Field>
            <Field label={strings.partsFieldBuy} required>
              <NumberField hideZero={false} min={0} step="any" value={form.buyPrice} onChange={(e) => set('buyPrice', e.target.value)} />
            </Field>
            <Field label={strings.partsFieldSell} required>
              <NumberField hideZero={false} min={0} step="any" value={form.sellPrice} onChange={(e) => set('sellPrice', e.target.value)} />
            </Field>
            <Field label={strings.partsFieldBarcode}>
              <input type="text" value={form.barcode} onChange={(e) => set('barcode', e.target.value)} />
            </Field>
          </div>
          {/* Enter in a field saves, as the save button does. */}
          <button type="submit" hidden tabIndex={-1} aria-hidden="true" />
        </form>
        <div className="rm-footer">
          <button type="button" className="rm-btn rm-btn-neutral" onClick={onCancel}>
            {strings.partsCancel}
          </button>
          <BusyButton loading={saving} onClick={onSave}>
            {strings.partsSave}
          </BusyButton>
        </div>
      </div>
    </div>
  );
}

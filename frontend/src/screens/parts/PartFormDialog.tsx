// The form of a spare part, new or edited, with the supplier's receipt PDF of a part already
// saved (its widget makes its own calls). Props in, markup out, no other calls.
import { Field, PdfAttachment, stockItemPdfTarget } from '../../components';
import { ListFormDialog } from '../../components/listScreen';
import { StockAmountFields } from '../stock/StockAmountFields';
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
    <ListFormDialog
      dir={dir}
      titleId="part-form-title"
      title={isNew ? strings.partsFormNewTitle : strings.partsFormEditTitle}
      closeAria={strings.frameCloseAria}
      cancelLabel={strings.partsCancel}
      saveLabel={strings.partsSave}
      error={error}
      saving={saving}
      onCancel={onCancel}
      onSave={onSave}
    >
      <div className="list-fieldset">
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
        <StockAmountFields
          labels={{ quantity: strings.partsFieldQuantity, buy: strings.partsFieldBuy, sell: strings.partsFieldSell }}
          amounts={form}
          onChange={set}
        />
        <Field label={strings.partsFieldBarcode}>
          <input type="text" value={form.barcode} onChange={(e) => set('barcode', e.target.value)} />
        </Field>
        <PdfAttachment
          strings={strings}
          label={strings.framePdfStockItemLabel}
          target={isNew ? null : stockItemPdfTarget('part', form.id)}
          fileName={form.supplierReceiptPdf}
          onChanged={(name) => set('supplierReceiptPdf', name)}
          disabled={saving}
        />
      </div>
    </ListFormDialog>
  );
}

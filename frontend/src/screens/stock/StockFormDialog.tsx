// The frame of a stock item's form: the dialog with its title and close button, the refusal
// of the last save above the fields, Enter saving as the save button does, and the footer's
// cancel and save. The fields are the screen's own. Props in, markup out, no calls.
import type { ReactNode } from 'react';
import { BusyButton, Field } from '../../components';
import { NumberField } from '../../format/NumberField';
import type { TextDirection } from '../../i18n';

export interface StockFormDialogProps {
  dir: TextDirection;
  /** The id of the title, which names the dialog. */
  titleId: string;
  title: string;
  closeAria: string;
  cancelLabel: string;
  saveLabel: string;
  /** The refusal of the last save, shown above the fields; empty when none. */
  error: string;
  saving: boolean;
  onCancel: () => void;
  onSave: () => void;
  children: ReactNode;
}

export function StockFormDialog({ dir, titleId, title, closeAria, cancelLabel, saveLabel, error, saving, onCancel, onSave, children }: StockFormDialogProps) {
  return (
    <div className="rm-overlay">
      <div className="rm-modal stock-modal" role="dialog" aria-modal="true" aria-labelledby={titleId} dir={dir}>
        <div className="rm-header">
          <h3 id={titleId}>{title}</h3>
          <button type="button" className="rm-close" aria-label={closeAria} onClick={onCancel}>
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
          {children}
          {/* Enter in a field saves, as the save button does. */}
          <button type="submit" hidden tabIndex={-1} aria-hidden="true" />
        </form>
        <div className="rm-footer">
          <button type="button" className="rm-btn rm-btn-neutral" onClick={onCancel}>
            {cancelLabel}
          </button>
          <BusyButton loading={saving} onClick={onSave}>
            {saveLabel}
          </BusyButton>
        </div>
      </div>
    </div>
  );
}

/** The figures a stock item's draft holds as typed. */
export interface StockAmounts {
  quantity: string;
  buyPrice: string;
  sellPrice: string;
}

/** The quantity and the two prices of a stock item's form, each required. */
export function StockAmountFields({
  labels,
  amounts,
  onChange,
}: {
  labels: { quantity: string; buy: string; sell: string };
  amounts: StockAmounts;
  onChange: (key: keyof StockAmounts, value: string) => void;
}) {
  return (
    <>
      <Field label={labels.quantity} required>
        <NumberField hideZero={false} min={0} step={1} value={amounts.quantity} onChange={(e) => onChange('quantity', e.target.value)} />
      </Field>
      <Field label={labels.buy} required>
        <NumberField hideZero={false} min={0} step="any" value={amounts.buyPrice} onChange={(e) => onChange('buyPrice', e.target.value)} />
      </Field>
      <Field label={labels.sell} required>
        <NumberField hideZero={false} min={0} step="any" value={amounts.sellPrice} onChange={(e) => onChange('sellPrice', e.target.value)} />
      </Field>
    </>
  );
}

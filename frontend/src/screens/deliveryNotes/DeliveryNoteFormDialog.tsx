// The form of a delivery note, new or edited: the number (given at the save), date and status,
// the client with the fiscal identifiers, the transport, the lines with their stock pickers and
// the stock of each picked item, the observations and the total. Props in, markup out, no calls.
import { Package, Trash2 } from 'lucide-react';
import { Field } from '../../components';
import { ListFormDialog } from '../../components/listScreen';
import { type StockChoices, type StockEntry, StockPickerView } from '../../components/stockPicker';
import { type DashboardStrings, fillTemplate, type TextDirection } from '../../i18n';
import { type DeliveryNoteLine, deliveryNoteTotal, documentLineTotal, readLineNumber } from '../../output/document';
import { clientTypes, type DeliveryNoteForm, deliveryNoteStatuses, noteStatusLabel } from './deliveryNoteForm';

export interface DeliveryNoteFormDialogProps {
  strings: DashboardStrings;
  dir: TextDirection;
  formatDzd: (amount: number) => string;
  form: DeliveryNoteForm;
  /** The refusal of the last save, shown above the fields; empty when none. */
  error: string;
  saving: boolean;
  stock: StockChoices;
  searchStock: (text: string) => Promise<StockChoices>;
  pickerLine: number | null;
  availableOf: (line: DeliveryNoteLine) => number | null;
  lines: {
    add: () => void;
    remove: (index: number) => void;
    describe: (index: number, text: string) => void;
    setQuantity: (index: number, text: string) => void;
    setUnit: (index: number, text: string) => void;
    setUnitPrice: (index: number, text: string) => void;
    choose: (index: number, entry: StockEntry) => void;
    togglePicker: (index: number) => void;
    closePicker: () => void;
  };
  onChange: (form: DeliveryNoteForm) => void;
  onCancel: () => void;
  onSave: () => void;
}

export function DeliveryNoteFormDialog(props: DeliveryNoteFormDialogProps) {
  const { strings: s, dir, formatDzd, form, lines } = props;
  const isNew = form.id <= 0;
  const text = <K extends 'date' | 'status' | 'clientType' | 'client' | 'phone' | 'address' | 'nif' | 'rc' | 'ai' | 'nis' | 'refDocument' | 'driverName' | 'vehicle' | 'notes'>(key: K) => ({
    value: form[key],
    onChange: (e: { target: { value: string } }) => props.onChange({ ...form, [key]: e.target.value }),
  });
  return (
    <ListFormDialog
      dir={dir}
      titleId="delivery-note-form-title"
      title={isNew ? s.deliveryNotesModalTitleNew : s.deliveryNotesModalTitleEdit}
      closeAria={s.deliveryNotesCloseAria}
      cancelLabel={s.deliveryNotesCancel}
      saveLabel={s.deliveryNotesSave}
      error={props.error}
      saving={props.saving}
      onCancel={props.onCancel}
      onSave={props.onSave}
      className="dn-modal"
    >
      <div className="list-fieldset">
        <Field label={s.deliveryNotesFieldNumber}>
          <input type="text" dir="ltr" readOnly value={form.numero} placeholder={s.deliveryNotesNumberAuto} />
        </Field>
        <Field label={s.deliveryNotesFieldDate}>
          <input type="date" dir="ltr" {...text('date')} />
        </Field>
        <Field label={s.deliveryNotesFieldStatus}>
          <select {...text('status')}>
            {deliveryNoteStatuses.map((status) => (
              <option key={status} value={status}>
                {noteStatusLabel(s, status)}
              </option>
            ))}
          </select>
        </Field>
        <Field label={s.deliveryNotesFieldClientType}>
          <select {...text('clientType')}>
            {clientTypes.map((type) => (
              <option key={type} value={type}>
                {type === 'entreprise' ? s.deliveryNotesClientCompany : s.deliveryNotesClientPrivate}
              </option>
            ))}
          </select>
        </Field>
        <Field label={s.deliveryNotesFieldClient} required className="dn-wide">
          <input type="text" dir="auto" {...text('client')} />
        </Field>
        <Field label={s.deliveryNotesFieldPhone}>
          <input type="tel" dir="ltr" {...text('phone')} />
        </Field>
        <Field label={s.deliveryNotesFieldAddress} className="dn-wide">
          <input type="text" dir="auto" {...text('address')} />
        </Field>
        {(['nif', 'rc', 'ai', 'nis'] as const).map((key) => (
          <Field key={key} label={key.toUpperCase()}>
            <input type="text" dir="ltr" {...text(key)} />
          </Field>
        ))}
      </div>

      <fieldset className="list-fieldset">
        <legend>{s.deliveryNotesTransport}</legend>
        <Field label={s.deliveryNotesFieldDriver}>
          <input type="text" dir="auto" {...text('driverName')} />
        </Field>
        <Field label={s.deliveryNotesFieldVehicle}>
          <input type="text" dir="auto" {...text('vehicle')} />
        </Field>
        <Field label={s.deliveryNotesFieldRef}>
          <input type="text" dir="ltr" {...text('refDocument')} />
        </Field>
      </fieldset>

      <div className="dn-lines">
        <div className="dn-lines-head">
          <strong>{s.deliveryNotesLines}</strong>
          <button type="button" className="secondary-btn" onClick={lines.add}>
            {s.deliveryNotesAddLine}
          </button>
        </div>
        <p className="dn-hint">{s.deliveryNotesLinesHint}</p>
        {form.items.map((line, index) => {
          const available = props.availableOf(line);
          const short = available !== null && readLineNumber(line.quantity) > available;
          return (
            <div className="dn-line" key={index}>
              <div className="dn-line-stock">
                <button type="button" className="secondary-btn" aria-expanded={props.pickerLine === index} onClick={() => lines.togglePicker(index)}>
                  <Package size={15} aria-hidden="true" /> {s.deliveryNotesStockButton}
                </button>
                {props.pickerLine === index ? (
                  <StockPickerView
                    dir={dir}
                    initial={props.stock}
                    search={props.searchStock}
                    formatDzd={formatDzd}
                    onChoose={(entry) => lines.choose(index, entry)}
                    onClose={lines.closePicker}
                  />
                ) : null}
              </div>
              <Field label={s.deliveryNotesLineDesc} className="dn-line-desc">
                <input type="text" dir="auto" value={line.description} onChange={(e) => lines.describe(index, e.target.value)} />
              </Field>
              <Field label={s.deliveryNotesLineUnit} className="dn-line-unit">
                <input type="text" dir="ltr" maxLength={12} value={line.unit} onChange={(e) => lines.setUnit(index, e.target.value)} />
              </Field>
              <Field label={s.deliveryNotesLineQty} className="dn-line-qty">
                <input type="number" dir="ltr" min={0} value={line.quantity} onChange={(e) => lines.setQuantity(index, e.target.value)} />
              </Field>
              <Field label={s.deliveryNotesLinePrice} className="dn-line-price">
                <input type="number" dir="ltr" min={0} step={0.01} value={line.unitPrice} onChange={(e) => lines.setUnitPrice(index, e.target.value)} />
              </Field>
              <span className="dn-line-amount" dir="ltr">
                {formatDzd(documentLineTotal(line))}
              </span>
              <button
                type="button"
                className="table-action-btn danger dn-line-remove"
                aria-label={s.deliveryNotesLineRemove}
                disabled={form.items.length <= 1}
                onClick={() => lines.remove(index)}
              >
                <Trash2 size={15} aria-hidden="true" />
              </button>
              {available !== null ? (
                <span className={short ? 'dn-line-available list-status list-status--danger' : 'dn-line-available'}>
                  {fillTemplate(s.deliveryNotesLineStock, { count: available })}
                  {short ? ` · ${s.deliveryNotesLineShort}` : ''}
                </span>
              ) : null}
            </div>
          );
        })}
      </div>

      <Field label={s.deliveryNotesFieldNotes}>
        <textarea rows={3} dir="auto" {...text('notes')} />
      </Field>
      <div className="dn-total-bar">
        <span>{s.deliveryNotesTotal}</span>
        <strong dir="ltr">{formatDzd(deliveryNoteTotal(form.items))}</strong>
      </div>
    </ListFormDialog>
  );
}

// The form of a purchase order, new or edited: the supplier picked from the register or typed
// (with his phone, address and identifiers), the dates, the status, the lines with their
// totals, the notes, and the order's total; print beside save. Props in, markup out, no calls.
import { Plus, Printer, X } from 'lucide-react';
import { useRef } from 'react';
import type { SupplierDto } from '../../commands/records';
import { CustomerPicker, Field } from '../../components';
import { ListFormDialog } from '../../components/listScreen';
import { type DashboardStrings, fillTemplate, type TextDirection } from '../../i18n';
import { documentLineTotal, type DocumentLine, normalizeDocumentNumber } from '../../output/document';
import { formTotal, type PurchaseOrderForm, purchaseOrderStatusText, purchaseOrderStatusWords, withSupplier } from './purchaseOrderModel';

export interface PurchaseOrderFormDialogProps {
  strings: DashboardStrings;
  dir: TextDirection;
  formatDzd: (amount: number) => string;
  form: PurchaseOrderForm;
  error: string;
  saving: boolean;
  findSuppliers: (text: string) => Promise<SupplierDto[]>;
  onChange: (form: PurchaseOrderForm) => void;
  onCancel: () => void;
  onSave: () => void;
  onPrint: () => void;
}

export function PurchaseOrderFormDialog(props: PurchaseOrderFormDialogProps) {
  const { strings: s, dir, form, onChange } = props;
  const set = <K extends keyof PurchaseOrderForm>(key: K, value: PurchaseOrderForm[K]) => onChange({ ...form, [key]: value });
  const setLine = (index: number, line: Partial<DocumentLine>) =>
    set(
      'lines',
      form.lines.map((held, at) => (at === index ? { ...held, ...line } : held)),
    );
  // The suppliers of the picker's last list, so that a pick hands on the whole record.
  const listed = useRef(new Map<number, SupplierDto>());
  const search = async (text: string) => {
    const found = await props.findSuppliers(text);
    listed.current = new Map(found.map((supplier) => [supplier.id, supplier]));
    return found.map(({ id, name, phone, phoneFix }) => ({ id, name, phone: phone.trim() !== '' ? phone : phoneFix }));
  };
  const isNew = form.id <= 0;
  // Phones and identifiers read left to right in every language; the address follows the page.
  const text = (key: 'phone' | 'address' | 'nif' | 'rc' | 'ai' | 'nis', label: string) => (
    <Field label={label}>
      <input type="text" dir={key === 'address' ? undefined : 'ltr'} value={form[key]} onChange={(e) => set(key, e.target.value)} />
    </Field>
  );
  return (
    <ListFormDialog
      dir={dir}
      titleId="purchase-order-form-title"
      title={isNew ? s.purchaseOrdersFormNewTitle : fillTemplate(s.purchaseOrdersFormEditTitle, { numero: normalizeDocumentNumber(form.numero) })}
      closeAria={s.purchaseOrdersCloseAria}
      cancelLabel={s.purchaseOrdersCancel}
      saveLabel={s.purchaseOrdersSave}
      error={props.error}
      saving={props.saving}
      onCancel={props.onCancel}
      onSave={props.onSave}
    >
      <div className="list-fieldset">
        <Field label={s.purchaseOrdersFieldNumero}>
          {isNew ? (
            <input type="text" value={s.purchaseOrdersNumeroAuto} readOnly disabled />
          ) : (
            <input type="text" dir="ltr" value={form.numero} onChange={(e) => set('numero', e.target.value)} />
          )}
        </Field>
        <Field
          label={s.purchaseOrdersFieldSupplier}
          required
          className="po-supplier-field"
          hint={form.supplierId > 0 ? s.purchaseOrdersSupplierRegistered : undefined}
        >
          <CustomerPicker
            search={search}
            text={form.supplier}
            onTextChange={(name) => onChange({ ...form, supplier: name, supplierId: 0 })}
            onPick={(picked) => {
              const supplier = listed.current.get(picked.id);
              if (supplier !== undefined) onChange(withSupplier(form, supplier));
            }}
            placeholder={s.purchaseOrdersSupplierPlaceholder}
            emptyText={s.purchaseOrdersSupplierNone}
            loadingText={s.frameListLoading}
            pauseMs={250}
            dir={dir}
          />
        </Field>
        {text('phone', s.purchaseOrdersFieldPhone)}
        {text('address', s.purchaseOrdersFieldAddress)}
        {text('nif', s.purchaseOrdersFieldNif)}
        {text('rc', s.purchaseOrdersFieldRc)}
        {text('ai', s.purchaseOrdersFieldAi)}
        {text('nis', s.purchaseOrdersFieldNis)}
        <Field label={s.purchaseOrdersFieldDate} required>
          <input type="date" value={form.date} onChange={(e) => set('date', e.target.value)} />
        </Field>
        <Field label={s.purchaseOrdersFieldExpectedDate}>
          <input type="date" value={form.expectedDate} onChange={(e) => set('expectedDate', e.target.value)} />
        </Field>
        <Field label={s.purchaseOrdersFieldStatus}>
          <select value={form.status} onChange={(e) => set('status', e.target.value)}>
            {purchaseOrderStatusWords.map((word) => (
              <option key={word} value={word}>
                {purchaseOrderStatusText(s, word)}
              </option>
            ))}
          </select>
        </Field>
      </div>

      <fieldset className="po-lines">
        <legend>{s.purchaseOrdersLinesTitle}</legend>
        {form.lines.map((line, index) => (
          <div key={index} className="po-line">
            <Field label={s.purchaseOrdersLineDescription} className="po-line-desc">
              <input type="text" value={line.description} onChange={(e) => setLine(index, { description: e.target.value })} />
            </Field>
            <Field label={s.purchaseOrdersLineQuantity} className="po-line-num">
              <input type="text" inputMode="decimal" dir="ltr" value={line.quantity} onChange={(e) => setLine(index, { quantity: e.target.value })} />
            </Field>
            <Field label={s.purchaseOrdersLineUnitPrice} className="po-line-num">
              <input type="text" inputMode="decimal" dir="ltr" value={line.unitPrice} onChange={(e) => setLine(index, { unitPrice: e.target.value })} />
            </Field>
            <span className="po-line-total" aria-label={s.purchaseOrdersLineTotal}>
              <bdi>{props.formatDzd(documentLineTotal(line))}</bdi>
            </span>
            <button
              type="button"
              className="table-action-btn danger"
              aria-label={s.purchaseOrdersRemoveLineAria}
              disabled={form.lines.length <= 1}
              onClick={() => set('lines', form.lines.filter((_, at) => at !== index))}
            >
              <X size={15} aria-hidden="true" />
            </button>
          </div>
        ))}
        <div className="po-lines-foot">
          <button type="button" className="secondary-btn" onClick={() => set('lines', [...form.lines, { description: '', quantity: '1', unitPrice: '' }])}>
            <Plus size={15} aria-hidden="true" /> {s.purchaseOrdersAddLine}
          </button>
          <p className="po-total">
            {s.purchaseOrdersTotal} <bdi className="po-total-value">{props.formatDzd(formTotal(form))}</bdi>
          </p>
        </div>
      </fieldset>

      <Field label={s.purchaseOrdersFieldNotes}>
        <textarea rows={3} value={form.notes} onChange={(e) => set('notes', e.target.value)} />
      </Field>
      <div className="po-form-print">
        <button type="button" className="secondary-btn" onClick={props.onPrint}>
          <Printer size={15} aria-hidden="true" /> {s.purchaseOrdersPrint}
        </button>
      </div>
    </ListFormDialog>
  );
}

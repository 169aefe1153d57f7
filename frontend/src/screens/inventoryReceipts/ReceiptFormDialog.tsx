// The form of a goods receipt: its toolbar (print, and the place of the supplier's document),
// the supplier from the register or typed as printed, the lines of goods and spare parts (new
// items with their stock fields, or known items picked from the stock to restock), the totals
// with the taxes and the stamp, what is paid at the door, and the footer's save, validation
// and cancellation. A validated receipt shows read-only. Props in, markup out, no calls.
import { Printer, Trash2 } from 'lucide-react';
import { type ReactNode, useId, useRef } from 'react';
import type { SupplierDto } from '../../commands/records';
import { BusyButton, CustomerPicker, Field, paymentMethodChoices, type PickedCustomer, RequiredMark } from '../../components';
import { NumberField } from '../../format/NumberField';
import { type DashboardStrings, fillTemplate, type TextDirection, type UiLanguage } from '../../i18n';
import { type DocumentTotals, readLineNumber } from '../../output/document';
import {
  isCancelled,
  isValidated,
  lineQuantity,
  newReceiptLine,
  type ReceiptForm,
  type ReceiptLineDraft,
  type ReceiptLineKind,
} from './receiptForm';

/** A stock row a line can restock, as the picker lists it. */
export interface StockItemChoice {
  id: number;
  kind: ReceiptLineKind;
  label: string;
  quantity: number;
  buyPrice: number;
  sellPrice: number;
}

export interface ReceiptFormDialogProps {
  strings: DashboardStrings;
  language: UiLanguage;
  dir: TextDirection;
  formatDzd: (amount: number) => string;
  form: ReceiptForm;
  totals: DocumentTotals;
  /** What is paid at the door as the validation will send it. */
  paid: number;
  error: string;
  saving: boolean;
  searchSuppliers: (text: string) => Promise<readonly SupplierDto[]>;
  searchStock: (kind: ReceiptLineKind, text: string) => Promise<readonly StockItemChoice[]>;
  /** The supplier's document, in the toolbar; nothing while the form has none to show. */
  attachment?: ReactNode;
  onChange: (form: ReceiptForm) => void;
  onClose: () => void;
  onSave: () => void;
  onValidate: () => void;
  onCancelReceipt: () => void;
  onPrint: () => void;
}

type TextKey = {
  [K in keyof ReceiptLineDraft]: ReceiptLineDraft[K] extends string ? (K extends 'kind' | 'stockLabel' ? never : K) : never;
}[keyof ReceiptLineDraft];

function LineCard(props: {
  strings: DashboardStrings;
  dir: TextDirection;
  formatDzd: (amount: number) => string;
  line: ReceiptLineDraft;
  index: number;
  searchStock: ReceiptFormDialogProps['searchStock'];
  onChange: (line: ReceiptLineDraft) => void;
  onRemove: () => void;
}) {
  const { strings: s, line, onChange } = props;
  const found = useRef(new Map<number, StockItemChoice>());
  const text = (key: TextKey, label: string, options: { required?: boolean; ltr?: boolean } = {}) => (
    <Field label={label} required={options.required ?? false}>
      <input type="text" dir={options.ltr === true ? 'ltr' : undefined} value={line[key]} onChange={(e) => onChange({ ...line, [key]: e.target.value })} />
    </Field>
  );
  const amount = (key: 'quantity' | 'buyPrice' | 'sellPrice', label: string, step: string) => (
    <Field label={label} required={key === 'quantity'}>
      <NumberField min={0} step={step} value={line[key]} onChange={(e) => onChange({ ...line, [key]: e.target.value })} />
    </Field>
  );
  const search = async (query: string): Promise<PickedCustomer[]> => {
    const items = await props.searchStock(line.kind, query);
    found.current = new Map(items.map((item) => [item.id, item]));
    return items.map((item) => ({ id: item.id, name: item.label, phone: `#${item.id} · ${fillTemplate(s.receiptsLineInStock, { count: String(item.quantity) })}` }));
  };
  const pick = (picked: PickedCustomer) => {
    const item = found.current.get(picked.id);
    if (item === undefined) return;
    const priced = (typed: string, known: number) => (typed.trim() === '' && known > 0 ? String(known) : typed);
    const named = line.kind === 'part' ? { name: item.label } : { productName: item.label };
    onChange({ ...line, ...named, stockId: item.id, stockLabel: item.label, buyPrice: priced(line.buyPrice, item.buyPrice), sellPrice: priced(line.sellPrice, item.sellPrice) });
  };
  const linked = line.stockId > 0;
  const lineTotal = lineQuantity(line) * readLineNumber(line.buyPrice);
  return (
    <li className={`receipts-line receipts-line--${line.kind}`} data-line={props.index + 1}>
      <div className="receipts-line-head">
        <span className="receipts-line-kind">
          {props.index + 1}. {line.kind === 'part' ? s.receiptsKindPart : s.receiptsKindGood}
        </span>
        {linked ? (
          <span className="receipts-line-linked">
            <bdi>{fillTemplate(s.receiptsLineLinked, { id: String(line.stockId) })}</bdi>
            <button type="button" className="secondary-btn" onClick={() => onChange({ ...line, stockId: 0, stockLabel: '' })}>
              {s.receiptsLineUnlink}
            </button>
          </span>
        ) : (
          <label className="receipts-line-known">
            <span>{s.receiptsLineKnown}</span>
            <CustomerPicker search={search} onPick={pick} placeholder={s.receiptsLineKnownPh} emptyText={s.receiptsLineKnownNone} loadingText="…" pauseMs={250} dir={props.dir} />
          </label>
        )}
        <button type="button" className="table-action-btn danger" aria-label={s.receiptsLineRemove} onClick={props.onRemove}>
          <Trash2 size={15} aria-hidden="true" />
        </button>
      </div>
      <div className="receipts-line-fields">
        {line.kind === 'part' ? (
          <>
            {text('name', s.receiptsFieldPartName, { required: true })}
            {linked ? null : text('compatibleWith', s.receiptsFieldCompatible)}
            {linked ? null : text('partType', s.receiptsFieldPartType)}
            {linked ? null : text('location', s.receiptsFieldLocation)}
          </>
        ) : (
          <>
            {text('productName', s.receiptsFieldProductName, { required: true })}
            {linked ? null : text('brand', s.receiptsFieldBrand)}
            {linked ? null : text('model', s.receiptsFieldModel)}
            {linked ? null : text('category', s.receiptsFieldCategory)}
          </>
        )}
        {amount('quantity', s.receiptsFieldQuantity, '1')}
        {amount('buyPrice', s.receiptsFieldBuy, 'any')}
        {amount('sellPrice', s.receiptsFieldSell, 'any')}
        {linked ? null : text('barcode', s.receiptsFieldBarcode, { ltr: true })}
        <div className="field receipts-line-total">
          <span className="field-label">{s.receiptsLineTotal}</span>
          <bdi>{props.formatDzd(lineTotal)}</bdi>
        </div>
      </div>
      {line.kind === 'good' && !linked ? (
        <details className="receipts-line-more">
          <summary>
            {[s.receiptsFieldImei, s.receiptsFieldColor, s.receiptsFieldRam, s.receiptsFieldStorage, s.receiptsFieldCpu, s.receiptsFieldGpu, s.receiptsFieldBattery].join(' · ')}
          </summary>
          <div className="receipts-line-fields">
            {text('imei', s.receiptsFieldImei, { ltr: true })}
            {text('color', s.receiptsFieldColor)}
            {text('ram', s.receiptsFieldRam)}
            {text('storage', s.receiptsFieldStorage)}
            {text('cpu', s.receiptsFieldCpu)}
            {text('gpu', s.receiptsFieldGpu)}
            {text('batteryHealth', s.receiptsFieldBattery)}
          </div>
        </details>
      ) : null}
    </li>
  );
}

export function ReceiptFormDialog(props: ReceiptFormDialogProps) {
  const { strings: s, language, dir, formatDzd, form, totals, onChange } = props;
  const titleId = useId();
  const suppliers = useRef(new Map<number, SupplierDto>());
  const validated = isValidated(form.status);
  const isNew = form.id <= 0;
  const set = <K extends keyof ReceiptForm>(key: K, value: ReceiptForm[K]) => onChange({ ...form, [key]: value });
  const text = (key: 'phone' | 'address' | 'nif' | 'rc' | 'ai' | 'nis' | 'otherTaxName', label: string, ltr = false) => (
    <Field label={label}>
      <input type="text" dir={ltr ? 'ltr' : undefined} value={form[key]} onChange={(e) => set(key, e.target.value)} />
    </Field>
  );
  const percent = (key: 'discountPercent' | 'tvaPercent' | 'otherTaxPercent', label: string) => (
    <Field label={label}>
      <NumberField min={0} max={100} step="any" hideZero={false} value={form[key]} onChange={(e) => set(key, e.target.value)} />
    </Field>
  );
  const searchSuppliers = async (query: string): Promise<PickedCustomer[]> => {
    const found = await props.searchSuppliers(query);
    suppliers.current = new Map(found.map((supplier) => [supplier.id, supplier]));
    return found.map((supplier) => ({ id: supplier.id, name: supplier.name, phone: supplier.phone }));
  };
  const pickSupplier = (picked: PickedCustomer) => {
    const supplier = suppliers.current.get(picked.id);
    if (supplier === undefined) return;
    onChange({
      ...form,
      supplierId: supplier.id,
      supplier: supplier.name,
      phone: supplier.phone,
      address: supplier.address,
      nif: supplier.nif,
      rc: supplier.rc,
      ai: supplier.ai,
      nis: supplier.nis,
    });
  };
  const setLine = (index: number, line: ReceiptLineDraft) => set('lines', form.lines.map((current, i) => (i === index ? line : current)));
  const addLine = (kind: ReceiptLineKind) => set('lines', [...form.lines, newReceiptLine(kind)]);
  const title = validated ? s.receiptsFormViewTitle : isNew ? s.receiptsFormNewTitle : s.receiptsFormEditTitle;
  const total = (label: string, amount: number, className = '') => (
    <div className={`receipts-total-row ${className}`}>
      <span>{label}</span>
      <bdi>{formatDzd(amount)}</bdi>
    </div>
  );
  return (
    <div className="rm-overlay">
      <div className="rm-modal receipts-modal" role="dialog" aria-modal="true" aria-labelledby={titleId} dir={dir}>
        <div className="rm-header">
          <h3 id={titleId}>
            {title}
            {form.numero.trim() !== '' ? ' ' : null}
            {form.numero.trim() !== '' ? (
              <bdi className="receipts-modal-number" dir="ltr">
                {form.numero}
              </bdi>
            ) : null}
          </h3>
          <button type="button" className="rm-close" aria-label={s.frameCloseAria} onClick={props.onClose}>
            ×
          </button>
        </div>
        <div className="receipts-toolbar" role="toolbar" aria-label={s.receiptsToolbarAria}>
          <button type="button" className="secondary-btn" onClick={props.onPrint}>
            <Printer size={15} aria-hidden="true" /> {s.receiptsPrint}
          </button>
          {/* The supplier's scanned document goes here. */}
          <div className="receipts-attachment">{props.attachment ?? null}</div>
        </div>
        <form
          className="rm-body receipts-modal-body"
          onSubmit={(e) => {
            e.preventDefault();
            if (!validated) props.onSave();
          }}
        >
          {validated ? (
            <p className="receipts-note" role="note">
              {fillTemplate(s.receiptsValidatedNote, { date: form.validatedAt.slice(0, 10) })}
            </p>
          ) : isCancelled(form.status) ? (
            <p className="receipts-note" role="note">
              {s.receiptsCancelledNote}
            </p>
          ) : null}
          {props.error !== '' ? (
            <p className="list-error" role="alert" dir="auto">
              {props.error}
            </p>
          ) : null}
          <fieldset className="receipts-fieldset" disabled={validated}>
            <div className="receipts-grid">
              <Field label={s.receiptsFieldNumber}>
                <input type="text" dir="ltr" readOnly value={form.numero} placeholder={s.receiptsNumberAuto} />
              </Field>
              <Field label={s.receiptsFieldDate}>
                <input type="date" dir="ltr" value={form.date} onChange={(e) => set('date', e.target.value)} />
              </Field>
              <div className="field receipts-supplier">
                <label className="field-label" htmlFor={`${titleId}-supplier`}>
                  {s.receiptsFieldSupplier}
                  <RequiredMark />
                </label>
                <CustomerPicker
                  id={`${titleId}-supplier`}
                  search={searchSuppliers}
                  onPick={pickSupplier}
                  placeholder={s.receiptsSupplierPh}
                  emptyText={s.receiptsSupplierNone}
                  loadingText={s.receiptsSupplierLoading}
                  pauseMs={250}
                  text={form.supplier}
                  onTextChange={(name) => onChange({ ...form, supplier: name, supplierId: 0 })}
                  disabled={validated}
                  dir={dir}
                />
                {form.supplierId > 0 ? (
                  <span className="field-hint receipts-supplier-linked">
                    {s.receiptsSupplierLinked} (#{form.supplierId}){' '}
                    {validated ? null : (
                      <button type="button" className="link-btn" onClick={() => set('supplierId', 0)}>
                        {s.receiptsSupplierUnlink}
                      </button>
                    )}
                  </span>
                ) : null}
              </div>
              {text('phone', s.receiptsFieldPhone, true)}
              {text('address', s.receiptsFieldAddress)}
              {text('nif', s.receiptsFieldNif, true)}
              {text('rc', s.receiptsFieldRc, true)}
              {text('ai', s.receiptsFieldAi, true)}
              {text('nis', s.receiptsFieldNis, true)}
            </div>

            <section className="receipts-lines" aria-label={s.receiptsLinesTitle}>
              <div className="receipts-lines-head">
                <h4>{s.receiptsLinesTitle}</h4>
                <div className="receipts-lines-add">
                  <button type="button" className="secondary-btn" onClick={() => addLine('good')}>
                    {s.receiptsAddGood}
                  </button>
                  <button type="button" className="secondary-btn" onClick={() => addLine('part')}>
                    {s.receiptsAddPart}
                  </button>
                </div>
              </div>
              {form.lines.length === 0 ? <p className="list-sub">{s.receiptsNoLines}</p> : null}
              <ol className="receipts-line-list">
                {form.lines.map((line, index) => (
                  <LineCard
                    key={line.key}
                    strings={s}
                    dir={dir}
                    formatDzd={formatDzd}
                    line={line}
                    index={index}
                    searchStock={props.searchStock}
                    onChange={(next) => setLine(index, next)}
                    onRemove={() => set('lines', form.lines.filter((_, i) => i !== index))}
                  />
                ))}
              </ol>
            </section>

            <div className="receipts-lower">
              <div className="receipts-taxes">
                {percent('discountPercent', s.receiptsDiscount)}
                {percent('tvaPercent', s.receiptsTva)}
                {text('otherTaxName', s.receiptsOtherTaxName)}
                {percent('otherTaxPercent', s.receiptsOtherTax)}
                <Field label={s.receiptsStamp}>
                  <NumberField min={0} step="any" value={form.timbreAmount} onChange={(e) => set('timbreAmount', e.target.value)} />
                </Field>
                <Field label={s.receiptsFieldNotes} className="receipts-notes">
                  <textarea rows={2} value={form.notes} onChange={(e) => set('notes', e.target.value)} />
                </Field>
              </div>
              <div className="receipts-totals" aria-label={s.receiptsTotal}>
                {total(s.receiptsSubtotal, totals.htBrut)}
                {total(s.receiptsDiscount.replace(/\s*\(%\)\s*$/, ''), -totals.remise)}
                {total(s.receiptsNet, totals.htNet)}
                {total(s.receiptsTva.replace(/\s*\(%\)\s*$/, ''), totals.tva)}
                {totals.otherTaxAmount !== 0 ? total(form.otherTaxName.trim() !== '' ? form.otherTaxName.trim() : s.receiptsOtherTax.replace(/\s*\(%\)\s*$/, ''), totals.otherTaxAmount) : null}
                {total(s.receiptsStamp, totals.timbre)}
                {total(s.receiptsTotal, totals.ttc, 'receipts-total-row--sum')}
                {validated ? null : (
                  <div className="receipts-payment">
                    <Field label={s.receiptsPaidNow}>
                      <NumberField min={0} step="any" value={form.paidNow} onChange={(e) => set('paidNow', e.target.value)} />
                    </Field>
                    <label className="field">
                      <span className="field-label">{s.receiptsPaymentMethod}</span>
                      <select value={form.paymentMethod} onChange={(e) => set('paymentMethod', e.target.value)}>
                        {[...new Set([form.paymentMethod, ...paymentMethodChoices(language)])].filter((m) => m.trim() !== '').map((method) => (
                          <option key={method} value={method}>
                            {method}
                          </option>
                        ))}
                      </select>
                    </label>
                    {total(s.receiptsRest, Math.max(0, totals.ttc - props.paid), 'receipts-total-row--rest')}
                  </div>
                )}
              </div>
            </div>
          </fieldset>
          <button type="submit" hidden tabIndex={-1} aria-hidden="true" />
        </form>
        <div className="rm-footer">
          <button type="button" className="rm-btn rm-btn-neutral" onClick={props.onClose}>
            {validated ? s.receiptsClose : s.receiptsCancel}
          </button>
          {validated ? (
            <BusyButton variant="danger" loading={props.saving} onClick={props.onCancelReceipt}>
              {s.receiptsCancelReceipt}
            </BusyButton>
          ) : (
            <>
              <BusyButton variant="neutral" loading={props.saving} onClick={props.onSave}>
                {s.receiptsSave}
              </BusyButton>
              <BusyButton loading={props.saving} onClick={props.onValidate}>
                {s.receiptsValidate}
              </BusyButton>
            </>
          )}
        </div>
      </div>
    </div>
  );
}

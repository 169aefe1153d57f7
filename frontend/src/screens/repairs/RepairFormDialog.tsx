// The repair form, for a new ticket, an edit or a view: customer (with the previous-customer
// picker), device (brand and colour with memory, barcode, unlock code and pattern,
// accessories), repair (fault with memory, price, deposit and its note, technician, status,
// duration, date, notes) and the parts used, picked from the spare parts in stock.
// Props in, markup out, no calls; the memory lists are read and written by the combobox.
import { RefreshCw, Trash2 } from 'lucide-react';
import { type ReactNode, useMemo, useState } from 'react';
import type { RepairRecord } from '../../commands';
import type { CustomerRecord } from '../../commands/records';
import { BusyButton, Field, SuggestionCombobox } from '../../components';
import { NumberField } from '../../format/NumberField';
import type { HeldEmployee } from '../../frame/workspace';
import { type DashboardStrings, fillTemplate, repairStatusLabel, type TextDirection, type UiLanguage } from '../../i18n';
import { failureText } from '../../shared/failureText';
import { PatternDialog } from './PatternDialog';
import {
  addPartLine,
  makeRepairBarcode,
  patternOf,
  patternText,
  type PartsLine,
  type RepairDraft,
  type RepairFormMode,
  statusChoices,
  unlockCodeOf,
  withPattern,
  withUnlockCode,
} from './repairForm';
import { repairFieldComboboxProps, repairFieldContext, type RepairMemoryField, type RepairMemoryValues } from './repairFormMemory';
import type { RepairPartsPicker } from './useRepairPartsPicker';

export interface RepairFormDialogProps {
  strings: DashboardStrings;
  language: UiLanguage;
  dir: TextDirection;
  mode: RepairFormMode;
  draft: RepairDraft;
  /** The operator may not edit repairs: a view keeps its status field closed too. */
  readOnly: boolean;
  error: string;
  saving: boolean;
  customers: readonly CustomerRecord[];
  employees: readonly HeldEmployee[];
  /** The spare parts offered for the parts-used table, and their search. */
  picker: RepairPartsPicker;
  /** The brand, colour and fault of the repairs in the list: the memory fields' context. */
  loaded: readonly Partial<RepairMemoryValues>[];
  formatDzd: (amount: number) => string;
  nowMs: () => number;
  onChange: (draft: RepairDraft) => void;
  onStatusChange: (status: string) => void;
  onClose: () => void;
  onSave: () => void;
}

/** The accessory flags of a repair, each with the label of its checkbox. */
const accessories = [
  ['accCharger', 'repairsAccessoryCharger'],
  ['accCase', 'repairsAccessoryCase'],
  ['accSim', 'repairsAccessorySim'],
  ['accSd', 'repairsAccessorySd'],
  ['accBox', 'repairsAccessoryBox'],
] as const;

function Section({ title, hint, children }: { title: string; hint?: string; children: ReactNode }) {
  return (
    <fieldset className="list-fieldset rp-form-section">
      <legend>
        {title}
        {hint !== undefined ? <span className="list-sub">{hint}</span> : null}
      </legend>
      {children}
    </fieldset>
  );
}

export function RepairFormDialog(props: RepairFormDialogProps) {
  const { strings, language, dir, mode, draft, readOnly } = props;
  const { record } = draft;
  const locked = mode === 'view';
  const [patternOpen, setPatternOpen] = useState(false);
  const [memoryRound, setMemoryRound] = useState(0);
  const set = <K extends keyof RepairRecord>(key: K, value: RepairRecord[K]) =>
    props.onChange({ ...draft, record: { ...record, [key]: value } });
  const setLines = (lines: PartsLine[]) => props.onChange({ ...draft, lines });

  // The options are read from the stored lists again only when the context, the language or
  // the refresh counter changes, not at each key typed in the form.
  const { loaded } = props;
  const wiredMemory = useMemo(() => {
    const wire = (field: RepairMemoryField) =>
      repairFieldComboboxProps(field, language, repairFieldContext(field, loaded), () => setMemoryRound((n) => n + 1));
    return { brand: wire('brand'), color: wire('color'), issue: wire('issue') };
  }, [language, loaded, memoryRound]);

  const memoryField = (field: RepairMemoryField, value: string, onValue: (text: string) => void, placeholder: string, addLabel: string) => {
    return (
      <SuggestionCombobox
        {...wiredMemory[field]}
        value={value}
        onChange={onValue}
        disabled={locked}
        placeholder={placeholder}
        dir={dir}
        addToListLabel={addLabel}
        editSuggestionLabel={strings.ariaEdit}
        deleteSuggestionLabel={strings.ariaDelete}
        saveEditLabel={strings.repairsFormSaveEdit}
        cancelEditLabel={strings.repairsFormClose}
      />
    );
  };

  const titles = { add: strings.repairsFormAddTitle, edit: strings.repairsFormEditTitle, view: strings.repairsFormViewTitle };
  const arias = { add: strings.repairsFormAddAria, edit: strings.repairsFormEditAria, view: strings.repairsFormViewAria };
  const employeeNames = props.employees.map((employee) => employee.name);
  if (record.employee.trim() !== '' && !employeeNames.includes(record.employee)) employeeNames.push(record.employee);
  const { picker } = props;
  const sellPrice = (line: PartsLine) => picker.partOf(line.partId)?.sellPrice;
  const pattern = patternOf(record.devicePasscode);

  return (
    <div className="rm-overlay">
      <div className="rm-modal list-modal rp-form-modal" role="dialog" aria-modal="true" aria-label={arias[mode]} dir={dir}>
        <div className="rm-header">
          <h3>{titles[mode]}</h3>
          <button type="button" className="rm-close" aria-label={strings.closeAria} onClick={props.onClose}>
            ×
          </button>
        </div>
        <form
          className="rm-body list-modal-body"
          onSubmit={(e) => {
            e.preventDefault();
            if (!locked) props.onSave();
          }}
        >
          {props.error !== '' ? (
            <p className="list-error" role="alert" dir="auto">
              {props.error}
            </p>
          ) : null}

          <Section title={strings.repairsSectionCustomer} hint={strings.repairsSectionCustomerHint}>
            {locked ? null : (
              <Field label={strings.repairsFieldPrevCustomer} className="rp-wide">
                <select
                  value=""
                  disabled={props.customers.length === 0}
                  onChange={(e) => {
                    const chosen = props.customers.find((customer) => String(customer.id) === e.target.value);
                    if (chosen !== undefined) props.onChange({ ...draft, record: { ...record, client: chosen.name, phone: chosen.phone } });
                  }}
                >
                  <option value="">{props.customers.length === 0 ? strings.repairsFieldPrevCustomerEmpty : strings.repairsFieldPrevCustomerPlaceholder}</option>
                  {props.customers.map((customer) => (
                    <option key={customer.id} value={customer.id}>
                      {customer.name} — {customer.phone}
                    </option>
                  ))}
                </select>
              </Field>
            )}
            <Field label={strings.repairsFieldClientName} required>
              <input type="text" disabled={locked} placeholder={strings.repairsFieldClientNamePh} value={record.client} onChange={(e) => set('client', e.target.value)} />
            </Field>
            <Field label={strings.repairsFieldPhone} required>
              <input type="tel" disabled={locked} placeholder={strings.repairsFieldPhonePh} value={record.phone} onChange={(e) => set('phone', e.target.value)} />
            </Field>
          </Section>

          <Section title={strings.repairsSectionDevice} hint={strings.repairsSectionDeviceHint}>
            <Field label={strings.repairsFieldBrand} required>
              {memoryField('brand', record.brand, (text) => set('brand', text), strings.repairsFieldBrandPh, strings.repairsFieldBrandAddToList)}
            </Field>
            <Field label={strings.repairsFieldModel} required>
              <input type="text" disabled={locked} placeholder={strings.repairsFieldModelPh} value={record.device} onChange={(e) => set('device', e.target.value)} />
            </Field>
            <Field label={strings.repairsFieldImei}>
              <input type="text" disabled={locked} placeholder={strings.repairsFieldImeiPh} value={record.imei} onChange={(e) => set('imei', e.target.value)} />
            </Field>
            <Field label={strings.repairsFieldBarcode}>
              <span className="rp-barcode-field">
                <input type="text" disabled={locked} value={record.barcode} onChange={(e) => set('barcode', e.target.value)} />
                {locked ? null : (
                  <button
                    type="button"
                    className="table-action-btn"
                    aria-label={strings.repairsFieldBarcodeRefreshAria}
                    onClick={() => set('barcode', makeRepairBarcode(props.nowMs()))}
                  >
                    <RefreshCw size={15} aria-hidden="true" />
                  </button>
                )}
              </span>
            </Field>
            <Field label={strings.repairsFieldColor}>
              {memoryField('color', record.color, (text) => set('color', text), strings.repairsFieldColorPh, strings.repairsFieldColorAddToList)}
            </Field>
            <Field label={strings.repairsFieldPasscode} className="rp-wide">
              <input
                type="text"
                disabled={locked}
                aria-label={strings.repairsUnlockCodeLabel}
                value={unlockCodeOf(record.devicePasscode)}
                onChange={(e) => set('devicePasscode', withUnlockCode(record.devicePasscode, e.target.value))}
              />
            </Field>
            <div className="rp-pattern-row">
              <button type="button" className="secondary-btn" onClick={() => setPatternOpen(true)} disabled={locked && pattern.length === 0}>
                {strings.repairsPatternButton}
              </button>
              <bdi className="list-code rp-pattern-shown" dir="ltr">
                {pattern.length > 0 ? patternText(pattern) : ''}
              </bdi>
            </div>
            <div className="rp-accessories rp-wide" role="group" aria-label={strings.repairsAccessoriesTitle}>
              <span className="field-label">{strings.repairsAccessoriesTitle}</span>
              {accessories.map(([key, label]) => (
                <label key={key} className="rp-accessory">
                  <input type="checkbox" disabled={locked} checked={record[key]} onChange={(e) => set(key, e.target.checked)} /> {strings[label]}
                </label>
              ))}
            </div>
          </Section>

          <Section title={strings.repairsSectionRepair} hint={strings.repairsSectionRepairHint}>
            <Field label={strings.repairsFieldFault} required className="rp-wide">
              {memoryField('issue', record.issue, (text) => set('issue', text), strings.repairsFieldFaultPh, strings.repairsFieldFaultAddToList)}
            </Field>
            <Field label={strings.repairsFieldCostEstimated}>
              <input type="text" inputMode="decimal" disabled={locked} value={record.price} onChange={(e) => set('price', e.target.value)} />
            </Field>
            <Field label={strings.repairsFieldDeposit}>
              <input type="text" inputMode="decimal" disabled={locked} value={record.deposit} onChange={(e) => set('deposit', e.target.value)} />
            </Field>
            {locked ? null : (
              <Field label={strings.repairsFieldDepositNote}>
                <input type="text" placeholder={strings.repairsDepositLabel} value={draft.depositNote} onChange={(e) => props.onChange({ ...draft, depositNote: e.target.value })} />
              </Field>
            )}
            <Field label={strings.repairsFieldEmployee}>
              {props.employees.length === 0 ? (
                // No staff list held: the technician's name is typed.
                <input
                  type="text"
                  disabled={locked}
                  placeholder={strings.repairsFieldEmployeePlaceholder}
                  value={record.employee}
                  onChange={(e) => set('employee', e.target.value)}
                />
              ) : (
                <select disabled={locked} value={record.employee} onChange={(e) => set('employee', e.target.value)}>
                  <option value="">{strings.repairsFieldEmployeePlaceholder}</option>
                  {employeeNames.map((name) => (
                    <option key={name} value={name}>
                      {name}
                    </option>
                  ))}
                </select>
              )}
            </Field>
            <Field label={strings.repairsFieldStatus}>
              <select
                disabled={locked && readOnly}
                value={record.status}
                onChange={(e) => (locked ? props.onStatusChange(e.target.value) : set('status', e.target.value))}
              >
                {statusChoices(record.status).map((word) => (
                  <option key={word} value={word}>
                    {repairStatusLabel(language, word)}
                  </option>
                ))}
              </select>
            </Field>
            <Field label={strings.repairsFieldDuration}>
              <NumberField
                min={0}
                step={1}
                disabled={locked}
                placeholder={strings.repairsFieldDurationPh}
                value={record.estimatedDurationDays}
                onChange={(e) => set('estimatedDurationDays', Math.max(0, Math.trunc(Number(e.target.value) || 0)))}
              />
            </Field>
            <Field label={strings.repairsFieldDate}>
              <input type="date" disabled={locked} value={record.date.slice(0, 10)} onChange={(e) => set('date', e.target.value)} />
            </Field>
            <Field label={strings.repairsFieldNotes} className="rp-wide">
              <textarea rows={2} disabled={locked} placeholder={strings.repairsFieldNotesPh} value={record.notes} onChange={(e) => set('notes', e.target.value)} />
            </Field>
          </Section>

          <Section title={strings.repairsPartsTitle}>
            {locked ? null : (
              <div className="rp-parts-search rp-wide">
                <input
                  type="search"
                  aria-label={strings.repairsPartsSearchPh}
                  placeholder={strings.repairsPartsSearchPh}
                  value={picker.query}
                  onChange={(e) => picker.setQuery(e.target.value)}
                />
                {picker.failure !== null ? (
                  <p className="list-error" role="alert" dir="auto">
                    {failureText(picker.failure, strings.repairsPartsNoStock)}
                  </p>
                ) : null}
                {picker.matches.length > 0 ? (
                  <ul className="rp-parts-matches">
                    {picker.matches.map((part) => (
                      <li key={part.id}>
                        <button
                          type="button"
                          className="secondary-btn"
                          disabled={part.quantity <= 0}
                          onClick={() => {
                            setLines(addPartLine(draft.lines, part));
                            picker.setQuery('');
                          }}
                        >
                          <bdi>{part.name}</bdi> · {fillTemplate(strings.repairsPartsInStock, { count: part.quantity })} · {props.formatDzd(part.sellPrice)}
                        </button>
                      </li>
                    ))}
                  </ul>
                ) : null}
              </div>
            )}
            {draft.lines.length > 0 ? (
              <table className="list-table rp-parts-table rp-wide" aria-label={strings.repairsPartsTitle}>
                <thead>
                  <tr>
                    <th>{strings.repairsPartsColPart}</th>
                    <th>{strings.repairsPartsColQty}</th>
                    <th>{strings.repairsPartsColSellPrice}</th>
                    {locked ? null : <th aria-label={strings.repairsPartsRemoveAria} />}
                  </tr>
                </thead>
                <tbody>
                  {draft.lines.map((line, index) => {
                    const price = sellPrice(line);
                    return (
                      <tr key={`${line.partId ?? 'n'}-${index}`}>
                        <td>
                          <bdi>{line.name}</bdi>
                        </td>
                        <td>
                          <NumberField
                            hideZero={false}
                            min={1}
                            step={1}
                            disabled={locked}
                            aria-label={`${strings.repairsPartsColQty} ${line.name}`}
                            value={line.quantity}
                            onChange={(e) =>
                              setLines(
                                draft.lines.map((held, i) =>
                                  i === index ? { ...held, quantity: Math.max(1, Math.trunc(Number(e.target.value) || 1)) } : held,
                                ),
                              )
                            }
                          />
                        </td>
                        <td className="list-num">{price === undefined ? '—' : props.formatDzd(price * line.quantity)}</td>
                        {locked ? null : (
                          <td>
                            <button
                              type="button"
                              className="table-action-btn danger"
                              aria-label={strings.repairsPartsRemoveAria}
                              onClick={() => setLines(draft.lines.filter((_, i) => i !== index))}
                            >
                              <Trash2 size={15} aria-hidden="true" />
                            </button>
                          </td>
                        )}
                      </tr>
                    );
                  })}
                </tbody>
              </table>
            ) : null}
          </Section>
          <button type="submit" hidden tabIndex={-1} aria-hidden="true" />
        </form>
        <div className="rm-footer">
          <button type="button" className="rm-btn rm-btn-neutral" onClick={props.onClose}>
            {strings.repairsFormClose}
          </button>
          {locked ? null : (
            <BusyButton loading={props.saving} onClick={props.onSave}>
              {mode === 'add' ? strings.repairsFormSaveNew : strings.repairsFormSaveEdit}
            </BusyButton>
          )}
        </div>
      </div>
      {patternOpen ? (
        <PatternDialog
          strings={strings}
          dir={dir}
          initial={pattern}
          viewOnly={locked}
          onClose={() => setPatternOpen(false)}
          onApply={(dots) => {
            set('devicePasscode', withPattern(record.devicePasscode, dots));
            setPatternOpen(false);
          }}
        />
      ) : null}
    </div>
  );
}

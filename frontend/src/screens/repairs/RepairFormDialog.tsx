// The repair form, for a new ticket, an edit or a view: the dialog with its title, its error
// and its buttons around the four sections (customer, device, repair, parts used), and the
// pattern dialog the device section opens. Props in, markup out, no calls; the memory lists
// of the brand, colour and fault fields are read and written by their comboboxes.
import { useMemo, useState } from 'react';
import type { RepairRecord } from '../../commands';
import { BusyButton, type CustomerSearch } from '../../components';
import type { HeldEmployee } from '../../frame/workspace';
import type { DashboardStrings, TextDirection, UiLanguage } from '../../i18n';
import { PatternDialog } from './PatternDialog';
import { RepairCustomerSection } from './RepairCustomerSection';
import { RepairDeviceSection } from './RepairDeviceSection';
import { patternOf, type RepairDraft, type RepairFormMode, withPattern } from './repairForm';
import { repairFieldComboboxProps, repairFieldContext, type RepairMemoryField, type RepairMemoryValues } from './repairFormMemory';
import type { RepairMemoryWiring } from './RepairFormSection';
import { RepairPartsSection } from './RepairPartsSection';
import { RepairWorkSection } from './RepairWorkSection';
import type { RepairPartsPicker } from './useRepairPartsPicker';

export interface RepairFormDialogProps {
  strings: DashboardStrings;
  language: UiLanguage;
  dir: TextDirection;
  mode: RepairFormMode;
  draft: RepairDraft;
  error: string;
  saving: boolean;
  /** Finds the shop's customers for the customer picker. */
  searchCustomers: CustomerSearch;
  employees: readonly HeldEmployee[];
  /** The spare parts offered for the parts-used table, and their search. */
  picker: RepairPartsPicker;
  /** The brand, colour and fault of the repairs in the list: the memory fields' context. */
  loaded: readonly Partial<RepairMemoryValues>[];
  formatDzd: (amount: number) => string;
  nowMs: () => number;
  onChange: (draft: RepairDraft) => void;
  onClose: () => void;
  onSave: () => void;
}

export function RepairFormDialog(props: RepairFormDialogProps) {
  const { strings, language, dir, mode, draft } = props;
  const { record } = draft;
  const locked = mode === 'view';
  const [patternOpen, setPatternOpen] = useState(false);
  const [memoryRound, setMemoryRound] = useState(0);
  // A view shows the repair as stored: no field of it changes the draft, and nothing is saved.
  const change = (patch: Partial<RepairRecord>) => {
    if (!locked) props.onChange({ ...draft, record: { ...record, ...patch } });
  };

  // The options are read from the stored lists again only when the context, the language or
  // the refresh counter changes, not at each key typed in the form.
  const { loaded } = props;
  const memory = useMemo((): RepairMemoryWiring => {
    const wire = (field: RepairMemoryField) =>
      repairFieldComboboxProps(field, language, repairFieldContext(field, loaded), () => setMemoryRound((n) => n + 1));
    return { brand: wire('brand'), color: wire('color'), issue: wire('issue') };
  }, [language, loaded, memoryRound]);

  const titles = { add: strings.repairsFormAddTitle, edit: strings.repairsFormEditTitle, view: strings.repairsFormViewTitle };
  const arias = { add: strings.repairsFormAddAria, edit: strings.repairsFormEditAria, view: strings.repairsFormViewAria };
  const section = { strings, record, locked, change };

  return (
    <div className="rm-overlay">
      <div className="rm-modal list-modal rp-form-modal" role="dialog" aria-modal="true" aria-label={arias[mode]} dir={dir}>
        <div className="rm-header">
          <h3>{titles[mode]}</h3>
          <button type="button" className="rm-close" aria-label={strings.frameCloseAria} onClick={props.onClose}>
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
          <RepairCustomerSection {...section} dir={dir} searchCustomers={props.searchCustomers} />
          <RepairDeviceSection {...section} dir={dir} memory={memory} nowMs={props.nowMs} onOpenPattern={() => setPatternOpen(true)} />
          <RepairWorkSection
            {...section}
            language={language}
            dir={dir}
            memory={memory}
            employees={props.employees}
            depositNote={draft.depositNote}
            onDepositNote={(note) => props.onChange({ ...draft, depositNote: note })}
          />
          <RepairPartsSection
            strings={strings}
            locked={locked}
            lines={draft.lines}
            onLines={(lines) => {
              if (!locked) props.onChange({ ...draft, lines });
            }}
            picker={props.picker}
            formatDzd={props.formatDzd}
          />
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
          initial={patternOf(record.devicePasscode)}
          viewOnly={locked}
          onClose={() => setPatternOpen(false)}
          onApply={(dots) => {
            change({ devicePasscode: withPattern(record.devicePasscode, dots) });
            setPatternOpen(false);
          }}
        />
      ) : null}
    </div>
  );
}

// What the four sections of the repair form share: the framed section with its title and hint,
// the props every section is given (the texts, the record and its change), and the combobox of
// a field with memory (brand, colour, fault). Props in, markup out, no calls.
import type { ReactNode } from 'react';
import type { RepairRecord } from '../../commands';
import { SuggestionCombobox } from '../../components';
import type { DashboardStrings, TextDirection } from '../../i18n';
import type { FamilyComboboxProps } from '../../suggestions';
import type { RepairMemoryField } from './repairFormMemory';

/** What every section of the repair form is given. */
export interface RepairSectionProps {
  strings: DashboardStrings;
  record: RepairRecord;
  /** The form only shows the repair (a view): no field can be changed. */
  locked: boolean;
  /** Hands back the record with the given fields changed. */
  change: (patch: Partial<RepairRecord>) => void;
}

/** The options and the stored-list handlers of the brand, colour and fault comboboxes. */
export type RepairMemoryWiring = Readonly<Record<RepairMemoryField, FamilyComboboxProps>>;

export function RepairFormSection({ title, hint, children }: { title: string; hint?: string; children: ReactNode }) {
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

export interface RepairMemoryComboboxProps {
  strings: DashboardStrings;
  dir: TextDirection;
  wiring: FamilyComboboxProps;
  locked: boolean;
  value: string;
  onChange: (text: string) => void;
  placeholder: string;
  addLabel: string;
}

/**
 * A field that offers the shop's remembered values and lets them be added, renamed or removed;
 * in a view, a closed field like the others, with no list to open.
 */
export function RepairMemoryCombobox({ strings, dir, wiring, locked, value, onChange, placeholder, addLabel }: RepairMemoryComboboxProps) {
  if (locked) return <input type="text" disabled dir={dir} placeholder={placeholder} value={value} />;
  return (
    <SuggestionCombobox
      {...wiring}
      value={value}
      onChange={onChange}
      placeholder={placeholder}
      dir={dir}
      addToListLabel={addLabel}
      editSuggestionLabel={strings.frameEditAria}
      deleteSuggestionLabel={strings.frameDeleteAria}
      saveEditLabel={strings.repairsFormSaveEdit}
      cancelEditLabel={strings.repairsFormClose}
    />
  );
}

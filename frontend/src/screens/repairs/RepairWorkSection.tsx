// The repair section of the repair form: the fault (with memory), the estimated price, the
// deposit and the note of its payment (not in a view), the technician (typed while no staff
// list is held), the status, the estimated duration, the intake date and the notes.
// Props in, markup out, no calls.
import type { HeldEmployee } from '../../frame/workspace';
import { Field } from '../../components';
import { dayText } from '../../format/dateText';
import { NumberField } from '../../format/NumberField';
import { repairStatusLabel, type TextDirection, type UiLanguage } from '../../i18n';
import { statusChoices } from './repairForm';
import { RepairFormSection, RepairMemoryCombobox, type RepairMemoryWiring, type RepairSectionProps } from './RepairFormSection';

export interface RepairWorkSectionProps extends RepairSectionProps {
  language: UiLanguage;
  dir: TextDirection;
  memory: RepairMemoryWiring;
  employees: readonly HeldEmployee[];
  depositNote: string;
  onDepositNote: (note: string) => void;
}

export function RepairWorkSection(props: RepairWorkSectionProps) {
  const { strings, record, locked, change } = props;
  const employeeNames = props.employees.map((employee) => employee.name);
  if (record.employee.trim() !== '' && !employeeNames.includes(record.employee)) employeeNames.push(record.employee);
  return (
    <RepairFormSection title={strings.repairsSectionRepair} hint={strings.repairsSectionRepairHint}>
      <Field label={strings.repairsFieldFault} required className="rp-wide">
        <RepairMemoryCombobox
          strings={strings}
          dir={props.dir}
          locked={locked}
          wiring={props.memory.issue}
          value={record.issue}
          onChange={(text) => change({ issue: text })}
          placeholder={strings.repairsFieldFaultPh}
          addLabel={strings.repairsFieldFaultAddToList}
        />
      </Field>
      <Field label={strings.repairsFieldCostEstimated}>
        <input type="text" inputMode="decimal" disabled={locked} value={record.price} onChange={(e) => change({ price: e.target.value })} />
      </Field>
      <Field label={strings.repairsFieldDeposit}>
        <input type="text" inputMode="decimal" disabled={locked} value={record.deposit} onChange={(e) => change({ deposit: e.target.value })} />
      </Field>
      {locked ? null : (
        <Field label={strings.repairsFieldDepositNote}>
          <input type="text" placeholder={strings.repairsDepositLabel} value={props.depositNote} onChange={(e) => props.onDepositNote(e.target.value)} />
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
            onChange={(e) => change({ employee: e.target.value })}
          />
        ) : (
          <select disabled={locked} value={record.employee} onChange={(e) => change({ employee: e.target.value })}>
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
        <select disabled={locked} value={record.status} onChange={(e) => change({ status: e.target.value })}>
          {statusChoices(record.status).map((word) => (
            <option key={word} value={word}>
              {repairStatusLabel(props.language, word)}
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
          onChange={(e) => change({ estimatedDurationDays: Math.max(0, Math.trunc(Number(e.target.value) || 0)) })}
        />
      </Field>
      <Field label={strings.repairsFieldDate}>
        <input type="date" disabled={locked} value={dayText(record.date)} onChange={(e) => change({ date: e.target.value })} />
      </Field>
      <Field label={strings.repairsFieldNotes} className="rp-wide">
        <textarea rows={2} disabled={locked} placeholder={strings.repairsFieldNotesPh} value={record.notes} onChange={(e) => change({ notes: e.target.value })} />
      </Field>
    </RepairFormSection>
  );
}

// The customer section of the repair form: the previous-customer picker (not in a view), which
// fills the name and the phone at once, then the name and the phone themselves.
// Props in, markup out, no calls.
import type { CustomerRecord } from '../../commands/records';
import { Field } from '../../components';
import { RepairFormSection, type RepairSectionProps } from './RepairFormSection';

export interface RepairCustomerSectionProps extends RepairSectionProps {
  customers: readonly CustomerRecord[];
}

export function RepairCustomerSection({ strings, record, locked, change, customers }: RepairCustomerSectionProps) {
  return (
    <RepairFormSection title={strings.repairsSectionCustomer} hint={strings.repairsSectionCustomerHint}>
      {locked ? null : (
        <Field label={strings.repairsFieldPrevCustomer} className="rp-wide">
          <select
            value=""
            disabled={customers.length === 0}
            onChange={(e) => {
              const chosen = customers.find((customer) => String(customer.id) === e.target.value);
              if (chosen !== undefined) change({ client: chosen.name, phone: chosen.phone });
            }}
          >
            <option value="">{customers.length === 0 ? strings.repairsFieldPrevCustomerEmpty : strings.repairsFieldPrevCustomerPlaceholder}</option>
            {customers.map((customer) => (
              <option key={customer.id} value={customer.id}>
                {customer.name} — {customer.phone}
              </option>
            ))}
          </select>
        </Field>
      )}
      <Field label={strings.repairsFieldClientName} required>
        <input type="text" disabled={locked} placeholder={strings.repairsFieldClientNamePh} value={record.client} onChange={(e) => change({ client: e.target.value })} />
      </Field>
      <Field label={strings.repairsFieldPhone} required>
        <input type="tel" disabled={locked} placeholder={strings.repairsFieldPhonePh} value={record.phone} onChange={(e) => change({ phone: e.target.value })} />
      </Field>
    </RepairFormSection>
  );
}

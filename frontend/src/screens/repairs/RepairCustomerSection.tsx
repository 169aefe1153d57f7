// The customer section of the repair form: the picker of the shop's customers (not in a
// view), which fills the name and the phone at once, then the name and the phone themselves.
// Props in, markup out, no calls.
import { CustomerPicker, type CustomerSearch, Field } from '../../components';
import type { TextDirection } from '../../i18n';
import { RepairFormSection, type RepairSectionProps } from './RepairFormSection';

export interface RepairCustomerSectionProps extends RepairSectionProps {
  dir: TextDirection;
  searchCustomers: CustomerSearch;
}

export function RepairCustomerSection({ strings, record, locked, change, searchCustomers, dir }: RepairCustomerSectionProps) {
  return (
    <RepairFormSection title={strings.repairsSectionCustomer} hint={strings.repairsSectionCustomerHint}>
      {locked ? null : (
        <Field label={strings.repairsFieldPrevCustomer} className="rp-wide">
          <CustomerPicker
            search={searchCustomers}
            dir={dir}
            placeholder={strings.repairsFieldPrevCustomerPlaceholder}
            emptyText={strings.repairsFieldPrevCustomerEmpty}
            onPick={(customer) => change({ client: customer.name.trim(), phone: customer.phone.trim() })}
          />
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

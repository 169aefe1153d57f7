// The device section of the repair form: brand (with memory), model, IMEI, barcode (with a
// button for a new one), colour (with memory), the unlock code, the pattern button with the
// pattern drawn so far, and the accessories handed in with the device.
// Props in, markup out, no calls.
import { RefreshCw } from 'lucide-react';
import { Field } from '../../components';
import type { TextDirection } from '../../i18n';
import { makeRepairBarcode, patternOf, patternText, unlockCodeOf, withUnlockCode } from './repairForm';
import { RepairFormSection, RepairMemoryCombobox, type RepairMemoryWiring, type RepairSectionProps } from './RepairFormSection';

export interface RepairDeviceSectionProps extends RepairSectionProps {
  dir: TextDirection;
  memory: RepairMemoryWiring;
  /** The clock of the new barcode. */
  nowMs: () => number;
  onOpenPattern: () => void;
}

/** The accessory flags of a repair, each with the label of its checkbox. */
const accessories = [
  ['accCharger', 'repairsAccessoryCharger'],
  ['accCase', 'repairsAccessoryCase'],
  ['accSim', 'repairsAccessorySim'],
  ['accSd', 'repairsAccessorySd'],
  ['accBox', 'repairsAccessoryBox'],
] as const;

export function RepairDeviceSection({ strings, record, locked, change, dir, memory, nowMs, onOpenPattern }: RepairDeviceSectionProps) {
  const pattern = patternOf(record.devicePasscode);
  const combobox = { strings, dir, locked };
  return (
    <RepairFormSection title={strings.repairsSectionDevice} hint={strings.repairsSectionDeviceHint}>
      <Field label={strings.repairsFieldBrand} required>
        <RepairMemoryCombobox
          {...combobox}
          wiring={memory.brand}
          value={record.brand}
          onChange={(text) => change({ brand: text })}
          placeholder={strings.repairsFieldBrandPh}
          addLabel={strings.repairsFieldBrandAddToList}
        />
      </Field>
      <Field label={strings.repairsFieldModel} required>
        <input type="text" disabled={locked} placeholder={strings.repairsFieldModelPh} value={record.device} onChange={(e) => change({ device: e.target.value })} />
      </Field>
      <Field label={strings.repairsFieldImei}>
        <input type="text" disabled={locked} placeholder={strings.repairsFieldImeiPh} value={record.imei} onChange={(e) => change({ imei: e.target.value })} />
      </Field>
      <Field label={strings.repairsFieldBarcode}>
        <span className="rp-barcode-field">
          <input type="text" disabled={locked} value={record.barcode} onChange={(e) => change({ barcode: e.target.value })} />
          {locked ? null : (
            <button
              type="button"
              className="table-action-btn"
              aria-label={strings.repairsFieldBarcodeRefreshAria}
              onClick={() => change({ barcode: makeRepairBarcode(nowMs()) })}
            >
              <RefreshCw size={15} aria-hidden="true" />
            </button>
          )}
        </span>
      </Field>
      <Field label={strings.repairsFieldColor}>
        <RepairMemoryCombobox
          {...combobox}
          wiring={memory.color}
          value={record.color}
          onChange={(text) => change({ color: text })}
          placeholder={strings.repairsFieldColorPh}
          addLabel={strings.repairsFieldColorAddToList}
        />
      </Field>
      <Field label={strings.repairsFieldPasscode} className="rp-wide">
        <input
          type="text"
          disabled={locked}
          aria-label={strings.repairsUnlockCodeLabel}
          value={unlockCodeOf(record.devicePasscode)}
          onChange={(e) => change({ devicePasscode: withUnlockCode(record.devicePasscode, e.target.value) })}
        />
      </Field>
      <div className="rp-pattern-row">
        <button type="button" className="secondary-btn" onClick={onOpenPattern} disabled={locked && pattern.length === 0}>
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
            <input type="checkbox" disabled={locked} checked={record[key]} onChange={(e) => change({ [key]: e.target.checked })} /> {strings[label]}
          </label>
        ))}
      </div>
    </RepairFormSection>
  );
}

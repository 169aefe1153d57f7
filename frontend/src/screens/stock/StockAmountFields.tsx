// The quantity and the two prices of a stock item's form (goods and parts), each required.
// Props in, markup out, no calls.
import { Field } from '../../components';
import { NumberField } from '../../format/NumberField';

/** The figures a stock item's draft holds as typed. */
export interface StockAmounts {
  quantity: string;
  buyPrice: string;
  sellPrice: string;
}

export function StockAmountFields({
  labels,
  amounts,
  onChange,
}: {
  labels: { quantity: string; buy: string; sell: string };
  amounts: StockAmounts;
  onChange: (key: keyof StockAmounts, value: string) => void;
}) {
  return (
    <>
      <Field label={labels.quantity} required>
        <NumberField hideZero={false} min={0} step={1} value={amounts.quantity} onChange={(e) => onChange('quantity', e.target.value)} />
      </Field>
      <Field label={labels.buy} required>
        <NumberField hideZero={false} min={0} step="any" value={amounts.buyPrice} onChange={(e) => onChange('buyPrice', e.target.value)} />
      </Field>
      <Field label={labels.sell} required>
        <NumberField hideZero={false} min={0} step="any" value={amounts.sellPrice} onChange={(e) => onChange('sellPrice', e.target.value)} />
      </Field>
    </>
  );
}

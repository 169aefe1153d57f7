// The parts-used section of the repair form: the search over the spare parts in stock and its
// matches (not in a view), then the table of the parts taken, with their quantities, their
// sell price and, outside a view, a button to take each one out. Props in, markup out, no calls.
import { Trash2 } from 'lucide-react';
import type { DashboardStrings } from '../../i18n';
import { fillTemplate } from '../../i18n';
import { NumberField } from '../../format/NumberField';
import { addPartLine, type PartsLine } from './repairForm';
import { RepairFormSection } from './RepairFormSection';
import type { RepairPartsPicker } from './useRepairPartsPicker';

export interface RepairPartsSectionProps {
  strings: DashboardStrings;
  locked: boolean;
  lines: readonly PartsLine[];
  onLines: (lines: PartsLine[]) => void;
  /** The spare parts offered for the table, and their search. */
  picker: RepairPartsPicker;
  formatDzd: (amount: number) => string;
}

export function RepairPartsSection({ strings, locked, lines, onLines, picker, formatDzd }: RepairPartsSectionProps) {
  const sellPrice = (line: PartsLine) => picker.partOf(line.partId)?.sellPrice;
  return (
    <RepairFormSection title={strings.repairsPartsTitle}>
      {locked ? null : (
        <div className="rp-parts-search rp-wide">
          <input
            type="search"
            aria-label={strings.repairsPartsSearchPh}
            placeholder={strings.repairsPartsSearchPh}
            value={picker.query}
            onChange={(e) => picker.setQuery(e.target.value)}
          />
          {picker.noStock ? (
            <p className="list-error" role="status" dir="auto">
              {strings.repairsPartsNoStock}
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
                      onLines(addPartLine(lines, part));
                      picker.setQuery('');
                    }}
                  >
                    <bdi>{part.name}</bdi> · {fillTemplate(strings.repairsPartsInStock, { count: part.quantity })} · {formatDzd(part.sellPrice)}
                  </button>
                </li>
              ))}
            </ul>
          ) : null}
        </div>
      )}
      {lines.length > 0 ? (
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
            {lines.map((line, index) => {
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
                        onLines(
                          lines.map((held, i) =>
                            i === index ? { ...held, quantity: Math.max(1, Math.trunc(Number(e.target.value) || 1)) } : held,
                          ),
                        )
                      }
                    />
                  </td>
                  <td className="list-num">{price === undefined ? '—' : formatDzd(price * line.quantity)}</td>
                  {locked ? null : (
                    <td>
                      <button
                        type="button"
                        className="table-action-btn danger"
                        aria-label={strings.repairsPartsRemoveAria}
                        onClick={() => onLines(lines.filter((_, i) => i !== index))}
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
    </RepairFormSection>
  );
}

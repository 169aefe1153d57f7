// The figures above a list: one card a figure, the value in Latin digits.
import type { LucideIcon } from 'lucide-react';

export interface ListFigure {
  key: string;
  label: string;
  value: string;
  icon: LucideIcon;
  /** Draws the card as a warning (low or out of stock, say). */
  warn?: boolean;
}

/** A roll-up figure of the frame, zero while it has none. */
export const rollupFigure = (x: unknown) => (typeof x === 'number' && Number.isFinite(x) ? x : 0);

export function ListFigures({ figures, label }: { figures: readonly ListFigure[]; label: string }) {
  return (
    <div className="list-figures" role="group" aria-label={label}>
      {figures.map(({ key, label: text, value, icon: Icon, warn }) => (
        <div key={key} className={warn === true ? 'list-figure list-figure--warn' : 'list-figure'} data-figure={key}>
          <div className="list-figure-head">
            <span className="list-figure-label">{text}</span>
            <Icon size={18} strokeWidth={2} aria-hidden="true" className="list-figure-icon" />
          </div>
          <p className="list-figure-value">
            <bdi>{value}</bdi>
          </p>
        </div>
      ))}
    </div>
  );
}

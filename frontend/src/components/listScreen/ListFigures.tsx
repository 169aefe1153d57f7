// The figures above a list: one card a figure, the value in Latin digits, and the trend
// line under it when the screen has one.
import type { LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';

export interface ListFigure {
  key: string;
  label: string;
  value: string;
  icon: LucideIcon;
  /** Draws the card as a warning (low or out of stock, say). */
  warn?: boolean;
  /** The line under the value (how it moved); a screen that gives one gives it on every card. */
  trend?: ReactNode;
}

/**
 * A trend line from its text with the "{pct}" placeholder: the signed percent, with the
 * percent sign that follows it, stays left to right inside an Arabic line.
 */
export function trendLine(template: string, pct: string) {
  const at = template.indexOf('{pct}');
  if (at < 0) return template;
  const rest = template.slice(at + '{pct}'.length);
  const sign = rest.startsWith('%') ? '%' : '';
  return (
    <>
      {template.slice(0, at)}
      <bdi dir="ltr">
        {pct}
        {sign}
      </bdi>
      {rest.slice(sign.length)}
    </>
  );
}

/** A roll-up figure of the frame, zero while it has none. */
export const rollupFigure = (x: unknown) => (typeof x === 'number' && Number.isFinite(x) ? x : 0);

export function ListFigures({ figures, label, busy = false }: { figures: readonly ListFigure[]; label: string; busy?: boolean }) {
  return (
    <div className="list-figures" role="group" aria-label={label} aria-busy={busy}>
      {figures.map(({ key, label: text, value, icon: Icon, warn, trend }) => (
        <div key={key} className={warn === true ? 'list-figure list-figure--warn' : 'list-figure'} data-figure={key}>
          <div className="list-figure-head">
            <span className="list-figure-label">{text}</span>
            <Icon size={18} strokeWidth={2} aria-hidden="true" className="list-figure-icon" />
          </div>
          <p className="list-figure-value">
            <bdi>{value}</bdi>
          </p>
          {trend === undefined ? null : <p className="list-figure-trend">{trend}</p>}
        </div>
      ))}
    </div>
  );
}

// The stock figures above a stock list: one card a figure, the value in Latin digits.
import type { LucideIcon } from 'lucide-react';

export interface StockFigure {
  key: string;
  label: string;
  value: string;
  icon: LucideIcon;
  /** Draws the card as a warning (low or out of stock). */
  warn?: boolean;
}

export function StockFigures({ figures, label }: { figures: readonly StockFigure[]; label: string }) {
  return (
    <div className="stock-kpis" role="group" aria-label={label}>
      {figures.map(({ key, label: text, value, icon: Icon, warn }) => (
        <div key={key} className={warn === true ? 'stock-kpi stock-kpi--warn' : 'stock-kpi'} data-figure={key}>
          <div className="stock-kpi-head">
            <span className="stock-kpi-label">{text}</span>
            <Icon size={18} strokeWidth={2} aria-hidden="true" className="stock-kpi-icon" />
          </div>
          <p className="stock-kpi-value">
            <bdi>{value}</bdi>
          </p>
        </div>
      ))}
    </div>
  );
}

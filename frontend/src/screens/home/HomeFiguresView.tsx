import { CircleDollarSign, HandCoins, TrendingDown, TrendingUp } from 'lucide-react';
import type { DashboardStrings, TextDirection } from '../../i18n';
import type { KpiTile } from './homeFigures';
import './home.css';

const tileIcons = [TrendingUp, TrendingDown, CircleDollarSign, HandCoins] as const;

export interface HomeFiguresViewProps {
  dir: TextDirection;
  strings: DashboardStrings;
  kpiTiles: readonly KpiTile[];
  dateFrom: string;
  dateTo: string;
  onDateFromChange: (text: string) => void;
  onDateToChange: (text: string) => void;
  onDateReset: () => void;
  periodFilterActive: boolean;
}

/** One labelled end of the period filter. */
function DateField({ label, value, onChange }: { label: string; value: string; onChange: (value: string) => void }) {
  return (
    <label className="home-date-field">
      <span className="home-date-label">{label}</span>
      <input type="date" className="home-date-input" value={value} onChange={(e) => onChange(e.target.value)} />
    </label>
  );
}

/** The home figures: the period filter and the five KPI tiles. */
export function HomeFiguresView(props: HomeFiguresViewProps) {
  const { strings } = props;
  return (
    <div className="home-figures" dir={props.dir}>
      <div className="home-date-filter" role="group" aria-label={strings.homeDateFilterAria}>
        <DateField label={strings.homeDateFromLabel} value={props.dateFrom} onChange={props.onDateFromChange} />
        {/* From the first field to the second in reading order: leftwards in right-to-left text. */}
        <span className="home-date-arrow" aria-hidden="true">
          {props.dir === 'rtl' ? '←' : '→'}
        </span>
        <DateField label={strings.homeDateToLabel} value={props.dateTo} onChange={props.onDateToChange} />
        <button type="button" className="btn btn-secondary" onClick={props.onDateReset} disabled={!props.periodFilterActive}>
          {strings.homeDateReset}
        </button>
      </div>
      <div className="home-kpi-grid">
        {props.kpiTiles.map((tile) => {
          const Icon = tileIcons[tile.iconIndex];
          return (
            <article key={tile.variant} className={`home-kpi home-kpi--v${tile.variant}`}>
              <div className="home-kpi-head">
                <p className="home-kpi-label">{tile.label}</p>
                <span className="home-kpi-icon" aria-hidden="true">
                  <Icon size={18} strokeWidth={2} />
                </span>
              </div>
              <p className="home-kpi-value" dir="ltr">
                {tile.value}
              </p>
              {tile.trend !== '' && <p className="home-kpi-trend">{tile.trend}</p>}
            </article>
          );
        })}
      </div>
    </div>
  );
}

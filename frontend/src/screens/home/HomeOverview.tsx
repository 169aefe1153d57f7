// The home overview: the period filter, the five KPI cards and the five charts. It owns no
// data; the home section builds every figure and text it shows and hears the date edits.
import type { CSSProperties } from 'react';
import { BadgeDollarSign, Banknote, CalendarDays, TrendingDown, TrendingUp } from 'lucide-react';
import type { DashboardStrings, TextDirection, UiLanguage } from '../../i18n';
import { HomeCharts } from './HomeCharts';
import type { BreakdownSlice, ExpenseMixPoint, KpiTile, SeriesPoint } from './homeFigures';
import './home.css';

/** Rising trend, falling trend, dollar badge, banknote: chosen by a tile's icon index modulo 4. */
const tileIcons = [TrendingUp, TrendingDown, BadgeDollarSign, Banknote] as const;

export interface HomeOverviewProps {
  dir: TextDirection;
  lang: UiLanguage;
  night: boolean;
  strings: DashboardStrings;
  formatDzd: (amount: number) => string;
  kpiTiles: readonly KpiTile[];
  weeklySeries: readonly SeriesPoint[];
  weeklyExpenseMix: readonly ExpenseMixPoint[];
  expenseBreakdownSlices: readonly BreakdownSlice[];
  dateFrom: string;
  dateTo: string;
  onDateFromChange: (text: string) => void;
  onDateToChange: (text: string) => void;
  onDateReset: () => void;
  periodFilterActive: boolean;
  chartNetTitle: string;
  chartExpenseBreakdownTitle: string;
  chartExpenseMixTitle: string;
}

/** Opens the browser's date picker of an input, or puts the caret in it where there is none. */
function openPicker(input: HTMLInputElement | null) {
  if (input === null) return;
  if (typeof input.showPicker === 'function') {
    try {
      input.showPicker();
      return;
    } catch {
      // Refused (no user gesture, or a picker the engine will not show): focusing still helps.
    }
  }
  input.focus();
}

/** One labelled end of the period filter, with its calendar button. */
function DateField(props: { id: string; label: string; value: string; onChange: (value: string) => void }) {
  return (
    <div className="home-date-field">
      <label className="home-date-label" htmlFor={props.id}>
        {props.label}
      </label>
      <div className="home-date-control">
        <input
          id={props.id}
          type="date"
          className="home-date-input"
          value={props.value}
          onChange={(e) => props.onChange(e.target.value)}
        />
        {/* A pointer's shortcut to the picker the field itself opens from the keyboard. */}
        <button
          type="button"
          className="home-date-picker-btn"
          tabIndex={-1}
          aria-hidden="true"
          onClick={() => openPicker(document.getElementById(props.id) as HTMLInputElement | null)}
        >
          <CalendarDays size={16} strokeWidth={2} />
        </button>
      </div>
    </div>
  );
}

export function HomeOverview(props: HomeOverviewProps) {
  const { strings } = props;
  return (
    <section
      className={`home-overview${props.night ? ' home-overview--night' : ''}`}
      aria-label={strings.homeOverviewAria}
      dir={props.dir}
    >
      <div className="home-date-filter" role="group" aria-label={strings.homeDateFilterAria}>
        <DateField id="home-date-from" label={strings.homeDateFromLabel} value={props.dateFrom} onChange={props.onDateFromChange} />
        {/* From the first field to the second in reading order: leftwards in right-to-left text. */}
        <span className="home-date-arrow" aria-hidden="true">
          {props.dir === 'rtl' ? '←' : '→'}
        </span>
        <DateField id="home-date-to" label={strings.homeDateToLabel} value={props.dateTo} onChange={props.onDateToChange} />
        {props.periodFilterActive && (
          <button type="button" className="btn btn-secondary home-date-reset" onClick={props.onDateReset}>
            {strings.homeDateReset}
          </button>
        )}
      </div>
      <ul className="home-kpi-grid">
        {props.kpiTiles.map((tile, position) => {
          const icon = tile.iconIndex % 4;
          const Icon = tileIcons[icon]!;
          return (
            <li
              key={tile.variant}
              className={`home-kpi-card home-kpi-card--tone-${icon + 1}`}
              style={{ '--home-kpi-order': position } as CSSProperties}
            >
              <div className="home-kpi-head">
                <p className="home-kpi-label">{tile.label}</p>
                <span className="home-kpi-icon" aria-hidden="true">
                  <Icon size={18} strokeWidth={2} />
                </span>
              </div>
              <p className="home-kpi-value">
                <span dir="ltr" translate="no">
                  {tile.value}
                </span>
              </p>
              {tile.trend.trim() !== '' && (
                <p className="home-kpi-trend">
                  <span dir="ltr" translate="no">
                    {tile.trend}
                  </span>
                </p>
              )}
            </li>
          );
        })}
      </ul>
      <HomeCharts
        dir={props.dir}
        lang={props.lang}
        strings={strings}
        formatDzd={props.formatDzd}
        weeklySeries={props.weeklySeries}
        weeklyExpenseMix={props.weeklyExpenseMix}
        expenseBreakdownSlices={props.expenseBreakdownSlices}
        periodFilterActive={props.periodFilterActive}
        chartNetTitle={props.chartNetTitle}
        chartExpenseBreakdownTitle={props.chartExpenseBreakdownTitle}
        chartExpenseMixTitle={props.chartExpenseMixTitle}
      />
    </section>
  );
}

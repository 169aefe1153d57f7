// The payroll month field: a button with the month's name and year in the interface's
// language, opening a dialog with the year (2000 to 2100) and the twelve months.
import { CalendarDays } from 'lucide-react';
import { useState } from 'react';
import type { TextDirection, UiLanguage } from '../../i18n';
import type { PayrollMonthPickerStrings } from '../../i18n/employees';

const MIN_YEAR = 2000;
const MAX_YEAR = 2100;

const locales: Record<string, string> = { ar: 'ar', fr: 'fr', en: 'en-GB', es: 'es' };

/** The year and month (1..12) of a "YYYY-MM" text, or null when it is not one. */
export function parseMonth(value: string): { year: number; month: number } | null {
  const match = /^(\d{4})-(\d{2})$/.exec(value.trim());
  if (match === null) return null;
  const month = Number(match[2]);
  return month >= 1 && month <= 12 ? { year: Number(match[1]), month } : null;
}

const clampYear = (year: number) => Math.min(MAX_YEAR, Math.max(MIN_YEAR, year));
export const monthValue = (year: number, month: number) => `${clampYear(year)}-${String(month).padStart(2, '0')}`;

export interface PayrollMonthPickerProps {
  id: string;
  value: string;
  onChange: (month: string) => void;
  dir: TextDirection;
  language: UiLanguage;
  picker: PayrollMonthPickerStrings;
  className?: string;
  disabled?: boolean;
  now?: () => Date;
}

export function PayrollMonthPicker({ id, value, onChange, dir, language, picker, className, disabled = false, now = () => new Date() }: PayrollMonthPickerProps) {
  const today = now();
  const shown = parseMonth(value) ?? { year: today.getFullYear(), month: today.getMonth() + 1 };
  const locale = locales[language] ?? 'en-GB';
  const text = new Intl.DateTimeFormat(locale, { month: 'long', year: 'numeric' }).format(new Date(shown.year, shown.month - 1, 1));
  const [open, setOpen] = useState<{ year: number; month: number } | null>(null);
  const titleId = `${id}-month-picker-title`;
  const shortName = (month: number) => new Intl.DateTimeFormat(locale, { month: 'short' }).format(new Date(2000, month - 1, 1));
  return (
    <>
      <button
        id={id}
        type="button"
        className={className === undefined ? 'payroll-month-input__trigger' : `payroll-month-input__trigger ${className}`}
        aria-label={`${picker.openAria}: ${text}`}
        disabled={disabled}
        onClick={() => setOpen({ year: clampYear(shown.year), month: shown.month })}
      >
        <CalendarDays size={16} aria-hidden="true" />
        <span className="payroll-month-input__trigger-text">{text}</span>
      </button>
      {open === null ? null : (
        <div className="rm-overlay">
          <div
            className="rm-modal rm-modal--compact payroll-month-input__modal"
            role="dialog"
            aria-modal="true"
            aria-labelledby={titleId}
            dir={dir}
            onKeyDown={(e) => {
              if (e.key === 'Escape') setOpen(null);
            }}
          >
            <div className="rm-header">
              <h3 id={titleId}>{picker.title}</h3>
              <button type="button" className="rm-close" aria-label={picker.closeAria} onClick={() => setOpen(null)}>
                ×
              </button>
            </div>
            <div className="rm-body">
              <div className="payroll-month-input__year">
                <button type="button" aria-label={picker.prevYearAria} disabled={open.year <= MIN_YEAR} onClick={() => setOpen({ ...open, year: clampYear(open.year - 1) })}>
                  ‹
                </button>
                <span aria-live="polite">{open.year}</span>
                <button type="button" aria-label={picker.nextYearAria} disabled={open.year >= MAX_YEAR} onClick={() => setOpen({ ...open, year: clampYear(open.year + 1) })}>
                  ›
                </button>
              </div>
              <div className="payroll-month-input__grid">
                {Array.from({ length: 12 }, (_, i) => i + 1).map((month) => (
                  <button
                    key={month}
                    type="button"
                    aria-pressed={month === open.month}
                    className={month === open.month ? 'payroll-month-input__cell payroll-month-input__cell--selected' : 'payroll-month-input__cell'}
                    onClick={() => setOpen({ ...open, month })}
                  >
                    {shortName(month)}
                  </button>
                ))}
              </div>
            </div>
            <div className="rm-footer">
              <button type="button" className="rm-btn rm-btn-neutral" onClick={() => setOpen(null)}>
                {picker.cancel}
              </button>
              <button
                type="button"
                className="rm-btn rm-btn-add"
                onClick={() => {
                  onChange(monthValue(open.year, open.month));
                  setOpen(null);
                }}
              >
                {picker.apply}
              </button>
            </div>
          </div>
        </div>
      )}
    </>
  );
}

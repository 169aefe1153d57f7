// One way of writing figures on every page, whatever the interface language: the French
// grouping (a narrow no-break space between groups of three) with Latin digits, also in
// the Arabic interface.

const LOCALE = 'fr-FR';

/** Whole numbers: French grouping, Latin digits, no fraction digits, no currency sign. */
export const frenchIntegerFormat = new Intl.NumberFormat(LOCALE, {
  numberingSystem: 'latn',
  maximumFractionDigits: 0,
});

const decimalFormats = new Map<number, Intl.NumberFormat>();

/**
 * Up to `maxFractionDigits` fraction digits after a decimal comma; the engine's default
 * rounding of a number format takes halves away from zero.
 */
export function frenchDecimalFormat(maxFractionDigits: number): Intl.NumberFormat {
  let format = decimalFormats.get(maxFractionDigits);
  if (format === undefined) {
    format = new Intl.NumberFormat(LOCALE, {
      numberingSystem: 'latn',
      minimumFractionDigits: 0,
      maximumFractionDigits: maxFractionDigits,
    });
    decimalFormats.set(maxFractionDigits, format);
  }
  return format;
}

/**
 * The nearest integer, halves going up (2.5 gives 3, -2.5 gives -2). A value that is not a
 * finite number counts as 0, and so does negative zero, so that no figure reads "NaN" or "-0".
 */
export function roundHalfUp(x: number): number {
  if (!Number.isFinite(x)) return 0;
  const rounded = Math.round(x);
  return rounded === 0 ? 0 : rounded;
}

/** 1234567.4 gives "1 234 567" (narrow no-break spaces). */
export function formatInteger(x: number): string {
  return frenchIntegerFormat.format(roundHalfUp(x));
}

/** Like `formatInteger`, a negative value giving "0". */
export function formatNonNegativeInteger(x: number): string {
  return frenchIntegerFormat.format(Math.max(0, roundHalfUp(x)));
}

/** An amount in whole dinars: 1500.5 gives "DZD 1 501"; a negative amount "DZD 0". */
export function formatDzd(x: number): string {
  return `DZD ${formatNonNegativeInteger(x)}`;
}

/** An integer as `formatInteger`; any other number with at most one decimal: 2.25 gives "2,3". */
export function formatOneDecimal(x: number): string {
  if (!Number.isFinite(x) || Number.isInteger(x)) return formatInteger(x);
  // What rounds to zero is written "0", never "-0".
  if (Math.abs(x) < 0.05) return frenchIntegerFormat.format(0);
  return frenchDecimalFormat(1).format(x);
}

const oneFixedDecimal = new Intl.NumberFormat(LOCALE, { numberingSystem: 'latn', minimumFractionDigits: 1, maximumFractionDigits: 1 });

/** A trend in percent with one decimal: "+12,5", "−3,0" (a minus sign, U+2212), "0,0". */
export function signedPercent(pct: number): string {
  const tenths = Number.isFinite(pct) ? Math.round(Math.abs(pct) * 10) : 0;
  if (tenths === 0) return oneFixedDecimal.format(0);
  return `${pct > 0 ? '+' : '\u2212'}${oneFixedDecimal.format(tenths / 10)}`;
}

/** The short form of chart axes: 1 500 gives "1,5k", 2 340 000 gives "2,3M", 999 gives "999". */
export function formatCompact(x: number): string {
  if (x >= 1_000_000) return `${formatOneDecimal(roundHalfUp(x / 100_000) / 10)}M`;
  if (x >= 1_000) return `${formatOneDecimal(roundHalfUp(x / 100) / 10)}k`;
  return formatInteger(x);
}

/** Today's local date as "YYYY-MM-DD". */
export function todayText(now: Date = new Date()): string {
  const month = String(now.getMonth() + 1).padStart(2, '0');
  const day = String(now.getDate()).padStart(2, '0');
  const year = String(now.getFullYear()).padStart(4, '0');
  return `${year}-${month}-${day}`;
}

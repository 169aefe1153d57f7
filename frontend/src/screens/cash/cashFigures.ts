// What the cash screen draws from the drawer's state and the journal's summary: the five
// figures, the breakdown by payment method with its totals, the session strip's moments and
// difference, and the signed amounts (formatDzd writes no sign, so the sign is written here).
import type { CashbookMethodTotalsDto, CashbookPageDto, CashRegisterStateDto } from '../../commands/records';
import type { DashboardStrings, UiLanguage } from '../../i18n';
import { categoryText, isMoneyIn, type JournalRow, paymentText, sourceText } from './cashJournal';

type Format = (amount: number) => string;

/** "+" or "-" before the text of the absolute amount; 0 counts as positive. */
export function signedAmount(amount: number, formatDzd: Format): string {
  return `${amount < 0 ? '-' : '+'}${formatDzd(Math.abs(amount))}`;
}

/** A difference: the plain text when 0 or more, "-" and the absolute text below 0. */
export function differenceText(amount: number, formatDzd: Format): string {
  return amount < 0 ? `-${formatDzd(Math.abs(amount))}` : formatDzd(amount);
}

const two = (n: number) => String(n).padStart(2, '0');

/** A stored moment as the local date and time, or the text itself when it is not a moment. */
export function momentText(text: string): string {
  const at = new Date(text);
  if (text.trim() === '' || Number.isNaN(at.getTime())) return text;
  return `${at.getFullYear()}-${two(at.getMonth() + 1)}-${two(at.getDate())} ${two(at.getHours())}:${two(at.getMinutes())}`;
}

export type JournalSummary = Pick<CashbookPageDto, 'totalCount' | 'totalIn' | 'totalOut' | 'manualCount' | 'methodBreakdown'>;

export const emptySummary: JournalSummary = { totalCount: 0, totalIn: 0, totalOut: 0, manualCount: 0, methodBreakdown: [] };

export interface CashFigures {
  balance: number;
  /** The line under the balance: its words, and the amount after them when it has one. */
  balanceNote: { text: string; amount: string | null };
  totalIn: number;
  totalOut: number;
  count: number;
  manual: number;
  receivables: number;
}

export function cashFigures(
  state: CashRegisterStateDto | null,
  summary: JournalSummary,
  receivables: number,
  strings: DashboardStrings,
  formatDzd: Format,
): CashFigures {
  const opening = state?.openingBalanceDzd ?? 0;
  const open = state?.isSessionOpen === true;
  let balanceNote: CashFigures['balanceNote'];
  if (open) {
    balanceNote =
      state.sessionOpeningPhysicalDzd > 0
        ? { text: strings.cashWSessionOpen, amount: formatDzd(state.sessionOpeningPhysicalDzd) }
        : { text: strings.cashWSessionEmpty, amount: null };
  } else {
    balanceNote = { text: strings.cashWOpening, amount: formatDzd(opening) };
  }
  return {
    balance: state === null ? opening + summary.totalIn - summary.totalOut : state.computedExpectedBalanceDzd,
    balanceNote,
    totalIn: open ? state.sessionTotalInDzd : summary.totalIn,
    totalOut: open ? state.sessionTotalOutDzd : summary.totalOut,
    count: open ? state.sessionOperationCount : summary.totalCount,
    manual: open ? state.sessionManualCount : summary.manualCount,
    receivables,
  };
}

/** An amount of the breakdown: its sign and text, and its tone; null for nothing to show. */
export interface SignedPart {
  text: string;
  tone: 'in' | 'out';
}

const inPart = (amount: number, formatDzd: Format): SignedPart | null =>
  amount > 0 ? { text: `+${formatDzd(amount)}`, tone: 'in' } : null;
const outPart = (amount: number, formatDzd: Format): SignedPart | null =>
  amount > 0 ? { text: `\u2212${formatDzd(amount)}`, tone: 'out' } : null;

/** The net: "+" (in) above 0, "−" (out) below, no sign for 0, then the absolute text. */
export function netPart(amount: number, formatDzd: Format): { text: string; tone: 'in' | 'out' | 'zero' } {
  if (amount > 0) return { text: `+${formatDzd(amount)}`, tone: 'in' };
  if (amount < 0) return { text: `\u2212${formatDzd(-amount)}`, tone: 'out' };
  return { text: formatDzd(0), tone: 'zero' };
}

export interface BreakdownLine {
  key: string;
  isCash: boolean;
  method: string;
  in: SignedPart | null;
  out: SignedPart | null;
  net: ReturnType<typeof netPart>;
}

export interface Breakdown {
  lines: BreakdownLine[];
  total: Omit<BreakdownLine, 'key' | 'isCash' | 'method'>;
  cashTotal: ReturnType<typeof netPart>;
}

/** The breakdown in the order received; null when the summary has no method. */
export function methodBreakdown(
  methods: readonly CashbookMethodTotalsDto[],
  language: UiLanguage,
  strings: DashboardStrings,
  formatDzd: Format,
): Breakdown | null {
  if (methods.length === 0) return null;
  let allIn = 0;
  let allOut = 0;
  let cash = 0;
  const lines = methods.map((m, index) => {
    allIn += m.totalIn;
    allOut += m.totalOut;
    if (m.isCash) cash += m.totalIn - m.totalOut;
    return {
      key: `${index}:${m.method}`,
      isCash: m.isCash,
      method: paymentText(m.method, language, strings),
      in: inPart(m.totalIn, formatDzd),
      out: outPart(m.totalOut, formatDzd),
      net: netPart(m.totalIn - m.totalOut, formatDzd),
    };
  });
  return {
    lines,
    total: { in: inPart(allIn, formatDzd), out: outPart(allOut, formatDzd), net: netPart(allIn - allOut, formatDzd) },
    cashTotal: netPart(cash, formatDzd),
  };
}

/** The strip's line of the last close, with its difference when there was one. */
export function lastCloseText(state: CashRegisterStateDto, strings: DashboardStrings, formatDzd: Format): string {
  const base = `${strings.cashSessionLastClose} ${momentText(state.lastClosedAt)}`;
  if (!(Math.abs(state.lastDifferenceDzd) > 0.005)) return base;
  return `${base} · ${strings.cashSessionDiff} ${differenceText(state.lastDifferenceDzd, formatDzd)}`;
}

/** The lines of a row's details box: each "{column head}: {value}". */
export function rowDetails(row: JournalRow, language: UiLanguage, strings: DashboardStrings, formatDzd: Format): string {
  return [
    [strings.cashThType, isMoneyIn(row) ? strings.cashTypeIn : strings.cashTypeOut],
    [strings.cashThLabel, row.label],
    [strings.cashThAmount, formatDzd(row.amount)],
    [strings.cashThDate, row.date],
    [strings.cashThPayMethod, paymentText(row.paymentMethod, language, strings)],
    [strings.cashThCategory, categoryText(row.category, language) || '-'],
    [strings.cashThSource, sourceText(row.source, strings)],
    [strings.cashThNote, row.note.trim() === '' ? '-' : row.note],
  ]
    .map(([head, value]) => `${head}: ${value}`)
    .join('\n');
}

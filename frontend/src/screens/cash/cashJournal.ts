// The cash journal as the screen reads it: a row of the cashbook made into a journal line (its
// label, its payment word, its category), the order of the lines in time, the running balance
// from the drawer's opening balance, and the filters with the record the back end reads.
import type { CashbookEntryDto, CashbookListFiltersDto } from '../../commands/records';
import { defaultPaymentMethod, paymentLabelSeparator, paymentMethodIndex, translatePaymentMethod } from '../../components';
import {
  allChoiceWord,
  cashCategoryLabel,
  cashCategoryVariants,
  cashMoneyIn,
  cashMoneyOut,
  type DashboardStrings,
  type UiLanguage,
} from '../../i18n';
import type { SheetRow } from '../../output';

export type CashSource = 'payment' | 'sale' | 'manual' | 'payroll';

export interface JournalRow {
  id: string;
  /** "دخول" (in) or "خروج" (out). */
  type: string;
  label: string;
  amount: number;
  date: string;
  paymentMethod: string;
  note: string;
  category: string;
  source: string;
  recordedAt?: string;
}

const repairPaymentWord = 'دفعة إصلاح';
const salesWords = ['مبيعات', 'سجل المبيعات'];

/** The label of a cashbook row, before the note and the row id that stand in for an empty one. */
function ownLabel(entry: CashbookEntryDto): string {
  if (entry.source === 'payment') {
    if (entry.repairId === null) return entry.rowId;
    const client = (entry.repairClient ?? '').trim();
    return client === '' ? `#${entry.repairId}` : `${client} — #${entry.repairId}`;
  }
  if (entry.source === 'sale') {
    const item = (entry.saleItem ?? '').trim();
    const qty = entry.saleQty ?? 0;
    if (item !== '' && qty > 1) return `${item} ×${qty}`;
    return item !== '' ? item : entry.rowId;
  }
  return (entry.manualLabel ?? '').trim();
}

function methodOf(entry: CashbookEntryDto): string {
  const method = entry.paymentMethod.trim();
  if (method !== '') return method;
  if (entry.source === 'payment') return repairPaymentWord;
  if (entry.source === 'sale') return salesWords[0]!;
  return 'نقدي';
}

export function journalRow(entry: CashbookEntryDto): JournalRow {
  const label = ownLabel(entry);
  const note = entry.note ?? '';
  const recordedAt = entry.recordedAt.trim();
  return {
    id: entry.rowId,
    type: entry.entryType === '' ? cashMoneyIn : entry.entryType,
    label: label !== '' ? label : note.trim() !== '' ? note.trim() : entry.rowId,
    amount: entry.amount,
    date: entry.date,
    paymentMethod: methodOf(entry),
    note,
    category: (entry.manualCategory ?? '').trim(),
    source: entry.source,
    ...(recordedAt === '' ? {} : { recordedAt }),
  };
}

export const isMoneyIn = (row: Pick<JournalRow, 'type'>) => row.type === cashMoneyIn;

/** The number formed by the digits of a row id ("m12" gives 12); 0 when it has none. */
export function idNumber(id: string): number {
  const digits = id.replace(/\D/g, '');
  return digits === '' ? 0 : Number(digits);
}

/** The moment a row took place, as a text that compares in time order. */
export function eventKey(row: Pick<JournalRow, 'id' | 'date' | 'recordedAt'>): string {
  if (row.recordedAt !== undefined) {
    const plus = row.recordedAt.indexOf('+', 10);
    if (plus >= 0) return row.recordedAt.slice(0, plus);
    return row.recordedAt.endsWith('Z') ? row.recordedAt.slice(0, -1) : row.recordedAt;
  }
  return `${row.date.slice(0, 10)}T00:00:00.${row.id.replace(/\D/g, '').padStart(6, '0')}`;
}

/** The running balance of each row, by id: the opening balance plus every row up to it in time. */
export function runningBalances(rows: readonly JournalRow[], opening: number): Map<string, number> {
  const keyed = rows.map((row) => ({ row, key: eventKey(row), n: idNumber(row.id) }));
  keyed.sort((a, b) => (a.key < b.key ? -1 : a.key > b.key ? 1 : a.n - b.n));
  const out = new Map<string, number>();
  let sum = opening;
  for (const { row } of keyed) {
    sum += isMoneyIn(row) ? row.amount : -row.amount;
    out.set(row.id, sum);
  }
  return out;
}

/** A row's payment text in the screen's language: the method word, then the account unchanged. */
export function paymentText(method: string, language: UiLanguage, strings: DashboardStrings): string {
  const at = method.indexOf(paymentLabelSeparator);
  const word = (at < 0 ? method : method.slice(0, at)).trim();
  const rest = at < 0 ? '' : method.slice(at);
  let shown: string;
  if (word === '') shown = defaultPaymentMethod(language);
  else if (paymentMethodIndex(word) !== null) shown = translatePaymentMethod(word, language);
  else if (word === repairPaymentWord) shown = strings.cashSrcPay;
  else if (salesWords.includes(word)) shown = strings.cashSrcSale;
  else shown = word;
  const text = `${shown}${rest}`;
  return text.trim() === '' ? '—' : text;
}

/** A row's category as shown; empty when it has none. */
export const categoryText = (category: string, language: UiLanguage) => cashCategoryLabel(language, category);

export function sourceText(source: string, strings: DashboardStrings): string {
  if (source === 'payment') return strings.cashSrcPay;
  if (source === 'sale') return strings.cashSrcSale;
  if (source === 'payroll') return strings.cashSrcPayroll;
  return strings.cashSrcMan;
}

export type CashSortOrder = 'latest' | 'amount';

export interface CashFilters {
  search: string;
  /** "الكل", "دخول" or "خروج". */
  type: string;
  sort: CashSortOrder;
  /** "الكل" or a source. */
  source: string;
  /** Free text; empty means every category. */
  category: string;
}

export const defaultCashFilters: CashFilters = { search: '', type: allChoiceWord, sort: 'latest', source: allChoiceWord, category: '' };

export const cashTypeChoices = [allChoiceWord, cashMoneyIn, cashMoneyOut] as const;
export const cashSourceChoices = [allChoiceWord, 'payment', 'sale', 'manual', 'payroll'] as const;

/** The filters as the cashbook reads them. */
export function cashbookFilters(filters: CashFilters): CashbookListFiltersDto {
  const category = filters.category.trim();
  const sent: CashbookListFiltersDto = {
    search: filters.search.trim(),
    entryType: filters.type === allChoiceWord ? '' : filters.type,
    source: filters.source === allChoiceWord ? '' : filters.source,
    sortBy: filters.sort === 'amount' ? 'amount' : '',
  };
  if (category !== '' && category !== allChoiceWord) sent.categoryVariants = cashCategoryVariants(category);
  return sent;
}

/**
 * A counted amount as typed: the first "," read as ".", blanks removed; empty is 0. Null for a
 * negative or unreadable text.
 */
export function countedAmount(text: string): number | null {
  const cleaned = text.replace(',', '.').replace(/\s/g, '');
  if (cleaned === '') return 0;
  const value = Number(cleaned);
  if (!Number.isFinite(value) || value < 0) return null;
  return value;
}

/** The counted field's first text before a close or a re-count: the expected balance to the cent. */
export function countedStart(expected: number | undefined): string {
  if (expected === undefined || !(expected > 0)) return '';
  return String(Math.round(expected * 100) / 100);
}

/** The journal's export: one row per line of the current filters, in the screen's language. */
export function cashSheetRows(rows: readonly JournalRow[], language: UiLanguage, strings: DashboardStrings): SheetRow[] {
  return rows.map((row) => ({
    ID: row.id,
    [strings.cashThType]: isMoneyIn(row) ? strings.cashTypeIn : strings.cashTypeOut,
    [strings.cashThLabel]: row.label,
    [strings.cashThAmount]: row.amount,
    [strings.cashThDate]: row.date,
    [strings.cashThPayMethod]: paymentText(row.paymentMethod, language, strings),
    [strings.cashThCategory]: categoryText(row.category, language),
    [strings.cashThSource]: sourceText(row.source, strings),
    [strings.cashThNote]: row.note,
  }));
}

// The figures of an invoice or proforma: read from the texts the forms hold, rounded to the
// cent where the page and the back end's check round them. The forms show them live and send
// them with the document; the printed page shows the same ones.
import { roundHalfUp } from '../../format/numberFormat';

export interface DocumentLine {
  description: string;
  quantity: string;
  unitPrice: string;
  sourceKind?: 'good' | 'part';
  sourceId?: number;
}

/** Which options of an invoice count and print; each one is counted when left out. */
export interface IncludeFlags {
  includeRemise?: boolean;
  includeOtherTax?: boolean;
  includeTimbre?: boolean;
}

export interface DocumentTotals {
  htBrut: number;
  discountPct: number;
  tvaPct: number;
  otherTaxPct: number;
  remise: number;
  htNet: number;
  otherTaxAmount: number;
  tva: number;
  timbre: number;
  ttc: number;
}

/** round(x × 100) / 100, halves going up; a value that is not finite gives 0. */
export function roundToCent(x: number): number {
  return roundHalfUp(x * 100) / 100;
}

function finiteOrZero(n: number): number {
  return Number.isFinite(n) ? n : 0;
}

/** A line's quantity or unit price: the first "," read as the decimal point; unreadable is 0. */
export function readLineNumber(text: string): number {
  const trimmed = text.replace(',', '.').trim();
  if (trimmed === '') return 0;
  return finiteOrZero(Number(trimmed));
}

/** A percentage as typed: the first "," as the decimal point; unreadable or negative is 0, above 100 is 100. */
export function readPercent(text: string): number {
  const trimmed = text.replace(',', '.').trim();
  if (trimmed === '') return 0;
  const n = Number(trimmed);
  if (!Number.isFinite(n) || n < 0) return 0;
  return Math.min(n, 100);
}

/** The stamp as typed ("1 000,50"): first "," as the point, spaces dropped, rounded to the cent. */
export function readStampAmount(text: string): number {
  const compact = text.replace(',', '.').replace(/\s/g, '');
  if (compact === '') return 0;
  const n = Number(compact);
  if (!Number.isFinite(n) || n < 0) return 0;
  return roundToCent(n);
}

/** A line is printed and counted when it has a description and a quantity above 0. */
export function isValidDocumentLine(line: DocumentLine): boolean {
  return line.description.trim() !== '' && readLineNumber(line.quantity) > 0;
}

export function validDocumentLines(items: readonly DocumentLine[]): DocumentLine[] {
  return items.filter(isValidDocumentLine);
}

/** quantity × unit price of one line, not rounded. */
export function documentLineTotal(line: DocumentLine): number {
  return finiteOrZero(readLineNumber(line.quantity) * readLineNumber(line.unitPrice));
}

/**
 * The totals over the lines given (the caller passes the valid ones). The VAT always counts;
 * the discount, the other tax and the stamp count only when included, and an excluded one
 * reads 0 in its percentage and its amount alike, which is what the screens send.
 */
export function documentTotals(
  items: readonly DocumentLine[],
  discountPercent: string,
  tvaPercent: string,
  otherTaxPercent: string,
  timbreAmount: string,
  flags: IncludeFlags = {},
): DocumentTotals {
  const includeRemise = flags.includeRemise ?? true;
  const includeOtherTax = flags.includeOtherTax ?? true;
  const includeTimbre = flags.includeTimbre ?? true;
  const htBrut = finiteOrZero(items.reduce((sum, line) => sum + documentLineTotal(line), 0));
  const discountPct = includeRemise ? readPercent(discountPercent) : 0;
  const tvaPct = readPercent(tvaPercent);
  const otherTaxPct = includeOtherTax ? readPercent(otherTaxPercent) : 0;
  const remise = roundToCent((htBrut * discountPct) / 100);
  const htNet = roundToCent(htBrut - remise);
  const tva = roundToCent((htNet * tvaPct) / 100);
  const otherTaxAmount = roundToCent((htNet * otherTaxPct) / 100);
  const timbre = includeTimbre ? readStampAmount(timbreAmount) : 0;
  const ttc = roundToCent(htNet + tva + otherTaxAmount + timbre);
  return { htBrut, discountPct, tvaPct, otherTaxPct, remise, htNet, otherTaxAmount, tva, timbre, ttc };
}

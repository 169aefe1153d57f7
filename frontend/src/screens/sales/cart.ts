// The point of sale's cart and its money: lines and quantities, the discount and the tax in
// percent or amount, the payment, and the ticket lines that a commit sends.
import type { SaleRowDto } from '../../commands/records';
import type { CatalogItem, SourceKind } from './catalog';

export interface CartLine {
  key: string;
  item: string;
  barcode: string;
  quantity: number;
  unitPrice: number;
  /** The item's stock when the line was made: the line never goes above it. */
  stock: number;
}

export type AdjustmentMode = 'percent' | 'amount';

export interface Adjustment {
  mode: AdjustmentMode;
  value: number;
}

export const noAdjustment: Adjustment = { mode: 'percent', value: 0 };

export function cartQuantities(cart: readonly CartLine[]): Map<string, number> {
  const out = new Map<string, number>();
  for (const line of cart) out.set(line.key, (out.get(line.key) ?? 0) + line.quantity);
  return out;
}

export type AddOutcome = { cart: CartLine[] } | { refused: 'stockEmpty' | 'stockInsufficient' };

/** One more of the item: a new line on top, or one more on its line, never past the stock. */
export function addToCart(cart: readonly CartLine[], item: CatalogItem): AddOutcome {
  if (item.stock <= 0) return { refused: 'stockEmpty' };
  const line = cart.find((l) => l.key === item.key);
  if (line !== undefined) {
    if (line.quantity >= line.stock) return { refused: 'stockInsufficient' };
    return { cart: cart.map((l) => (l === line ? { ...l, quantity: l.quantity + 1 } : l)) };
  }
  const added: CartLine = {
    key: item.key,
    item: item.label,
    barcode: item.barcode,
    quantity: 1,
    unitPrice: item.unitPrice,
    stock: item.stock,
  };
  return { cart: [added, ...cart] };
}

/** The line's quantity moved by `change`, kept within 0 and its stock; a line at 0 leaves. */
export function changeQuantity(cart: readonly CartLine[], key: string, change: number): CartLine[] {
  return cart
    .map((line) =>
      line.key === key ? { ...line, quantity: Math.min(line.stock, Math.max(0, line.quantity + change)) } : line,
    )
    .filter((line) => line.quantity > 0);
}

/** An amount field: the first comma as the decimal point; empty, unreadable or negative is 0. */
export function readAmount(value: string): number {
  const trimmed = value.replace(',', '.').trim();
  if (trimmed === '') return 0;
  const n = Number(trimmed);
  return Number.isFinite(n) && n > 0 ? n : 0;
}

/** A typed discount or tax, capped at 100 in percent mode and at `cap` in amount mode. */
export function typedAdjustment(value: string, mode: AdjustmentMode, cap: number): number {
  if (value.trim() === '') return 0;
  const n = Number(value);
  const read = Number.isFinite(n) && n > 0 ? n : 0;
  return Math.min(mode === 'percent' ? 100 : cap, read);
}

const cents = (n: number) => Math.round(n * 100) / 100;
const percentOf = (part: number, base: number) => (base <= 0 ? 0 : Math.round((part / base) * 10000) / 100);

export type AdjustmentKind = 'discount' | 'tax';

/** The other mode, its value converted so that the amount stays the same. */
export function switchMode(adjustment: Adjustment, base: number, kind: AdjustmentKind): Adjustment {
  if (adjustment.mode === 'percent') {
    return { mode: 'amount', value: cents((Math.min(100, adjustment.value) / 100) * base) };
  }
  if (!(base > 0)) return { mode: 'percent', value: 0 };
  const amount = kind === 'discount' ? Math.min(base, adjustment.value) : adjustment.value;
  return { mode: 'percent', value: Math.min(100, percentOf(amount, base)) };
}

export interface Totals {
  subtotal: number;
  discount: number;
  discountPercent: number;
  net: number;
  tax: number;
  taxRate: number;
  total: number;
  /** The amount field read as a number. */
  amount: number;
  /** Credit mode: the down payment and what remains owed. */
  paid: number;
  debt: number;
  /** Cash mode: what is still missing and what goes back. */
  rest: number;
  change: number;
}

export function cartTotals(
  cart: readonly CartLine[],
  discount: Adjustment,
  tax: Adjustment,
  amountText: string,
  credit: boolean,
): Totals {
  const subtotal = cart.reduce((sum, line) => sum + line.quantity * line.unitPrice, 0);
  const discountAmount =
    discount.mode === 'percent'
      ? (subtotal * Math.min(100, Math.max(0, discount.value))) / 100
      : Math.min(subtotal, Math.max(0, discount.value));
  const net = Math.max(0, subtotal - discountAmount);
  const taxAmount = tax.mode === 'percent' ? (net * Math.min(100, Math.max(0, tax.value))) / 100 : Math.max(0, tax.value);
  const total = net + taxAmount;
  const amount = readAmount(amountText);
  const paid = credit ? Math.min(total, amount) : 0;
  return {
    subtotal,
    discount: discountAmount,
    discountPercent: percentOf(discountAmount, subtotal),
    net,
    tax: taxAmount,
    taxRate: percentOf(taxAmount, net),
    total,
    amount,
    paid,
    debt: credit ? Math.max(0, total - paid) : 0,
    rest: credit ? 0 : Math.max(0, total - amount),
    change: credit ? 0 : Math.max(0, amount - total),
  };
}

/**
 * Each line's share of the ticket's total, to the cent, pro rata of its raw amount; the last
 * line takes the rounding rest so that the shares add up to the total.
 */
export function lineTotals(raw: readonly number[], total: number): number[] {
  if (raw.length === 0) return [];
  const sum = raw.reduce((a, b) => a + b, 0);
  const factor = sum > 0 ? total / sum : 1;
  const out = raw.map((amount) => cents(amount * factor));
  const rounded = out.reduce((a, b) => a + b, 0);
  const last = out.length - 1;
  out[last] = Math.max(0, cents((out[last] ?? 0) + Math.round((total - rounded) * 100) / 100));
  return out;
}

const pad = (n: number, width: number) => String(n).padStart(width, '0');

/** The local day as "YYYY-MM-DD". */
export function localDay(at: Date): string {
  return `${at.getFullYear()}-${pad(at.getMonth() + 1, 2)}-${pad(at.getDate(), 2)}`;
}

/** "TK-YYYYMMDD-NNNN" from the local day and a draw in [0, 1). */
export function ticketNumber(at: Date, draw: number): string {
  const n = Math.min(9998, Math.max(0, Math.floor(draw * 9999)));
  return `TK-${localDay(at).replaceAll('-', '')}-${pad(n, 4)}`;
}

export function ticketDescription(number: string, cart: readonly CartLine[]): string {
  return `POS ${number} — ${cart.map((line) => `${line.item} x${line.quantity}`).join(' | ')}`;
}

function sourceOf(key: string): { sourceKind: SourceKind; sourceId: number } | null {
  const match = /^(good|part)-(\d+)$/.exec(key);
  if (match === null) return null;
  return { sourceKind: match[1] as SourceKind, sourceId: Number(match[2]) };
}

/** The sales-register rows of one ticket, in cart order; a credit ticket's last closes its debt. */
export function ticketLines(
  cart: readonly CartLine[],
  totals: Pick<Totals, 'total' | 'paid' | 'debt'>,
  credit: boolean,
  number: string,
  at: Date,
): SaleRowDto[] {
  const shares = lineTotals(
    cart.map((line) => line.quantity * line.unitPrice),
    totals.total,
  );
  const date = localDay(at);
  const description = ticketDescription(number, cart);
  return cart.map((line, index) => {
    const total = shares[index] ?? 0;
    const last = index === cart.length - 1;
    const closing = credit && last;
    const source = sourceOf(line.key);
    return {
      id: 0,
      item: line.item,
      quantity: line.quantity,
      unitPrice: cents(total / line.quantity),
      total,
      date,
      ...(source ?? {}),
      customerName: '',
      customerPhone: '',
      isCredit: credit,
      finalizePosDebt: closing,
      posDebtAmount: closing ? totals.debt : 0,
      posDebtPaidAmount: closing ? totals.paid : 0,
      posDebtDescription: closing ? description : '',
    };
  });
}

/** What a committed ticket keeps for its confirmation and its receipt. */
export interface TicketSummary {
  ticketNumber: string;
  dateTimeLabel: string;
  lines: { key: string; item: string; quantity: number; lineTotal: number }[];
  subtotal: number;
  discountMode: AdjustmentMode;
  discountPercent: number;
  discountAmount: number;
  taxMode: AdjustmentMode;
  taxRate: number;
  taxAmount: number;
  total: number;
  isCreditSale: boolean;
  creditPaidAmount: number;
  creditRemainingAmount: number;
  saleIds: number[];
}

export function ticketSummary(
  cart: readonly CartLine[],
  totals: Totals,
  adjustments: { discount: AdjustmentMode; tax: AdjustmentMode },
  credit: boolean,
  ticket: { number: string; dateTimeLabel: string; saleIds: number[] },
): TicketSummary {
  return {
    ticketNumber: ticket.number,
    dateTimeLabel: ticket.dateTimeLabel,
    lines: cart.map((line) => ({ key: line.key, item: line.item, quantity: line.quantity, lineTotal: line.quantity * line.unitPrice })),
    subtotal: totals.subtotal,
    discountMode: adjustments.discount,
    discountPercent: totals.discountPercent,
    discountAmount: totals.discount,
    taxMode: adjustments.tax,
    taxRate: totals.taxRate,
    taxAmount: totals.tax,
    total: totals.total,
    isCreditSale: credit,
    creditPaidAmount: credit ? totals.paid : 0,
    creditRemainingAmount: credit ? totals.debt : 0,
    saleIds: ticket.saleIds,
  };
}

// @vitest-environment node
import { describe, expect, it } from 'vitest';
import {
  type Adjustment,
  addToCart,
  type CartLine,
  cartTotals,
  changeQuantity,
  lineTotals,
  readAmount,
  switchMode,
  ticketLines,
  ticketNumber,
  typedAdjustment,
} from './cart';
import { catalogItem } from './salesTesting';

const line = (key: string, quantity: number, unitPrice: number, stock = 10): CartLine => ({
  key,
  item: key,
  barcode: '',
  quantity,
  unitPrice,
  stock,
});
const pct = (value: number): Adjustment => ({ mode: 'percent', value });
const amt = (value: number): Adjustment => ({ mode: 'amount', value });

describe('cart lines', () => {
  it.each([
    ['a new item goes on top', [line('good-1', 1, 100)], catalogItem('good-2', { stock: 3 }), { cart: ['good-2:1', 'good-1:1'] }],
    ['a held item grows by one', [line('good-1', 1, 100, 3)], catalogItem('good-1', { stock: 3 }), { cart: ['good-1:2'] }],
    ['a line at its stock is refused', [line('good-1', 3, 100, 3)], catalogItem('good-1', { stock: 3 }), { refused: 'stockInsufficient' }],
    ['an item without stock is refused', [], catalogItem('good-1', { stock: 0 }), { refused: 'stockEmpty' }],
  ])('%s', (_, cart, item, expected) => {
    const outcome = addToCart(cart, item);
    const shown = 'cart' in outcome ? { cart: outcome.cart.map((l) => `${l.key}:${l.quantity}`) } : outcome;
    expect(shown).toEqual(expected);
  });

  it.each([
    ['plus', 1, ['good-1:3']],
    ['plus at the stock', 2, ['good-1:3']],
    ['minus', -1, ['good-1:1']],
    ['delete', -2, []],
  ])('%s', (_, change, expected) => {
    expect(changeQuantity([line('good-1', 2, 100, 3)], 'good-1', change).map((l) => `${l.key}:${l.quantity}`)).toEqual(expected);
  });
});

describe('amounts typed', () => {
  it.each([
    ['', 0],
    ['1500,5', 1500.5],
    [' 200 ', 200],
    ['-5', 0],
    ['abc', 0],
  ])('reads "%s" as %d', (text, value) => {
    expect(readAmount(text)).toBe(value);
  });

  it.each([
    ['', 'percent', 1000, 0],
    ['150', 'percent', 1000, 100],
    ['1500', 'amount', 1000, 1000],
    ['-3', 'amount', 1000, 0],
    ['12.5', 'percent', 1000, 12.5],
  ] as const)('a typed "%s" in %s mode on %d gives %d', (text, mode, cap, value) => {
    expect(typedAdjustment(text, mode, cap)).toBe(value);
  });
});

describe('totals', () => {
  it.each([
    ['10 % off, 19 % tax', [line('a', 1, 1000)], pct(10), pct(19), '', false, { discount: 100, net: 900, tax: 171, total: 1071 }],
    ['discount amount capped at the subtotal', [line('a', 1, 1000)], amt(5000), pct(0), '', false, { discount: 1000, net: 0, tax: 0, total: 0 }],
    ['tax amount not capped', [line('a', 1, 100)], pct(0), amt(500), '', false, { discount: 0, net: 100, tax: 500, total: 600 }],
    ['percent over 100 counts as 100', [line('a', 2, 50)], pct(150), pct(0), '', false, { discount: 100, net: 0, tax: 0, total: 0 }],
  ])('%s', (_, cart, discount, tax, amount, credit, expected) => {
    const totals = cartTotals(cart, discount, tax, amount, credit);
    expect({ discount: totals.discount, net: totals.net, tax: totals.tax, total: totals.total }).toEqual(expected);
  });

  it.each([
    ['cash, exact', false, '', { rest: 1000, change: 0, paid: 0, debt: 0 }],
    ['cash, too much', false, '1200', { rest: 0, change: 200, paid: 0, debt: 0 }],
    ['cash, too little', false, '900', { rest: 100, change: 0, paid: 0, debt: 0 }],
    ['credit, down payment', true, '300', { rest: 0, change: 0, paid: 300, debt: 700 }],
    ['credit, down payment above the total', true, '1500', { rest: 0, change: 0, paid: 1000, debt: 0 }],
  ])('%s', (_, credit, amount, expected) => {
    const totals = cartTotals([line('a', 1, 1000)], pct(0), pct(0), amount, credit);
    expect({ rest: totals.rest, change: totals.change, paid: totals.paid, debt: totals.debt }).toEqual(expected);
  });

  it.each([
    [100, 1000, 10],
    [333.33, 1000, 33.33],
    [0, 0, 0],
  ])('shows a discount of %d on %d as %d %%', (discount, subtotal, percent) => {
    expect(cartTotals([line('a', 1, subtotal)], amt(discount), pct(0), '', false).discountPercent).toBe(percent);
  });
});

describe('mode switch', () => {
  it.each([
    ['discount 10 % on 1000', pct(10), 1000, 'discount', amt(100)],
    ['discount 100 back', amt(100), 1000, 'discount', pct(10)],
    ['discount above the base', amt(2000), 1000, 'discount', pct(100)],
    ['tax amount above the base', amt(2000), 1000, 'tax', pct(100)],
    ['tax 50 on 300', amt(50), 300, 'tax', pct(16.67)],
    ['no base', amt(50), 0, 'tax', pct(0)],
  ] as const)('%s', (_, adjustment, base, kind, expected) => {
    expect(switchMode(adjustment, base, kind)).toEqual(expected);
  });
});

describe('line totals', () => {
  it.each([
    ['three of 100 down to 200', [100, 100, 100], 200, [66.67, 66.67, 66.66]],
    ['1000 at 1.071', [600, 400], 1071, [642.6, 428.4]],
    ['unchanged', [100, 250], 350, [100, 250]],
    ['a total of 0', [100, 100], 0, [0, 0]],
    ['raw amounts of 0', [0, 0], 50, [0, 50]],
    ['no lines', [], 10, []],
  ])('%s', (_, raw, total, expected) => {
    const shares = lineTotals(raw, total);
    expect(shares).toEqual(expected);
  });
});

describe('ticket', () => {
  const at = new Date(2026, 11, 7, 9, 30);

  it.each([
    [0, 'TK-20261207-0000'],
    [0.5, 'TK-20261207-4999'],
    [0.99999999, 'TK-20261207-9998'],
  ])('numbers a draw of %d as %s', (draw, number) => {
    expect(ticketNumber(at, draw)).toBe(number);
  });

  it('writes one row a line, the last of a credit ticket closing its debt', () => {
    const cart = [line('part-4', 2, 150), line('good-9', 1, 700)];
    const rows = ticketLines(cart, { total: 900, paid: 200, debt: 700 }, true, 'TK-20261207-0042', at);
    expect(rows.map((r) => [r.item, r.quantity, r.unitPrice, r.total, r.sourceKind, r.sourceId, r.date, r.isCredit])).toEqual([
      ['part-4', 2, 135, 270, 'part', 4, '2026-12-07', true],
      ['good-9', 1, 630, 630, 'good', 9, '2026-12-07', true],
    ]);
    expect(rows.map((r) => [r.finalizePosDebt, r.posDebtAmount, r.posDebtPaidAmount, r.posDebtDescription])).toEqual([
      [false, 0, 0, ''],
      [true, 700, 200, 'POS TK-20261207-0042 — part-4 x2 | good-9 x1'],
    ]);
  });

  it('closes no debt on a cash ticket', () => {
    const rows = ticketLines([line('good-1', 1, 100)], { total: 100, paid: 0, debt: 0 }, false, 'TK-1', at);
    expect(rows.map((r) => [r.isCredit, r.finalizePosDebt, r.posDebtAmount])).toEqual([[false, false, 0]]);
  });
});

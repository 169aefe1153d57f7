// The small corrections the repairs screen makes to the roll-ups the frame holds, between an
// action and the reload that replaces them: a payment of today, a repair added or removed, a
// status change. A correction is a set of changes by field; applying it never takes a figure
// below 0, and it reports what it really changed, so that undoing it after a failed action
// gives back exactly that and no more.
import type { DashboardRollupsDto } from '../commands/records';

type NumberField = {
  [K in keyof DashboardRollupsDto]: DashboardRollupsDto[K] extends number ? K : never;
}[keyof DashboardRollupsDto];

/** The changes of one correction, by roll-up field. */
export type RollupsDelta = Partial<Record<NumberField, number>>;

/** A correction: its changes, worked out from the roll-ups held when it is made. */
export type RollupsCorrection = (rollups: DashboardRollupsDto) => RollupsDelta;

const WAITING = 'قيد الانتظار';
const REPAIRED = 'تم الإصلاح';
const CANCELLED = 'تم الإلغاء';

const num = (x: number | null | undefined): number => (typeof x === 'number' && Number.isFinite(x) ? x : 0);

/** The local date `back` days before `today` ("YYYY-MM-DD"), read as a calendar date. */
function daysBefore(today: string, back: number): string {
  const [year, month, day] = today.split('-').map(Number);
  const date = new Date(year ?? 0, (month ?? 1) - 1, (day ?? 1) - back);
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${String(date.getFullYear()).padStart(4, '0')}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

const dayOf = (date: string) => date.trim().slice(0, 10);

/**
 * Applies the changes: each field moves by its change, except that a fall stops at 0 (a figure
 * already below 0 is not lowered further). Returns the new roll-ups and the changes made.
 */
export function applyRollupsDelta(
  rollups: DashboardRollupsDto,
  delta: RollupsDelta,
): { rollups: DashboardRollupsDto; applied: RollupsDelta } {
  const next = { ...rollups };
  const applied: RollupsDelta = {};
  for (const [field, change] of Object.entries(delta) as [NumberField, number][]) {
    if (!Number.isFinite(change) || change === 0) continue;
    const before = num(rollups[field]);
    const after = change > 0 ? before + change : Math.max(Math.min(before, 0), before + change);
    if (after === before) continue;
    next[field] = after;
    applied[field] = after - before;
  }
  return { rollups: next, applied };
}

/** The changes that take back `applied`. */
export function inverseDelta(applied: RollupsDelta): RollupsDelta {
  const inverse: RollupsDelta = {};
  for (const [field, change] of Object.entries(applied) as [NumberField, number][]) inverse[field] = -change;
  return inverse;
}

/**
 * A payment of `amount` dated `date`: today's income and net grow by it when the first ten
 * characters of the date are `today`; any other day changes nothing until the reload.
 */
export function paymentDelta(rollups: DashboardRollupsDto, amount: number, date: string, today: string): RollupsDelta {
  if (dayOf(date) !== today || !(amount > 0)) return {};
  // A net that the roll-ups lack is today's income less today's expenses.
  const net = rollups.todayNetDzd ?? num(rollups.todayIncomeDzd) - num(rollups.todayExpensesDzd);
  return { todayIncomeDzd: amount, todayNetDzd: net + amount - num(rollups.todayNetDzd) };
}

/** A repair with `status` dated `date` added (`sign` 1) or removed (`sign` −1). */
export function repairCountDelta(status: string, date: string, today: string, sign: 1 | -1): RollupsDelta {
  const s = status.trim();
  const day = dayOf(date);
  const delta: RollupsDelta = { repairStatTotal: sign };
  if (day >= daysBefore(today, 6) && day <= today) delta.repairStatWeek = sign;
  if (s === WAITING) delta.repairProcessing = sign;
  if (s === REPAIRED) {
    delta.repairReadyTotal = sign;
    if (day === today) delta.repairReadyToday = sign;
  }
  return delta;
}

/**
 * A status change from `from` to `to` of a repair whose remaining balance is `remaining`
 * (its price less what was paid, never below 0): the waiting and repaired counters move, and
 * entering or leaving the cancelled status takes the balance out of the receivables or puts
 * it back.
 */
export function statusChangeDelta(
  rollups: DashboardRollupsDto,
  from: string,
  to: string,
  remaining: number,
): RollupsDelta {
  const before = from.trim();
  const after = to.trim();
  const delta: RollupsDelta = {};
  const add = (field: NumberField, change: number) => {
    delta[field] = (delta[field] ?? 0) + change;
  };
  if (before === WAITING) add('repairProcessing', -1);
  if (after === WAITING) add('repairProcessing', 1);
  if (before === REPAIRED) {
    add('repairReadyTotal', -1);
    add('repairReadyToday', -1);
  }
  if (after === REPAIRED) {
    add('repairReadyTotal', 1);
    add('repairReadyToday', 1);
  }
  const r = Math.max(0, num(remaining));
  const sign = after === CANCELLED && before !== CANCELLED ? -1 : before === CANCELLED && after !== CANCELLED ? 1 : 0;
  if (sign !== 0 && r > 0) {
    const receivables = num(rollups.receivablesDzd);
    add('receivablesDzd', sign * r);
    add('receivablesMarginDzd', sign * r);
    // The two totals that the roll-ups may lack start from the repairs' receivables.
    for (const field of ['repairDebtsReceivableDzd', 'totalReceivablesDzd'] as const) {
      const held = rollups[field] ?? receivables;
      add(field, held + sign * r - num(rollups[field]));
    }
  }
  return delta;
}

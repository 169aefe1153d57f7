// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { DashboardRollupsDto } from '../commands/records';
import {
  applyRollupsDelta,
  inverseDelta,
  paymentDelta,
  repairCountDelta,
  type RollupsDelta,
  statusChangeDelta,
} from './rollupCorrections';

const today = '2026-03-10';

function held(fields: Partial<DashboardRollupsDto>): DashboardRollupsDto {
  return fields as DashboardRollupsDto;
}

const corrected = (rollups: DashboardRollupsDto, delta: RollupsDelta) => applyRollupsDelta(rollups, delta).rollups;

describe('a payment', () => {
  const base = held({ todayIncomeDzd: 1000, todayExpensesDzd: 300, todayNetDzd: 700 });

  it.each([
    ['dated today', '2026-03-10', { todayIncomeDzd: 1500, todayNetDzd: 1200 }],
    ['dated today with a time', '2026-03-10 16:45', { todayIncomeDzd: 1500, todayNetDzd: 1200 }],
    ['dated yesterday', '2026-03-09', { todayIncomeDzd: 1000, todayNetDzd: 700 }],
  ])('%s', (_, date, figures) => {
    const after = corrected(base, paymentDelta(base, 500, date, today));
    expect({ todayIncomeDzd: after.todayIncomeDzd, todayNetDzd: after.todayNetDzd }).toEqual(figures);
  });

  it('starts a missing net from income less expenses', () => {
    const bare = held({ todayIncomeDzd: 1000, todayExpensesDzd: 300 });
    expect(corrected(bare, paymentDelta(bare, 500, today, today)).todayNetDzd).toBe(1200);
  });
});

describe('a repair added or removed', () => {
  const base = held({ repairStatTotal: 10, repairStatWeek: 2, repairProcessing: 1, repairReadyTotal: 0, repairReadyToday: 0 });
  const counts = (r: DashboardRollupsDto) => [r.repairStatTotal, r.repairStatWeek, r.repairProcessing, r.repairReadyTotal, r.repairReadyToday];

  it.each([
    ['waiting, today', ' قيد الانتظار ', today, 1, [11, 3, 2, 0, 0]],
    ['waiting, six days ago', 'قيد الانتظار', '2026-03-04', 1, [11, 3, 2, 0, 0]],
    ['waiting, seven days ago', 'قيد الانتظار', '2026-03-03', 1, [11, 2, 2, 0, 0]],
    ['repaired, today', 'تم الإصلاح', today, 1, [11, 3, 1, 1, 1]],
    ['repaired, yesterday', 'تم الإصلاح', '2026-03-09', 1, [11, 3, 1, 1, 0]],
    ['removed while waiting', 'قيد الانتظار', today, -1, [9, 1, 0, 0, 0]],
    // Nothing is counted below 0: the ready counters were already at 0.
    ['removed while repaired', 'تم الإصلاح', today, -1, [9, 1, 1, 0, 0]],
  ] as const)('%s', (_, status, date, sign, expected) => {
    expect(counts(corrected(base, repairCountDelta(status, date, today, sign)))).toEqual(expected);
  });
});

describe('a status change', () => {
  const base = held({
    repairProcessing: 3,
    repairReadyTotal: 2,
    repairReadyToday: 1,
    receivablesDzd: 5000,
    receivablesMarginDzd: 800,
    repairDebtsReceivableDzd: 1000,
    totalReceivablesDzd: 9000,
  });
  const figures = (r: DashboardRollupsDto) => [
    r.repairProcessing,
    r.repairReadyTotal,
    r.repairReadyToday,
    r.receivablesDzd,
    r.receivablesMarginDzd,
    r.repairDebtsReceivableDzd,
    r.totalReceivablesDzd,
  ];

  it.each([
    ['waiting to repaired', 'قيد الانتظار', 'تم الإصلاح', 1200, [2, 3, 2, 5000, 800, 1000, 9000]],
    ['repaired to delivered', 'تم الإصلاح', 'تم التسليم', 1200, [3, 1, 0, 5000, 800, 1000, 9000]],
    // The margin cannot hold the whole balance: it stops at 0.
    ['waiting to cancelled', 'قيد الانتظار', ' تم الإلغاء', 1200, [2, 2, 1, 3800, 0, 0, 7800]],
    ['cancelled back to waiting', 'تم الإلغاء', 'قيد الانتظار', 1200, [4, 2, 1, 6200, 2000, 2200, 10200]],
  ] as const)('%s', (_, from, to, remaining, expected) => {
    expect(figures(corrected(base, statusChangeDelta(base, from, to, remaining)))).toEqual(expected);
  });

  it('starts the totals the roll-ups lack from the repairs\' receivables', () => {
    const bare = held({ receivablesDzd: 5000 });
    const after = corrected(bare, statusChangeDelta(bare, 'قيد الانتظار', 'تم الإلغاء', 1200));
    expect([after.repairDebtsReceivableDzd, after.totalReceivablesDzd]).toEqual([3800, 3800]);
  });
});

describe('undoing a correction', () => {
  it('gives back exactly what the correction changed, even where it stopped at 0', () => {
    const base = held({ receivablesDzd: 5000, receivablesMarginDzd: 800, repairDebtsReceivableDzd: 1000, totalReceivablesDzd: 9000, repairProcessing: 0 });
    const { rollups: after, applied } = applyRollupsDelta(base, statusChangeDelta(base, 'قيد الانتظار', 'تم الإلغاء', 1200));
    expect(applied).toEqual({ receivablesDzd: -1200, receivablesMarginDzd: -800, repairDebtsReceivableDzd: -1000, totalReceivablesDzd: -1200 });
    expect(corrected(after, inverseDelta(applied))).toEqual(base);
  });
});

// The workspace data the frame holds and shares, and its single-flight reloads. Kept outside
// React so that the load order and the single-flight rules can be tested directly; the hook in
// useWorkspace.ts renders from it.
import {
  dashboardRollupsLoad,
  dbWorkspaceLoad,
  repairPaymentTotalsList,
  strategyReportSnapshot,
  sumPaymentsByRepair,
} from '../commands';
import type {
  CustomerRecord,
  DashboardRollupsDto,
  EmployeeDto,
  ManualCashDto,
  PartItemDto,
  RepairPaymentRecord,
  SaleRowDto,
  StrategyReportDto,
  WorkspaceSnapshot,
} from '../commands/records';
import type { UiLanguage } from '../i18n';
import { applyRollupsDelta, inverseDelta, type RollupsCorrection } from './rollupCorrections';
import { singleFlight } from './singleFlight';

export interface HeldEmployee {
  id: number;
  name: string;
  phone: string;
  payType: string;
  baseSalary: number;
  bonusPerRepair: number;
  commissionPercent: number;
  rowVersion: number;
}

export interface HeldPart {
  id: number;
  name: string;
  quantity: number;
  sellPrice: number;
}

export interface HeldSale {
  id: number;
  item: string;
  quantity: number;
  unitPrice: number;
  total: number;
  date: string;
  sourceKind?: 'good' | 'part';
  sourceId: number | null;
  customerName: string;
  customerPhone: string;
  isCredit: boolean;
}

export interface WorkspaceData {
  rollups: DashboardRollupsDto | null;
  report: StrategyReportDto | null;
  customers: CustomerRecord[];
  payments: RepairPaymentRecord[];
  paidTotals: Map<number, number>;
  employees: HeldEmployee[];
  parts: HeldPart[];
  sales: HeldSale[];
  manualCash: ManualCashDto[];
  workspaceVersion: number;
}

export function emptyWorkspace(): WorkspaceData {
  return {
    rollups: null,
    report: null,
    customers: [],
    payments: [],
    paidTotals: new Map(),
    employees: [],
    parts: [],
    sales: [],
    manualCash: [],
    workspaceVersion: 0,
  };
}

const toNumber = (x: unknown): number => {
  const n = typeof x === 'number' ? x : Number(x);
  return Number.isFinite(n) ? n : 0;
};

const list = <T>(x: readonly T[] | null | undefined): readonly T[] => (Array.isArray(x) ? x : []);

export function heldEmployee(e: EmployeeDto): HeldEmployee {
  return {
    id: e.id,
    name: e.name,
    phone: e.phone,
    payType: e.payType,
    baseSalary: e.baseSalary,
    bonusPerRepair: e.bonusPerRepair,
    commissionPercent: e.commissionPercent ?? 0,
    rowVersion: e.rowVersion ?? 0,
  };
}

export function heldPart(p: PartItemDto): HeldPart {
  return { id: p.id, name: p.name, quantity: toNumber(p.quantity), sellPrice: toNumber(p.sellPrice) };
}

export function heldSale(s: SaleRowDto): HeldSale {
  const held: HeldSale = {
    id: s.id,
    item: s.item,
    quantity: toNumber(s.quantity),
    unitPrice: s.unitPrice,
    total: s.total,
    date: s.date,
    sourceId: s.sourceId ?? null,
    customerName: s.customerName,
    customerPhone: s.customerPhone,
    isCredit: s.isCredit,
  };
  if (s.sourceKind === 'good' || s.sourceKind === 'part') held.sourceKind = s.sourceKind;
  return held;
}

export function heldPayment(p: RepairPaymentRecord): RepairPaymentRecord {
  return { ...p, note: p.note ?? '' };
}

export function heldManualCash(m: ManualCashDto): ManualCashDto {
  return { ...m, paymentAccount: m.paymentAccount ?? '', note: m.note ?? '', category: m.category ?? '' };
}

export interface WorkspaceStore {
  current(): WorkspaceData;
  /** Reloads the snapshot, the strategy report and the paid totals; never rejects. */
  refreshWorkspace(): Promise<void>;
  /** Reloads the roll-ups alone; never rejects. */
  reloadRollups(): Promise<void>;
  /** Drops the held strategy report (the notification bell's navigation). */
  dropReport(): void;
  /**
   * Corrects the held roll-ups at once (rollupCorrections.ts), before the back end answers;
   * returns what undoes exactly that correction when the action fails. Nothing is held: nothing
   * to correct.
   */
  correctRollups(correction: RollupsCorrection): () => void;
  subscribe(listener: () => void): () => void;
}

export interface WorkspaceLog {
  warn(message: string, failure: unknown): void;
}

export function createWorkspaceStore(
  language: () => UiLanguage,
  log: WorkspaceLog = { warn: (message, failure) => console.warn(message, failure) },
): WorkspaceStore {
  let data = emptyWorkspace();
  // Raised by each set of roll-ups loaded from the back end.
  let rollupsLoads = 0;
  const listeners = new Set<() => void>();
  const update = (change: Partial<WorkspaceData>) => {
    data = { ...data, ...change };
    for (const listener of listeners) listener();
  };

  const refresh = async () => {
    try {
      const lang = language();
      const reportLoad = strategyReportSnapshot(lang).then(
        (report): StrategyReportDto | null => report,
        (failure: unknown) => {
          log.warn('Strategy report failed', failure);
          return null;
        },
      );
      const [snapshot, report]: [WorkspaceSnapshot, StrategyReportDto | null] = await Promise.all([
        dbWorkspaceLoad(),
        reportLoad,
      ]);
      const payments = list(snapshot.paymentRecords).map(heldPayment);
      rollupsLoads += 1;
      update({
        report: report ?? data.report,
        rollups: snapshot.dashboardRollups ?? null,
        customers: list(snapshot.customers).map((c) => ({ id: c.id, name: c.name, phone: c.phone })),
        payments,
      });
      let paidTotals: Map<number, number>;
      try {
        const rows = await repairPaymentTotalsList();
        paidTotals = new Map(list(rows).map((r) => [r.repairId, r.totalPaid]));
      } catch {
        paidTotals = sumPaymentsByRepair(payments);
      }
      update({
        paidTotals,
        employees: list(snapshot.employees).map(heldEmployee),
        parts: list(snapshot.parts).map(heldPart),
        sales: list(snapshot.sales).map(heldSale),
        manualCash: list(snapshot.manualCash).map(heldManualCash),
      });
      update({ workspaceVersion: data.workspaceVersion + 1 });
    } catch (failure) {
      log.warn('refreshWorkspace failed', failure);
    }
  };

  const rollups = async () => {
    try {
      const loaded = await dashboardRollupsLoad();
      rollupsLoads += 1;
      update({ rollups: loaded });
    } catch {
      // The held roll-ups stay.
    }
  };

  return {
    current: () => data,
    refreshWorkspace: singleFlight(refresh),
    reloadRollups: singleFlight(rollups),
    dropReport: () => update({ report: null }),
    correctRollups(correction) {
      if (data.rollups === null) return () => undefined;
      const { rollups: corrected, applied } = applyRollupsDelta(data.rollups, correction(data.rollups));
      update({ rollups: corrected });
      const loadedWith = rollupsLoads;
      let undone = false;
      return () => {
        // Roll-ups loaded since then know nothing of the correction: they stay as they came.
        if (undone || data.rollups === null || rollupsLoads !== loadedWith) return;
        undone = true;
        update({ rollups: applyRollupsDelta(data.rollups, inverseDelta(applied)).rollups });
      };
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

// The writes the frame carries out for screens whose result it holds: point-of-sale tickets,
// sale deletion, manual cash movements and employees. Each reloads the workspace afterwards.
import { employeeDelete, employeeUpsert, manualCashDelete, manualCashInsert, saleDelete, saleTicketCommit } from '../commands';
import type { DashboardRollupsDto, ManualCashDto, SaleRowDto } from '../commands/records';
import type { HeldEmployee } from './workspace';

/** One line of a ticket as the sales register hands it over. */
export type TicketLine = Omit<SaleRowDto, 'id'>;

export type ManualCashMovement = Omit<ManualCashDto, 'id' | 'paymentAccount' | 'category'> & {
  paymentAccount?: string;
  category?: string;
};

export interface WorkspaceWriteDeps {
  refreshWorkspace: () => Promise<void>;
  notifySalesChanged: () => Promise<void>;
  rollups: () => Pick<DashboardRollupsDto, 'employeeRepairRollups'> | null;
  /** Opens the frame's information dialog with the employee-deletion refusal. */
  refuseEmployeeDeletion: () => void;
  log?: (message: string, failure: unknown) => void;
}

export interface WorkspaceWrites {
  commitPosTicket(lines: readonly TicketLine[]): Promise<number[]>;
  deleteSale(id: number): Promise<void>;
  addManualTransaction(movement: ManualCashMovement): Promise<void>;
  deleteManualTransaction(id: number): Promise<void>;
  persistEmployee(employee: HeldEmployee): Promise<void>;
  deleteEmployeeRequest(employee: Pick<HeldEmployee, 'id' | 'name'>): Promise<void>;
}

export function createWorkspaceWrites(deps: WorkspaceWriteDeps): WorkspaceWrites {
  const log = deps.log ?? ((message, failure) => console.error(message, failure));
  return {
    async commitPosTicket(lines) {
      const rows = await saleTicketCommit(
        lines.map((line) => ({
          id: 0,
          item: line.item,
          quantity: line.quantity,
          unitPrice: line.unitPrice,
          total: line.total,
          date: line.date,
          sourceKind: line.sourceKind ?? null,
          sourceId: line.sourceId ?? null,
          customerName: line.customerName,
          customerPhone: line.customerPhone,
          isCredit: line.isCredit,
          finalizePosDebt: line.finalizePosDebt,
          posDebtAmount: line.posDebtAmount,
          posDebtPaidAmount: line.posDebtPaidAmount,
          posDebtDescription: line.posDebtDescription,
        })),
      );
      await deps.notifySalesChanged();
      void deps.refreshWorkspace();
      return rows.map((row) => row.id);
    },
    async deleteSale(id) {
      await saleDelete(id);
      await deps.notifySalesChanged();
      void deps.refreshWorkspace();
    },
    async addManualTransaction(movement) {
      try {
        await manualCashInsert({
          type: movement.type,
          label: movement.label,
          amount: movement.amount,
          date: movement.date,
          paymentMethod: movement.paymentMethod,
          paymentAccount: movement.paymentAccount ?? '',
          note: movement.note,
          category: movement.category ?? '',
        });
      } catch (failure) {
        log('Failed to add manual cash entry', failure);
        throw failure;
      }
      await deps.refreshWorkspace();
    },
    async deleteManualTransaction(id) {
      try {
        await manualCashDelete(id);
      } catch (failure) {
        log('Failed to delete manual cash entry', failure);
        throw failure;
      }
      await deps.refreshWorkspace();
    },
    async persistEmployee(employee) {
      await employeeUpsert({
        id: employee.id,
        name: employee.name,
        phone: employee.phone,
        payType: employee.payType,
        baseSalary: employee.baseSalary,
        bonusPerRepair: employee.bonusPerRepair,
        commissionPercent: employee.commissionPercent ?? 0,
        rowVersion: employee.rowVersion ?? 0,
      });
      await deps.refreshWorkspace();
    },
    async deleteEmployeeRequest(employee) {
      const name = employee.name.trim();
      const linked = (deps.rollups()?.employeeRepairRollups ?? []).some((r) => r.name.trim() === name && r.count > 0);
      if (linked) {
        deps.refuseEmployeeDeletion();
        return;
      }
      try {
        await employeeDelete(employee.id);
      } catch {
        return;
      }
      await deps.refreshWorkspace();
    },
  };
}

// A loaded employee completed for its row: the all-time repairs of the frame's roll-ups
// (matched by the trimmed name, letter case counting) and the chosen month's payroll figures
// as the back end computed them (0 for an employee the month rows do not hold).
import type { EmployeeDto, EmployeePayrollMonthRow, EmployeeRepairRollupDto } from '../../commands/records';
import { fillTemplate } from '../../i18n';
import type { EmployeesStrings } from '../../i18n/employees';

export interface EmployeeRow {
  employee: EmployeeDto;
  repairsAllTime: number;
  repairsValueAllTime: number;
  repairsCountMonth: number;
  repairsValueMonth: number;
  dueThisMonth: number;
  paidThisMonth: number;
  owedThisMonth: number;
}

const figure = (x: unknown) => (typeof x === 'number' && Number.isFinite(x) ? x : 0);

/** An employee as replied, with the fields an older back end may leave out defaulted. */
export function employeeOf(item: Partial<EmployeeDto> & { id: number }): EmployeeDto {
  return {
    id: item.id,
    name: item.name ?? '',
    phone: item.phone ?? '',
    payType: item.payType ?? 'monthly',
    baseSalary: figure(item.baseSalary),
    bonusPerRepair: figure(item.bonusPerRepair),
    commissionPercent: figure(item.commissionPercent),
    badgeCode: item.badgeCode ?? '',
    rowVersion: figure(item.rowVersion),
  };
}

export function employeeRows(
  items: readonly EmployeeDto[],
  rollups: readonly EmployeeRepairRollupDto[],
  monthRows: readonly EmployeePayrollMonthRow[],
): EmployeeRow[] {
  return items.map((item) => {
    const employee = employeeOf(item);
    const name = employee.name.trim();
    const rollup = rollups.find((entry) => entry.name.trim() === name);
    const month = monthRows.find((row) => row.employeeId === employee.id);
    return {
      employee,
      repairsAllTime: figure(rollup?.count),
      repairsValueAllTime: figure(rollup?.totalRepairPrice),
      repairsCountMonth: figure(month?.repairsCountMonth),
      repairsValueMonth: figure(month?.repairsValueMonth),
      dueThisMonth: figure(month?.dueThisMonth),
      paidThisMonth: figure(month?.paidThisMonth),
      owedThisMonth: figure(month?.owedThisMonth),
    };
  });
}

/** The month's total due over every live employee (all month rows, not only the shown page). */
export const monthPayrollTotal = (monthRows: readonly EmployeePayrollMonthRow[]) =>
  monthRows.reduce((sum, row) => sum + figure(row.dueThisMonth), 0);

export interface Compensation {
  /** The parts joined, or the none text. */
  text: string;
  /** The month's commission estimate, when there is one. */
  estimate: string | null;
}

export function compensationOf(row: EmployeeRow, strings: EmployeesStrings, formatDzd: (n: number) => string): Compensation {
  const { commissionPercent, bonusPerRepair } = row.employee;
  const parts: string[] = [];
  if (commissionPercent > 0) parts.push(fillTemplate(strings.compensationPercent, { p: String(commissionPercent) }));
  if (bonusPerRepair > 0) parts.push(fillTemplate(strings.compensationFixedPerRepair, { amount: formatDzd(bonusPerRepair) }));
  if (parts.length === 0) return { text: strings.compensationNone, estimate: null };
  const estimate =
    commissionPercent > 0 && row.repairsValueMonth > 0
      ? fillTemplate(strings.commissionMonthEst, { amount: formatDzd((row.repairsValueMonth * commissionPercent) / 100) })
      : null;
  return { text: parts.join(' · '), estimate };
}

/** The shown range of a page of 25: "from-to" of the total, 0-0 when there is none. */
export function pageRange(page: number, pageSize: number, total: number): { from: number; to: number } {
  if (total <= 0) return { from: 0, to: 0 };
  return { from: (page - 1) * pageSize + 1, to: Math.min(page * pageSize, total) };
}

/** The current local month as "YYYY-MM". */
export function currentMonth(now: Date): string {
  return `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}`;
}

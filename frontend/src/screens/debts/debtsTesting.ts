// A debt row for the debts screen's tests: an open customer debt of 4500 DZD, with the
// fields a test changes.
import type { DebtRowDto } from '../../commands/records';

export function debtRow(id: number, change: Partial<DebtRowDto> = {}): DebtRowDto {
  return {
    id,
    type: 'زبون',
    name: `Client ${id}`,
    phone: '0550 11 22 33',
    amount: 4500,
    dueDate: '2026-03-20',
    status: 'مفتوح',
    description: '',
    sourceRepairId: 0,
    creationManualCashId: 0,
    rowVersion: 2,
    ...change,
  };
}

// What kind of debt a row is, read from its stored words as the back end reads them: the
// customer and supplier type words (with their Latin forms), a repair's debt, a point-of-sale
// credit, and whether it is paid.
import type { DebtRowDto } from '../../commands/records';

/** The back end trims every Unicode blank: JavaScript's trim does the same. */
const plain = (text: string) => text.trim();

export function isCustomerDebtType(type: string): boolean {
  const word = plain(type);
  return word === 'زبون' || ['client', 'customer'].includes(word.toLowerCase());
}

export function isSupplierDebtType(type: string): boolean {
  const word = plain(type);
  return word === 'مورد' || ['supplier', 'fournisseur'].includes(word.toLowerCase());
}

export const isPaidDebt = (debt: Pick<DebtRowDto, 'status'>) => plain(debt.status) === 'مسدد';

export const isRepairDebt = (debt: Pick<DebtRowDto, 'sourceRepairId'>) => debt.sourceRepairId > 0;

/** A credit ticket of the point of sale: its description begins with "POS ". */
export const isPosDebt = (debt: Pick<DebtRowDto, 'description'>) => plain(debt.description).startsWith('POS ');

/** What is still owed: nothing once paid (a paid debt keeps the balance it had before). */
export const remainingOf = (debt: Pick<DebtRowDto, 'status' | 'amount'>) => (isPaidDebt(debt) ? 0 : debt.amount);

/** Where the debt came from. */
export type DebtSource = { kind: 'repair'; repairId: number } | { kind: 'pos' } | { kind: 'manual' };

export function debtSource(debt: Pick<DebtRowDto, 'sourceRepairId' | 'description'>): DebtSource {
  if (isRepairDebt(debt)) return { kind: 'repair', repairId: debt.sourceRepairId };
  return isPosDebt(debt) ? { kind: 'pos' } : { kind: 'manual' };
}

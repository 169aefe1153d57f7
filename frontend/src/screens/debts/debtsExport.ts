// The debts list's export: one row per debt that matches the list's filters, the columns in
// the interface language, the stored words through their display maps, amounts as numbers.
import type { DebtRowDto } from '../../commands/records';
import { type DashboardStrings, debtStatusLabel, debtTypeLabel, fillTemplate, type UiLanguage } from '../../i18n';
import type { SheetRow } from '../../output';
import { debtSource, remainingOf } from './debtKinds';

export function debtSourceText(debt: DebtRowDto, strings: DashboardStrings): string {
  const source = debtSource(debt);
  if (source.kind === 'repair') return fillTemplate(strings.debtsSourceRepair, { id: String(source.repairId) });
  return source.kind === 'pos' ? strings.debtsSourcePos : strings.debtsSourceManual;
}

export function debtSheetRows(debts: readonly DebtRowDto[], language: UiLanguage, strings: DashboardStrings): SheetRow[] {
  return debts.map((debt) => ({
    ID: debt.id,
    [strings.debtsColType]: debtTypeLabel(language, debt.type),
    [strings.debtsColName]: debt.name,
    [strings.debtsColPhone]: debt.phone,
    [`${strings.debtsColRemaining} DZD`]: remainingOf(debt),
    [strings.debtsColStatus]: debtStatusLabel(language, debt.status),
    [strings.debtsColDue]: debt.dueDate,
    [strings.debtsColSource]: debtSourceText(debt, strings),
    [strings.debtsSheetDescription]: debt.description,
  }));
}

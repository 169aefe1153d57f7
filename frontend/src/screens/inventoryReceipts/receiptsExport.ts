// The spreadsheet rows of the receipts list: id, number, supplier, date, total and status, as
// the list shows them (the total as a number, the status by its label).
import type { InventoryReceiptRowDto } from '../../commands/records';
import type { DashboardStrings } from '../../i18n';
import { receiptStatusLabel } from './receiptForm';

export function receiptSheetRows(rows: readonly InventoryReceiptRowDto[], strings: DashboardStrings): Record<string, string | number>[] {
  return rows.map((row) => ({
    ID: row.id,
    [strings.receiptsColNumber]: row.numero,
    [strings.receiptsColSupplier]: row.supplier,
    [strings.receiptsColDate]: row.date,
    [strings.receiptsColTotal]: row.total,
    [strings.receiptsColStatus]: receiptStatusLabel(strings, row.status),
  }));
}

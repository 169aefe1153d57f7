// The spreadsheet rows of the invoice and proforma lists: the columns of the list plus phone,
// client type and notes; the number as stored, the total as a number, the status by its label.
import type { DocumentRow } from './documentForm';

export interface DocumentSheetTexts {
  thNum: string;
  thClient: string;
  thDate: string;
  thTotal: string;
  thStatus: string;
  statusLabel: (status: string) => string;
}

export function documentSheetRows(rows: readonly DocumentRow[], texts: DocumentSheetTexts): Record<string, string | number>[] {
  return rows.map((row) => ({
    ID: row.id,
    [texts.thNum]: row.numero,
    [texts.thClient]: row.client,
    [texts.thDate]: row.date,
    [texts.thTotal]: row.total,
    [texts.thStatus]: texts.statusLabel(row.status),
    Phone: row.phone ?? '',
    'Client type': row.clientType ?? '',
    Notes: row.notes ?? '',
  }));
}

// The sales register list: its filters, the amounts of credit rows, the range line under the
// table, the article named by the delete question and the spreadsheet of the export.
import type { SaleRowDto, SalesRegisterListFiltersDto } from '../../commands/records';
import type { DashboardStrings } from '../../i18n';
import { fillTemplate } from '../../i18n/fillTemplate';
import type { SheetRequest } from '../../output';

export const REGISTER_PAGE_SIZE = 25;

export interface RegisterFilters {
  search: string;
  dateFrom: string;
  dateTo: string;
  minTotal: string;
}

export const noRegisterFilters: RegisterFilters = { search: '', dateFrom: '', dateTo: '', minTotal: '' };

export const registerFiltered = (f: RegisterFilters) =>
  f.search.trim() !== '' || f.dateFrom !== '' || f.dateTo !== '' || f.minTotal !== '';

export function registerFiltersDto(f: RegisterFilters): SalesRegisterListFiltersDto {
  return { search: f.search.trim(), dateFrom: f.dateFrom, dateTo: f.dateTo, minTotal: f.minTotal };
}

/** A credit row's total as the register shows it: the minus after the currency word. */
export function creditAmountText(formatDzd: (amount: number) => string, total: number): string {
  const text = formatDzd(Math.abs(total));
  const match = /^(\D*?)(\s*)(\d.*)$/.exec(text);
  if (match === null) return `-${text}`;
  return `${match[1]}${match[2]}-${match[3]}`;
}

export function rangeLine(template: string, page: number, total: number, pageSize = REGISTER_PAGE_SIZE): string {
  const from = total === 0 ? 0 : (page - 1) * pageSize + 1;
  const to = Math.min(page * pageSize, total);
  return fillTemplate(template, { from: String(from), to: String(to), total: String(total) });
}

export function deletedArticle(id: number, page: readonly SaleRowDto[], sales: readonly { id: number; item: string }[]): string {
  return page.find((row) => row.id === id)?.item ?? sales.find((row) => row.id === id)?.item ?? `#${id}`;
}

export function registerSheet(strings: DashboardStrings, rows: readonly SaleRowDto[]): SheetRequest {
  return {
    name: strings.salesPageTitle,
    rows: rows.map((row) => ({
      [strings.salesThId]: row.id,
      [strings.salesThSale]: row.item,
      [strings.salesThQty]: row.quantity,
      [strings.salesThUnit]: row.unitPrice,
      [strings.salesThTotal]: row.isCredit ? -row.total : row.total,
      [strings.salesThCustomer]: (row.customerName ?? '').trim(),
      [strings.salesThDate]: row.date,
    })),
  };
}

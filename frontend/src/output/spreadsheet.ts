// Spreadsheet files written by the page itself: every sheet in the shop's house style,
// handed to the web view as one download. The spreadsheet library comes on the first export.
import type * as ExcelJS from 'exceljs';

import { downloadBlob } from './download';
import { loadExcelJS } from './lazyLibraries';
import { EXPORT_SUCCESS_EVENT, type ExportSuccessDetail } from '../shared/pageEvents';
import { todayText } from '../format/numberFormat';

export type SheetCell = string | number | null | undefined;
/** One row: column header → cell value. The first row's keys fix the columns and their order. */
export type SheetRow = Readonly<Record<string, SheetCell>>;

export interface SheetRequest {
  readonly name: string;
  readonly rows: readonly SheetRow[];
}

export { EXPORT_SUCCESS_EVENT, type ExportSuccessDetail };

export const XLSX_MIME = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';
const MAX_SHEET_NAME = 31;
const HEADER_ROW_HEIGHT = 24;
const DEFAULT_ROW_HEIGHT = 19;
const BORDER_COLOUR = 'FFCBD5E1';

const thinBorder: Partial<ExcelJS.Border> = { style: 'thin', color: { argb: BORDER_COLOUR } };
const allBorders: Partial<ExcelJS.Borders> = {
  top: thinBorder,
  left: thinBorder,
  bottom: thinBorder,
  right: thinBorder,
};

/** A sheet tab name: forbidden characters made spaces, trimmed, at most 31 characters. */
export function cleanSheetName(name: string): string {
  const cleaned = name.replace(/[:\\/?*[\]]/g, ' ').trim().slice(0, MAX_SHEET_NAME);
  return cleaned === '' ? 'Sheet' : cleaned;
}

/** Tab names for the requests in order, each unique within the workbook (" 2", " 3" … added). */
export function uniqueSheetNames(names: readonly string[]): string[] {
  const used = new Set<string>();
  return names.map((raw) => {
    const base = cleanSheetName(raw);
    let name = base;
    for (let n = 2; used.has(name); n += 1) {
      const suffix = ` ${n}`;
      name = `${base.slice(0, Math.max(1, MAX_SHEET_NAME - suffix.length))}${suffix}`.slice(0, MAX_SHEET_NAME);
    }
    used.add(name);
    return name;
  });
}

/** The column width in character units for the longest text L of a column. */
export function columnWidth(longest: number): number {
  return Math.min(52, Math.max(11, Math.ceil(longest * 1.12) + 2));
}

function isFiniteNumber(value: SheetCell): value is number {
  return typeof value === 'number' && Number.isFinite(value);
}

/** "#,##0" for a whole number, "#,##0.00" for any other finite number. */
export function numberFormatFor(value: number): string {
  return Number.isInteger(value) ? '#,##0' : '#,##0.00';
}

function textLength(value: SheetCell): number {
  return value === null || value === undefined ? 0 : String(value).length;
}

function addSheet(workbook: ExcelJS.Workbook, name: string, requested: readonly SheetRow[]): void {
  const sheet = workbook.addWorksheet(name, {
    views: [{ state: 'frozen', xSplit: 0, ySplit: 1, topLeftCell: 'A2', activeCell: 'A2' }],
    properties: { defaultRowHeight: DEFAULT_ROW_HEIGHT },
  });
  const rows: readonly SheetRow[] = requested.length > 0 ? requested : [{ '': '' }];
  const headers = Object.keys(rows[0] ?? {});
  const columns = headers.length > 0 ? headers : [''];

  const header = sheet.getRow(1);
  header.height = HEADER_ROW_HEIGHT;
  columns.forEach((title, index) => {
    const cell = header.getCell(index + 1);
    cell.value = title;
    cell.font = { name: 'Calibri', size: 11, bold: true, color: { argb: 'FFFFFFFF' } };
    cell.fill = { type: 'pattern', pattern: 'solid', fgColor: { argb: 'FF1E40AF' } };
    cell.alignment = { vertical: 'middle', horizontal: 'center', wrapText: true };
    cell.border = allBorders;
  });

  const longest = columns.map((title) => title.length);
  rows.forEach((record, dataIndex) => {
    const row = sheet.getRow(dataIndex + 2);
    const zebra = dataIndex % 2 === 1;
    columns.forEach((title, index) => {
      const value = record[title];
      const cell = row.getCell(index + 1);
      cell.font = { name: 'Calibri', size: 10, color: { argb: 'FF0F172A' } };
      cell.border = allBorders;
      if (isFiniteNumber(value)) {
        cell.value = value;
        cell.numFmt = numberFormatFor(value);
        cell.alignment = { vertical: 'middle', horizontal: 'right', wrapText: true };
      } else {
        // Texts stay texts, also texts of digits. A number that is not finite goes in as its
        // text form: a NaN or infinite number cell would make the file unreadable.
        cell.value = value === null || value === undefined ? '' : String(value);
        cell.alignment = { vertical: 'middle', horizontal: 'left', wrapText: true };
      }
      if (zebra) cell.fill = { type: 'pattern', pattern: 'solid', fgColor: { argb: 'FFF8FAFC' } };
      longest[index] = Math.max(longest[index] ?? 0, textLength(value));
    });
  });

  sheet.autoFilter = { from: { row: 1, column: 1 }, to: { row: 1, column: columns.length } };
  columns.forEach((_, index) => {
    sheet.getColumn(index + 1).width = columnWidth(longest[index] ?? 0);
  });
}

/**
 * The workbook's bytes for the requests; the names are made unique in tab order. Fails as
 * the spreadsheet library fails, also when it cannot be loaded.
 */
export async function buildWorkbookBytes(sheets: readonly SheetRequest[], now: Date = new Date()): Promise<Uint8Array<ArrayBuffer>> {
  const { Workbook } = await loadExcelJS();
  const workbook = new Workbook();
  workbook.creator = 'QX Tolvane';
  workbook.created = now;
  workbook.modified = now;
  const names = uniqueSheetNames(sheets.map((sheet) => sheet.name));
  sheets.forEach((sheet, index) => addSheet(workbook, names[index] ?? 'Sheet', sheet.rows));
  const written: unknown = await workbook.xlsx.writeBuffer();
  if (ArrayBuffer.isView(written)) {
    return new Uint8Array(written.buffer, written.byteOffset, written.byteLength).slice();
  }
  if (written instanceof ArrayBuffer) return new Uint8Array(written);
  throw new Error('Excel workbook could not be serialised');
}

/** The download name: kept when it ends with ".xlsx" (case-sensitive), else ".xlsx" added. */
export function xlsxFileName(name: string): string {
  return name.endsWith('.xlsx') ? name : `${name}.xlsx`;
}

/**
 * Writes the sheets as one workbook and hands it to the web view as a download, then
 * dispatches "tolvane-export-success". An empty list writes nothing. Failures are thrown.
 */
export async function exportSheetsToXlsx(fileName: string, sheets: readonly SheetRequest[]): Promise<void> {
  if (sheets.length === 0) return;
  const bytes = await buildWorkbookBytes(sheets);
  const filename = xlsxFileName(fileName);
  downloadBlob(new Blob([bytes], { type: XLSX_MIME }), filename);
  window.dispatchEvent(new CustomEvent<ExportSuccessDetail>(EXPORT_SUCCESS_EVENT, { detail: { filename } }));
}

/** "tolvane-<list>-<YYYY-MM-DD>", the local date of the click. */
export function exportFileName(list: string, at: Date): string {
  return `tolvane-${list}-${todayText(at)}`;
}

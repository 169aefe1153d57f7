import ExcelJS from 'exceljs';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import {
  buildWorkbookBytes,
  EXPORT_SUCCESS_EVENT,
  exportSheetsToXlsx,
  type SheetRequest,
  uniqueSheetNames,
  xlsxFileName,
  XLSX_MIME,
} from './spreadsheet';

async function readBack(sheets: readonly SheetRequest[]): Promise<ExcelJS.Workbook> {
  const bytes = await buildWorkbookBytes(sheets, new Date(2026, 11, 15, 10, 30));
  const workbook = new ExcelJS.Workbook();
  await workbook.xlsx.load(bytes.buffer);
  return workbook;
}

/** The solid fill colour of a cell, or null when it has none. */
function solidFill(cell: ExcelJS.Cell): string | null {
  const fill = cell.fill as ExcelJS.Fill | undefined;
  if (fill === undefined || fill.type !== 'pattern' || fill.pattern !== 'solid') return null;
  return fill.fgColor?.argb ?? null;
}

function sheetAt(workbook: ExcelJS.Workbook, index: number): ExcelJS.Worksheet {
  const sheet = workbook.worksheets[index];
  if (sheet === undefined) throw new Error(`no sheet ${index}`);
  return sheet;
}

describe('sheet names', () => {
  const long31 = 'A'.repeat(31);
  it.each<[string, string[], string[]]>([
    ['duplicates get " 2", " 3"', ['Repairs', 'Repairs', 'Repairs'], ['Repairs', 'Repairs 2', 'Repairs 3']],
    ['forbidden characters only', [':\\/?*[]'], ['Sheet']],
    ['forbidden characters become spaces, then trim', ['[Stock] 2026/12'], ['Stock  2026 12']],
    ['empty', ['   '], ['Sheet']],
    ['cut to 31', ['B'.repeat(40)], ['B'.repeat(31)]],
    ['31-character collision', [long31, long31], [long31, `${'A'.repeat(29)} 2`]],
    ['case-sensitive comparison', ['Cash', 'cash'], ['Cash', 'cash']],
    ['a generated name taken by a later request', ['X', 'X', 'X 2'], ['X', 'X 2', 'X 2 2']],
  ])('%s', (_label, input, expected) => {
    expect(uniqueSheetNames(input)).toEqual(expected);
  });
});

describe('file names', () => {
  it.each([
    ['tolvane-repairs-2026-12-15', 'tolvane-repairs-2026-12-15.xlsx'],
    ['tolvane-parts-2026-12-15.xlsx', 'tolvane-parts-2026-12-15.xlsx'],
    ['tolvane-cash-2026-12-15.XLSX', 'tolvane-cash-2026-12-15.XLSX.xlsx'],
  ])('%s → %s', (given, expected) => {
    expect(xlsxFileName(given)).toBe(expected);
  });
});

describe('a written workbook read back', () => {
  it('carries the house style, number formats and zebra rows', async () => {
    const workbook = await readBack([
      {
        name: 'Repairs',
        rows: [
          { ID: 1234, Prix: '4500', Montant: 12.5, Client: 'Amine' },
          { ID: 7, Prix: '300', Montant: null, Client: 'Sara' },
          { ID: 8, Prix: '', Montant: 3, Client: undefined },
        ],
      },
    ]);
    expect(workbook.creator).toBe('QX Tolvane');
    const sheet = sheetAt(workbook, 0);
    expect(sheet.name).toBe('Repairs');
    expect(sheet.views[0]).toMatchObject({ state: 'frozen', ySplit: 1, topLeftCell: 'A2', activeCell: 'A2' });
    expect(sheet.properties.defaultRowHeight).toBe(19);
    expect(sheet.autoFilter).toBe('A1:D1');

    const header = sheet.getRow(1);
    expect(header.height).toBe(24);
    expect(header.getCell(1).value).toBe('ID');
    expect(header.getCell(4).value).toBe('Client');
    expect(header.getCell(2).font).toMatchObject({ name: 'Calibri', size: 11, bold: true, color: { argb: 'FFFFFFFF' } });
    expect(header.getCell(2).fill).toMatchObject({ type: 'pattern', pattern: 'solid', fgColor: { argb: 'FF1E40AF' } });
    expect(header.getCell(2).alignment).toMatchObject({ vertical: 'middle', horizontal: 'center', wrapText: true });

    const whole = sheet.getCell('A2');
    expect(whole.value).toBe(1234);
    expect(whole.numFmt).toBe('#,##0');
    expect(whole.alignment).toMatchObject({ horizontal: 'right', vertical: 'middle', wrapText: true });
    const fraction = sheet.getCell('C2');
    expect(fraction.value).toBe(12.5);
    expect(fraction.numFmt).toBe('#,##0.00');
    const digitsText = sheet.getCell('B2');
    expect(digitsText.value).toBe('4500');
    expect(digitsText.numFmt).toBeUndefined();
    expect(digitsText.alignment).toMatchObject({ horizontal: 'left' });
    expect(sheet.getCell('C3').value).toBe('');
    expect(sheet.getCell('D4').value).toBe('');
    expect(sheet.getCell('D2').font).toMatchObject({ name: 'Calibri', size: 10, color: { argb: 'FF0F172A' } });
    expect(sheet.getCell('D2').border).toMatchObject({
      top: { style: 'thin', color: { argb: 'FFCBD5E1' } },
      right: { style: 'thin', color: { argb: 'FFCBD5E1' } },
    });

    // Zebra on the 2nd data row only among the three.
    expect(solidFill(sheet.getCell('A2'))).toBeNull();
    expect(solidFill(sheet.getCell('A3'))).toBe('FFF8FAFC');
    expect(solidFill(sheet.getCell('D3'))).toBe('FFF8FAFC');
    expect(solidFill(sheet.getCell('A4'))).toBeNull();
  });

  it('reads later rows by the first row\'s keys only', async () => {
    const workbook = await readBack([{ name: 'S', rows: [{ a: 'x', b: 'y' }, { b: 'z', c: 'ignored' }] }]);
    const sheet = sheetAt(workbook, 0);
    expect(sheet.actualColumnCount).toBe(2);
    expect(sheet.getCell('A3').value).toBe('');
    expect(sheet.getCell('B3').value).toBe('z');
    expect(sheet.getCell('C3').value).toBeNull();
  });

  it('writes a sheet without rows as one empty styled column of width 11', async () => {
    const sheet = sheetAt(await readBack([{ name: 'Empty', rows: [] }]), 0);
    expect(sheet.getCell('A1').value).toBe('');
    expect(sheet.getCell('A1').fill).toMatchObject({ fgColor: { argb: 'FF1E40AF' } });
    expect(sheet.getCell('A2').value).toBe('');
    expect(sheet.getColumn(1).width).toBe(11);
  });

  it('writes a number that is not finite as its text, left-aligned', async () => {
    const sheet = sheetAt(await readBack([{ name: 'S', rows: [{ v: Number.NaN }] }]), 0);
    expect(sheet.getCell('A2').value).toBe('NaN');
    expect(sheet.getCell('A2').alignment).toMatchObject({ horizontal: 'left' });
  });

  it.each<[string, SheetRequest['rows'], number]>([
    ['60 characters', [{ h: 'x'.repeat(60) }], 52],
    ['3 characters', [{ h: 'abc' }, { h: 'def' }], 11],
    ['20 characters', [{ h: 'y'.repeat(20) }], 25],
    ['a long header', [{ ['H'.repeat(15)]: 'a' }], 19],
    ['a number counts its plain decimal form', [{ h: 1234567.25 }], 14],
    ['a null value counts 0 and the header rules', [{ head: null }], 11],
  ])('column width: %s', async (_label, rows, width) => {
    const sheet = sheetAt(await readBack([{ name: 'W', rows }]), 0);
    expect(sheet.getColumn(1).width).toBe(width);
  });

  it('keeps the tab order and unique names', async () => {
    const workbook = await readBack([
      { name: 'Summary', rows: [{ Field: 'Name', Value: 'Amine' }] },
      { name: 'Summary', rows: [] },
    ]);
    expect(workbook.worksheets.map((sheet) => sheet.name)).toEqual(['Summary', 'Summary 2']);
  });
});

describe('exportSheetsToXlsx', () => {
  let blobs: Blob[];
  let clicked: string[];
  let revoked: string[];

  beforeEach(() => {
    blobs = [];
    clicked = [];
    revoked = [];
    vi.spyOn(URL, 'createObjectURL').mockImplementation((blob) => {
      if (!(blob instanceof Blob)) throw new Error('not a blob');
      blobs.push(blob);
      return `blob:test/${blobs.length}`;
    });
    vi.spyOn(URL, 'revokeObjectURL').mockImplementation((address) => {
      revoked.push(address);
    });
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push(this.download);
    });
  });
  afterEach(() => {
    document.body.innerHTML = '';
  });

  it('downloads the workbook, releases the address and announces the file name', async () => {
    const events: string[] = [];
    const onSuccess = (event: Event) => {
      if (event instanceof CustomEvent) events.push((event.detail as { filename: string }).filename);
    };
    window.addEventListener(EXPORT_SUCCESS_EVENT, onSuccess);
    try {
      await exportSheetsToXlsx('tolvane-customers-2026-12-15', [{ name: 'Clients', rows: [{ Client: 'Amine', Total: 1500 }] }]);
    } finally {
      window.removeEventListener(EXPORT_SUCCESS_EVENT, onSuccess);
    }
    expect(clicked).toEqual(['tolvane-customers-2026-12-15.xlsx']);
    expect(events).toEqual(['tolvane-customers-2026-12-15.xlsx']);
    expect(revoked).toEqual(['blob:test/1']);
    expect(document.querySelectorAll('a').length).toBe(0);
    const blob = blobs[0];
    if (blob === undefined) throw new Error('no download');
    expect(blob.type).toBe(XLSX_MIME);
    const workbook = new ExcelJS.Workbook();
    await workbook.xlsx.load(await blob.arrayBuffer());
    expect(sheetAt(workbook, 0).getCell('B2').value).toBe(1500);
  });

  it('writes nothing and announces nothing for an empty list', async () => {
    const listener = vi.fn();
    window.addEventListener(EXPORT_SUCCESS_EVENT, listener);
    try {
      await exportSheetsToXlsx('tolvane-x', []);
    } finally {
      window.removeEventListener(EXPORT_SUCCESS_EVENT, listener);
    }
    expect(clicked).toEqual([]);
    expect(listener).not.toHaveBeenCalled();
  });

  it('throws a failed hand-over and announces nothing', async () => {
    vi.mocked(URL.createObjectURL).mockImplementation(() => {
      throw new Error('no downloads here');
    });
    const listener = vi.fn();
    window.addEventListener(EXPORT_SUCCESS_EVENT, listener);
    try {
      await expect(exportSheetsToXlsx('f', [{ name: 'S', rows: [{ a: 1 }] }])).rejects.toThrow('no downloads here');
    } finally {
      window.removeEventListener(EXPORT_SUCCESS_EVENT, listener);
    }
    expect(listener).not.toHaveBeenCalled();
  });
});

// @vitest-environment node
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { CallArgs } from '../../ipc';

const bridge = await vi.hoisted(async () => (await import('../../commands/testing')).createBridgeMock());
vi.mock('../../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { notFound, sentCalls, standaloneStation } = await import('../../commands/testing');
const { getDashboardStrings } = await import('../../i18n');
const { defaultRepairListFilters, exportRepairList } = await import('./repairsExport');
type RepairExportInput = import('./repairsExport').RepairExportInput;
type RepairDto = import('../../commands/records').RepairDto;
type SheetRequest = import('../../output').SheetRequest;

const fr = getDashboardStrings('fr');

function repair(id: number): RepairDto {
  return {
    id,
    client: `Client ${id}`,
    phone: '0550 12 34 56',
    device: 'Galaxy A52',
    issue: 'Écran cassé',
    price: '4500',
    partsUsed: '-',
    employee: id % 2 === 0 ? 'Karim' : '',
    status: 'تم الإصلاح',
    date: '2026-12-01',
    barcode: `R${id}`,
    accCharger: false,
    accCase: false,
    accSim: false,
    accSd: false,
    accBox: false,
    brand: 'Samsung',
    imei: '356789012345678',
    color: 'Noir',
    devicePasscode: '',
    deposit: '0',
    notes: 'vitre',
    estimatedDurationDays: 0,
    rowVersion: 1,
    depositPaymentNote: '',
    depositPaymentMethod: '',
  };
}

/**
 * The back end's repair list over `stored` repairs: the page size clamped to 1..100, the page
 * starting at (page − 1) × size, `totalCount` as given (the match count by default).
 */
function repairList(stored: number, totalCount = stored, failOnPage?: number, known = true) {
  const all = Array.from({ length: stored }, (_, index) => repair(index + 1));
  bridge.invoke.mockImplementation(async (cmd: string, args?: CallArgs) => {
    if (cmd === 'network_settings_get') return standaloneStation;
    if (cmd !== 'repair_list_page' || !known) throw notFound(cmd);
    const { page, pageSize } = args as { page: number; pageSize: number };
    if (page === failOnPage) throw 'database is locked';
    const size = Math.min(100, Math.max(1, pageSize));
    const from = (Math.max(1, page) - 1) * size;
    return { items: all.slice(from, from + size), totalCount };
  });
}

/** What the repairs screen holds when it writes its list. */
function repairs(over: Partial<RepairExportInput> = {}): RepairExportInput {
  return { language: 'fr', strings: fr, filters: defaultRepairListFilters, paidTotals: new Map(), ...over };
}

function recorder() {
  const written: { fileName: string; sheets: readonly SheetRequest[] }[] = [];
  const info: [string, string][] = [];
  const logged: [string, unknown][] = [];
  return {
    written,
    info,
    logged,
    services: {
      writeSheets: async (fileName: string, sheets: readonly SheetRequest[]) => {
        written.push({ fileName, sheets });
      },
      showInfo: (title: string, message: string) => info.push([title, message]),
      logFailure: (message: string, failure: unknown) => logged.push([message, failure]),
      now: () => new Date(2026, 11, 15, 9, 30),
    },
  };
}

const repairPagesAsked = () =>
  sentCalls(bridge.invoke).map(([, args]) => {
    const { page, pageSize } = args as { page: number; pageSize: number };
    return [page, pageSize];
  });

beforeEach(() => {
  bridge.invoke.mockReset();
});

describe('the repairs export', () => {
  it('gathers 2,350 matching repairs over pages of 100 into one sheet', async () => {
    repairList(2350);
    const run = recorder();
    await exportRepairList(repairs(), run.services);

    expect(run.info).toEqual([]);
    expect(run.written).toHaveLength(1);
    const [file] = run.written;
    expect(file?.fileName).toBe('tolvane-repairs-2026-12-15');
    expect(file?.sheets.map((sheet) => sheet.name)).toEqual(['Repairs']);
    const rows = file?.sheets[0]?.rows ?? [];
    expect(rows).toHaveLength(2350);
    expect(new Set(rows.map((row) => row.ID)).size).toBe(2350);
    const asked = repairPagesAsked();
    expect(asked).toHaveLength(24);
    expect(asked.every(([, size], index) => size === 500 && asked[index]?.[0] === index + 1)).toBe(true);
  });

  it('sends the list filter record with the technician left empty', async () => {
    repairList(3);
    const filters = { ...defaultRepairListFilters, search: 'samsung', status: 'متأخر', employee: 'Karim', unpaidOnly: true };
    await exportRepairList(repairs({ filters }), recorder().services);
    expect(sentCalls(bridge.invoke)).toEqual([
      ['repair_list_page', { filters: { ...filters, employee: '' }, page: 1, pageSize: 500 }],
    ]);
  });

  it.each([
    ['a page without rows ends the fetch', 250, 900, 250, 4],
    ['no matching repair writes the empty sheet', 0, 0, 0, 1],
  ])('%s', async (_label, stored, totalCount, rowsWritten, pagesAsked) => {
    repairList(stored, totalCount);
    const run = recorder();
    await exportRepairList(repairs(), run.services);
    expect(run.written[0]?.sheets[0]?.rows).toHaveLength(rowsWritten);
    expect(repairPagesAsked()).toHaveLength(pagesAsked);
  });

  it.each([
    ['a failing page', () => repairList(450, 450, 3), 'database is locked'],
    ['a back end without the list command', () => repairList(0, 0, undefined, false), notFound('repair_list_page')],
  ])('%s writes nothing and shows the failure dialog', async (_label, arrange, failure) => {
    arrange();
    const run = recorder();
    await expect(exportRepairList(repairs(), run.services)).resolves.toBeUndefined();
    expect(run.written).toEqual([]);
    expect(run.info).toEqual([['Information', "Impossible d'exporter le fichier Excel. Réessayez."]]);
    expect(run.logged).toEqual([['Excel export failed', failure]]);
  });

  it('writes the columns in order with the display words and the paid totals', async () => {
    repairList(2);
    const run = recorder();
    await exportRepairList(repairs({ paidTotals: new Map([[2, 1500]]) }), run.services);
    const rows = run.written[0]?.sheets[0]?.rows ?? [];
    expect(Object.keys(rows[0] ?? {})).toEqual([
      'ID',
      'Client',
      'Telephone',
      'Appareil',
      'Panne',
      'Prix',
      'Paye: DZD',
      'Pieces utilisees',
      'Technicien',
      'Statut',
      'Date',
      'Brand',
      'IMEI',
      'Color',
      'Barcode',
      'Notes',
    ]);
    expect(rows[1]).toMatchObject({ ID: 2, Prix: '4500', 'Paye: DZD': 1500, Technicien: 'Karim', Statut: 'Réparé' });
    expect(rows[0]).toMatchObject({ 'Paye: DZD': 0, Technicien: '' });
  });

  it('takes its headers and status words from the interface language', async () => {
    repairList(1);
    const run = recorder();
    await exportRepairList(repairs({ language: 'ar', strings: getDashboardStrings('ar') }), run.services);
    const row = run.written[0]?.sheets[0]?.rows[0] ?? {};
    const ar = getDashboardStrings('ar');
    expect(row[ar.repairsColStatus]).toBe('تم الإصلاح');
    expect(row[`${ar.repairsPaidPrefix} DZD`]).toBe(0);
  });

  it('reports a failure of the file writer like a failing list', async () => {
    repairList(1);
    const run = recorder();
    const broken = new Error('no space left');
    await exportRepairList(repairs(), { ...run.services, writeSheets: () => Promise.reject(broken) });
    expect(run.info).toEqual([[fr.frameInfoModalTitle, fr.frameExportFailedMessage]]);
    expect(run.logged).toEqual([['Excel export failed', broken]]);
  });
});

describe('the file name', () => {
  it('carries the date of the click, not of the end of the fetch', async () => {
    repairList(1);
    const run = recorder();
    const clock = [new Date(2026, 11, 31, 23, 59, 59), new Date(2027, 0, 1, 0, 0, 1)];
    await exportRepairList(repairs(), { ...run.services, now: () => clock.shift() ?? new Date(2027, 0, 2) });
    expect(run.written[0]?.fileName).toBe('tolvane-repairs-2026-12-31');
  });
});

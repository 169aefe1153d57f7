// @vitest-environment node
import { beforeEach, describe, expect, it, vi } from 'vitest';

const bridge = await vi.hoisted(async () => (await import('../commands/testing')).createBridgeMock());
vi.mock('../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { sentCalls } = await import('../commands/testing');
const { getDashboardStrings } = await import('../i18n');
const { employeeSheetRows, exportActiveSection, payTypeWord } = await import('./sectionExport');
const { exportFileName } = await import('../output');
type SectionExportState = import('./sectionExport').SectionExportState;
type SheetRequest = import('../output').SheetRequest;
type HeldEmployee = import('./workspace').HeldEmployee;

const fr = getDashboardStrings('fr');

const employee = (over: Partial<HeldEmployee>): HeldEmployee => ({
  id: 1,
  name: 'Karim',
  phone: '0661',
  payType: 'monthly',
  baseSalary: 40000,
  bonusPerRepair: 200,
  commissionPercent: 0,
  rowVersion: 0,
  ...over,
});

/** The frame at the click; as in this build, the shown section's screen is not built. */
function state(over: Partial<SectionExportState> = {}): SectionExportState {
  return {
    section: 'employees',
    screenAvailable: false,
    screenOwnsExport: false,
    language: 'fr',
    strings: fr,
    employees: [],
    rollups: null,
    ...over,
  };
}

function recorder() {
  const written: { fileName: string; sheets: readonly SheetRequest[] }[] = [];
  const info: [string, string][] = [];
  const logged: [string, unknown][] = [];
  const counters: string[] = [];
  return {
    written,
    info,
    logged,
    counters,
    services: {
      writeSheets: async (fileName: string, sheets: readonly SheetRequest[]) => {
        written.push({ fileName, sheets });
      },
      showInfo: (title: string, message: string) => info.push([title, message]),
      logFailure: (message: string, failure: unknown) => logged.push([message, failure]),
      requestScreenExport: (section: string) => counters.push(section),
      now: () => new Date(2026, 11, 15, 9, 30),
    },
  };
}

beforeEach(() => {
  bridge.invoke.mockReset();
});

describe('the employees export', () => {
  const rollups = {
    employeeRepairRollups: [
      { name: ' Karim ', count: 12, totalRepairPrice: 54000 },
      { name: 'Sofiane', count: 3, totalRepairPrice: 9000 },
    ],
  } as SectionExportState['rollups'];

  it('writes one row per employee with the pay-type word and the roll-up of his trimmed name', async () => {
    const employees = [
      employee({ id: 4, name: 'Karim  ', payType: 'daily', baseSalary: 1500.5, bonusPerRepair: 0 }),
      employee({ id: 9, name: 'Nassim', phone: '', payType: 'monthly' }),
    ];
    const run = recorder();
    await exportActiveSection(state({ section: 'employees', employees, rollups }), run.services);
    expect(run.counters).toEqual([]);
    expect(run.written).toEqual([
      {
        fileName: 'tolvane-employees-2026-12-15',
        sheets: [
          {
            name: 'Employees',
            rows: [
              {
                ID: 4,
                Name: 'Karim  ',
                Phone: '0661',
                'Pay type': 'Journalier',
                'Base salary (DZD)': 1500.5,
                'Bonus / repair (DZD)': 0,
                'Repairs (rollup)': 12,
                'Repair value (DZD)': 54000,
              },
              {
                ID: 9,
                Name: 'Nassim',
                Phone: '',
                'Pay type': 'Mensuel',
                'Base salary (DZD)': 40000,
                'Bonus / repair (DZD)': 200,
                'Repairs (rollup)': 0,
                'Repair value (DZD)': 0,
              },
            ],
          },
        ],
      },
    ]);
  });

  it.each([
    ['no roll-ups held', null],
    ['roll-ups without the technician list', {} as SectionExportState['rollups']],
  ])('counts 0 repairs with %s', (_label, held) => {
    const [row] = employeeSheetRows([employee({})], held, 'fr');
    expect(row).toMatchObject({ 'Repairs (rollup)': 0, 'Repair value (DZD)': 0 });
  });

  it.each([
    ['fr', 'daily', 'Journalier'],
    ['fr', 'monthly', 'Mensuel'],
    ['fr', ' daily', 'Mensuel'],
    ['en', 'daily', 'Daily'],
    ['es', 'monthly', 'Mensual'],
    ['ar', 'daily', 'يومي'],
  ] as const)('in %s the pay type %j reads %s', (language, payType, word) => {
    expect(payTypeWord(language, payType)).toBe(word);
  });

  it('with no employee writes the sheet without rows', async () => {
    const run = recorder();
    await exportActiveSection(state({ section: 'employees' }), run.services);
    expect(run.written).toEqual([{ fileName: 'tolvane-employees-2026-12-15', sheets: [{ name: 'Employees', rows: [] }] }]);
  });
});

describe('the other sections', () => {
  const notAvailable = [[fr.frameInfoModalTitle, fr.frameSectionNotAvailableYet]];
  it.each<[SectionExportState['section'], boolean, boolean, string[], string[][]]>([
    ['customers', true, false, ['customers'], []],
    ['repairs', true, false, ['repairs'], []],
    ['salesRegister', true, false, ['salesRegister'], []],
    ['employees', true, true, ['employees'], []],
    ['customers', false, false, [], notAvailable],
    ['repairs', false, false, [], notAvailable],
    ['debts', false, false, [], notAvailable],
    ['home', true, false, [], []],
    ['settings', true, false, [], []],
    [null, false, false, [], []],
  ])('%s (screen built %s, owns its export %s) raises the counters %j and writes no file itself', async (section, available, owns, raised, info) => {
    const run = recorder();
    await exportActiveSection(state({ section, screenAvailable: available, screenOwnsExport: owns }), run.services);
    expect(run.counters).toEqual(raised);
    expect(run.info).toEqual(info);
    expect(run.written).toEqual([]);
    expect(sentCalls(bridge.invoke)).toEqual([]);
  });

  it('writes the frame\'s own employee sheet whether or not the employees screen is built', async () => {
    for (const screenAvailable of [false, true]) {
      const run = recorder();
      await exportActiveSection(state({ section: 'employees', screenAvailable }), run.services);
      expect(run.counters).toEqual([]);
      expect(run.written.map((file) => file.fileName)).toEqual(['tolvane-employees-2026-12-15']);
    }
  });
});

describe('file names', () => {
  it.each([
    ['repairs', new Date(2026, 0, 5, 23, 59), 'tolvane-repairs-2026-01-05'],
    ['employees', new Date(2026, 11, 31, 0, 0), 'tolvane-employees-2026-12-31'],
  ])('%s at %s', (list, at, expected) => {
    expect(exportFileName(list, at)).toBe(expected);
  });
});

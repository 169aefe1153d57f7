import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { DashboardRollupsDto, PartItemDto } from '../../commands/records';
import { emptyWorkspace } from '../../frame/workspace';
import type { ScreenProps } from '../../frame/screenProps';
import { dashboardStrings } from '../../i18n';
import { cells, dialog, exportRecorder, field, listTable, press, settle, type } from '../../components/listScreen/listScreenTesting';
import { mountScreen } from '../../components/listScreen/mountScreenTesting';
import { stockRollups, stockScreenProps } from '../stock/stockTestProps';
import { PartsScreen } from './PartsScreen';

const bridge = await vi.hoisted(async () => (await import('../../commands/testing')).createBridgeMock());
vi.mock('../../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { argsOf, fakeBackend } = await import('../../commands/testing');
type Replies = import('../../commands/testing').Replies;

const fr = dashboardStrings.fr;
/** Roll-ups with only the given fields, as a back end that leaves the others out sends them. */
const rollupsOf = (fields: Partial<DashboardRollupsDto>) => fields as DashboardRollupsDto;

function part(id: number, change: Partial<PartItemDto> = {}): PartItemDto {
  return {
    id,
    name: `Piece ${id}`,
    compatibleWith: '-',
    type: 'Ecran',
    location: '',
    quantity: 3,
    buyPrice: 4000,
    sellPrice: 6500,
    barcode: '-',
    supplierId: 0,
    supplierName: '',
    supplierReceiptPdf: '',
    rowVersion: 2,
    ...change,
  };
}
const screenPart = part(7, { name: 'Ecran iPhone 11', compatibleWith: 'iPhone 11', location: 'Tiroir 3', supplierId: 5, supplierName: 'Atlas Pieces' });
const battery = part(6, { name: 'Batterie A15', type: 'Batterie', barcode: '2000000000046', quantity: 0 });

function backEnd(replies: Replies = {}) {
  fakeBackend(bridge.invoke, {
    replies: {
      parts_list_page: { items: [screenPart, battery], totalCount: 2 },
      part_upsert: ({ part: saved }) => ({ ...saved, id: saved.id > 0 ? saved.id : 40, supplierReceiptPdf: '' }),
      part_delete: null,
      ...replies,
    },
    refuseUnknown: true,
  });
}
const listed = () => argsOf(bridge.invoke, 'parts_list_page');
const saved = () => argsOf(bridge.invoke, 'part_upsert').map(({ part: sent }) => sent);

const { written, services } = exportRecorder();
const onWorkspaceRefresh = vi.fn(async () => {});

beforeEach(() => {
  bridge.invoke.mockReset();
  onWorkspaceRefresh.mockClear();
  written.length = 0;
  backEnd();
});
afterEach(cleanup);

function mount(change: Partial<ScreenProps> = {}) {
  return mountScreen((next) => <PartsScreen {...stockScreenProps('parts', 'fr', { onWorkspaceRefresh, ...change, ...next })} services={services} />);
}

const { table, bodyRows } = listTable(fr.partsTableAria);
async function scan(code: string) {
  for (const key of code) fireEvent.keyDown(document.body, { key });
  fireEvent.keyDown(document.body, { key: 'Enter' });
  await settle();
}

describe('PartsScreen list', () => {
  it('lists the first page, a part without barcode by its pt- code, and the frame’s figures', async () => {
    await mount();
    expect(listed()).toEqual([{ filters: { search: '', supplierId: 0 }, page: 1, pageSize: 25 }]);
    expect(bodyRows().map(cells)).toEqual([
      ['Ecran iPhone 11', 'iPhone 11', 'Ecran', 'Tiroir 3', '3', 'DZD 4\u202f000', 'DZD 6\u202f500', 'pt-7', 'Atlas Pieces', ''],
      ['Batterie A15', '—', 'Batterie', '—', '0', 'DZD 4\u202f000', 'DZD 6\u202f500', '2000000000046', '—', ''],
    ]);
    const figure = (key: string) => document.querySelector(`[data-figure="${key}"] .list-figure-value`)?.textContent;
    expect(['totalProducts', 'totalQuantity', 'stockValueBuy'].map(figure)).toEqual(['42', '310', 'DZD 98\u202f000']);
  });

  it.each<[string, Partial<ScreenProps>, string[]]>([
    ['follow the roll-ups the frame holds now', { workspace: { ...emptyWorkspace(), rollups: { ...rollupsOf(stockRollups), partsTotalProducts: 43 } } }, ['43', '310', 'DZD 98\u202f000']],
    ['count a field the held roll-ups lack as 0', { workspace: { ...emptyWorkspace(), rollups: rollupsOf({ partsTotalProducts: 5 }) } }, ['5', '0', 'DZD 0']],
    ['are a dash on each card while the frame holds no roll-ups', { workspace: emptyWorkspace() }, ['—', '—', '—']],
  ])('the stock figures %s', async (_, change, expected) => {
    await mount(change);
    const figure = (key: string) => document.querySelector(`[data-figure="${key}"] .list-figure-value`)?.textContent;
    expect(['totalProducts', 'totalQuantity', 'stockValueBuy'].map(figure)).toEqual(expected);
  });

  it.each<[string, () => void, Record<string, unknown>]>([
    ['the search', () => type(screen.getByRole('searchbox'), 'ecran 11'), { search: 'ecran 11', supplierId: 0 }],
    ['a supplier the list has shown', () => type(screen.getByLabelText(fr.partsFilterSupplier), '5'), { search: '', supplierId: 5 }],
  ])('filters on %s from page 1', async (_, change, expected) => {
    backEnd({ parts_list_page: { items: [screenPart, battery], totalCount: 80 } });
    await mount();
    await press('3');
    change();
    await settle();
    expect(listed().at(-1)).toEqual({ filters: expected, page: 1, pageSize: 25 });
  });

  it('makes a scanned code the search from page 1, and ignores scans while a dialog is open', async () => {
    backEnd({ parts_list_page: { items: [screenPart, battery], totalCount: 80 } });
    await mount();
    await press('2');
    await scan('2000000000046');
    expect(listed().at(-1)).toEqual({ filters: { search: '2000000000046', supplierId: 0 }, page: 1, pageSize: 25 });
    await press(fr.partsDeleteAria, within(bodyRows()[0]!));
    const before = listed().length;
    await scan('9990001112223');
    expect(listed()).toHaveLength(before);
  });
});

describe('PartsScreen form and delete', () => {
  it('adds a part with the stored "-" for the entries left empty', async () => {
    const view = await mount({ addTriggerToken: 2 });
    expect(screen.queryByRole('dialog')).toBeNull();
    await view.rerender({ addTriggerToken: 3 });
    type(field(fr.partsFieldName), ' Connecteur de charge ');
    type(field(fr.partsFieldType), 'Connecteur');
    type(field(fr.partsFieldQuantity), '12');
    type(field(fr.partsFieldBuy), '300');
    type(field(fr.partsFieldSell), '800');
    await press(fr.partsSave, dialog());
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(saved()).toEqual([
      {
        id: 0,
        name: 'Connecteur de charge',
        compatibleWith: '-',
        type: 'Connecteur',
        location: '',
        quantity: 12,
        buyPrice: 300,
        sellPrice: 800,
        barcode: '-',
        supplierId: 0,
        supplierName: '',
        rowVersion: 0,
      },
    ]);
    expect(onWorkspaceRefresh).toHaveBeenCalledTimes(1);
  });

  it('edits a part from its row, sending the quantity the edit started from', async () => {
    await mount();
    await press(fr.partsEditAria, within(bodyRows()[0]!));
    expect((field(fr.partsFieldBarcode) as HTMLInputElement).value).toBe('');
    type(field(fr.partsFieldQuantity), '1');
    type(field(fr.partsFieldBarcode), '3000000000011');
    await press(fr.partsSave, dialog());
    await waitFor(() => expect(saved()).toHaveLength(1));
    expect(saved()[0]).toMatchObject({ id: 7, quantity: 1, expectedQuantity: 3, rowVersion: 2, barcode: '3000000000011', compatibleWith: 'iPhone 11' });
  });

  it.each([
    ['brings a new workspace version', true],
    ['brings none', false],
  ])('loads the list once after a delete whose workspace reload %s', async (_, bumps) => {
    let answer: () => void = () => {};
    const refresh = vi.fn(() => new Promise<void>((resolve) => (answer = resolve)));
    const view = await mount({ onWorkspaceRefresh: refresh, workspaceVersion: 5 });
    const before = listed().length;
    await press(fr.partsDeleteAria, within(bodyRows()[1]!));
    await press(fr.partsDeleteConfirm, dialog());
    expect(argsOf(bridge.invoke, 'part_delete')).toEqual([{ id: 6 }]);
    // A reload that loads the workspace raises its version before it settles.
    if (bumps) await view.rerender({ workspaceVersion: 6 });
    await act(async () => answer());
    await settle();
    expect(refresh).toHaveBeenCalledTimes(1);
    expect(listed().length - before).toBe(1);
  });

  it('refuses a part without type and sends nothing', async () => {
    const view = await mount();
    await view.rerender({ addTriggerToken: 1 });
    type(field(fr.partsFieldName), 'Nappe');
    type(field(fr.partsFieldBuy), '100');
    type(field(fr.partsFieldSell), '200');
    await press(fr.partsSave, dialog());
    expect(within(screen.getByRole('alertdialog')).getByText(`• ${fr.partsFieldType}`, { exact: false })).toBeTruthy();
    expect(saved()).toEqual([]);
  });

  it('deletes after the confirmation, and shows a refusal', async () => {
    await mount();
    await press(fr.partsDeleteAria, within(bodyRows()[1]!));
    expect(dialog().getByText('Supprimer « Batterie A15 » du stock ?')).toBeTruthy();
    await press(fr.partsDeleteConfirm, dialog());
    expect(argsOf(bridge.invoke, 'part_delete')).toEqual([{ id: 6 }]);
    backEnd({ part_delete: { reject: 'Part not found' } });
    await press(fr.partsDeleteAria, within(bodyRows()[1]!));
    await press(fr.partsDeleteConfirm, dialog());
    expect(within(screen.getByRole('alertdialog')).getByText('Part not found')).toBeTruthy();
  });

  it('offers no row action to a read-only operator and opens no form', async () => {
    const view = await mount({ readOnly: true });
    expect(table().queryByRole('button')).toBeNull();
    await view.rerender({ readOnly: true, addTriggerToken: 1 });
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

describe('PartsScreen export', () => {
  it('writes the parts of the current search, gathered 200 a page', async () => {
    backEnd({
      parts_list_page: ({ pageSize }) =>
        pageSize === 200 ? { items: [screenPart, battery], totalCount: 2 } : { items: [screenPart], totalCount: 1 },
    });
    const view = await mount();
    type(screen.getByRole('searchbox'), 'iphone');
    await settle();
    await view.rerender({ exportTriggerToken: 1 });
    await waitFor(() => expect(written).toHaveLength(1));
    expect(listed().filter(({ pageSize }) => pageSize === 200)).toEqual([{ filters: { search: 'iphone', supplierId: 0 }, page: 1, pageSize: 200 }]);
    expect(written[0]!.fileName).toBe('tolvane-parts-2026-03-04');
    expect(written[0]!.sheets).toEqual([
      {
        name: fr.partsSheetName,
        rows: [
          {
            ID: 7,
            [fr.partsColName]: 'Ecran iPhone 11',
            [fr.partsColCompatible]: 'iPhone 11',
            [fr.partsColType]: 'Ecran',
            [fr.partsColLocation]: 'Tiroir 3',
            [fr.partsColQuantity]: 3,
            [fr.partsColBuy]: 4000,
            [fr.partsColSell]: 6500,
            [fr.partsColSupplier]: 'Atlas Pieces',
            [fr.partsFieldBarcode]: '-',
          },
          expect.objectContaining({ ID: 6, [fr.partsColSupplier]: '—', [fr.partsFieldBarcode]: '2000000000046' }),
        ],
      },
    ]);
  });
});

import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { GoodsItemDto, GoodsStats, ListPage } from '../../commands/records';
import type { ScreenProps } from '../../frame/screenProps';
import { emptyWorkspace } from '../../frame/workspace';
import { dashboardStrings } from '../../i18n';
import { cells, dialog, exportRecorder, field, listTable, press, settle, type } from '../../components/listScreen/listScreenTesting';
import { mountScreen } from '../../components/listScreen/mountScreenTesting';
import { stockScreenProps } from '../stock/stockTestProps';
import { GoodsScreen } from './GoodsScreen';

const bridge = await vi.hoisted(async () => (await import('../../commands/testing')).createBridgeMock());
vi.mock('../../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { argsOf, fakeBackend, inTurn } = await import('../../commands/testing');
type Replies = import('../../commands/testing').Replies;
type Reply<C extends import('../../commands/commandMap').CommandName> = import('../../commands/testing').Reply<C>;

const fr = dashboardStrings.fr;

function good(id: number, change: Partial<GoodsItemDto> = {}): GoodsItemDto {
  return {
    id,
    productName: `Article ${id}`,
    brand: 'Samsung',
    model: 'A15',
    category: 'هاتف',
    quantity: 5,
    buyPrice: 20000,
    sellPrice: 25000,
    barcode: '',
    imei: '',
    status: 'متوفر',
    color: '',
    ram: '',
    storage: '',
    cpu: '',
    gpu: '',
    batteryHealth: '',
    date: '2026-01-10',
    supplierId: 0,
    supplierName: '',
    supplierReceiptPdf: '',
    rowVersion: 1,
    ...change,
  };
}

const phone = good(12, {
  productName: 'Galaxy A15',
  category: 'هواتف',
  quantity: 2,
  status: 'كمية منخفضة',
  supplierId: 4,
  supplierName: 'Bensalem Distribution',
});
const laptop = good(11, { productName: 'ThinkPad', brand: 'Lenovo', model: '', category: 'لابتوب', barcode: ' 6111234567890 ', quantity: 0, status: 'نفد' });

// Other figures than the frame's roll-ups (stockRollups), so that a card drawn from them shows.
const stats: GoodsStats = {
  totalProducts: 321,
  totalQuantity: 4321,
  stockValueBuy: 987654.4,
  lowOrOut: 3,
  totalTrendPct: 25,
  qtyTrendPct: -3.04,
  valueTrendPct: 0.04,
  riskTrendPct: 1234.56,
};

/** The back end of the screen: one page of two goods, their figures, writes that echo the record. */
function backEnd(replies: Replies = {}) {
  fakeBackend(bridge.invoke, {
    replies: {
      goods_list_page: { items: [phone, laptop], totalCount: 2 },
      goods_stats: stats,
      good_get: ({ id }) => good(id, { productName: 'Galaxy A15', quantity: 4, rowVersion: 9 }),
      good_upsert: ({ good: saved }) => ({ ...saved, id: saved.id > 0 ? saved.id : 30, supplierReceiptPdf: '' }),
      good_delete: null,
      ...replies,
    },
    refuseUnknown: true,
  });
}
const listed = () => argsOf(bridge.invoke, 'goods_list_page');
const lastListed = () => listed().at(-1)!;

const { written, services } = exportRecorder();
const onWorkspaceRefresh = vi.fn(async () => {});

beforeEach(() => {
  bridge.invoke.mockReset();
  onWorkspaceRefresh.mockClear();
  written.length = 0;
  backEnd();
});
afterEach(cleanup);

function mount(change: Partial<ScreenProps> = {}, language: 'fr' | 'ar' = 'fr') {
  return mountScreen((next) => <GoodsScreen {...stockScreenProps('orders', language, { onWorkspaceRefresh, ...change, ...next })} services={services} />, language);
}

const { table, bodyRows } = listTable(fr.goodsTableAria);

/** Types into the category field as an operator does, then presses elsewhere. */
function typeCategory(text: string) {
  const input = field(fr.goodsFieldCategory);
  fireEvent.focus(input);
  type(input, text);
  fireEvent.mouseDown(document.body);
}

/** A keyboard-wedge scanner: the code's keys at once, then Enter, on whatever has the focus. */
async function scan(code: string) {
  for (const key of code) fireEvent.keyDown(document.activeElement ?? document.body, { key });
  fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Enter' });
  await settle();
}

describe('GoodsScreen list', () => {
  it('asks for the first page with every category and status, and shows the stored words in French', async () => {
    await mount();
    expect(listed()).toEqual([
      {
        filters: {
          search: '',
          category: 'الكل',
          status: 'الكل',
          brand: '',
          minBuyPrice: '',
          maxBuyPrice: '',
          minSellPrice: '',
          maxSellPrice: '',
          supplierId: 0,
        },
        page: 1,
        pageSize: 25,
      },
    ]);
    expect(bodyRows().map(cells)).toEqual([
      ['Galaxy A15Samsung A15', 'Telephone', '2', 'DZD 20\u202f000', 'DZD 25\u202f000', 'Stock faible', 'gd-12', 'Bensalem Distribution', ''],
      ['ThinkPadLenovo', 'Portable', '0', 'DZD 20\u202f000', 'DZD 25\u202f000', 'Rupture', '6111234567890', '—', ''],
    ]);
    expect(screen.getByText(fr.goodsPaginationTemplate(1, 2, 2))).toBeTruthy();
  });

  const figure = (key: string) => document.querySelector(`[data-figure="${key}"] .list-figure-value`)?.textContent;
  const trend = (key: string) => document.querySelector(`[data-figure="${key}"] .list-figure-trend`)?.textContent;
  const figureKeys = ['totalProducts', 'totalQuantity', 'stockValueBuy', 'lowOrOut'];
  const figuresBusy = () => document.querySelector('.list-figures')?.getAttribute('aria-busy');

  it('shows the figures and trends of goods_stats for the list’s filters, not the frame’s roll-ups', async () => {
    await mount();
    expect(argsOf(bridge.invoke, 'goods_stats')).toEqual([{ filters: lastListed().filters }]);
    expect(figureKeys.map(figure)).toEqual(['321', '4\u202f321', 'DZD 987\u202f654', '3']);
    expect(figureKeys.map(trend)).toEqual([
      '+25,0% vs il y a 30 jours',
      '\u22123,0% vs il y a 30 jours',
      '0,0% vs il y a 30 jours',
      '+1\u202f234,6% vs il y a 30 jours',
    ]);
    type(screen.getByLabelText(fr.goodsFilterStatus), 'نفد');
    await settle();
    expect(argsOf(bridge.invoke, 'goods_stats').at(-1)).toEqual({ filters: lastListed().filters });
    expect(lastListed().filters).toMatchObject({ status: 'نفد' });
  });

  it('keeps the last figures, marked busy, while those of new filters are on their way', async () => {
    let answer: (reply: GoodsStats) => void = () => {};
    backEnd({
      goods_stats: inTurn('goods_stats', stats, () => new Promise<GoodsStats>((resolve) => (answer = resolve))),
    });
    await mount();
    expect(figuresBusy()).toBe('false');
    type(screen.getByRole('searchbox'), 'galaxy');
    await settle();
    expect([figure('totalProducts'), figuresBusy()]).toEqual(['321', 'true']);
    await act(async () => answer({ ...stats, totalProducts: 1, totalTrendPct: 100 }));
    expect([figure('totalProducts'), trend('totalProducts'), figuresBusy()]).toEqual(['1', '+100,0% vs il y a 30 jours', 'false']);
  });

  const statsPending = () => new Promise<GoodsStats>(() => {});
  const statsRefused = { reject: 'database is locked' };
  it.each<[string, Reply<'goods_stats'>, 'held' | 'none', boolean, string[], boolean]>([
    ['the roll-ups’ stock before the first reply', statsPending, 'held', false, ['1\u202f234', '5\u202f678', 'DZD 1\u202f500\u202f000', '7'], true],
    ['the roll-ups’ stock when goods_stats fails', statsRefused, 'held', false, ['1\u202f234', '5\u202f678', 'DZD 1\u202f500\u202f000', '7'], true],
    ['a dash before the first reply while the frame holds no roll-ups', statsPending, 'none', false, ['—', '—', '—', '—'], false],
    ['a dash when goods_stats fails while the frame holds no roll-ups', statsRefused, 'none', false, ['—', '—', '—', '—'], false],
    ['a dash when the figures of a filter fail, the whole stock’s roll-ups aside', statsRefused, 'held', true, ['—', '—', '—', '—'], false],
  ])('shows %s, without trend', async (_, reply, rollups, filtered, values, warns) => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    backEnd({ goods_stats: reply });
    await mount(rollups === 'held' ? {} : { workspace: emptyWorkspace() });
    if (filtered) {
      type(screen.getByLabelText(fr.goodsFilterBrand), 'Nokia');
      await settle();
    }
    expect(figureKeys.map(figure)).toEqual(values);
    expect(figureKeys.map(trend)).toEqual(['\u00a0', '\u00a0', '\u00a0', '\u00a0']);
    expect(document.querySelector('[data-figure="lowOrOut"]')?.classList.contains('list-figure--warn')).toBe(warns);
    vi.restoreAllMocks();
  });

  it.each<[string, Replies, ((view: typeof screen) => void) | null, string]>([
    ['loading until the first page comes', { goods_list_page: () => new Promise<ListPage<GoodsItemDto>>(() => {}) }, null, fr.frameListLoading],
    ['that the shop has no good, without a filter', { goods_list_page: { items: [], totalCount: 0 } }, null, fr.goodsNoRecords],
    [
      'that no good matches, with a filter',
      { goods_list_page: { items: [], totalCount: 0 } },
      (view) => type(view.getByLabelText(fr.goodsFilterBrand), 'Nokia'),
      fr.goodsEmpty,
    ],
  ])('says %s', async (_, replies, change, words) => {
    backEnd(replies);
    await mount();
    change?.(screen);
    await settle();
    expect(document.querySelector('.list-empty')?.textContent).toBe(words);
  });

  it('shows the Arabic stored words as stored, a category alias in its stored form', async () => {
    await mount({}, 'ar');
    const ar = dashboardStrings.ar;
    const rows = within(screen.getByRole('table', { name: ar.goodsTableAria })).getAllByRole('row').slice(1);
    expect(rows.map((row) => cells(row).slice(1, 6).filter((_, i) => i === 0 || i === 4))).toEqual([
      ['هاتف', 'كمية منخفضة'],
      ['لابتوب', 'نفد'],
    ]);
  });

  it.each<[string, (view: typeof screen) => void, Record<string, unknown>]>([
    ['the search', (view) => type(view.getByRole('searchbox'), 'a15 noir'), { search: 'a15 noir' }],
    ['a category, by its stored word', (view) => type(view.getByLabelText(fr.goodsFilterCategory), 'لابتوب'), { category: 'لابتوب' }],
    ['a category the shop added, trimmed', (view) => type(view.getByLabelText(fr.goodsFilterCategory), 'ساعة ذكية'), { category: 'ساعة ذكية' }],
    ['a status, by its stored word', (view) => type(view.getByLabelText(fr.goodsFilterStatus), 'نفد'), { status: 'نفد' }],
    ['the brand', (view) => type(view.getByLabelText(fr.goodsFilterBrand), 'SAMSUNG'), { brand: 'SAMSUNG' }],
    ['a price bound, as typed', (view) => type(view.getByLabelText(fr.goodsFilterBuyMin), '1500,5'), { minBuyPrice: '1500,5' }],
    ['the upper sale bound', (view) => type(view.getByLabelText(fr.goodsFilterSellMax), '30000'), { maxSellPrice: '30000' }],
    ['a supplier the list has shown', (view) => type(view.getByLabelText(fr.goodsFilterSupplier), '4'), { supplierId: 4 }],
  ])('filters on %s from page 1', async (_, change, expected) => {
    backEnd({ goods_list_page: { items: [phone, laptop], totalCount: 60 } });
    await mount();
    await press('2');
    expect(lastListed().page).toBe(2);
    change(screen);
    await settle();
    expect(lastListed()).toMatchObject({ page: 1, filters: expected });
    // The reset button brings every filter back.
    await press(fr.goodsFiltersReset);
    expect(lastListed().filters).toMatchObject({ search: '', category: 'الكل', status: 'الكل', supplierId: 0 });
  });

  it('offers the four stored categories and the shop’s own, each once', async () => {
    await mount();
    const options = within(screen.getByLabelText(fr.goodsFilterCategory)).getAllByRole('option');
    expect(options.map((option) => [option.getAttribute('value'), option.textContent])).toEqual([
      ['الكل', fr.frameFilterAll],
      ['هاتف', 'Telephone'],
      ['لابتوب', 'Portable'],
      ['كرت شاشة', 'Carte graphique'],
      ['ملحقات', 'Accessoires'],
      ['ساعة ذكية', 'ساعة ذكية'],
    ]);
  });

  it('shows the back end’s refusal of the list', async () => {
    backEnd({ goods_list_page: { reject: 'database is locked' } });
    await mount();
    expect(screen.getByRole('alert').textContent).toBe(`${fr.goodsLoadFailed} database is locked`);
    expect(screen.queryByText(fr.goodsEmpty)).toBeNull();
  });

  it('loads nothing while its section is hidden, and the first page once shown', async () => {
    const view = await mount({ pageActive: false });
    await scan('6111234567890');
    expect(listed()).toEqual([]);
    await view.rerender({ pageActive: true });
    expect(listed().map(({ filters, page }) => [filters.search, page])).toEqual([['', 1]]);
  });
});

describe('GoodsScreen barcode scan', () => {
  it('makes a scanned code the search over every category, from page 1', async () => {
    backEnd({ goods_list_page: { items: [phone, laptop], totalCount: 60 } });
    await mount();
    type(screen.getByLabelText(fr.goodsFilterCategory), 'لابتوب');
    await settle();
    await press('2');
    await scan('6111234567890');
    expect(lastListed()).toMatchObject({ page: 1, filters: { search: '6111234567890', category: 'الكل' } });
    expect(screen.getByRole<HTMLInputElement>('searchbox').value).toBe('6111234567890');
  });

  it.each<[string, (view: Awaited<ReturnType<typeof mount>>) => Promise<void>]>([
    ['the delete confirmation', () => press(fr.goodsDeleteAria, within(bodyRows()[0]!))],
    ['the form', (view) => view.rerender({ addTriggerToken: 1 })],
  ])('leaves the search alone while %s is open', async (_, open) => {
    const view = await mount();
    await open(view);
    expect(screen.getByRole('dialog')).toBeTruthy();
    await scan('6111234567890');
    expect(listed().map(({ filters }) => filters.search)).toEqual(['']);
  });
});

describe('GoodsScreen form', () => {
  it('opens an empty form on each add request, never for the count found at mount', async () => {
    const view = await mount({ addTriggerToken: 3 });
    expect(screen.queryByRole('dialog')).toBeNull();
    await view.rerender({ addTriggerToken: 4 });
    expect(dialog().getByRole('heading').textContent).toBe(fr.goodsFormNewTitle);
    expect((field(fr.goodsFieldDate) as HTMLInputElement).value).toBe('2026-03-04');
  });

  it('adds a good: trimmed texts, the category alias stored as its word, the status of its quantity', async () => {
    const view = await mount();
    await view.rerender({ addTriggerToken: 1 });
    type(field(fr.goodsFieldName), '  Chargeur 20W ');
    type(field(fr.goodsFieldBrand), 'Apple');
    typeCategory('لاب توب');
    type(field(fr.goodsFieldQuantity), '2');
    type(field(fr.goodsFieldBuy), '1500.5');
    type(field(fr.goodsFieldSell), '2500');
    type(field(fr.goodsFieldBarcode), ' 3660000000017 ');
    await press(fr.goodsSave, dialog());
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(argsOf(bridge.invoke, 'good_upsert').map(({ good: saved }) => saved)).toEqual([
      {
        id: 0,
        productName: 'Chargeur 20W',
        brand: 'Apple',
        model: '',
        category: 'لابتوب',
        quantity: 2,
        buyPrice: 1500.5,
        sellPrice: 2500,
        barcode: '3660000000017',
        imei: '',
        status: 'كمية منخفضة',
        color: '',
        ram: '',
        storage: '',
        cpu: '',
        gpu: '',
        batteryHealth: '',
        date: '2026-03-04',
        supplierId: 0,
        supplierName: '',
        rowVersion: 0,
      },
    ]);
    // The list is read again, and the frame refreshes its figures.
    expect(listed()).toHaveLength(2);
    expect(onWorkspaceRefresh).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['the label of a stored category', 'Accessoires', 'Accessoires', 'ملحقات'],
    ['a label in other letter case and blanks', '  carte graphique ', 'Carte graphique', 'كرت شاشة'],
    ['a label of another language', 'Laptop', 'Portable', 'لابتوب'],
    ['a new category', ' Montres  connectées ', 'Montres connectées', 'Montres connectées'],
  ])('shows the categories by their labels and stores %s as its category', async (_, typed, shown, stored) => {
    const view = await mount();
    await view.rerender({ addTriggerToken: 1 });
    expect((field(fr.goodsFieldCategory) as HTMLInputElement).value).toBe('Telephone');
    fireEvent.focus(field(fr.goodsFieldCategory));
    expect(screen.getAllByRole('option').map((option) => option.textContent)).toEqual(
      expect.arrayContaining(['Accessoires', 'Carte graphique', 'Portable', 'Telephone']),
    );
    fireEvent.mouseDown(document.body);
    type(field(fr.goodsFieldName), 'Article');
    typeCategory(typed);
    expect((field(fr.goodsFieldCategory) as HTMLInputElement).value).toBe(shown);
    type(field(fr.goodsFieldBuy), '100');
    type(field(fr.goodsFieldSell), '200');
    await press(fr.goodsSave, dialog());
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(argsOf(bridge.invoke, 'good_upsert').map(({ good: saved }) => saved.category)).toEqual([stored]);
  });

  it.each<[string, Record<string, string>, string[]]>([
    ['an empty form', {}, [fr.goodsFieldName, fr.goodsFieldBuy, fr.goodsFieldSell]],
    ['a negative quantity', { name: 'X', quantity: '-1', buy: '1', sell: '1' }, [fr.goodsFieldQuantity]],
    ['a fractional quantity', { name: 'X', quantity: '1.5', buy: '1', sell: '1' }, [fr.goodsFieldQuantity]],
    ['a blank category', { name: 'X', category: '  ', buy: '1', sell: '1' }, [fr.goodsFieldCategory]],
  ])('refuses %s with the missing fields and sends nothing', async (_, typed, missing) => {
    const view = await mount();
    await view.rerender({ addTriggerToken: 1 });
    const fields: Record<string, string> = {
      name: fr.goodsFieldName,
      category: fr.goodsFieldCategory,
      quantity: fr.goodsFieldQuantity,
      buy: fr.goodsFieldBuy,
      sell: fr.goodsFieldSell,
    };
    for (const [key, value] of Object.entries(typed)) {
      if (key === 'category') typeCategory(value);
      else type(field(fields[key]!), value);
    }
    await press(fr.goodsSave, dialog());
    const alert = within(screen.getByRole('alertdialog'));
    for (const label of missing) expect(alert.getByText(`• ${label}`, { exact: false })).toBeTruthy();
    expect(argsOf(bridge.invoke, 'good_upsert')).toEqual([]);
  });

  it('edits the good as the back end has it now, sending the quantity the edit started from', async () => {
    await mount();
    await press(fr.goodsEditAria, within(bodyRows()[0]!));
    expect(argsOf(bridge.invoke, 'good_get')).toEqual([{ id: 12 }]);
    expect(dialog().getByRole('heading').textContent).toBe(fr.goodsFormEditTitle);
    expect((field(fr.goodsFieldQuantity) as HTMLInputElement).value).toBe('4');
    type(field(fr.goodsFieldQuantity), '9');
    await press(fr.goodsSave, dialog());
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(argsOf(bridge.invoke, 'good_upsert').map(({ good: saved }) => saved)).toMatchObject([
      { id: 12, quantity: 9, expectedQuantity: 4, rowVersion: 9, status: 'متوفر' },
    ]);
  });

  it('keeps the form open with the back end’s refusal', async () => {
    backEnd({
      good_upsert: { reject: 'Cette marchandise a été modifiée par un autre poste. Rechargez la liste puis réessayez.' },
    });
    await mount();
    await press(fr.goodsEditAria, within(bodyRows()[0]!));
    await press(fr.goodsSave, dialog());
    await waitFor(() => expect(dialog().getByRole('alert').textContent).toContain('modifiée par un autre poste'));
    expect(onWorkspaceRefresh).not.toHaveBeenCalled();
  });

  it('tells why a good cannot be opened for an edit', async () => {
    backEnd({ good_get: { reject: 'Query returned no rows' } });
    await mount();
    await press(fr.goodsEditAria, within(bodyRows()[0]!));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(within(screen.getByRole('alertdialog')).getByText('Query returned no rows')).toBeTruthy();
  });
});

describe('GoodsScreen delete', () => {
  it('deletes only after the confirmation names the good', async () => {
    await mount();
    await press(fr.goodsDeleteAria, within(bodyRows()[1]!));
    expect(dialog().getByText('Supprimer « ThinkPad » du stock ?')).toBeTruthy();
    await press(fr.goodsCancel, dialog());
    expect(argsOf(bridge.invoke, 'good_delete')).toEqual([]);
    await press(fr.goodsDeleteAria, within(bodyRows()[1]!));
    await press(fr.goodsDeleteConfirm, dialog());
    expect(argsOf(bridge.invoke, 'good_delete')).toEqual([{ id: 11 }]);
    expect(listed()).toHaveLength(2);
    expect(onWorkspaceRefresh).toHaveBeenCalledTimes(1);
  });

  it('shows the back end’s refusal of a delete', async () => {
    backEnd({ good_delete: { reject: 'Good not found' } });
    await mount();
    await press(fr.goodsDeleteAria, within(bodyRows()[0]!));
    await press(fr.goodsDeleteConfirm, dialog());
    expect(within(screen.getByRole('alertdialog')).getByText('Good not found')).toBeTruthy();
    expect(onWorkspaceRefresh).not.toHaveBeenCalled();
  });
});

describe('GoodsScreen read-only', () => {
  it('offers no row action and opens no form on an add request', async () => {
    const view = await mount({ readOnly: true });
    expect(table().queryByRole('button')).toBeNull();
    expect(table().queryByText(fr.goodsColActions)).toBeNull();
    await view.rerender({ readOnly: true, addTriggerToken: 1 });
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

describe('GoodsScreen export', () => {
  const many = (from: number, count: number) => Array.from({ length: count }, (_, i) => good(from - i));

  it('writes every good of the current filters, gathered 200 a page, on each export request', async () => {
    backEnd({
      goods_list_page: ({ page, pageSize }): ListPage<GoodsItemDto> =>
        pageSize === 200
          ? { items: page === 1 ? [phone, ...many(400, 199)] : many(201, 50), totalCount: 250 }
          : { items: [phone, laptop], totalCount: 2 },
    });
    const view = await mount({ exportTriggerToken: 5 });
    type(screen.getByRole('searchbox'), 'galaxy');
    await settle();
    expect(written).toEqual([]);
    await view.rerender({ exportTriggerToken: 6 });
    await waitFor(() => expect(written).toHaveLength(1));
    const exportCalls = listed().filter(({ pageSize }) => pageSize === 200);
    expect(exportCalls.map(({ page, filters }) => [page, filters.search])).toEqual([
      [1, 'galaxy'],
      [2, 'galaxy'],
    ]);
    const [{ fileName, sheets }] = written as [(typeof written)[number]];
    expect(fileName).toBe('tolvane-stock-2026-03-04');
    expect(sheets.map(({ name, rows }) => [name, rows.length])).toEqual([[fr.goodsSheetName, 250]]);
    expect(sheets[0]!.rows[0]).toEqual({
      ID: 12,
      [fr.goodsColName]: 'Galaxy A15',
      [fr.goodsSheetBrandModel]: 'Samsung / A15',
      Category: 'Telephone',
      [fr.goodsColQuantity]: 2,
      [fr.goodsColBuy]: 20000,
      [fr.goodsColSell]: 25000,
      [fr.goodsColStatus]: 'Stock faible',
      [fr.goodsColSupplier]: 'Bensalem Distribution',
      [fr.goodsFieldBarcode]: '',
      IMEI: '',
      Color: '',
      RAM: '',
      Storage: '',
      CPU: '',
      GPU: '',
      [fr.goodsFieldBattery]: '',
      Date: '2026-01-10',
    });
  });

  it('writes nothing when a page of the export fails', async () => {
    backEnd({
      goods_list_page: ({ page, pageSize }) => {
        if (pageSize === 200 && page === 2) throw 'database is locked';
        return { items: many(400, pageSize === 200 ? 200 : 2), totalCount: 300 };
      },
    });
    const view = await mount();
    await view.rerender({ exportTriggerToken: 1 });
    await waitFor(() => expect(listed().filter(({ page, pageSize }) => pageSize === 200 && page === 2)).toHaveLength(1));
    await settle();
    expect(written).toEqual([]);
  });
});

import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { CustomerRow, CustomersStats } from '../../commands/records';
import { cells, dialog, exportRecorder, field, listTable, press, settle, type } from '../../components/listScreen/listScreenTesting';
import { mountScreen } from '../../components/listScreen/mountScreenTesting';
import type { ScreenProps } from '../../frame/screenProps';
import { screenTestProps } from '../../frame/screenPropsTesting';
import { dashboardStrings } from '../../i18n';
import { CustomersScreen } from './CustomersScreen';

const bridge = await vi.hoisted(async () => (await import('../../commands/testing')).createBridgeMock());
vi.mock('../../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { argsOf, fakeBackend } = await import('../../commands/testing');
type Replies = import('../../commands/testing').Replies;

const fr = dashboardStrings.fr;

const yacine: CustomerRow = { id: '0661 23 45 67', name: 'Yacine Boualem', phone: '0661 23 45 67', operationsCount: 3, totalPaid: 12500, lastVisit: '2026-11-30' };
const lone: CustomerRow = { id: 'Sans numero-42', name: 'Sans numero', phone: '', operationsCount: 1, totalPaid: 0, lastVisit: '2026-10-02' };

const stats: CustomersStats = {
  groupedCustomerTotal: 40,
  filteredCustomerCount: 2,
  monthlyActiveCount: 1,
  returningCustomerCount: 1,
  loyaltyPercent: 50,
  avgOpsPerCustomer: 2,
  totalPaid: 12500,
  totalOperations: 4,
  avgPaymentPerOp: 3125,
  last30DaysOperations: 2,
  avgOpsPerWeek30d: 0.47,
  allTimeOperations: 4,
  repairsTotalShop: 77,
  customersTrendPct: 100,
  loyalTrendPct: 0,
  cashTrendPct: -50,
  momentumTrendPct: 0,
  customersSparkline: [0, 1, 0, 1, 0, 0, 1, 2],
  loyalSparkline: [0, 1, 0, 1, 0, 0, 1, 1],
  cashSparkline: [0, 500, 0, 2000, 0, 0, 1000, 9000],
  momentumSparkline: [0, 1, 0, 1, 0, 0, 1, 2],
  sparklineHasRealData: true,
};

function backEnd(replies: Replies = {}) {
  fakeBackend(bridge.invoke, {
    replies: {
      customers_list_page: { items: [yacine, lone], totalCount: 2, groupedCustomerTotal: 40 },
      customers_stats: stats,
      customer_history: {
        entries: [
          { kind: 'repair', id: 9, date: '2026-11-30', title: 'Galaxy A15', subtitle: 'شاشة مكسورة · تم الإصلاح · 8500', amount: 8500, quantity: 1 },
          { kind: 'sale_good', id: 4, date: '2026-11-02', title: 'Chargeur', subtitle: '×2 · Chargeur', amount: 4000, quantity: 2 },
        ],
      },
      customer_update_aggregate: null,
      customer_ensure: ({ name, phone }) => ({ id: 12, name, phone }),
      ...replies,
    },
    refuseUnknown: true,
  });
}
const listed = () => argsOf(bridge.invoke, 'customers_list_page');
const lastListed = () => listed().at(-1)!;
const figured = () => argsOf(bridge.invoke, 'customers_stats');

const { written, services: files } = exportRecorder();
const openChat = vi.fn(async (phone: string) => phone.trim() !== '');
const services = { ...files, openChat };
const onWorkspaceRefresh = vi.fn(async () => {});

beforeEach(() => {
  bridge.invoke.mockReset();
  onWorkspaceRefresh.mockClear();
  openChat.mockClear();
  written.length = 0;
  backEnd();
});
afterEach(cleanup);

function mount(change: Partial<ScreenProps> = {}) {
  return mountScreen((next) => <CustomersScreen {...screenTestProps('customers', 'fr', { onWorkspaceRefresh, ...change, ...next })} services={services} />);
}

const { bodyRows } = listTable(fr.customersTableAria);
const rowOf = (name: string) => within(bodyRows().find((row) => row.textContent?.includes(name))!);
const figure = (key: string) => document.querySelector(`[data-figure="${key}"] .list-figure-value`)?.textContent;

/** Types into the search and presses Enter, which searches without waiting for the pause. */
function search(text: string) {
  const box = screen.getByRole('searchbox');
  type(box, text);
  fireEvent.keyDown(box, { key: 'Enter' });
}

describe('CustomersScreen list and figures', () => {
  it('asks the first page of 25 and the figures with one and the same filter record', async () => {
    await mount();
    expect(listed()).toEqual([
      {
        filters: { search: '', sortBy: 'operations', hiddenIds: [], visitWindow: '', minimumOps: '', minPaid: '', maxPaid: '' },
        page: 1,
        pageSize: 25,
      },
    ]);
    expect(figured()).toEqual([{ filters: lastListed().filters }]);
    expect(bodyRows().map(cells)).toEqual([
      ['Yacine Boualem', '0661 23 45 67', '3', 'DZD 12\u202f500', '2026-11-30', ''],
      ['Sans numero', '', '1', 'DZD 0', '2026-10-02', ''],
    ]);
    expect(['customers', 'loyal', 'paid', 'momentum'].map(figure)).toEqual(['2', '1', 'DZD 12\u202f500', '2']);
    expect(screen.getAllByRole('img', { name: fr.customersSparkAria })).toHaveLength(4);
  });

  it.each<[string, () => void, Record<string, unknown>]>([
    ['the search, trimmed', () => search('  0661 '), { search: '0661' }],
    ['the order', () => type(screen.getByLabelText(fr.customersFilterSort), 'recent'), { sortBy: 'recent' }],
    ['the last visit', () => type(screen.getByLabelText(fr.customersFilterVisit), '90'), { visitWindow: '90' }],
    ['the operations', () => type(screen.getByLabelText(fr.customersFilterOps), '3'), { minimumOps: '3' }],
    ['a paid bound with a decimal comma', () => type(screen.getByLabelText(fr.customersFilterMinPaid), '1 500,5'), { minPaid: '1500.5' }],
    ['a hidden row', () => fireEvent.click(rowOf('Sans numero').getByRole('button', { name: fr.customersHideAria })), { hiddenIds: [lone.id] }],
  ])('asks the list from page 1 and the figures again on %s', async (_, change, expected) => {
    backEnd({ customers_list_page: { items: [yacine, lone], totalCount: 60, groupedCustomerTotal: 60 } });
    await mount();
    await press('2');
    expect(lastListed().page).toBe(2);
    change();
    await settle();
    expect(lastListed()).toMatchObject({ page: 1, filters: expected });
    expect(figured().at(-1)).toEqual({ filters: lastListed().filters });
  });

  it('searches once the typing pauses, not at each key', async () => {
    await mount();
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    try {
      const box = screen.getByRole('searchbox');
      type(box, 'ya');
      await act(async () => vi.advanceTimersByTime(100));
      type(box, 'yacine');
      await act(async () => vi.advanceTimersByTime(200));
      expect(listed()).toHaveLength(1);
      await act(async () => vi.advanceTimersByTime(100));
    } finally {
      vi.useRealTimers();
    }
    await settle();
    expect(listed().map(({ filters }) => filters.search)).toEqual(['', 'yacine']);
    expect(figured().map(({ filters }) => filters.search)).toEqual(['', 'yacine']);
  });

  it('says that no customer matches once filtered, and that there is none without a filter', async () => {
    backEnd({ customers_list_page: { items: [], totalCount: 0, groupedCustomerTotal: 0 } });
    await mount();
    expect(document.querySelector('.list-empty')?.textContent).toBe(fr.customersNoRecords);
    search('zzz');
    await settle();
    expect(document.querySelector('.list-empty')?.textContent).toBe(fr.customersEmpty);
  });

  it('reloads the list and its figures when the workspace version rises', async () => {
    const view = await mount();
    await view.rerender({ workspaceVersion: 2 });
    expect([listed().length, figured().length]).toEqual([2, 2]);
  });
});

describe('CustomersScreen history', () => {
  it('asks the row’s group, phone and name and lists its repairs and sales with their stored words shown', async () => {
    await mount();
    await press(fr.customersHistoryAria, rowOf('Yacine'));
    expect(argsOf(bridge.invoke, 'customer_history')).toEqual([{ groupId: yacine.id, customerPhone: yacine.phone, customerName: yacine.name }]);
    const lines = within(dialog().getByRole('table', { name: fr.customersHistoryListAria })).getAllByRole('row').slice(1);
    expect(lines.map(cells)).toEqual([
      ['2026-11-30', 'Reparation', 'Galaxy A15Écran cassé · Réparé · 8500', 'DZD 8\u202f500'],
      ['2026-11-02', "Vente d'article", 'Chargeur×2 · Chargeur', 'DZD 4\u202f000'],
    ]);
    expect(document.querySelector('.cu-history-who span')?.textContent).toBe('2 operations · DZD 12\u202f500');
  });

  it('shows the back end’s refusal of the history as it came', async () => {
    const refusal = 'Historique indisponible : identifiant client sans téléphone non reconnu.';
    backEnd({ customer_history: { reject: refusal } });
    await mount();
    await press(fr.customersHistoryAria, rowOf('Sans numero'));
    expect(dialog().getByRole('alert').textContent).toBe(refusal);
  });
});

describe('CustomersScreen form', () => {
  it('opens the new-customer form on each add request, never for the count found at mount, and records him', async () => {
    const view = await mount({ addTriggerToken: 3 });
    expect(screen.queryByRole('dialog')).toBeNull();
    await view.rerender({ addTriggerToken: 4 });
    expect(dialog().getByRole('heading').textContent).toBe(fr.customersFormNewTitle);
    type(field(fr.customersFieldName), '  Sara Medani ');
    type(field(fr.customersFieldPhone), ' 0770 11 22 33 ');
    await press(fr.customersSave, dialog());
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(argsOf(bridge.invoke, 'customer_ensure')).toEqual([{ name: 'Sara Medani', phone: '0770 11 22 33' }]);
    expect(listed()).toHaveLength(2);
    expect(onWorkspaceRefresh).toHaveBeenCalledTimes(1);
  });

  it('renames a row with its group key, previous phone and name, and the new texts', async () => {
    await mount();
    await press(fr.customersRenameAria, rowOf('Yacine'));
    expect((field(fr.customersFieldName) as HTMLInputElement).value).toBe('Yacine Boualem');
    type(field(fr.customersFieldName), 'Yacine B.');
    type(field(fr.customersFieldPhone), '0550 00 00 01');
    await press(fr.customersSave, dialog());
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(argsOf(bridge.invoke, 'customer_update_aggregate')).toEqual([
      { groupId: yacine.id, previousPhone: yacine.phone, previousName: yacine.name, name: 'Yacine B.', phone: '0550 00 00 01' },
    ]);
    expect([listed().length, figured().length]).toEqual([2, 2]);
  });

  it.each(['Aucune réparation à mettre à jour.', 'Impossible d’identifier la réparation (téléphone vide).'])(
    'keeps the form open with the back end’s refusal %j as it came',
    async (refusal) => {
      backEnd({ customer_update_aggregate: { reject: refusal } });
      await mount();
      await press(fr.customersRenameAria, rowOf('Sans numero'));
      type(field(fr.customersFieldPhone), '0550 00 00 02');
      await press(fr.customersSave, dialog());
      expect(dialog().getByRole('alert').textContent).toBe(refusal);
      expect(argsOf(bridge.invoke, 'customer_update_aggregate')[0]).toMatchObject({ groupId: lone.id, previousPhone: '' });
    },
  );

  it('names the blank fields and sends nothing', async () => {
    const view = await mount();
    await view.rerender({ addTriggerToken: 1 });
    type(field(fr.customersFieldName), 'Ali');
    await press(fr.customersSave, dialog());
    expect(screen.getByRole('alertdialog').textContent).toContain(fr.customersFieldPhone);
    expect(argsOf(bridge.invoke, 'customer_ensure')).toEqual([]);
  });

  it('offers a read-only operator no rename and no new customer', async () => {
    const view = await mount({ readOnly: true });
    expect(rowOf('Yacine').queryByRole('button', { name: fr.customersRenameAria })).toBeNull();
    expect(rowOf('Yacine').getByRole('button', { name: fr.customersHistoryAria })).toBeTruthy();
    await view.rerender({ readOnly: true, addTriggerToken: 1 });
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

describe('CustomersScreen chat and export', () => {
  it('opens the chat with the row’s phone, and says so when the phone cannot be used', async () => {
    await mount();
    await press(fr.customersWhatsappAria, rowOf('Yacine'));
    expect(openChat).toHaveBeenCalledWith(yacine.phone);
    expect(screen.queryByRole('alertdialog')).toBeNull();
    await press(fr.customersWhatsappAria, rowOf('Sans numero'));
    expect(screen.getByRole('alertdialog').textContent).toContain(fr.customersWhatsappInvalidPhone);
  });

  it('writes every customer of the filtered list on each export request, none at mount', async () => {
    const many = Array.from({ length: 3 }, (_, i) => ({ ...yacine, id: `06${i}`, phone: `06${i}`, name: `Client ${i}`, lastVisit: '2026-11-0' + String(i + 1) + ' 09:00' }));
    backEnd({
      customers_list_page: ({ page, pageSize }) =>
        pageSize === 25 ? { items: [yacine], totalCount: 1, groupedCustomerTotal: 3 } : { items: page === 1 ? many : [], totalCount: 3, groupedCustomerTotal: 3 },
    });
    const view = await mount({ exportTriggerToken: 5 });
    type(screen.getByLabelText(fr.customersFilterOps), '2');
    await settle();
    expect(written).toEqual([]);
    await view.rerender({ exportTriggerToken: 6 });
    await waitFor(() => expect(written).toHaveLength(1));
    expect(listed().at(-1)).toMatchObject({ page: 1, pageSize: 500, filters: { minimumOps: '2' } });
    expect(written[0]!.fileName).toBe('tolvane-customers-2026-03-04');
    expect(written[0]!.sheets).toEqual([
      {
        name: fr.customersSheetName,
        rows: many.map((row, i) => ({ Client: row.name, Telephone: row.phone, Operations: 3, Paye: 12500, 'Derniere visite': `2026-11-0${i + 1}` })),
      },
    ]);
  });

  it('tells the operator when the export fails', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    backEnd({ customers_list_page: ({ pageSize }) => (pageSize === 500 ? Promise.reject('database is locked') : { items: [yacine], totalCount: 1, groupedCustomerTotal: 1 }) });
    const view = await mount();
    await view.rerender({ exportTriggerToken: 1 });
    await act(async () => {});
    expect(screen.getByRole('alertdialog').textContent).toContain(fr.frameExportFailedMessage);
    expect(written).toEqual([]);
    vi.restoreAllMocks();
  });
});

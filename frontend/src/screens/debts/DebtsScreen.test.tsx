import { cleanup, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { DashboardRollupsDto, DebtsAggregate } from '../../commands/records';
import type { ScreenProps } from '../../frame/screenProps';
import { screenTestProps } from '../../frame/screenPropsTesting';
import { emptyWorkspace } from '../../frame/workspace';
import { dashboardStrings } from '../../i18n';
import { cells, dialog, exportRecorder, field, listTable, press, settle, type } from '../../components/listScreen/listScreenTesting';
import { mountScreen } from '../../components/listScreen/mountScreenTesting';
import { DebtsScreen } from './DebtsScreen';
import { debtRow } from './debtsTesting';

const bridge = await vi.hoisted(async () => (await import('../../commands/testing')).createBridgeMock());
vi.mock('../../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { argsOf, fakeBackend } = await import('../../commands/testing');
type Replies = import('../../commands/testing').Replies;

const fr = dashboardStrings.fr;

const debt = debtRow;

const manual = debt(5, { name: 'Amine', status: 'مسدد جزئيا', amount: 1500 });
const repair = debt(4, { name: 'Karim', sourceRepairId: 41, amount: 2000 });
const supplierDebt = debt(3, { type: 'مورد', name: 'Pièces Alger', amount: 3000 });

const aggregate: DebtsAggregate = {
  matchedCount: 3,
  totalAmount: 6500,
  receivableAmount: 3500,
  payableAmount: 3000,
  openOrPartialCount: 3,
  upcomingDueWeekCount: 1,
  overdueCount: 0,
  openAddedThisMonth: 2,
  totalTrendPct: 100,
  openSparkline: [],
  totalSparkline: [],
  upcomingSparkline: [],
  overdueSparkline: [],
  sparklineHasRealData: false,
};

function backEnd(replies: Replies = {}) {
  fakeBackend(bridge.invoke, {
    replies: {
      debts_list_page: { items: [manual, repair, supplierDebt], totalCount: 3 },
      debts_aggregate_for_filters: aggregate,
      debt_upsert: ({ debt: saved }) => ({ ...saved, id: saved.id > 0 ? saved.id : 30 }),
      customer_debt_pay: { manualCashId: 8, amountPaid: 500, remainingAmount: 1000 },
      supplier_debt_pay: { manualCashId: 9, amountPaid: 3000, remainingOutstanding: 0 },
      suppliers_outstanding_debts: [{ supplierId: 6, name: 'Pièces Alger', outstanding: 7000 }],
      repair_payment_add: ({ payload }) => ({ id: 70, ...payload, note: '', repairClient: 'Karim', paymentMethod: '', paymentAccount: '' }),
      debt_delete: null,
      ...replies,
    },
    refuseUnknown: true,
  });
}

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
  return mountScreen((next) => <DebtsScreen {...screenTestProps('debts', 'fr', { onWorkspaceRefresh, ...change, ...next })} services={services} />);
}

const { bodyRows } = listTable(fr.debtsTableAria);
const rowOf = (name: string) => bodyRows().find((row) => row.textContent?.includes(name))!;
const payButton = (name: string) => within(rowOf(name)).getByRole('button', { name: fr.debtsPayAria });

describe('DebtsScreen list', () => {
  it('asks for the first page with every type and status, newest first, and shows the stored words in French', async () => {
    await mount();
    expect(argsOf(bridge.invoke, 'debts_list_page')).toEqual([
      {
        filters: { search: '', debtType: 'الكل', status: 'الكل', amountFrom: '', amountTo: '', dueDateFrom: '', dueDateTo: '', sortBy: 'latest' },
        page: 1,
        pageSize: 25,
      },
    ]);
    expect(argsOf(bridge.invoke, 'debts_aggregate_for_filters')).toEqual([
      { filters: { search: '', debtType: '', status: '', amountFrom: '', amountTo: '', dueDateFrom: '', dueDateTo: '', sortBy: 'latest' } },
    ]);
    expect(bodyRows().map(cells)).toEqual([
      ['Client', 'Amine', '0550 11 22 33', 'DZD 1\u202f500', 'Partiel', '2026-03-20', 'Saisie', ''],
      ['Client', 'Karim', '0550 11 22 33', 'DZD 2\u202f000', 'Ouvert', '2026-03-20', 'Reparation #41', ''],
      ['Fournisseur', 'Pièces Alger', '0550 11 22 33', 'DZD 3\u202f000', 'Ouvert', '2026-03-20', 'Saisie', ''],
    ]);
    // A repair's debt is edited and withdrawn with its repair only.
    expect(within(rowOf('Karim')).queryByRole('button', { name: fr.debtsEditAria })).toBeNull();
    expect(within(rowOf('Amine')).getByRole('button', { name: fr.debtsEditAria })).toBeTruthy();
  });

  it('sends a stored word of a filter unchanged, and a search once the typing pauses', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    try {
      await mount();
      type(screen.getByLabelText(fr.debtsFilterStatus), 'مسدد جزئيا');
      await settle();
      expect(argsOf(bridge.invoke, 'debts_list_page').at(-1)?.filters).toMatchObject({ status: 'مسدد جزئيا' });
      const asked = argsOf(bridge.invoke, 'debts_list_page').length;
      type(screen.getByRole('searchbox'), 'ami');
      await settle();
      expect(argsOf(bridge.invoke, 'debts_list_page')).toHaveLength(asked);
      await vi.advanceTimersByTimeAsync(400);
      await settle();
      expect(argsOf(bridge.invoke, 'debts_list_page').at(-1)?.filters).toMatchObject({ search: 'ami', status: 'مسدد جزئيا' });
    } finally {
      vi.useRealTimers();
    }
  });

  it('shows no receivables figure while the frame holds no roll-ups, and offers no write to a read-only operator', async () => {
    await mount({ readOnly: true, addTriggerToken: 0 });
    expect(screen.queryByRole('region', { name: fr.debtsReceivablesTitle })).toBeNull();
    expect(screen.queryByRole('button', { name: fr.debtsPayAria })).toBeNull();
    expect(screen.queryByRole('columnheader', { name: fr.debtsColActions })).toBeNull();
  });

  it("shows the shop's receivables and their parts from the frame's roll-ups", async () => {
    const rollups = { receivablesDzd: 40000, totalReceivablesDzd: 95000, debtsReceivableDzd: 30000, facturesReceivableDzd: 20000, proformaReceivableDzd: 5000 };
    await mount({ workspace: { ...emptyWorkspace(), rollups: rollups as unknown as DashboardRollupsDto } });
    const strip = screen.getByRole('region', { name: fr.debtsReceivablesTitle });
    expect(strip.textContent).toContain('DZD 95\u202f000');
    expect([...strip.querySelectorAll('[data-receivable] dd')].map((part) => part.textContent)).toEqual([
      'DZD 40\u202f000',
      'DZD 30\u202f000',
      'DZD 20\u202f000',
      'DZD 5\u202f000',
    ]);
  });
});

describe('DebtsScreen form', () => {
  it('opens at an increase of the add counter, not at the value found at mount, and saves a new customer debt', async () => {
    const view = await mount({ addTriggerToken: 3 });
    expect(screen.queryByRole('dialog')).toBeNull();
    await view.rerender({ addTriggerToken: 4 });
    expect(dialog().getByRole('heading', { name: fr.debtsFormNewTitle })).toBeTruthy();
    type(field(fr.debtsFieldName), ' Amine ');
    type(field(fr.debtsFieldAmount), '2500');
    await press(fr.debtsSave, dialog());
    expect(argsOf(bridge.invoke, 'debt_upsert')).toEqual([
      {
        debt: {
          id: 0,
          type: 'زبون',
          name: 'Amine',
          phone: '',
          amount: 2500,
          dueDate: '2026-03-04',
          status: 'مفتوح',
          description: '',
          sourceRepairId: 0,
          creationManualCashId: 0,
          rowVersion: 0,
        },
      },
    ]);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(onWorkspaceRefresh).toHaveBeenCalled();
  });

  it('opens the form filled from the new-debt request of another screen, and reports the request taken', async () => {
    const onIntentTaken = vi.fn();
    const intent = { target: 'debts', kind: 'newDebt', prefill: { type: 'مورد', name: 'Pièces Alger', phone: '021 55 66' } } as const;
    await mount({ intent, onIntentTaken });
    expect(onIntentTaken).toHaveBeenCalledWith(intent);
    expect((field(fr.debtsFieldType) as HTMLSelectElement).value).toBe('مورد');
    expect((field(fr.debtsFieldName) as HTMLInputElement).value).toBe('Pièces Alger');
    expect((field(fr.debtsFieldPhone) as HTMLInputElement).value).toBe('021 55 66');
    // A supplier is not looked for among the customers.
    expect(screen.queryByPlaceholderText(fr.debtsFindCustomerPlaceholder)).toBeNull();
  });

  it("fills a customer's debt from the shop's customers found by the typed text", async () => {
    backEnd({ customers_directory_search: [{ id: 3, name: ' Amine Khelifi', phone: '0550 12 34 56 ' }] });
    const view = await mount();
    await view.rerender({ addTriggerToken: 1 });
    const picker = dialog().getByPlaceholderText(fr.debtsFindCustomerPlaceholder);
    type(picker, 'amine');
    fireEvent.click(within(await screen.findByRole('option', { name: 'Amine Khelifi - 0550 12 34 56' })).getByRole('button'));
    expect(argsOf(bridge.invoke, 'customers_directory_search')).toEqual([{ query: 'amine', limit: 50 }]);
    expect((field(fr.debtsFieldName) as HTMLInputElement).value).toBe('Amine Khelifi');
    expect((field(fr.debtsFieldPhone) as HTMLInputElement).value).toBe('0550 12 34 56');
  });

  it('shows the refusal of a save as the back end wrote it', async () => {
    backEnd({ debt_upsert: { reject: 'Invalid amount' } });
    const view = await mount();
    await view.rerender({ addTriggerToken: 1 });
    type(field(fr.debtsFieldName), 'Amine');
    type(field(fr.debtsFieldAmount), '0.4');
    await press(fr.debtsSave, dialog());
    expect(dialog().getByRole('alert').textContent).toBe('Invalid amount');
  });
});

describe('DebtsScreen payments', () => {
  it('pays part of a customer debt with the method picked, then reloads the list and its figures', async () => {
    await mount();
    const listed = argsOf(bridge.invoke, 'debts_list_page').length;
    fireEvent.click(payButton('Amine'));
    await settle();
    expect((field(fr.debtsPayAmount) as HTMLInputElement).value).toBe('1500');
    type(field(fr.debtsPayAmount), '500');
    type(field(fr.debtsPayNote), 'acompte');
    await press(fr.debtsPayConfirm, dialog());
    expect(argsOf(bridge.invoke, 'customer_debt_pay')).toEqual([
      { payload: { debtId: 5, amount: 500, date: '2026-03-04', paymentMethod: 'Espèces', paymentAccount: '', note: 'acompte' } },
    ]);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(argsOf(bridge.invoke, 'debts_list_page').length).toBeGreaterThan(listed);
    expect(argsOf(bridge.invoke, 'debts_aggregate_for_filters')).toHaveLength(2);
  });

  it.each(['No payment applied', 'Amount exceeds debt balance'])('keeps the window open with the refusal "%s" unchanged', async (refusal) => {
    backEnd({ customer_debt_pay: { reject: refusal } });
    await mount();
    fireEvent.click(payButton('Amine'));
    await settle();
    await press(fr.debtsPayConfirm, dialog());
    expect(dialog().getByRole('alert').textContent).toBe(refusal);
  });

  it("pays a repair's debt as a payment of its repair", async () => {
    await mount();
    fireEvent.click(payButton('Karim'));
    await settle();
    await press(fr.debtsPayConfirm, dialog());
    expect(argsOf(bridge.invoke, 'repair_payment_add')).toEqual([
      { payload: { repairId: 41, amount: 2000, date: '2026-03-04', paymentMethod: 'Espèces', paymentAccount: '', note: '' } },
    ]);
    expect(argsOf(bridge.invoke, 'customer_debt_pay')).toEqual([]);
  });

  it("holds back a payment above what remains on a repair's debt", async () => {
    await mount();
    fireEvent.click(payButton('Karim'));
    await settle();
    type(field(fr.debtsPayAmount), '2600');
    await press(fr.debtsPayConfirm, dialog());
    expect(dialog().getByRole('alert').textContent).toBe(fr.debtsPayOverRepair);
    expect(argsOf(bridge.invoke, 'repair_payment_add')).toEqual([]);
  });

  it("spreads a supplier payment over the supplier's open debts when asked", async () => {
    await mount();
    fireEvent.click(payButton('Pièces Alger'));
    await settle();
    type(field(fr.debtsPayScope), 'supplier');
    expect((field(fr.debtsPayAmount) as HTMLInputElement).value).toBe('7000');
    await press(fr.debtsPayConfirm, dialog());
    expect(argsOf(bridge.invoke, 'supplier_debt_pay')).toEqual([
      { payload: { supplierId: 6, amount: 7000, date: '2026-03-04', paymentMethod: 'Espèces', paymentAccount: '', note: '' } },
    ]);
  });
});

describe('DebtsScreen delete and export', () => {
  it('withdraws a debt after its confirmation, and writes the filtered list at the export counter', async () => {
    const view = await mount();
    fireEvent.click(within(rowOf('Amine')).getByRole('button', { name: fr.debtsDeleteAria }));
    await settle();
    expect(argsOf(bridge.invoke, 'debt_delete')).toEqual([]);
    await press(fr.debtsDeleteConfirm, dialog());
    expect(argsOf(bridge.invoke, 'debt_delete')).toEqual([{ id: 5 }]);

    type(screen.getByLabelText(fr.debtsFilterType), 'زبون');
    await settle();
    await view.rerender({ exportTriggerToken: 1 });
    expect(argsOf(bridge.invoke, 'debts_list_page').at(-1)).toMatchObject({ filters: { debtType: 'زبون' }, page: 1, pageSize: 200 });
    expect(written.map((file) => [file.fileName, file.sheets[0]?.name, file.sheets[0]?.rows.length])).toEqual([
      ['tolvane-debts-2026-03-04', fr.debtsSheetName, 3],
    ]);
  });
});

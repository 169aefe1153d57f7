import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ScreenProps } from '../../frame/screenProps';
import { screenTestProps } from '../../frame/screenPropsTesting';
import { dashboardStrings } from '../../i18n';
import { cells, exportRecorder, listTable, settle } from '../../components/listScreen/listScreenTesting';
import { mountScreen } from '../../components/listScreen/mountScreenTesting';
import { SalesRegisterScreen } from './SalesRegisterScreen';
import { saleRow } from './salesTesting';

const bridge = await vi.hoisted(async () => (await import('../../commands/testing')).createBridgeMock());
vi.mock('../../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { argsOf, fakeBackend } = await import('../../commands/testing');
type Replies = import('../../commands/testing').Replies;

const fr = dashboardStrings.fr;
const cashLine = saleRow(7, { item: 'Coque', quantity: 2, unitPrice: 600, total: 1200, customerName: ' Ali ', customerPhone: '0550' });
const creditLine = saleRow(8, { item: 'Ecran', unitPrice: 1500, total: 1500, isCredit: true });

function backEnd(replies: Replies = {}) {
  fakeBackend(bridge.invoke, {
    replies: {
      sales_register_list_page: ({ page }) => (page === 1 ? { items: [cashLine, creditLine], totalCount: 2 } : { items: [], totalCount: 2 }),
      sale_delete: null,
      ...replies,
    },
    refuseUnknown: true,
  });
}

const { written, services } = exportRecorder();
const onWorkspaceRefresh = vi.fn(async () => {});

beforeEach(() => {
  bridge.invoke.mockReset();
  bridge.emit.mockClear();
  onWorkspaceRefresh.mockClear();
  written.length = 0;
  backEnd();
});
afterEach(cleanup);

function mount(change: Partial<ScreenProps> = {}) {
  return mountScreen((next) => (
    <SalesRegisterScreen {...screenTestProps('salesRegister', 'fr', { onWorkspaceRefresh, ...change, ...next })} services={services} />
  ));
}

const { bodyRows } = listTable(fr.salesTableAria);
const nbsp = (text: string | null) => text?.replace(/\u202f|\u00a0/g, ' ');

describe('sales register', () => {
  it('lists the ticket lines, a credit line marked with its total negative', async () => {
    await mount();
    expect(argsOf(bridge.invoke, 'sales_register_list_page')).toEqual([
      { filters: { search: '', dateFrom: '', dateTo: '', minTotal: '' }, page: 1, pageSize: 25 },
    ]);
    expect(bodyRows().map((row) => cells(row).map(nbsp))).toEqual([
      ['7', 'Coque', '2', 'DZD 600', 'DZD 1 200', 'Ali', '2026-12-17', ''],
      ['8', 'EcranCrédit', '1', 'DZD 1 500', 'DZD -1 500', '—', '2026-12-17', ''],
    ]);
    expect(bodyRows()[1]!.className).toBe('sales-register-row--credit');
    expect(screen.getByText('1-2 sur 2')).toBeTruthy();
  });

  it('sends the minimum total as typed and the dates as picked', async () => {
    await mount();
    fireEvent.change(screen.getByLabelText(fr.salesMinTotal), { target: { value: '1 000,5' } });
    fireEvent.change(screen.getByLabelText(fr.salesDateFrom), { target: { value: '2026-12-01' } });
    await settle();
    expect(argsOf(bridge.invoke, 'sales_register_list_page').at(-1)?.filters).toEqual({
      search: '',
      dateFrom: '2026-12-01',
      dateTo: '',
      minTotal: '1 000,5',
    });
  });

  it('asks for a typed search, trimmed, once the typing pauses for 250 ms, from page 1', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    try {
      await mount();
      fireEvent.change(screen.getByPlaceholderText(fr.salesSearchPh), { target: { value: ' coque ' } });
      await act(async () => vi.advanceTimersByTime(249));
      expect(argsOf(bridge.invoke, 'sales_register_list_page')).toHaveLength(1);
      await act(async () => vi.advanceTimersByTime(1));
      await settle();
      expect(argsOf(bridge.invoke, 'sales_register_list_page').slice(1)).toEqual([
        { filters: { search: 'coque', dateFrom: '', dateTo: '', minTotal: '' }, page: 1, pageSize: 25 },
      ]);
    } finally {
      vi.useRealTimers();
    }
  });

  it('asks before deleting, then deletes, tells the other windows and reloads', async () => {
    await mount();
    fireEvent.click(within(bodyRows()[1]!).getByRole('button', { name: fr.salesAriaDelete }));
    const question = within(screen.getByRole('dialog'));
    expect(question.getByText('Supprimer la vente « Ecran » (n° 8) ?')).toBeTruthy();
    const before = argsOf(bridge.invoke, 'sales_register_list_page').length;
    fireEvent.click(question.getByRole('button', { name: fr.salesDeleteConfirm }));
    await settle();
    expect(argsOf(bridge.invoke, 'sale_delete')).toEqual([{ id: 8 }]);
    expect(bridge.emit.mock.calls).toEqual([['workspace-sales-changed', {}]]);
    expect(onWorkspaceRefresh).toHaveBeenCalledTimes(1);
    expect(argsOf(bridge.invoke, 'sales_register_list_page').length).toBeGreaterThan(before);
  });

  it('keeps the row and says so when the back end refuses the deletion', async () => {
    backEnd({ sale_delete: { reject: 'Vente introuvable' } });
    await mount();
    fireEvent.click(within(bodyRows()[0]!).getByRole('button', { name: fr.salesAriaDelete }));
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: fr.salesDeleteConfirm }));
    await settle();
    expect(screen.getByRole('alert').textContent).toBe('Vente introuvable');
    expect(bodyRows()).toHaveLength(2);
  });

  it('offers no deletion to a read-only operator', async () => {
    await mount({ readOnly: true });
    expect(screen.queryByRole('button', { name: fr.salesAriaDelete })).toBeNull();
  });

  it('exports every row of the filters, credit totals negated', async () => {
    const view = await mount();
    await view.rerender({ exportTriggerToken: 1 });
    await vi.waitFor(() => expect(written).toHaveLength(1));
    expect(written[0]!.fileName).toBe('tolvane-sales-register-2026-03-04');
    expect(written[0]!.sheets[0]!.rows.map((r) => [r['#'], r.Total, r.Client])).toEqual([
      [7, 1200, 'Ali'],
      [8, -1500, ''],
    ]);
    expect(argsOf(bridge.invoke, 'sales_register_list_page').filter((a) => a.pageSize === 200).map((a) => a.page)).toEqual([1]);
  });

  it('shows one cell across the table when nothing matches', async () => {
    backEnd({ sales_register_list_page: { items: [], totalCount: 0 } });
    await mount();
    expect(bodyRows().map(cells)).toEqual([[fr.salesEmpty]]);
    expect(screen.getByText('0-0 sur 0')).toBeTruthy();
  });
});

import { cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { SupplierDetail, SupplierDto } from '../../commands/records';
import { exportRecorder, listTable, settle } from '../../components/listScreen/listScreenTesting';
import { mountScreen } from '../../components/listScreen/mountScreenTesting';
import type { NavigationIntent } from '../../frame/intents';
import type { ScreenActions, ScreenProps } from '../../frame/screenProps';
import { screenTestProps } from '../../frame/screenPropsTesting';
import { formatDzd } from '../../format/numberFormat';
import { dashboardStrings } from '../../i18n';
import { makeDashboardSession } from '../../session';
import { SuppliersSection } from './SuppliersSection';

const bridge = await vi.hoisted(async () => (await import('../../commands/testing')).createBridgeMock());
vi.mock('../../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { argsOf, fakeBackend } = await import('../../commands/testing');

const fr = dashboardStrings.fr;

const amine: SupplierDto = {
  id: 7, name: 'Sarl Amine', phone: '', phoneFix: '023 45 67 89', email: '', address: 'Rouiba', rc: '', nif: '', ai: '', nis: '', bank: '', rib: '', notes: '', rowVersion: 1, outstanding: 4000,
};

const detail = (month: string): SupplierDetail => ({
  supplier: { ...amine, outstanding: 0 },
  month,
  outstanding: 4000,
  paidThisMonth: month === '2026-03' ? 8000 : 0,
  paidAllTime: 8000,
  purchaseOrdersCountMonth: 0, purchaseOrdersTotalMonth: 0, purchaseOrdersCountAll: 0, purchaseOrdersTotalAll: 0,
  receiptsCountMonth: 0, receiptsTotalMonth: 0, receiptsCountAll: 0, receiptsTotalAll: 0,
  goodsCount: 0, goodsStockValue: 0, goodsAddedMonth: 0, partsCount: 0, partsStockValue: 0, openDebtsCount: 1,
  // 301 rows in the lists, of which the back end sent its 300 movements.
  payments: Array.from({ length: 301 }, (_, i) => ({ id: i + 1, amount: 1, paidAt: '2026-03-01', paymentMethod: '', paymentAccount: '', note: '', debtId: 0 })),
  debts: [], purchaseOrders: [], receipts: [], goods: [], parts: [],
  movements: Array.from({ length: 300 }, (_, i) => ({ kind: 'payment', date: '2026-03-01', label: 'Paiement fournisseur', amount: 1, refId: 301 - i, status: '' })),
});

const { written, services: files } = exportRecorder();
const services = { ...files, openChat: vi.fn(async () => true), openMail: vi.fn(async () => {}) };

beforeEach(() => {
  fakeBackend(bridge.invoke, {
    replies: {
      suppliers_list_page: { items: [amine], totalCount: 1, payableTotal: 9500 },
      supplier_detail: ({ month }) => detail(String(month)),
    },
    refuseUnknown: true,
  });
  written.length = 0;
});

afterEach(cleanup);

const admin = makeDashboardSession(1, 'admin', true, '{}');
const cashier = makeDashboardSession(2, 'caisse', false, JSON.stringify({ suppliers: { view: true, edit: true }, debts: { view: true } }));

function mount(change: Partial<ScreenProps>) {
  return mountScreen((more) => <SuppliersSection {...screenTestProps('suppliers', 'fr', { ...change, ...more })} services={services} />);
}

describe('the suppliers section', () => {
  it('lists each open debt with the shop payable, and "pay" asks the debts screen for a supplier debt of his name and phone', async () => {
    const onRequest = vi.fn<(intent: NavigationIntent) => void>();
    await mount({ session: admin, onRequest });
    const rows = listTable(fr.suppliersTableAria).bodyRows();
    expect(rows).toHaveLength(1);
    expect(rows[0]!.textContent).toContain(formatDzd(4000));
    expect(document.querySelector('[data-figure="payable"] .list-figure-value')?.textContent).toBe(formatDzd(9500));
    fireEvent.click(within(rows[0]!).getByRole('button', { name: fr.suppliersPayAria }));
    expect(onRequest).toHaveBeenCalledWith({ target: 'debts', kind: 'newDebt', prefill: { type: 'مورد', name: 'Sarl Amine', phone: '023 45 67 89' } });
    // The mail link needs an address: none is opened, the notice says why.
    fireEvent.click(within(rows[0]!).getByRole('button', { name: fr.suppliersMailAria }));
    await settle();
    expect(services.openMail).not.toHaveBeenCalled();
    expect(screen.getByText(fr.suppliersNoEmail)).toBeTruthy();
  });

  it('exports every page of the list with the search it shows', async () => {
    const view = await mount({ session: admin });
    await view.rerender({ exportTriggerToken: 1 });
    await waitFor(() => expect(written).toHaveLength(1));
    expect(written[0]!.fileName).toContain('suppliers');
    expect(written[0]!.sheets).toEqual([{ name: fr.suppliersSheetName, rows: [expect.objectContaining({ ID: 7, [fr.suppliersFieldName]: 'Sarl Amine', [fr.suppliersColOutstanding]: 4000 })] }]);
    expect(argsOf(bridge.invoke, 'suppliers_list_page').at(-1)).toMatchObject({ filters: { search: '' }, page: 1 });
  });

  it('offers no "pay" to an operator who may not edit the debts', async () => {
    await mount({ session: cashier });
    const row = listTable(fr.suppliersTableAria).bodyRows()[0]!;
    expect(within(row).queryByRole('button', { name: fr.suppliersPayAria })).toBeNull();
    expect(within(row).getByRole('button', { name: fr.suppliersEditAria })).toBeTruthy();
  });

  it('opens a month without the header creation, moves across the year, says how the movements were cut, and exports that month', async () => {
    const actions: ScreenActions[] = [];
    const view = await mount({ session: admin, onScreenActions: (next) => actions.push(next) });
    fireEvent.click(screen.getByRole('button', { name: fr.suppliersDetailAria }));
    await waitFor(() => expect(screen.getByRole('table', { name: fr.suppliersMovementsAria })).toBeTruthy());
    expect(actions.at(-1)).toEqual({ creationOffered: false, ownExport: false });
    expect(argsOf(bridge.invoke, 'supplier_detail').at(-1)).toEqual({ supplierId: 7, month: '2026-03' });
    expect(screen.getByText('Les 300 mouvements les plus recents sur 301')).toBeTruthy();
    for (let i = 0; i < 3; i += 1) fireEvent.click(screen.getByRole('button', { name: fr.suppliersDetailPrevMonth }));
    await settle();
    expect(argsOf(bridge.invoke, 'supplier_detail').at(-1)).toEqual({ supplierId: 7, month: '2025-12' });
    await view.rerender({ exportTriggerToken: 1 });
    await waitFor(() => expect(written).toHaveLength(1));
    expect(written[0]!.fileName).toContain('supplier_7_2025-12');
    expect(written[0]!.sheets.map((sheet) => [sheet.name, sheet.rows.length])).toEqual([
      [fr.suppliersDetailSheetName, 300],
      [fr.suppliersDetailFiguresSheetName, 17],
    ]);
    fireEvent.click(screen.getByRole('button', { name: fr.suppliersDetailBack }));
    await settle();
    expect(actions.at(-1)).toEqual({ creationOffered: true, ownExport: false });
  });
});

// The repairs page inside the frame: what it offers comes from the workspace the frame loads,
// and a write of the page reloads that workspace once.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { RepairDto, RepairPaymentRecord } from '../commands/records';
import { getDashboardStrings } from '../i18n';
import { makeDashboardSession, writeDashboardSession } from '../session/dashboardSession';
import { AppShell } from './AppShell';

const bridge = await vi.hoisted(async () => (await import('../commands/testing')).createBridgeMock());
vi.mock('../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));
const { calledNames, fakeBackend, inTurn, malformed } = await import('../commands/testing');

const fr = getDashboardStrings('fr');

const ticket = {
  id: 1,
  client: 'Amine Khelifi',
  phone: '0555123456',
  device: 'Galaxy A52',
  issue: 'شاشة مكسورة',
  price: '5000',
  partsUsed: '-',
  employee: '',
  status: 'قيد الانتظار',
  date: '2026-03-01',
  barcode: 'QX-00000001-111',
  accCharger: false,
  accCase: false,
  accSim: false,
  accSd: false,
  accBox: false,
  brand: 'Samsung',
  imei: '',
  color: '',
  devicePasscode: '',
  deposit: '',
  notes: '',
  estimatedDurationDays: 0,
  rowVersion: 3,
} as RepairDto;

const staff = (id: number, name: string) => ({
  id,
  name,
  phone: '',
  payType: 'monthly',
  baseSalary: 0,
  bonusPerRepair: 0,
  commissionPercent: 0,
  badgeCode: `EMP-${id}`,
  rowVersion: 1,
});

const snapshot = malformed('db_workspace_load', {
  repairs: [],
  paymentRecords: [{ id: 5, repairId: 1, amount: 1000, date: '2026-03-01', note: 'acompte', repairClient: 'Amine Khelifi', paymentMethod: 'Espèces', paymentAccount: '' }],
  customers: [{ id: 4, name: 'Sara Bouzid', phone: '0661 22 33 44' }],
  employees: [staff(9, 'Nadia'), staff(4, 'Karim')],
  sales: [],
  manualCash: [],
  parts: [{ id: 12, name: 'Ecran A52', compatibleWith: '', type: '', location: '', quantity: 4, buyPrice: 2000, sellPrice: 3500, barcode: '', supplierId: 0, supplierName: '', supplierReceiptPdf: '', rowVersion: 1 }],
  dashboardRollups: { receivablesDzd: 4000 },
});

function backEnd() {
  fakeBackend(bridge.invoke, {
    refuseUnknown: true,
    replies: {
      db_workspace_load: snapshot,
      repair_list_page: { items: [ticket], totalCount: 1 },
      repair_stats: { repairStatTotal: 1, repairStatWeek: 1, repairProcessing: 1, repairReadyTotal: 0, repairReadyToday: 0, todayIncomeDzd: 0, yesterdayIncomeDzd: 0 },
      repair_payment_totals_list: inTurn('repair_payment_totals_list', [{ repairId: 1, totalPaid: 1000 }], [{ repairId: 1, totalPaid: 2500 }]),
      repair_payment_add: ({ payload }): RepairPaymentRecord => ({
        id: 6,
        repairId: payload.repairId,
        amount: payload.amount,
        date: payload.date,
        note: payload.note ?? '',
        repairClient: 'Amine Khelifi',
        paymentMethod: payload.paymentMethod ?? '',
        paymentAccount: payload.paymentAccount ?? '',
      }),
    },
    shell: { 'plugin:window|get_all_windows': () => [] },
  });
}

beforeEach(() => {
  vi.useFakeTimers({ shouldAdvanceTime: true });
  localStorage.setItem('tolvane-language', 'fr');
  bridge.invoke.mockReset();
  backEnd();
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(window, 'scrollTo').mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  localStorage.clear();
  sessionStorage.clear();
});

async function mountAdmin() {
  writeDashboardSession(makeDashboardSession(3, 'Nadia', true, '{}'));
  render(<AppShell />);
  await act(async () => {});
  await waitFor(() => expect(screen.getByText('Amine Khelifi')).toBeTruthy());
}

const count = (cmd: string) => calledNames(bridge.invoke).filter((name) => name === cmd).length;
const rowOf = (client: string) =>
  within(within(screen.getByRole('table', { name: fr.repairsTableAria })).getByText(client).closest('tr') as HTMLElement);

describe('the repairs page in the frame', () => {
  it('offers the customers, technicians and spare parts of the workspace the frame loaded, asking for none itself', async () => {
    await mountAdmin();
    fireEvent.click(within(screen.getByRole('banner')).getByRole('button', { name: fr.frameBtnNewRepair }));
    await act(async () => {});
    const form = within(screen.getByRole('dialog', { name: fr.repairsFormAddAria }));
    const technicians = form.getByLabelText(fr.repairsFieldEmployee) as HTMLSelectElement;
    expect([...technicians.options].slice(1).map((option) => option.value)).toEqual(['Nadia', 'Karim']);
    fireEvent.change(form.getByLabelText(fr.repairsPartsSearchPh), { target: { value: 'ecran' } });
    expect(form.getByRole('button', { name: /Ecran A52/ })).toBeTruthy();
    fireEvent.focus(form.getByPlaceholderText(fr.repairsFieldPrevCustomerPlaceholder));
    expect(await screen.findByRole('option', { name: 'Sara Bouzid - 0661 22 33 44' })).toBeTruthy();
    for (const cmd of ['employees_list_page', 'parts_search', 'customers_simple_list_page', 'customers_directory_search']) expect(count(cmd)).toBe(0);
  });

  it('reloads the workspace once after a payment, the paid totals with it, and no roll-ups beside it', async () => {
    await mountAdmin();
    expect([count('db_workspace_load'), count('repair_payment_totals_list')]).toEqual([1, 1]);
    expect(rowOf('Amine Khelifi').getByText(`${fr.repairsPaidPrefix} DZD 1 000`)).toBeTruthy();
    expect(document.querySelector('.rp-unpaid-total')?.textContent).toBe(`${fr.repairsUnpaidTotalTag}: DZD 4\u202f000`);
    const pageLoads = () => [count('repair_list_page'), count('repair_stats')];
    const before = pageLoads();
    fireEvent.click(rowOf('Amine Khelifi').getByRole('button', { name: fr.repairsPaymentsAria }));
    await act(async () => {});
    const window = within(screen.getByRole('dialog', { name: fr.repairsPaymentsDialogAria }));
    expect(within(window.getByRole('region', { name: fr.repairsPaymentsHistoryTitle })).getByText('acompte')).toBeTruthy();
    fireEvent.change(window.getByLabelText(fr.repairsPaymentsAmount, { exact: false }), { target: { value: '1500' } });
    fireEvent.click(window.getByRole('button', { name: fr.repairsPaymentsConfirm }));
    await waitFor(() => expect(rowOf('Amine Khelifi').getByText(`${fr.repairsPaidPrefix} DZD 2 500`)).toBeTruthy());
    await act(async () => {});
    expect([count('repair_payment_add'), count('db_workspace_load'), count('repair_payment_totals_list'), count('dashboard_rollups_load')]).toEqual([1, 2, 2, 0]);
    // The page's own list and statistics load once more, with the workspace's new version.
    expect(pageLoads().map((n, i) => n - before[i]!)).toEqual([1, 1]);
  });
});

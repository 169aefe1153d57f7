// @vitest-environment node
import { beforeEach, describe, expect, it, vi } from 'vitest';

const bridge = await vi.hoisted(async () => (await import('../commands/testing')).createBridgeMock());
vi.mock('../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { fakeBackend, sentCalls } = await import('../commands/testing');
const { createWorkspaceWrites } = await import('./workspaceWrites');

function setup(employeeRepairRollups: { name: string; count: number; totalRepairPrice: number }[] = []) {
  const order: string[] = [];
  const deps = {
    refreshWorkspace: vi.fn(async () => {
      order.push('refresh');
    }),
    notifySalesChanged: vi.fn(async () => {
      order.push('notify');
    }),
    rollups: () => ({ employeeRepairRollups }),
    refuseEmployeeDeletion: vi.fn(() => {
      order.push('refused');
    }),
    log: vi.fn(),
  };
  return { deps, order, writes: createWorkspaceWrites(deps) };
}

const line = {
  item: 'Coque',
  quantity: 2,
  unitPrice: 500,
  total: 1000,
  date: '2024-03-10',
  sourceKind: 'good',
  sourceId: 4,
  customerName: '',
  customerPhone: '',
  isCredit: false,
  finalizePosDebt: false,
  posDebtAmount: 0,
  posDebtPaidAmount: 0,
  posDebtDescription: '',
};

beforeEach(() => {
  bridge.invoke.mockReset();
});

describe('workspace writes', () => {
  it('commits a ticket with id 0 lines, tells the windows, refreshes and returns the new ids', async () => {
    fakeBackend(bridge.invoke, { replies: { sale_ticket_commit: [{ ...line, id: 31 }, { ...line, id: 32 }] } });
    const { writes, order } = setup();
    expect(await writes.commitPosTicket([line, line])).toEqual([31, 32]);
    expect(sentCalls(bridge.invoke)).toEqual([['sale_ticket_commit', { lines: [{ id: 0, ...line }, { id: 0, ...line }] }]]);
    expect(order).toEqual(['notify', 'refresh']);
  });

  it.each([
    ['a ticket', 'sale_ticket_commit', (w: ReturnType<typeof setup>['writes']) => w.commitPosTicket([line])],
    ['a sale deletion', 'sale_delete', (w: ReturnType<typeof setup>['writes']) => w.deleteSale(3)],
    [
      'a manual cash movement',
      'manual_cash_insert',
      (w: ReturnType<typeof setup>['writes']) =>
        w.addManualTransaction({ type: 'خروج', label: 'Loyer', amount: 100, date: '2024-03-10', paymentMethod: 'cash', note: '' }),
    ],
    ['a manual cash deletion', 'manual_cash_delete', (w: ReturnType<typeof setup>['writes']) => w.deleteManualTransaction(5)],
  ] as const)('rejects %s that the back end refuses, without notice or refresh', async (_, cmd, act) => {
    fakeBackend(bridge.invoke, { replies: { [cmd]: { reject: 'Base de données introuvable.' } } });
    const { writes, order } = setup();
    await expect(act(writes)).rejects.toBe('Base de données introuvable.');
    expect(order).toEqual([]);
  });

  it('sends a manual cash movement with empty account and category, then waits for the refresh', async () => {
    fakeBackend(bridge.invoke, { otherwise: {} });
    const { writes, order } = setup();
    await writes.addManualTransaction({ type: 'دخول', label: 'Apport', amount: 100, date: '2024-03-10', paymentMethod: 'cash', note: 'x' });
    expect(sentCalls(bridge.invoke)).toEqual([
      [
        'manual_cash_insert',
        {
          entry: { id: 0, type: 'دخول', label: 'Apport', amount: 100, date: '2024-03-10', paymentMethod: 'cash', paymentAccount: '', note: 'x', category: '' },
        },
      ],
    ]);
    expect(order).toEqual(['refresh']);
  });

  it.each([
    [1, ['refused'], []],
    [0, ['refresh'], ['employee_delete']],
  ])('deleting an employee with %d linked repairs', async (count, expectedOrder, expectedCalls) => {
    fakeBackend(bridge.invoke, { otherwise: null });
    const { writes, order } = setup([{ name: ' Nadia ', count, totalRepairPrice: 0 }]);
    await writes.deleteEmployeeRequest({ id: 3, name: 'Nadia' });
    expect(order).toEqual(expectedOrder);
    expect(sentCalls(bridge.invoke).map(([cmd]) => cmd)).toEqual(expectedCalls);
  });

  it('ignores a refused employee deletion: no message and no refresh', async () => {
    fakeBackend(bridge.invoke, { replies: { employee_delete: { reject: 'down' } } });
    const { writes, order } = setup();
    await expect(writes.deleteEmployeeRequest({ id: 3, name: 'Nadia' })).resolves.toBeUndefined();
    expect(order).toEqual([]);
  });
});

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

describe('employee writes', () => {
  it.each([
    ['a technician of that trimmed name with repairs', [{ name: ' Nadia ', count: 2, totalRepairPrice: 900 }], false],
    ['a technician of that name with no repair left', [{ name: 'Nadia', count: 0, totalRepairPrice: 0 }], true],
    ['another letter case (names match exactly)', [{ name: 'nadia', count: 5, totalRepairPrice: 100 }], true],
    ['no roll-up entry at all', [], true],
  ])('deleting with %s', async (_case, rollups, deletes) => {
    fakeBackend(bridge.invoke, { replies: { employee_delete: null } });
    const { writes, order } = setup(rollups);
    await writes.deleteEmployeeRequest({ id: 3, name: 'Nadia  ' });
    expect(sentCalls(bridge.invoke)).toEqual(deletes ? [['employee_delete', { id: 3 }]] : []);
    expect(order).toEqual(deletes ? ['refresh'] : ['refused']);
  });

  it('deletes while no roll-ups are loaded', async () => {
    fakeBackend(bridge.invoke, { replies: { employee_delete: null } });
    const { deps, order } = setup();
    const writes = createWorkspaceWrites({ ...deps, rollups: () => null });
    await writes.deleteEmployeeRequest({ id: 8, name: 'Karim' });
    expect(sentCalls(bridge.invoke)).toEqual([['employee_delete', { id: 8 }]]);
    expect(order).toEqual(['refresh']);
  });

  it('saves an employee and then refreshes; a refused save throws and refreshes nothing', async () => {
    const employee = { id: 0, name: 'Nadia', phone: '', payType: 'daily', baseSalary: 1500, bonusPerRepair: 0, commissionPercent: 10, rowVersion: 0 };
    fakeBackend(bridge.invoke, { replies: { employee_upsert: { ...employee, id: 5, badgeCode: 'EMP-0005' } } });
    const saved = setup();
    await saved.writes.persistEmployee(employee);
    expect(sentCalls(bridge.invoke)).toEqual([['employee_upsert', { employee }]]);
    expect(saved.order).toEqual(['refresh']);

    bridge.invoke.mockReset();
    fakeBackend(bridge.invoke, { replies: { employee_upsert: { reject: 'conflict: changed elsewhere' } } });
    const refused = setup();
    await expect(refused.writes.persistEmployee(employee)).rejects.toMatch(/conflict/);
    expect(refused.order).toEqual([]);
  });
});

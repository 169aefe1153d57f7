// @vitest-environment node
import { beforeEach, describe, expect, it, vi } from 'vitest';

const bridge = await vi.hoisted(async () => (await import('../commands/testing')).createBridgeMock());
vi.mock('../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { fakeBackend, malformed, notFound, sentCalls, settle, standaloneStation } = await import('../commands/testing');
const { singleFlight } = await import('./singleFlight');
const { focusRefreshGate } = await import('./useWorkspace');

async function freshStore() {
  vi.resetModules();
  const { createWorkspaceStore } = await import('./workspace');
  const warnings: string[] = [];
  const store = createWorkspaceStore(() => 'fr', { warn: (message) => warnings.push(message) });
  return { store, warnings };
}

const snapshot = {
  repairs: [],
  paymentRecords: [
    { id: 1, repairId: 7, amount: 500, date: '2024-03-01', note: '', repairClient: 'A', paymentMethod: '', paymentAccount: '' },
    { id: 2, repairId: 7, amount: 250, date: '2024-03-02', note: '', repairClient: 'A', paymentMethod: '', paymentAccount: '' },
    { id: 3, repairId: 8, amount: 100, date: '2024-03-02', note: '', repairClient: 'B', paymentMethod: '', paymentAccount: '' },
  ],
  customers: [{ id: 1, name: 'Samir', phone: '0550' }],
  employees: [],
  sales: [],
  manualCash: [],
  parts: [],
  dashboardRollups: { receivablesDzd: 42 },
};

/** A back end whose answers to the named commands wait until released. */
function gatedBackend(replies: Record<string, unknown>) {
  const gates: (() => void)[] = [];
  bridge.invoke.mockImplementation(async (cmd: string) => {
    if (cmd === 'network_settings_get') return standaloneStation;
    if (cmd in replies) {
      await new Promise<void>((resolve) => gates.push(resolve));
      const answer = replies[cmd];
      if (answer instanceof Error) throw answer.message;
      return answer;
    }
    throw notFound(cmd);
  });
  return () => {
    for (const open of gates.splice(0)) open();
  };
}

beforeEach(() => {
  bridge.invoke.mockReset();
});

describe('single-flight loads', () => {
  it.each([
    ['succeeds', async () => {}],
    ['fails', async () => Promise.reject(new Error('down'))],
    ['throws at once', () => {
      throw new Error('sync');
    }],
  ])('a load that %s runs once for a burst and again afterwards', async (_, body) => {
    const load = vi.fn(body);
    const run = singleFlight(load);
    const burst = [run(), run(), run()];
    expect(burst[1]).toBe(burst[0]);
    await Promise.all(burst);
    expect(load).toHaveBeenCalledTimes(1);
    await run();
    expect(load).toHaveBeenCalledTimes(2);
  });

  it('sends one snapshot load for refreshes asked while one is in flight', async () => {
    const release = gatedBackend({ db_workspace_load: snapshot, strategy_report_snapshot: { lang: 'fr' } });
    const { store } = await freshStore();
    const first = store.refreshWorkspace();
    const second = store.refreshWorkspace();
    await settle();
    release();
    await Promise.all([first, second]);
    expect(sentCalls(bridge.invoke).filter(([cmd]) => cmd === 'db_workspace_load')).toHaveLength(1);
    expect(store.current().workspaceVersion).toBe(1);
    expect(store.current().report).toEqual({ lang: 'fr' });
  });

  it('reloads the roll-ups once per burst and keeps them on failure', async () => {
    const release = gatedBackend({ dashboard_rollups_load: { receivablesDzd: 9 } });
    const { store } = await freshStore();
    const burst = Promise.all([store.reloadRollups(), store.reloadRollups()]);
    await settle();
    release();
    await burst;
    expect(sentCalls(bridge.invoke).map(([cmd]) => cmd)).toEqual(['dashboard_rollups_load']);
    expect(store.current().rollups).toEqual({ receivablesDzd: 9 });

    fakeBackend(bridge.invoke, { replies: { dashboard_rollups_load: { reject: 'down' } } });
    await store.reloadRollups();
    expect(store.current().rollups).toEqual({ receivablesDzd: 9 });
  });
});

describe('workspace refresh', () => {
  it('sums the snapshot payments when the paid totals are refused, and keeps the old report', async () => {
    fakeBackend(bridge.invoke, {
      replies: {
        // A snapshot that carries only the lists the refresh reads here.
        db_workspace_load: malformed('db_workspace_load', snapshot),
        strategy_report_snapshot: { reject: notFound('strategy_report_snapshot') },
        repair_payment_totals_list: { reject: notFound('repair_payment_totals_list') },
      },
    });
    const { store, warnings } = await freshStore();
    await store.refreshWorkspace();
    const data = store.current();
    expect([...data.paidTotals]).toEqual([
      [7, 750],
      [8, 100],
    ]);
    expect(data.customers).toEqual([{ id: 1, name: 'Samir', phone: '0550' }]);
    expect(data.report).toBeNull();
    expect(data.workspaceVersion).toBe(1);
    expect(warnings).toEqual(['Strategy report failed']);
  });

  it('leaves every list empty and the version at 0 when the snapshot fails', async () => {
    fakeBackend(bridge.invoke, { otherwise: { reject: notFound('db_workspace_load') } });
    const { store, warnings } = await freshStore();
    await store.refreshWorkspace();
    expect(store.current()).toMatchObject({ workspaceVersion: 0, customers: [], sales: [], rollups: null });
    expect(warnings).toEqual(['Strategy report failed', 'refreshWorkspace failed']);
    expect(sentCalls(bridge.invoke).map(([cmd]) => cmd)).not.toContain('repair_payment_totals_list');
  });
});

describe('returns to the window', () => {
  it('start a refresh the first time and then at most once per 15 s', () => {
    const gate = focusRefreshGate();
    expect([0, 5_000, 14_999, 16_000, 20_000, 31_000].map((t) => gate(t + 1_000_000))).toEqual([
      true,
      false,
      false,
      true,
      false,
      true,
    ]);
  });
});

describe('corrections of the held roll-ups', () => {
  it('corrects at once, undoes exactly that, and leaves newer roll-ups as they came', async () => {
    const { store } = await freshStore();
    const rollupsReply = malformed('dashboard_rollups_load', { todayIncomeDzd: 1000, todayNetDzd: 400, receivablesDzd: 42 });
    fakeBackend(bridge.invoke, { replies: { dashboard_rollups_load: rollupsReply } });

    // Nothing held: nothing to correct or to undo.
    store.correctRollups(() => ({ todayIncomeDzd: 500 }))();
    expect(store.current().rollups).toBeNull();

    await store.reloadRollups();
    const undo = store.correctRollups((held) => ({ todayIncomeDzd: 500, receivablesDzd: -(held.receivablesDzd + 10) }));
    expect([store.current().rollups?.todayIncomeDzd, store.current().rollups?.receivablesDzd]).toEqual([1500, 0]);
    undo();
    undo();
    expect(store.current().rollups).toEqual(rollupsReply);

    const late = store.correctRollups(() => ({ todayIncomeDzd: 500 }));
    await store.reloadRollups();
    late();
    expect(store.current().rollups?.todayIncomeDzd).toBe(1000);
  });
});

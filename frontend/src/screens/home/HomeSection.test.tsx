import { act, render, screen, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { HomePeriodCashStatsDto } from '../../commands';
import { formatDzd } from '../../format/numberFormat';
import { dashboardStrings } from '../../i18n';
import { HomeSection, type HomeSectionProps } from './HomeSection';

const bridge = await vi.hoisted(async () => (await import('../../commands/testing')).createBridgeMock());
vi.mock('../../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { argsOf, fakeBackend } = await import('../../commands/testing');

const fr = dashboardStrings.fr;
const lists = { payments: [], sales: [], manualCash: [] };

function props(overrides: Partial<HomeSectionProps> = {}): HomeSectionProps {
  return {
    dir: 'ltr',
    lang: 'fr',
    night: false,
    strings: fr,
    formatDzd,
    figuresShown: true,
    rollups: null,
    lists,
    workspaceVersion: 1,
    dateFrom: '',
    dateTo: '',
    onDateFromChange: vi.fn(),
    onDateToChange: vi.fn(),
    strategy: null,
    ...overrides,
  };
}

function stats(from: string, to: string, netDzd: number): HomePeriodCashStatsDto {
  return {
    dateFrom: from,
    dateTo: to,
    incomeDzd: netDzd,
    expensesDzd: 0,
    netDzd,
    priorIncomeDzd: 0,
    priorExpensesDzd: 0,
    priorNetDzd: 0,
    dailyPoints: [{ ymd: from, incomeDzd: netDzd, expensesDzd: 0, netDzd, payrollDzd: 0, cogsDzd: 0, otherDzd: 0 }],
  };
}

/** A reply held back until the test lets it go. */
function gate<T>() {
  let release: (value: T) => void = () => undefined;
  const promise = new Promise<T>((resolve) => {
    release = resolve;
  });
  return { promise, release };
}

const netCard = () => document.querySelector('.home-kpi-card')!;

beforeEach(() => {
  bridge.invoke.mockReset();
});

describe('the home section', () => {
  it('asks for no period figures without a period, nor while the strategy report is shown', async () => {
    fakeBackend(bridge.invoke, { replies: { home_period_cash_stats_load: stats('2025-02-01', '2025-02-01', 1) } });
    const { rerender } = render(<HomeSection {...props()} />);
    expect(netCard().textContent).toContain('Net du jour');
    rerender(<HomeSection {...props({ figuresShown: false, dateFrom: '2025-02-01' })} />);
    expect(document.querySelector('.home-overview')).toBeNull();
    await act(async () => undefined);
    expect(argsOf(bridge.invoke, 'home_period_cash_stats_load')).toEqual([]);
  });

  it('loads the period with its dates in order and shows its figures', async () => {
    fakeBackend(bridge.invoke, { replies: { home_period_cash_stats_load: (args) => stats(args.dateFrom, args.dateTo, 4200) } });
    render(<HomeSection {...props({ dateFrom: '2025-02-28', dateTo: '2025-02-01' })} />);
    await waitFor(() => expect(netCard().textContent).toContain('DZD 4\u202f200'));
    expect(netCard().textContent).toContain('Net mensuel');
    expect(argsOf(bridge.invoke, 'home_period_cash_stats_load')).toEqual([{ dateFrom: '2025-02-01', dateTo: '2025-02-28' }]);
  });

  it('shows zeros with the period labels and no message when the load fails', async () => {
    fakeBackend(bridge.invoke, { replies: { home_period_cash_stats_load: { reject: 'Période trop longue (max. 366 jours)' } } });
    render(<HomeSection {...props({ rollups: null, dateFrom: '2024-01-01', dateTo: '2025-06-30' })} />);
    await waitFor(() => expect(argsOf(bridge.invoke, 'home_period_cash_stats_load')).toHaveLength(1));
    await act(async () => undefined);
    expect(netCard().textContent).toContain('Net de la periode');
    expect(netCard().textContent).toContain('DZD 0');
    expect(screen.queryByText(/Période trop longue/)).toBeNull();
  });

  it('drops a reply that comes after its period changed, and keeps the figures while a new workspace reloads them', async () => {
    const first = gate<HomePeriodCashStatsDto>();
    const replies: Promise<HomePeriodCashStatsDto>[] = [first.promise];
    fakeBackend(bridge.invoke, {
      replies: { home_period_cash_stats_load: (args) => replies.shift() ?? Promise.resolve(stats(args.dateFrom, args.dateTo, 700)) },
    });
    const { rerender } = render(<HomeSection {...props({ dateFrom: '2025-03-01' })} />);
    rerender(<HomeSection {...props({ dateFrom: '2025-03-02' })} />);
    await waitFor(() => expect(netCard().textContent).toContain('DZD 700'));
    await act(async () => first.release(stats('2025-03-01', '2025-03-01', 999)));
    expect(netCard().textContent).toContain('DZD 700');

    const reload = gate<HomePeriodCashStatsDto>();
    replies.push(reload.promise);
    rerender(<HomeSection {...props({ dateFrom: '2025-03-02', workspaceVersion: 2 })} />);
    await waitFor(() => expect(argsOf(bridge.invoke, 'home_period_cash_stats_load')).toHaveLength(3));
    expect(netCard().textContent).toContain('DZD 700');
    await act(async () => reload.release(stats('2025-03-02', '2025-03-02', 800)));
    expect(netCard().textContent).toContain('DZD 800');
  });
});

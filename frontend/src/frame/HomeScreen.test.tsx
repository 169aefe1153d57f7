import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { DashboardRollupsDto } from '../commands/records';
import { formatDzd } from '../format/numberFormat';
import { quietReport } from '../screens/home/strategy/strategyTesting';
import { emptyWorkspace } from './workspace';
import { screenTestProps } from './screenPropsTesting';

const bridge = await vi.hoisted(async () => (await import('../commands/testing')).createBridgeMock());
vi.mock('../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));
const { HomeScreen } = await import('./HomeScreen');

afterEach(cleanup);

const rollups = (fields: Partial<DashboardRollupsDto>) => fields as DashboardRollupsDto;

describe('HomeScreen', () => {
  it.each([
    ['no report held', null, null, 'strategy', null],
    ['the report, with its own debts before the roll-ups come', quietReport(), null, 'strategy', formatDzd(42000)],
    ['the report, with the roll-ups’ total receivables', quietReport(), rollups({ totalReceivablesDzd: 0, receivablesDzd: 9 }), 'strategy', formatDzd(0)],
    ['the report, with the repair receivables when the total is missing', quietReport(), rollups({ receivablesDzd: 900 }), 'strategy', formatDzd(900)],
    ['no report on the figures view', quietReport(), null, 'figures', null],
  ] as const)('shows %s', (_, report, held, view, debts) => {
    const workspace = { ...emptyWorkspace(), report, rollups: held };
    const { container } = render(<HomeScreen {...screenTestProps('home', 'ar', { workspace, headerView: view })} />);
    const page = container.querySelector('.strategy-report-page');
    expect(page === null ? null : page.querySelector('.strategy-kpi-card--orange .strategy-kpi-card__value')?.textContent).toBe(debts);
    if (page !== null) expect(page.getAttribute('dir')).toBe('rtl');
  });
});

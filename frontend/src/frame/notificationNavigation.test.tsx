// The bell's alerts through the frame: each opens its section with what its target asks for,
// and the home section drops the strategy report until the next reload.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { NotificationItemDto } from '../commands/records';
import { getDashboardStrings, lateRepairWord } from '../i18n';
import { quietReport } from '../screens/home/strategy/strategyTesting';
import { makeDashboardSession, writeDashboardSession } from '../session/dashboardSession';
import { AppShell } from './AppShell';

const bridge = await vi.hoisted(async () => (await import('../commands/testing')).createBridgeMock());
vi.mock('../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));
const { argsOf, fakeBackend, malformed } = await import('../commands/testing');

const fr = getDashboardStrings('fr');
const items: NotificationItemDto[] = [
  { id: 'repairs_late', section: 'repairs', severity: 'high', count: 2 },
  { id: 'repairs_pending', section: 'repairs', severity: 'medium', count: 1 },
  { id: 'backup_missing', section: 'settings', severity: 'high', count: 1 },
];

beforeEach(() => {
  vi.useFakeTimers({ shouldAdvanceTime: true });
  localStorage.setItem('tolvane-language', 'fr');
  bridge.invoke.mockReset();
  fakeBackend(bridge.invoke, {
    refuseUnknown: true,
    replies: {
      notifications_snapshot: { items, totalCount: 4 },
      strategy_report_snapshot: quietReport(),
      // The lists this test does not look at: empty, and no roll-ups yet.
      db_workspace_load: malformed('db_workspace_load', {
        repairs: [], paymentRecords: [], customers: [], employees: [], sales: [], manualCash: [], parts: [], dashboardRollups: null,
      }),
      repair_list_page: { items: [], totalCount: 0 },
    },
    shell: { 'plugin:window|get_all_windows': () => [] },
  });
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(window, 'scrollTo').mockImplementation(() => {});
  writeDashboardSession(makeDashboardSession(3, 'Nadia', true, '{}'));
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  localStorage.clear();
  sessionStorage.clear();
});

const chooseAlert = async (text: string) => {
  fireEvent.click(screen.getByRole('button', { name: 'Notifications' }));
  fireEvent.click(within(screen.getByRole('dialog', { name: 'Notifications' })).getByText(text));
  await act(async () => {});
};
const activeSection = () => document.querySelector('.dash-nav-item.active')?.textContent;
const lastStatusAsked = () => argsOf(bridge.invoke, 'repair_list_page').at(-1)?.filters.status;

describe('the bell in the frame', () => {
  it.each([
    ['2 réparations en retard', lateRepairWord],
    ['1 réparation en attente', 'قيد الانتظار'],
  ])('opens the repairs list on the status of "%s", from page 1', async (text, status) => {
    render(<AppShell />);
    await act(async () => {});
    fireEvent.click(screen.getByRole('button', { name: fr.frameSidebar.home }));
    await waitFor(() => expect(document.querySelector('.strategy-report-page')).not.toBeNull());
    await waitFor(() => expect(document.querySelector('.notif-badge')?.textContent).toBe('4'));

    await chooseAlert(text);
    expect(activeSection()).toBe(fr.frameSidebar.repairs);
    await waitFor(() => expect(lastStatusAsked()).toBe(status));
    expect(argsOf(bridge.invoke, 'repair_list_page').at(-1)?.page).toBe(1);

    // The report is dropped until the next reload: home shows an empty panel.
    fireEvent.click(screen.getByRole('button', { name: fr.frameSidebar.home }));
    await act(async () => {});
    expect(document.querySelector('.strategy-report-page')).toBeNull();
  });

  it('opens the settings for a backup alert', async () => {
    render(<AppShell />);
    await waitFor(() => expect(document.querySelector('.notif-badge')?.textContent).toBe('4'));
    await chooseAlert('Aucune sauvegarde de la base');
    expect(activeSection()).toBe(fr.frameSidebar.settings);
  });
});

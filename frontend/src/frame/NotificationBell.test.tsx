import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { NotificationItemDto, NotificationsSnapshotDto } from '../commands/records';
import type { UiLanguage } from '../i18n';
import { newArrivedText, notificationItemText } from '../i18n/notifications';
import type { EventHandler } from '../ipc';
import { parseSectionRights } from '../session';
import type { DashboardSession } from '../session';
import { badgeText } from './notificationRules';

const bridge = await vi.hoisted(async () => (await import('../commands/testing')).createBridgeMock());
vi.mock('../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { calledNames, fakeBackend, inTurn } = await import('../commands/testing');
const { APP_UPDATE_STATUS_EVENT, BELL_TOAST_MS, NotificationBell } = await import('./NotificationBell');

const sessionWith = (permissionsJson: string, isAdmin = false): DashboardSession => ({
  accountId: 2,
  displayName: 'Nadia',
  isAdmin,
  permissionsJson,
  permissions: parseSectionRights(isAdmin, permissionsJson),
});
const admin = sessionWith('{}', true);
const noDebts = sessionWith(JSON.stringify({ repairs: { view: true }, parts: { view: true }, settings: { view: true } }));

const alert = (id: string, section: string, severity: string, count: number, amountDzd?: number): NotificationItemDto =>
  amountDzd === undefined ? { id, section, severity, count } : { id, section, severity, count, amountDzd };
const snapshot = (...items: NotificationItemDto[]): NotificationsSnapshotDto => ({ items, totalCount: 999 });

const late = alert('repairs_late', 'repairs', 'high', 3);
const receivables = alert('repairs_receivables', 'repairs', 'medium', 0, 1);
const partsOut = alert('parts_out_of_stock', 'parts', 'medium', 2);
const overdue = alert('debts_overdue', 'debts', 'high', 4);
const backupMissing = alert('backup_missing', 'settings', 'high', 1);

const onNavigate = vi.fn();
let listeners: EventHandler[] = [];

beforeEach(() => {
  bridge.invoke.mockReset();
  onNavigate.mockReset();
  listeners = [];
  bridge.listen.mockImplementation(async (event, handler) => {
    if (event === APP_UPDATE_STATUS_EVENT) listeners.push(handler);
    return () => {
      listeners = listeners.filter((held) => held !== handler);
    };
  });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function mount(session: DashboardSession, language: UiLanguage = 'fr', version = 1) {
  const view = render(<NotificationBell session={session} uiLanguage={language} workspaceVersion={version} onNavigate={onNavigate} />);
  return {
    ...view,
    rerenderWith: (next: number) =>
      view.rerender(<NotificationBell session={session} uiLanguage={language} workspaceVersion={next} onNavigate={onNavigate} />),
  };
}
const bell = () => screen.getByRole('button', { name: /Notifications|الإشعارات/ });
const badge = () => document.querySelector('.notif-badge')?.textContent ?? null;
const loads = () => calledNames(bridge.invoke).filter((name) => name === 'notifications_snapshot').length;

describe('NotificationBell', () => {
  it.each([
    [100, '99+'],
    [99, '99'],
    [1, '1'],
    [0, null],
  ])('writes a total of %i in the badge as %j', (total, text) => {
    expect(badgeText(total)).toBe(text);
  });

  it('counts only the alerts the operator may view, with the amount alert as one', async () => {
    fakeBackend(bridge.invoke, { replies: { notifications_snapshot: snapshot(late, receivables, overdue, partsOut) } });
    mount(noDebts);
    await waitFor(() => expect(badge()).toBe('6'));

    fireEvent.click(bell());
    expect(bell().getAttribute('aria-expanded')).toBe('true');
    const panel = screen.getByRole('dialog', { name: 'Notifications' });
    const entries = within(panel)
      .getAllByRole('button')
      .map((button) => [button.className, button.querySelector('.notif-item-text')?.textContent, button.querySelector('.notif-item-meta')?.textContent]);
    expect(entries).toEqual([
      ['notif-item notif-item--high', '3 réparations en retard', 'Réparations'],
      ['notif-item notif-item--medium', 'Créances réparations : 1 DZD', 'Réparations'],
      ['notif-item notif-item--medium', '2 pièces en rupture', 'Pièces'],
    ]);

    // A press outside the bell closes the panel.
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('shows the empty text and no badge when nothing needs attention', async () => {
    fakeBackend(bridge.invoke, { replies: { notifications_snapshot: snapshot() } });
    mount(admin);
    await waitFor(() => expect(loads()).toBe(1));
    fireEvent.click(bell());
    expect(screen.getByRole('dialog').textContent).toContain('Aucune alerte pour le moment.');
    expect(badge()).toBeNull();
  });

  it.each([
    ['parts_out_of_stock', partsOut, ['parts', 'parts_out']],
    ['repairs_late', late, ['repairs', 'repairs_late']],
    ['backup_missing', backupMissing, ['settings', undefined]],
    ['app_update_available', alert('app_update_available', 'settings', 'high', 1), ['settings', 'app_update']],
    ['repairs_receivables', receivables, ['repairs', undefined]],
  ])('leads %s to its section and closes the panel', async (_, item, call) => {
    fakeBackend(bridge.invoke, { replies: { notifications_snapshot: snapshot(item) } });
    mount(admin);
    await waitFor(() => expect(badge()).not.toBeNull());
    fireEvent.click(bell());
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button'));
    expect(onNavigate.mock.calls).toEqual([call]);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('announces the new alerts after the first load, pulses, and says nothing when the total falls', async () => {
    const three = snapshot(alert('repairs_late', 'repairs', 'high', 3));
    const five = snapshot(alert('repairs_late', 'repairs', 'high', 5));
    fakeBackend(bridge.invoke, { replies: { notifications_snapshot: inTurn('notifications_snapshot', three, five, three) } });
    const view = mount(admin, 'fr', 1);
    await waitFor(() => expect(badge()).toBe('3'));
    expect(document.querySelector('.notif-toast')).toBeNull();

    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    view.rerenderWith(2);
    await act(async () => {});
    await act(async () => {});
    expect(badge()).toBe('5');
    expect(document.querySelector('.notif-toast')?.textContent).toBe('2 nouvelles alertes');
    expect(bell().className).toContain('notif-bell-btn--pulse');
    act(() => vi.advanceTimersByTime(BELL_TOAST_MS));
    expect(document.querySelector('.notif-toast')).toBeNull();
    expect(bell().className).not.toContain('notif-bell-btn--pulse');

    view.rerenderWith(3);
    await act(async () => {});
    await act(async () => {});
    expect(badge()).toBe('3');
    expect(document.querySelector('.notif-toast')).toBeNull();
  });

  it('loads again at the update event and keeps the bell as it was when a load fails', async () => {
    fakeBackend(bridge.invoke, {
      replies: { notifications_snapshot: inTurn('notifications_snapshot', snapshot(late), { reject: 'database is locked' }) },
    });
    mount(admin);
    await waitFor(() => expect(badge()).toBe('3'));
    await waitFor(() => expect(listeners).toHaveLength(1));
    await act(async () => listeners[0]?.({ event: APP_UPDATE_STATUS_EVENT, payload: null } as never));
    await waitFor(() => expect(loads()).toBe(2));
    expect(badge()).toBe('3');
  });

  it('gives the French section label under each alert in the Arabic interface', async () => {
    fakeBackend(bridge.invoke, { replies: { notifications_snapshot: snapshot(late, backupMissing) } });
    mount(admin, 'ar');
    await waitFor(() => expect(badge()).toBe('4'));
    fireEvent.click(bell());
    const metas = [...document.querySelectorAll('.notif-item-meta')].map((meta) => meta.textContent);
    const texts = [...document.querySelectorAll('.notif-item-text')].map((text) => text.textContent);
    expect(metas).toEqual(['Réparations', 'Paramètres']);
    expect(texts).toEqual(['3 إصلاحات متأخرة', 'لا توجد أي نسخة احتياطية لقاعدة البيانات']);
  });
});

describe('the texts of the alerts', () => {
  it.each([
    ['fr', alert('repairs_late', 'repairs', 'high', 1), '1 réparation en retard'],
    ['ar', alert('repairs_late', 'repairs', 'high', 1), 'إصلاح متأخر'],
    ['en', alert('purchase_orders_pending', 'purchaseOrders', 'medium', 4), '4 purchase orders to process'],
    ['es', alert('debts_due_soon', 'debts', 'low', 2), '2 deudas vencen en 7 dias'],
    ['fr', alert('repairs_receivables', 'repairs', 'medium', 0, 1234567.6), 'Créances réparations : 1\u202f234\u202f568 DZD'],
    ['en', alert('repairs_receivables', 'repairs', 'medium', 0, 1234567.6), 'Repair receivables: 1,234,568 DZD'],
    ['ar', alert('repairs_receivables', 'repairs', 'medium', 0, 1234567.6), 'مستحقات الإصلاح: 1234568 DZD'],
    ['es', alert('repairs_receivables', 'repairs', 'medium', 0), 'Saldos de reparacion impagados'],
    ['de', alert('cash_session_closed', 'cash', 'medium', 1), 'Session caisse fermée — ouvrir la caisse'],
    ['fr', alert('something_new', 'repairs', 'low', 2), 'something_new'],
  ])('writes in %s the alert %#', (language, item, text) => {
    expect(notificationItemText(language, item)).toBe(text);
  });

  it.each([
    ['fr', 1, '1 nouvelle alerte'],
    ['fr', 2, '2 nouvelles alertes'],
    ['ar', 1, 'تنبيه جديد'],
    ['ar', 3, '3 تنبيهات جديدة'],
    ['en', 2, '2 new alerts'],
    ['es', 1, '1 alerta nueva'],
  ])('announces in %s %i new alerts', (language, n, text) => {
    expect(newArrivedText(language, n)).toBe(text);
  });
});

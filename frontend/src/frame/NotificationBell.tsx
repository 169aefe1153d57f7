// The bell in the header's actions: how many things need attention, the list of the alerts
// the operator may see, a short toast and a pulse when new ones come in, and the way to the
// section of each alert. The frame shows it only while an operator is logged in.
import { Bell } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { notificationsSnapshot } from '../commands';
import type { NotificationItemDto } from '../commands/records';
import type { UiLanguage } from '../i18n';
import { newArrivedText, notificationItemText, notificationSectionLabel, notificationStrings } from '../i18n/notifications';
import { listen } from '../ipc';
import { canViewSection, type DashboardSession } from '../session';
import { useOutsidePress } from '../components/useOutsidePress';
import { alertTarget, badgeText, visibleAlerts, visibleTotal } from './notificationRules';
import './NotificationBell.css';

export const NOTIFICATIONS_REFRESH_MS = 60_000;
export const BELL_PULSE_MS = 2_400;
export const BELL_TOAST_MS = 5_000;
export const APP_UPDATE_STATUS_EVENT = 'app-update-status-changed';

export interface NotificationBellProps {
  session: DashboardSession;
  uiLanguage: UiLanguage;
  workspaceVersion: number;
  /** The frame's navigation: shows the section and applies the target word. */
  onNavigate: (section: string, target?: string) => void;
}

export function NotificationBell({ session, uiLanguage, workspaceVersion, onNavigate }: NotificationBellProps) {
  const strings = notificationStrings(uiLanguage);
  const [open, setOpen] = useState(false);
  const [alerts, setAlerts] = useState<NotificationItemDto[]>([]);
  const [total, setTotal] = useState(0);
  const [pulse, setPulse] = useState(false);
  const [toast, setToast] = useState<string | null>(null);
  const previousTotal = useRef<number | null>(null);
  const timers = useRef<{ pulse?: number; toast?: number }>({});
  const container = useRef<HTMLDivElement>(null);

  // The latest rights and language, read when a reply arrives.
  const live = useRef({ session, uiLanguage });
  live.current = { session, uiLanguage };
  const loads = useRef(0);

  const load = useCallback(async () => {
    const started = ++loads.current;
    let reply;
    try {
      reply = await notificationsSnapshot();
    } catch {
      return; // Silent: the bell stays as it was until the next try.
    }
    // An older load that answers after a newer one changes nothing.
    if (started !== loads.current) return;
    const { session: now, uiLanguage: language } = live.current;
    const shown = visibleAlerts(reply.items ?? [], (section) => canViewSection(now.permissions, section));
    const newTotal = visibleTotal(shown);
    const before = previousTotal.current;
    if (before !== null && newTotal > before) {
      window.clearTimeout(timers.current.pulse);
      window.clearTimeout(timers.current.toast);
      setToast(newArrivedText(language, newTotal - before));
      setPulse(true);
      timers.current.pulse = window.setTimeout(() => setPulse(false), BELL_PULSE_MS);
      timers.current.toast = window.setTimeout(() => setToast(null), BELL_TOAST_MS);
    }
    previousTotal.current = newTotal;
    setAlerts(shown);
    setTotal(newTotal);
  }, []);

  const rightsKey = JSON.stringify(session.permissions);
  useEffect(() => {
    void load();
  }, [load, workspaceVersion, uiLanguage, rightsKey]);

  useEffect(() => {
    const timer = window.setInterval(() => void load(), NOTIFICATIONS_REFRESH_MS);
    let unlisten: (() => void) | null = null;
    let gone = false;
    listen(APP_UPDATE_STATUS_EVENT, () => void load()).then(
      (stop) => {
        if (gone) stop();
        else unlisten = stop;
      },
      () => {
        // Without the event the bell goes on with its timer.
      },
    );
    const held = timers.current;
    return () => {
      gone = true;
      window.clearInterval(timer);
      window.clearTimeout(held.pulse);
      window.clearTimeout(held.toast);
      unlisten?.();
    };
  }, [load]);

  useOutsidePress(open, [container], () => setOpen(false));

  const choose = (item: NotificationItemDto) => {
    setOpen(false);
    onNavigate(item.section, alertTarget(item.id));
  };

  const badge = badgeText(total);
  return (
    <div className="notif-center" ref={container}>
      <button
        type="button"
        className={pulse ? 'notif-bell-btn notif-bell-btn--pulse' : 'notif-bell-btn'}
        aria-label={strings.bellAria}
        aria-expanded={open}
        onClick={() => setOpen((was) => !was)}
      >
        <Bell size={18} aria-hidden="true" />
        {badge !== null && <span className="notif-badge">{badge}</span>}
      </button>
      {toast !== null && (
        <div className="notif-toast" role="status">
          {toast}
        </div>
      )}
      {open && (
        <div className="notif-panel" role="dialog" aria-label={strings.panelTitle}>
          <div className="notif-panel-head">
            <h2>{strings.panelTitle}</h2>
          </div>
          {alerts.length === 0 ? (
            <p className="notif-empty">{strings.empty}</p>
          ) : (
            <ul className="notif-list">
              {alerts.map((item) => (
                <li key={item.id}>
                  <button type="button" className={`notif-item notif-item--${item.severity}`} onClick={() => choose(item)}>
                    <span className="notif-item-text">{notificationItemText(uiLanguage, item)}</span>
                    <span className="notif-item-meta">{notificationSectionLabel(uiLanguage, item.section)}</span>
                  </button>
                </li>
              ))}
            </ul>
          )}
        </div>
      )}
    </div>
  );
}

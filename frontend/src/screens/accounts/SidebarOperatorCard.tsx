// The foot of the sidebar: who is logged in on this window, and the logout.
import type { ReactNode } from 'react';
import type { DashboardStrings } from '../../i18n';
import type { DashboardSession } from '../../session/dashboardSession';

export interface SidebarOperatorCardProps {
  session: DashboardSession | null;
  strings: DashboardStrings;
  onLogout: () => void;
  /** The frame's version and brand lines, drawn under the card. */
  children?: ReactNode;
}

export function SidebarOperatorCard({ session, strings, onLogout, children }: SidebarOperatorCardProps) {
  const name = session?.displayName ?? strings.frameProName;
  const role = session === null ? strings.frameProRole : session.isAdmin ? strings.accountsRoleAdmin : strings.accountsRoleCustom;
  return (
    <div className="dash-sidebar-footer">
      <div className="sb-pro">
        <span className="sb-pro-avatar" aria-hidden="true">
          م<span className="sb-pro-dot" />
        </span>
        <span className="sb-pro-text">
          <span className="sb-pro-name" dir="auto">
            {name}
          </span>
          <span className="sb-pro-role">{role}</span>
        </span>
      </div>
      {session !== null ? (
        <button type="button" className="secondary-btn sb-pro-logout" onClick={onLogout}>
          {strings.frameAccountLogout}
        </button>
      ) : null}
      {children}
    </div>
  );
}

import type { DashboardStrings } from '../i18n';
import { BrandMark } from '../shared/BrandMark';
import { type SectionId, sectionIcons } from './sections';

export interface SidebarOperator {
  displayName: string;
  isAdmin: boolean;
}

export interface SidebarProps {
  strings: DashboardStrings;
  sections: readonly SectionId[];
  active: SectionId | null;
  operator: SidebarOperator | null;
  onOpen: (section: SectionId) => void;
  onLogout: () => void;
}

export function Sidebar({ strings, sections, active, operator, onOpen, onLogout }: SidebarProps) {
  return (
    <aside className="dash-sidebar">
      <div className="dash-brand">
        <div className="dash-logo">
          <BrandMark size={34} />
        </div>
        <div className="dash-brand-text">
          <strong>Tolvane</strong>
          <span>{strings.brandSubtitle}</span>
        </div>
      </div>
      <nav className="dash-nav">
        {sections.map((id) => {
          const Icon = sectionIcons[id];
          const isActive = id === active;
          return (
            <button
              key={id}
              type="button"
              className={isActive ? 'dash-nav-item active' : 'dash-nav-item'}
              aria-current={isActive ? 'page' : undefined}
              onClick={() => onOpen(id)}
            >
              <span className="dash-nav-icon">
                <Icon size={16} strokeWidth={2} aria-hidden="true" />
              </span>
              <span className="dash-nav-label">{strings.sidebar[id]}</span>
            </button>
          );
        })}
      </nav>
      <div className="dash-sidebar-footer">
        <div className="sb-pro">
          <span className="sb-pro-avatar" aria-hidden="true">
            م<span className="sb-pro-dot" />
          </span>
          <div className="sb-pro-text">
            <span className="sb-pro-name">{operator ? operator.displayName : strings.proName}</span>
            <span className="sb-pro-role">
              {operator === null ? strings.proRole : operator.isAdmin ? strings.accountsRoleAdmin : strings.accountsRoleCustom}
            </span>
          </div>
        </div>
        {operator !== null && (
          <button type="button" className="btn btn-secondary sb-pro-logout" onClick={onLogout}>
            {strings.accountLogout}
          </button>
        )}
        <hr className="sb-pro-divider" />
        <span className="sb-pro-version">v0.1 — Beta</span>
        <span className="sb-pro-brand">QX Tolvane</span>
      </div>
    </aside>
  );
}

import type { DashboardStrings } from '../i18n';
import { SidebarOperatorCard } from '../screens/accounts';
import type { DashboardSession } from '../session';
import { type SectionId, sectionEntry } from './sectionRegistry';

export interface SidebarProps {
  strings: DashboardStrings;
  sections: readonly SectionId[];
  active: SectionId | null;
  operator: DashboardSession | null;
  onOpen: (section: SectionId) => void;
  onLogout: () => void;
}

export function Sidebar({ strings, sections, active, operator, onOpen, onLogout }: SidebarProps) {
  return (
    <aside className="dash-sidebar">
      <div className="dash-brand">
        <div className="dash-logo" dir="ltr">
          QX
        </div>
        <div className="dash-brand-text">
          <strong>Tolvane</strong>
          <span>{strings.frameBrandSubtitle}</span>
        </div>
      </div>
      <nav className="dash-nav">
        {sections.map((id) => {
          const Icon = sectionEntry(id).icon;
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
              <span className="dash-nav-label">{strings.frameSidebar[id]}</span>
            </button>
          );
        })}
      </nav>
      <SidebarOperatorCard session={operator} strings={strings} onLogout={onLogout}>
        <hr className="sb-pro-divider" />
        <span className="sb-pro-version">v0.1 — Beta</span>
        <span className="sb-pro-brand">QX Tolvane</span>
      </SidebarOperatorCard>
    </aside>
  );
}

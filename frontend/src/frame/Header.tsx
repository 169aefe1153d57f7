import type { ReactNode } from 'react';
import type { DashboardStrings } from '../i18n';
import type { HomeView } from './screenProps';
import { hasExportButton, type SectionId, sectionEntry } from './sectionRegistry';

export interface HeaderProps {
  strings: DashboardStrings;
  /** The section shown, or null when the operator may view none. */
  section: SectionId | null;
  homeView: HomeView;
  /** The section's creation button is offered (the operator may edit it, and its extra condition holds). */
  canCreate: boolean;
  onHomeView: (view: HomeView) => void;
  onExport: () => void;
  onCreate: () => void;
  /** The notification bell, first of the actions (while an operator is logged in). */
  bell?: ReactNode;
}

export function Header({ strings, section, homeView, canCreate, onHomeView, onExport, onCreate, bell }: HeaderProps) {
  const titleKey = section === null ? null : section === 'home' && homeView === 'strategy' ? 'strategy' : section;
  const createLabel = section === null ? undefined : sectionEntry(section).create?.label;
  return (
    <header className="dash-header">
      <div className="dash-header-titles">
        <h1>{titleKey === null ? '' : strings.frameSectionTitle[titleKey]}</h1>
        <p>{titleKey === null ? '' : strings.frameSectionSubtitle[titleKey]}</p>
      </div>
      <div className="header-actions">
        {bell}
        {section === 'home' &&
          (homeView === 'strategy' ? (
            <button type="button" className="btn btn-secondary header-btn-strategy" onClick={() => onHomeView('figures')}>
              {strings.homeStrategyReportBtn}
            </button>
          ) : (
            <button type="button" className="btn btn-primary" onClick={() => onHomeView('strategy')}>
              {strings.homeStrategyBack}
            </button>
          ))}
        {section !== null && hasExportButton(section) && (
          <button type="button" className="btn btn-secondary header-btn-excel" onClick={onExport}>
            {strings.frameExport}
          </button>
        )}
        {canCreate && createLabel !== undefined && (
          <button type="button" className="btn btn-primary" onClick={onCreate}>
            {strings[createLabel]}
          </button>
        )}
      </div>
    </header>
  );
}

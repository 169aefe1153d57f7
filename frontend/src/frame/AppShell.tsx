import { useCallback, useEffect, useMemo, useReducer, useState } from 'react';
import { ActionTooltip, FrameConfirmModal, InfoModal, useFrameConfirm } from '../components';
import { getDashboardStrings, textDirection, UiLanguageContext, useStationUiLanguage } from '../i18n';
import { AccountsAdminPanel } from '../screens/accounts';
import { HomeSection } from '../screens/home/HomeSection';
import { canEditSection, canViewSection, type DashboardSession, OperatorLoginDialog, useDashboardSession } from '../session';
import { useNightMode } from '../theme/nightMode';
import { Header } from './Header';
import {
  initialNavigation,
  isReadOnly,
  navigationReducer,
  type SectionAccess,
  shownSection,
  visibleSections,
} from './navigation';
import { useDashboardPosHandover } from './posHandover';
import { PosPage } from './PosPage';
import { openPosWindow, POS_PREWARM_DELAY_MS, prewarmPosWindow } from './posWindow';
import { EmptySection, SectionPanel } from './SectionPanel';
import { defaultRepairListFilters, exportActiveSection } from './sectionExport';
import { isAddCounterSection, type SectionId, sectionIds } from './sections';
import { SettingsFrame } from './SettingsFrame';
import { Sidebar } from './Sidebar';
import { useWorkspace } from './useWorkspace';
import './AppShell.css';

/** The page runs as the point of sale when its address asks for `mode=pos`. */
export function isPointOfSalePage(search: string = window.location.search): boolean {
  return new URLSearchParams(search).get('mode') === 'pos';
}

function sectionAccess(session: DashboardSession | null): SectionAccess | null {
  if (session === null) return null;
  return {
    canView: (id) => canViewSection(session.permissions, id),
    canEdit: (id) => canEditSection(session.permissions, id),
  };
}

interface InfoDialog {
  title: string;
  message: string;
}

/** The dashboard page's frame: sidebar, header and the sixteen section panels. */
export function AppShell() {
  const [pointOfSale] = useState(() => isPointOfSalePage());
  const [language, setLanguage] = useStationUiLanguage({ followOtherPages: true, includeBody: true });
  const [night, setNight] = useNightMode();
  const strings = getDashboardStrings(language);
  const dir = textDirection(language);
  const { session, setSession, logout } = useDashboardSession();
  const access = useMemo(() => sectionAccess(session), [session]);
  const [nav, dispatch] = useReducer(navigationReducer, pointOfSale, initialNavigation);
  const workspace = useWorkspace(language, pointOfSale);
  const [info, setInfo] = useState<InfoDialog | null>(null);
  const frameConfirm = useFrameConfirm();
  const [homeFrom, setHomeFrom] = useState('');
  const [homeTo, setHomeTo] = useState('');

  const shown = shownSection(nav.active, access);
  useEffect(() => {
    if (shown !== null && shown !== nav.active) dispatch({ type: 'open', section: shown });
  }, [shown, nav.active]);

  // A change of section after mounting reloads the roll-ups.
  const { reloadRollups } = workspace;
  useEffect(() => {
    if (nav.sectionChanges > 0) void reloadRollups();
  }, [nav.sectionChanges, reloadRollups]);

  useEffect(() => {
    if (pointOfSale) return undefined;
    const timer = window.setTimeout(() => void prewarmPosWindow(), POS_PREWARM_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [pointOfSale]);
  useDashboardPosHandover(session, !pointOfSale);

  useEffect(() => {
    const onExported = (event: Event) => {
      const detail: unknown = event instanceof CustomEvent ? event.detail : undefined;
      const name =
        typeof detail === 'object' && detail !== null && 'filename' in detail && typeof detail.filename === 'string'
          ? detail.filename
          : '';
      setInfo({ title: strings.exportSuccessTitle, message: strings.exportSuccessMessage(name) });
    };
    window.addEventListener('tolvane-export-success', onExported);
    return () => window.removeEventListener('tolvane-export-success', onExported);
  }, [strings]);

  const workspaceVersion = workspace.data.workspaceVersion + nav.sectionChanges;

  const openSection = useCallback((section: SectionId) => dispatch({ type: 'open', section }), []);
  const onHomeView = useCallback(
    (view: 'strategy' | 'figures') => {
      dispatch({ type: 'homeView', view });
      if (view === 'figures') void reloadRollups();
    },
    [reloadRollups],
  );

  // The repairs list keeps no filter record in the frame yet: its export uses the list's
  // starting filters.
  const onExport = () => {
    void exportActiveSection(
      {
        section: shown,
        employeeDetailOpen: nav.selectedEmployeeId !== null,
        language,
        strings,
        repairFilters: defaultRepairListFilters,
        employees: workspace.data.employees,
        rollups: workspace.data.rollups,
        paidTotals: workspace.data.paidTotals,
      },
      {
        requestScreenExport: (section) => dispatch({ type: 'export', section }),
        showInfo: (title, message) => setInfo({ title, message }),
      },
    );
  };

  const onCreate = () => {
    if (shown === null) return;
    if (shown === 'salesRegister') {
      void openPosWindow();
      return;
    }
    if (shown === 'debts') dispatch({ type: 'debtPrefill', prefill: null });
    if (isAddCounterSection(shown)) dispatch({ type: 'add', section: shown });
  };

  const canCreate =
    shown !== null &&
    !isReadOnly(shown, access) &&
    !(shown === 'suppliers' && nav.selectedSupplierId !== null) &&
    !(shown === 'employees' && nav.selectedEmployeeId !== null);

  const sectionContent = (id: SectionId) => {
    if (id === 'home') {
      return (
        <HomeSection
          dir={dir}
          strings={strings}
          figuresShown={shown === 'home' && nav.homeView === 'figures'}
          rollups={workspace.data.rollups}
          workspaceVersion={workspaceVersion}
          dateFrom={homeFrom}
          dateTo={homeTo}
          onDateFromChange={setHomeFrom}
          onDateToChange={setHomeTo}
        />
      );
    }
    if (id === 'settings') {
      return (
        <SettingsFrame
          strings={strings}
          dir={dir}
          tab={nav.settingsTab}
          isAdmin={session?.isAdmin ?? false}
          canEditSettings={!isReadOnly('settings', access)}
          night={night}
          language={language}
          onTab={(tab) => dispatch({ type: 'settingsTab', tab })}
          onNight={setNight}
          onLanguage={setLanguage}
          accountsPanel={
            session?.isAdmin ? (
              <AccountsAdminPanel session={session} strings={strings} textDir={dir} onSessionRefresh={setSession} />
            ) : null
          }
        />
      );
    }
    return <EmptySection section={id} />;
  };

  return (
    <UiLanguageContext.Provider value={language}>
      {pointOfSale ? (
        <PosPage dir={dir} />
      ) : (
        <div className={night ? 'dash-shell dash-shell--repair-night' : 'dash-shell'} dir={dir}>
          <Sidebar
            strings={strings}
            sections={visibleSections(access)}
            active={shown}
            operator={session}
            onOpen={openSection}
            onLogout={logout}
          />
          <main className={night ? 'dash-main dash-main--repair-night' : 'dash-main'}>
            <Header
              strings={strings}
              section={shown}
              homeView={nav.homeView}
              canCreate={canCreate}
              onHomeView={onHomeView}
              onExport={onExport}
              onCreate={onCreate}
            />
            {sectionIds.map((id) => (
              <SectionPanel key={id} active={id === shown}>
                {sectionContent(id)}
              </SectionPanel>
            ))}
          </main>
        </div>
      )}
      {!pointOfSale && <ActionTooltip />}
      {!pointOfSale && (
        <>
          <OperatorLoginDialog open={session === null} strings={strings} textDir={dir} onLoggedIn={setSession} />
          <FrameConfirmModal confirm={frameConfirm} strings={strings} />
          <InfoModal
            open={info !== null}
            title={info?.title ?? ''}
            message={info?.message ?? ''}
            okLabel={strings.infoModalOk}
            onClose={() => setInfo(null)}
          />
        </>
      )}
    </UiLanguageContext.Provider>
  );
}

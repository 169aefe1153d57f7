import { Suspense, useCallback, useEffect, useMemo, useReducer, useRef, useState } from 'react';
import { ActionTooltip, FrameConfirmModal, InfoModal, useFrameConfirm } from '../components';
import { FrameDialogOpenContext } from '../components/useBarcodeScanner';
import {
  getDashboardStrings,
  lateRepairWord,
  type repairStatusWords,
  textDirection,
  UiLanguageContext,
  useStationUiLanguage,
} from '../i18n';
import { canEditSection, canViewSection, type DashboardSession, OperatorLoginDialog, useDashboardSession } from '../session';
import { GlobalBadgeListener } from '../screens/attendance';
import { loadStoreProfile } from '../screens/storeProfile';
import { EXPORT_SUCCESS_EVENT } from '../shared/pageEvents';
import { useNightMode } from '../theme/nightMode';
import { Header } from './Header';
import { NotificationBell } from './NotificationBell';
import { useOpenAtTop } from './openAtTop';
import type { NavigationIntent } from './intents';
import {
  initialNavigation,
  isReadOnly,
  navigationReducer,
  screenProps,
  type SectionAccess,
  shownSection,
  visibleSections,
} from './navigation';
import { useDashboardPosHandover } from './posHandover';
import { PosPage } from './PosPage';
import { openPosWindow, POS_PREWARM_DELAY_MS, prewarmPosWindow } from './posWindow';
import { defaultScreenActions, type FrameContext, type ScreenActions, type SectionCallbacks } from './screenProps';
import { EmptySection, SectionLoading, SectionPanel } from './SectionPanel';
import { type HandoverAction, handoverReducer, noHandover } from './documentHandover';
import { exportActiveSection } from './sectionExport';
import {
  hasScreen,
  isAddCounterSection,
  type SectionId,
  sectionEntry,
  sectionIds,
  sectionScreenLoaded,
  sectionScreenReady,
  sectionScreensPreloaded,
} from './sectionRegistry';
import { isSectionId } from './sectionIds';
import { Sidebar } from './Sidebar';
import { useWorkspace } from './useWorkspace';
import { createWorkspaceWrites } from './workspaceWrites';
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

/** The waiting status, which the bell's waiting alert filters the repairs on. */
const waitingRepairWord: (typeof repairStatusWords)[number] = 'قيد الانتظار';

interface InfoDialog {
  title: string;
  message: string;
}

type HeldScreenActions = Readonly<Partial<Record<SectionId, ScreenActions>>>;

function sameActions(a: ScreenActions, b: ScreenActions): boolean {
  return a.creationOffered === b.creationOffered && a.ownExport === b.ownExport;
}

/** The dashboard page's frame: sidebar, header and one panel per section, each holding its screen. */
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
  const [screenActions, setScreenActions] = useState<HeldScreenActions>({});
  const frameConfirm = useFrameConfirm();
  const [handover, handOver] = useReducer(handoverReducer, noHandover);
  // A created document opens the section whose screen prints it.
  const onHandover = useCallback((action: HandoverAction) => {
    handOver(action);
    if (action.type === 'deliveryNote') dispatch({ type: 'open', section: 'deliveryNotes' });
    else if (action.type === 'facture') dispatch({ type: 'open', section: 'sales' });
  }, []);

  const shown = shownSection(nav.active, access);
  // The page starts with its first screen alone; every section's screen mounts once the other
  // screens' scripts have come after the first paint (or when its section is shown before),
  // and stays mounted.
  const [opened, setOpened] = useState<ReadonlySet<SectionId>>(() => new Set());
  if (shown !== null && !opened.has(shown)) setOpened(new Set(opened).add(shown));
  useEffect(() => {
    let current = true;
    void sectionScreensPreloaded().then(() => {
      if (current) setOpened(new Set(sectionIds));
    });
    return () => {
      current = false;
    };
  }, []);
  // While the shown screen's script is on its way the header's add and export buttons rest:
  // the screen is not there to take their requests. The frame renders again once it is.
  const shownReady = shown === null || sectionScreenReady(shown);
  const [, screenArrived] = useReducer((arrivals: number) => arrivals + 1, 0);
  useEffect(() => {
    if (shown === null || sectionScreenReady(shown)) return undefined;
    let current = true;
    sectionScreenLoaded(shown).then(
      () => current && screenArrived(),
      () => {},
    );
    return () => {
      current = false;
    };
  }, [shown]);
  useEffect(() => {
    if (shown !== null && shown !== nav.active) dispatch({ type: 'open', section: shown });
  }, [shown, nav.active]);

  // A change of section after mounting reloads the roll-ups.
  const { reloadRollups, refreshWorkspace, notifySalesChanged } = workspace;
  useEffect(() => {
    if (nav.sectionChanges > 0) void reloadRollups();
  }, [nav.sectionChanges, reloadRollups]);

  // One load of the shop profile at start, in both windows, so that a ticket or a page printed
  // before the settings were ever opened carries the shop.
  useEffect(() => {
    void loadStoreProfile();
  }, []);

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
      setInfo({ title: strings.frameExportSuccessTitle, message: strings.frameExportSuccessMessage(name) });
    };
    window.addEventListener(EXPORT_SUCCESS_EVENT, onExported);
    return () => window.removeEventListener(EXPORT_SUCCESS_EVENT, onExported);
  }, [strings]);

  const workspaceVersion = workspace.data.workspaceVersion + nav.sectionChanges;

  // Each click in the sidebar, on the shown entry too, brings the section's top into view.
  const [openings, setOpenings] = useState(0);
  const openSection = useCallback((section: SectionId) => {
    dispatch({ type: 'open', section });
    setOpenings((count) => count + 1);
  }, []);
  const mainRef = useRef<HTMLElement>(null);
  useOpenAtTop(mainRef, shown, openings);
  // An alert of the bell: its section, with the list filter or the tab its target names. The
  // home section goes back to the report, which is dropped until the next reload.
  const { dropReport } = workspace;
  const onNotificationNavigate = useCallback(
    (section: string, target?: string) => {
      if (!isSectionId(section)) return;
      dispatch({ type: 'homeView', view: 'strategy' });
      dropReport();
      if (section === 'repairs' && (target === 'repairs_late' || target === 'repairs_pending')) {
        const status = target === 'repairs_late' ? lateRepairWord : waitingRepairWord;
        dispatch({ type: 'request', intent: { target: 'repairs', kind: 'statusFilter', status } });
      } else if (section === 'settings' && target === 'app_update') {
        dispatch({ type: 'request', intent: { target: 'settings', kind: 'generalTab' } });
      }
      openSection(section);
    },
    [dropReport, openSection],
  );
  const onHomeView = useCallback(
    (view: 'strategy' | 'figures') => {
      dispatch({ type: 'homeView', view });
      if (view === 'figures') void reloadRollups();
    },
    [reloadRollups],
  );

  // Stable per section, so that a screen may report from an effect without looping.
  const callbacks = useMemo(() => {
    const onIntentTaken = (intent: NavigationIntent) => dispatch({ type: 'consumed', intent });
    const out = {} as Record<SectionId, SectionCallbacks>;
    for (const id of sectionIds) {
      out[id] = {
        onIntentTaken,
        onScreenActions: (actions) =>
          setScreenActions((held) => {
            const before = held[id];
            return before !== undefined && sameActions(before, actions) ? held : { ...held, [id]: actions };
          }),
      };
    }
    return out;
  }, []);
  const actionsOf = (section: SectionId): ScreenActions => screenActions[section] ?? defaultScreenActions;

  const rollupsNow = useRef(workspace.data.rollups);
  rollupsNow.current = workspace.data.rollups;
  const stringsNow = useRef(strings);
  stringsNow.current = strings;
  const writes = useMemo(
    () =>
      createWorkspaceWrites({
        refreshWorkspace,
        notifySalesChanged,
        rollups: () => rollupsNow.current,
        refuseEmployeeDeletion: () =>
          setInfo({ title: stringsNow.current.frameInfoModalTitle, message: stringsNow.current.frameCantDeleteEmployee }),
      }),
    // The texts and roll-ups are read when used; the workspace's functions are stable.
    [refreshWorkspace, notifySalesChanged],
  );

  const frame: FrameContext = {
    strings,
    language,
    dir,
    session,
    onSessionRefresh: setSession,
    display: { night, onNight: setNight, onLanguage: setLanguage },
    workspace: workspace.data,
    workspaceVersion,
    onWorkspaceRefresh: refreshWorkspace,
    onRollupsCorrection: workspace.correctRollups,
    writes,
    onRequest: (intent) => dispatch({ type: 'request', intent }),
    handover,
    onHandover,
  };

  const notAvailable = () => setInfo({ title: strings.frameInfoModalTitle, message: strings.frameSectionNotAvailableYet });

  const onExport = () => {
    if (!shownReady) return;
    void exportActiveSection(
      {
        section: shown,
        screenAvailable: shown !== null && hasScreen(shown),
        screenOwnsExport: shown !== null && actionsOf(shown).ownExport,
        language,
        strings,
        employees: workspace.data.employees,
        rollups: workspace.data.rollups,
      },
      {
        requestScreenExport: (section) => dispatch({ type: 'export', section }),
        showInfo: (title, message) => setInfo({ title, message }),
      },
    );
  };

  const onCreate = () => {
    if (shown === null || !shownReady) return;
    const create = sectionEntry(shown).create;
    if (create === undefined) return;
    if (create.kind === 'posWindow') {
      void openPosWindow();
      return;
    }
    if (!hasScreen(shown)) {
      notAvailable();
      return;
    }
    if (isAddCounterSection(shown)) dispatch({ type: 'add', section: shown });
  };

  const canCreate =
    shown !== null && shownReady && !isReadOnly(shown, access) && actionsOf(shown).creationOffered;
  // The screens' scanners rest while one of the frame's dialogs covers them.
  const frameDialogOpen = !pointOfSale && (session === null || info !== null || frameConfirm.pending !== null);

  return (
    <UiLanguageContext.Provider value={language}>
      <FrameDialogOpenContext.Provider value={frameDialogOpen}>
        {pointOfSale ? (
          <PosPage
            dir={dir}
            language={language}
            workspaceVersion={workspace.data.workspaceVersion}
            onWorkspaceRefresh={refreshWorkspace}
          />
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
            <main ref={mainRef} className={night ? 'dash-main dash-main--repair-night' : 'dash-main'}>
              <Header
                strings={strings}
                section={shown}
                homeView={nav.homeView}
                canCreate={canCreate}
                onHomeView={onHomeView}
                onExport={onExport}
                onCreate={onCreate}
                bell={
                  session === null ? undefined : (
                    <NotificationBell
                      session={session}
                      uiLanguage={language}
                      workspaceVersion={workspaceVersion}
                      onNavigate={onNotificationNavigate}
                    />
                  )
                }
              />
              {sectionIds.map((id) => {
                const Screen = sectionEntry(id).screen;
                const mounted = id === shown || opened.has(id);
                return (
                  <SectionPanel key={id} active={id === shown}>
                    {!mounted ? null : Screen === undefined ? (
                      <EmptySection section={id} />
                    ) : (
                      <Suspense fallback={<SectionLoading text={strings.frameListLoading} />}>
                        <Screen {...screenProps(id, nav, shown, access, frame, callbacks[id])} />
                      </Suspense>
                    )}
                  </SectionPanel>
                );
              })}
            </main>
          </div>
        )}
        {/* Once per window, dashboard and point of sale alike: a badge is taken on any screen. */}
        <GlobalBadgeListener uiLanguage={language} />
        {!pointOfSale && <ActionTooltip />}
        {!pointOfSale && (
          <>
            <OperatorLoginDialog open={session === null} strings={strings} textDir={dir} onLoggedIn={setSession} />
            <FrameConfirmModal confirm={frameConfirm} strings={strings} />
            <InfoModal
              open={info !== null}
              title={info?.title ?? ''}
              message={info?.message ?? ''}
              okLabel={strings.frameInfoModalOk}
              onClose={() => setInfo(null)}
            />
          </>
        )}
      </FrameDialogOpenContext.Provider>
    </UiLanguageContext.Provider>
  );
}

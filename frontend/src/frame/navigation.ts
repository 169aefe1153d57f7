// The frame's navigation state and how each action changes it. Pure, so that the rules can be
// read (and tested) apart from the components.
import {
  type AddCounterSection,
  addCounterSections,
  type ExportCounterSection,
  exportCounterSections,
  type SectionId,
  sectionIds,
} from './sections';

export type SettingsTab = 'general' | 'accounts';
export type HomeView = 'strategy' | 'figures';

export interface DebtPrefill {
  type: string;
  name: string;
  phone: string;
}

export interface NavigationState {
  active: SectionId;
  settingsTab: SettingsTab;
  homeView: HomeView;
  selectedEmployeeId: number | null;
  selectedSupplierId: number | null;
  addCounters: Readonly<Record<AddCounterSection, number>>;
  exportCounters: Readonly<Record<ExportCounterSection, number>>;
  debtPrefill: DebtPrefill | null;
  /** Raised at each change of the active section after mounting; read by the workspace counters. */
  sectionChanges: number;
}

function zeros<K extends string>(keys: readonly K[]): Record<K, number> {
  const out = {} as Record<K, number>;
  for (const key of keys) out[key] = 0;
  return out;
}

export function initialNavigation(pointOfSale: boolean): NavigationState {
  return {
    active: pointOfSale ? 'salesRegister' : 'repairs',
    settingsTab: 'general',
    homeView: 'strategy',
    selectedEmployeeId: null,
    selectedSupplierId: null,
    addCounters: zeros(addCounterSections),
    exportCounters: zeros(exportCounterSections),
    debtPrefill: null,
    sectionChanges: 0,
  };
}

export type NavigationAction =
  | { type: 'open'; section: SectionId }
  | { type: 'settingsTab'; tab: SettingsTab }
  | { type: 'homeView'; view: HomeView }
  | { type: 'add'; section: AddCounterSection }
  | { type: 'export'; section: ExportCounterSection }
  | { type: 'selectEmployee'; id: number | null }
  | { type: 'selectSupplier'; id: number | null }
  | { type: 'debtPrefill'; prefill: DebtPrefill | null };

/** Makes a section active, with what leaving the others resets. Opening the active one changes nothing. */
function open(state: NavigationState, section: SectionId): NavigationState {
  if (section === state.active) return state;
  return {
    ...state,
    active: section,
    settingsTab: section === 'settings' ? state.settingsTab : 'general',
    selectedEmployeeId: section === 'employees' ? state.selectedEmployeeId : null,
    homeView: section === 'home' ? state.homeView : 'strategy',
    sectionChanges: state.sectionChanges + 1,
  };
}

export function navigationReducer(state: NavigationState, action: NavigationAction): NavigationState {
  switch (action.type) {
    case 'open':
      return open(state, action.section);
    case 'settingsTab':
      return { ...state, settingsTab: action.tab };
    case 'homeView':
      return { ...state, homeView: action.view };
    case 'add':
      return { ...state, addCounters: { ...state.addCounters, [action.section]: state.addCounters[action.section] + 1 } };
    case 'export':
      return {
        ...state,
        exportCounters: { ...state.exportCounters, [action.section]: state.exportCounters[action.section] + 1 },
      };
    case 'selectEmployee':
      return { ...state, selectedEmployeeId: action.id };
    case 'selectSupplier':
      return { ...state, selectedSupplierId: action.id };
    case 'debtPrefill':
      return { ...state, debtPrefill: action.prefill };
  }
}

/** What an operator's rights say about sections; absent when nobody is logged in. */
export interface SectionAccess {
  canView(section: SectionId): boolean;
  canEdit(section: SectionId): boolean;
}

/** With nobody logged in every section, else those the operator may view, in sidebar order. */
export function visibleSections(access: SectionAccess | null): SectionId[] {
  return access === null ? [...sectionIds] : sectionIds.filter((id) => access.canView(id));
}

/**
 * The section the frame should show: the active one when allowed, else the first viewable
 * one, or null when the operator may view none.
 */
export function shownSection(active: SectionId, access: SectionAccess | null): SectionId | null {
  if (access === null || access.canView(active)) return active;
  return sectionIds.find((id) => access.canView(id)) ?? null;
}

/** `readOnly` of a screen: true unless an operator is logged in who may edit the section. */
export function isReadOnly(section: SectionId, access: SectionAccess | null): boolean {
  return access === null || !access.canEdit(section);
}

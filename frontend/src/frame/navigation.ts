// The frame's navigation state and how each action changes it. Pure, so that the rules can be
// read (and tested) apart from the components. Screens keep their own selection and filters:
// what the frame holds is which section is shown, the header's requests to the screens (the
// add and export counters) and the requests between screens (intents).
import { formatDzd } from '../format/numberFormat';
import type { NavigationIntent } from './intents';
import type { DocumentHandoverProps, FrameContext, HomeView, ScreenProps, SectionCallbacks } from './screenProps';
import {
  type AddCounterSection,
  addCounterSections,
  type ExportCounterSection,
  exportCounterSections,
  isAddCounterSection,
  isExportCounterSection,
} from './sectionRegistry';
import { type SectionId, sectionIds } from './sectionIds';

export interface NavigationState {
  active: SectionId;
  /** The header's view of home: the strategy report or the workshop figures. */
  homeView: HomeView;
  addCounters: Readonly<Record<AddCounterSection, number>>;
  exportCounters: Readonly<Record<ExportCounterSection, number>>;
  /** The request waiting for its target screen, at most one per target. */
  intents: readonly NavigationIntent[];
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
    homeView: 'strategy',
    addCounters: zeros(addCounterSections),
    exportCounters: zeros(exportCounterSections),
    intents: [],
    sectionChanges: 0,
  };
}

export type NavigationAction =
  | { type: 'open'; section: SectionId }
  | { type: 'homeView'; view: HomeView }
  | { type: 'add'; section: AddCounterSection }
  | { type: 'export'; section: ExportCounterSection }
  /** Opens the intent's target and holds the intent for it, in place of an older one for the same target. */
  | { type: 'request'; intent: NavigationIntent }
  /** The target screen has taken this intent. */
  | { type: 'consumed'; intent: NavigationIntent };

/** Makes a section active, with what leaving the others resets. Opening the active one changes nothing. */
function open(state: NavigationState, section: SectionId): NavigationState {
  if (section === state.active) return state;
  return {
    ...state,
    active: section,
    homeView: section === 'home' ? state.homeView : 'strategy',
    sectionChanges: state.sectionChanges + 1,
  };
}

export function navigationReducer(state: NavigationState, action: NavigationAction): NavigationState {
  switch (action.type) {
    case 'open':
      return open(state, action.section);
    case 'homeView':
      return { ...state, homeView: action.view };
    case 'add':
      return { ...state, addCounters: { ...state.addCounters, [action.section]: state.addCounters[action.section] + 1 } };
    case 'export':
      return {
        ...state,
        exportCounters: { ...state.exportCounters, [action.section]: state.exportCounters[action.section] + 1 },
      };
    case 'request': {
      const { intent } = action;
      const opened = open(state, intent.target);
      return { ...opened, intents: [...state.intents.filter((held) => held.target !== intent.target), intent] };
    }
    case 'consumed':
      return state.intents.includes(action.intent)
        ? { ...state, intents: state.intents.filter((held) => held !== action.intent) }
        : state;
  }
}

/** The intent waiting for a section's screen, if any. */
export function intentFor(state: NavigationState, section: SectionId): NavigationIntent | null {
  return state.intents.find((held) => held.target === section) ?? null;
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

/** The hand-over of printed documents for one section's screen: what it prints, where it may convert. */
export function handoverProps(section: SectionId, frame: FrameContext, access: SectionAccess | null): DocumentHandoverProps {
  const { handover, onHandover } = frame;
  const token = section === 'sales' ? handover.factureToken : section === 'deliveryNotes' ? handover.deliveryNoteToken : 0;
  return {
    printAfterConvertFacture: section === 'sales' ? handover.facture : null,
    printAfterConvertDeliveryNote: section === 'deliveryNotes' ? handover.deliveryNote : null,
    printAfterConvertToken: token,
    onPrintAfterConvertDone: () => {
      if (section === 'sales') onHandover({ type: 'facturePrinted' });
      else if (section === 'deliveryNotes') onHandover({ type: 'deliveryNotePrinted' });
    },
    canConvertToDeliveryNote: !isReadOnly('deliveryNotes', access),
    canConvertToFacture: !isReadOnly('sales', access),
    onConvertedToDeliveryNote: (note) => onHandover({ type: 'deliveryNote', note }),
    onConvertedToFacture: (facture) => onHandover({ type: 'facture', facture }),
  };
}

/** What the frame hands the screen of one section: its counters, rights and request. */
export function screenProps(
  section: SectionId,
  nav: NavigationState,
  shown: SectionId | null,
  access: SectionAccess | null,
  frame: FrameContext,
  callbacks: SectionCallbacks,
): ScreenProps {
  return {
    ...frame,
    section,
    formatDzd,
    addTriggerToken: isAddCounterSection(section) ? nav.addCounters[section] : 0,
    exportTriggerToken: isExportCounterSection(section) ? nav.exportCounters[section] : 0,
    readOnly: isReadOnly(section, access),
    pageActive: section === shown,
    headerView: section === 'home' ? nav.homeView : 'strategy',
    intent: intentFor(nav, section),
    ...handoverProps(section, frame, access),
    ...callbacks,
  };
}

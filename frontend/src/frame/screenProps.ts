// What the frame hands every screen (navigation.ts builds it for one section). The screens
// import it, so it imports nothing that leads back to them (the section registry).
import type { DeliveryNoteRowDto, FactureRowDto } from '../commands/records';
import type { DashboardStrings, TextDirection, UiLanguage } from '../i18n';
import type { DashboardSession } from '../session';
import type { DocumentHandover, HandoverAction } from './documentHandover';
import type { NavigationIntent } from './intents';
import type { SectionId } from './sectionIds';
import type { RollupsCorrection } from './rollupCorrections';
import type { WorkspaceData } from './workspace';
import type { WorkspaceWrites } from './workspaceWrites';

/** The header's view of home: the strategy report or the workshop figures. */
export type HomeView = 'strategy' | 'figures';

/** What a screen tells the frame about the header's buttons while it is shown. */
export interface ScreenActions {
  /** The header offers the section's creation button (false while, say, a detail is open). */
  creationOffered: boolean;
  /** The screen writes the list itself where the frame would otherwise write it. */
  ownExport: boolean;
}

export const defaultScreenActions: Readonly<ScreenActions> = Object.freeze({ creationOffered: true, ownExport: false });

/** The page's display settings, which the settings screen changes. */
export interface DisplaySettings {
  night: boolean;
  onNight: (on: boolean) => void;
  onLanguage: (language: UiLanguage) => void;
}

/** What the frame holds that every screen may read; the same for all sections. */
export interface FrameContext {
  strings: DashboardStrings;
  language: UiLanguage;
  dir: TextDirection;
  session: DashboardSession | null;
  /** Replaces the window's operator record (after an administrator saved his own account). */
  onSessionRefresh: (session: DashboardSession) => void;
  display: DisplaySettings;
  workspace: WorkspaceData;
  /** Raised at each reload of the workspace and each change of section. */
  workspaceVersion: number;
  onWorkspaceRefresh: () => Promise<void>;
  /**
   * Corrects the held roll-ups at once for an action whose answer is still to come (a payment
   * of today, a repair added or removed, a status change); returns what undoes it on failure.
   */
  onRollupsCorrection: (correction: RollupsCorrection) => () => void;
  /** The writes the frame carries out for its screens, each followed by a reload of the workspace. */
  writes: WorkspaceWrites;
  /** Asks another screen for something: the frame opens its section and hands it the intent. */
  onRequest: (intent: NavigationIntent) => void;
  /** The documents one screen created for another to print once (documentHandover.ts). */
  handover: DocumentHandover;
  onHandover: (action: HandoverAction) => void;
}

/** The hand-over of printed documents as one section's screen sees it. */
export interface DocumentHandoverProps {
  /** The invoice to print once (the invoice screen), null when none is held. */
  printAfterConvertFacture: FactureRowDto | null;
  /** The delivery note to print once (the delivery-notes screen), null when none is held. */
  printAfterConvertDeliveryNote: DeliveryNoteRowDto | null;
  /** Raised at each record handed to this section's screen to print. */
  printAfterConvertToken: number;
  /** The screen has printed the held record: the frame drops it. */
  onPrintAfterConvertDone: () => void;
  /** The operator may edit delivery notes: a document may be converted into one. */
  canConvertToDeliveryNote: boolean;
  /** The operator may edit invoices: a delivery note may be converted into one. */
  canConvertToFacture: boolean;
  /** A conversion created this delivery note: the frame shows the delivery notes, which print it. */
  onConvertedToDeliveryNote: (note: DeliveryNoteRowDto) => void;
  /** A conversion created this invoice: the frame shows the invoices, which print it. */
  onConvertedToFacture: (facture: FactureRowDto) => void;
}

export interface ScreenProps extends FrameContext, DocumentHandoverProps {
  section: SectionId;
  formatDzd: (amount: number) => string;
  /** Each increase while the screen is mounted asks it to open its form for a new record. */
  addTriggerToken: number;
  /** Each increase while the screen is mounted asks it to write its list to a spreadsheet. */
  exportTriggerToken: number;
  readOnly: boolean;
  pageActive: boolean;
  /** The header's view of the section, for the sections whose header switches views (home). */
  headerView: HomeView;
  /** The request another screen made of this one, until the screen reports it taken. */
  intent: NavigationIntent | null;
  onIntentTaken: (intent: NavigationIntent) => void;
  /** Tells the frame what the header's buttons do while this screen is shown. */
  onScreenActions: (actions: ScreenActions) => void;
}

/** The frame's callbacks for one section, stable across renders. */
export type SectionCallbacks = Pick<ScreenProps, 'onIntentTaken' | 'onScreenActions'>;

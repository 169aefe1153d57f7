// What a screen's tests hand it in place of the frame: the screen's properties for one
// section, with an empty workspace, every callback doing nothing, and the changes a test asks.
import { formatDzd } from '../format/numberFormat';
import { getDashboardStrings, textDirection, type UiLanguage } from '../i18n';
import type { ScreenProps } from './screenProps';
import type { SectionId } from './sectionIds';
import { noHandover } from './documentHandover';
import { emptyWorkspace } from './workspace';
import type { WorkspaceWrites } from './workspaceWrites';

/** The frame's writes, each doing nothing. */
export const idleWrites: WorkspaceWrites = {
  commitPosTicket: async () => [],
  deleteSale: async () => {},
  addManualTransaction: async () => {},
  deleteManualTransaction: async () => {},
  persistEmployee: async () => {},
  deleteEmployeeRequest: async () => {},
};

export function screenTestProps(section: SectionId, language: UiLanguage, change: Partial<ScreenProps> = {}): ScreenProps {
  return {
    strings: getDashboardStrings(language),
    language,
    dir: textDirection(language),
    session: null,
    onSessionRefresh: () => {},
    display: { night: false, onNight: () => {}, onLanguage: () => {} },
    workspace: emptyWorkspace(),
    workspaceVersion: 1,
    onWorkspaceRefresh: async () => {},
    onRollupsCorrection: () => () => {},
    writes: idleWrites,
    onRequest: () => {},
    handover: noHandover,
    onHandover: () => {},
    printAfterConvertFacture: null,
    printAfterConvertDeliveryNote: null,
    printAfterConvertToken: 0,
    onPrintAfterConvertDone: () => {},
    canConvertToDeliveryNote: false,
    canConvertToFacture: false,
    onConvertedToDeliveryNote: () => {},
    onConvertedToFacture: () => {},
    section,
    formatDzd,
    addTriggerToken: 0,
    exportTriggerToken: 0,
    readOnly: false,
    pageActive: true,
    headerView: 'strategy',
    intent: null,
    onIntentTaken: () => {},
    onScreenActions: () => {},
    ...change,
  };
}

// One list written to its spreadsheet file at the operator's request (the frame's export
// button, a screen's own export): the file named after the list and the day of the click, and
// a failure of the rows or of the writer reported in the information dialog, never thrown.
import type { DashboardStrings } from '../../i18n';
import { exportFileName, exportSheetsToXlsx, type SheetRequest } from '../../output';

/** What a list file's writing does with the outside world; the defaults are the page's own. */
export interface ListFileServices {
  writeSheets: (fileName: string, sheets: readonly SheetRequest[]) => Promise<void>;
  showInfo: (title: string, message: string) => void;
  logFailure: (message: string, failure: unknown) => void;
  now: () => Date;
}

/** The services as a caller gives them: the dialog always, the rest when not the page's own. */
export function withPageFileServices<S extends Pick<ListFileServices, 'showInfo'> & Partial<ListFileServices>>(
  services: S,
): ListFileServices & S {
  return {
    writeSheets: exportSheetsToXlsx,
    logFailure: (message: string, failure: unknown) => console.error(message, failure),
    now: () => new Date(),
    ...services,
  };
}

/** Builds the list's one sheet and writes it; the day in the file's name is the one at the call. */
export async function writeListFile(
  strings: DashboardStrings,
  services: ListFileServices,
  build: () => Promise<[list: string, sheet: SheetRequest]>,
): Promise<void> {
  try {
    const at = services.now();
    const [list, sheet] = await build();
    await services.writeSheets(exportFileName(list, at), [sheet]);
  } catch (failure) {
    services.logFailure('Excel export failed', failure);
    services.showInfo(strings.frameInfoModalTitle, strings.frameExportFailedMessage);
  }
}

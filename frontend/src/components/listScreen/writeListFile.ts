// One list written to its spreadsheet file at the operator's request (the frame's export
// button, a screen's own export): the file named after the list and the day of the click, and
// a failure of the rows or of the writer handed to the caller's reporter, never thrown.
import type { DashboardStrings } from '../../i18n';
import { exportFileName, exportSheetsToXlsx, type SheetRequest } from '../../output';

/** What a list screen does with the outside world beyond its commands; the page's own by default. */
export interface ListScreenServices {
  writeSheets: (fileName: string, sheets: readonly SheetRequest[]) => Promise<void>;
  now: () => Date;
}

export const pageServices: ListScreenServices = { writeSheets: exportSheetsToXlsx, now: () => new Date() };

/** What a list file's writing does with the outside world when it reports in the dialog. */
export interface ListFileServices extends ListScreenServices {
  showInfo: (title: string, message: string) => void;
  logFailure: (message: string, failure: unknown) => void;
}

/** The services as a caller gives them: the dialog always, the rest when not the page's own. */
export function withPageFileServices<S extends Pick<ListFileServices, 'showInfo'> & Partial<ListFileServices>>(
  services: S,
): ListFileServices & S {
  return {
    ...pageServices,
    logFailure: (message: string, failure: unknown) => console.error(message, failure),
    ...services,
  };
}

/** A failed file reported in the log and in the information dialog. */
export function reportInDialog(strings: DashboardStrings, services: ListFileServices): (failure: unknown) => void {
  return (failure) => {
    services.logFailure('Excel export failed', failure);
    services.showInfo(strings.frameInfoModalTitle, strings.frameExportFailedMessage);
  };
}

/** Builds the list's one sheet and writes it; the day in the file's name is the one at the call. */
export async function writeListFile(
  services: ListScreenServices,
  build: () => Promise<[list: string, sheet: SheetRequest]>,
  reportFailure: (failure: unknown) => void,
): Promise<void> {
  try {
    const at = services.now();
    const [list, sheet] = await build();
    await services.writeSheets(exportFileName(list, at), [sheet]);
  } catch (failure) {
    reportFailure(failure);
  }
}

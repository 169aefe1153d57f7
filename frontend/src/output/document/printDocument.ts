// Prints an A4 document page: in a window of its own, or in an invisible frame when the web
// view refuses a window. The page carries its own @page rule, so nothing is measured here.
import { fitShellPrint, invisiblePrintFrame, startOnce, writeDocument } from '../print';

const WINDOW_FEATURES = 'width=1100,height=760';
const WINDOW_PRINT_DELAY_MS = 250;
const FRAME_LOAD_WAIT_MS = 350;
const FRAME_REMOVE_MS = 1000;

function printInFrame(html: string): void {
  const frame = invisiblePrintFrame();
  const frameWindow = frame.contentWindow;
  const doc = frame.contentDocument;
  if (frameWindow === null || doc === null) {
    frame.remove();
    return;
  }
  writeDocument(doc, html);
  startOnce(
    frame,
    () => {
      try {
        fitShellPrint(frameWindow);
        frameWindow.focus();
        frameWindow.print();
      } finally {
        window.setTimeout(() => frame.remove(), FRAME_REMOVE_MS);
      }
    },
    false,
    FRAME_LOAD_WAIT_MS,
  );
}

/** Opens the print dialog for a complete page. Returns at once; nothing is reported. */
export function printDocumentHtml(html: string): void {
  const printWindow = window.open('', '_blank', WINDOW_FEATURES);
  if (printWindow === null) {
    printInFrame(html);
    return;
  }
  writeDocument(printWindow.document, html);
  printWindow.focus();
  window.setTimeout(() => {
    if (printWindow.closed) return;
    fitShellPrint(printWindow);
    printWindow.focus();
    printWindow.print();
  }, WINDOW_PRINT_DELAY_MS);
}

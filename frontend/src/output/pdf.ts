// A4 documents (invoices, proformas, delivery notes, purchase orders) as PDF files in the
// Downloads folder: printed by the back end, or rendered in the page when that fails. The
// renderer and the PDF writer come on the first rendering.
import { exportPrintHtmlToPdf, savePdfBytesToDownloads, type PdfExportResultDto } from '../commands';
import { downloadBlob } from './download';
import { loadHtml2Canvas, loadJsPdf } from './lazyLibraries';
import { A4_HEIGHT_PX, A4_WIDTH_PX, preparePdfHtml } from './pdfHtml';
import { inDesktopShell } from './shell';

// The rewriting for PDF lives apart, free of the renderer and the command layer.
export { A4_HEIGHT_PX, A4_WIDTH_PX, PDF_EXPORT_CLASS, PDF_OVERRIDE_RULES, PDF_OVERRIDES_ID, preparePdfHtml } from './pdfHtml';

const RENDER_SCALE = 2;
const JPEG_QUALITY = 0.98;
const RENDER_LOAD_WAIT_MS = 1500;
const DOWNLOAD_RELEASE_MS = 2000;

function frameLoaded(frame: HTMLIFrameElement, ms: number): Promise<void> {
  return new Promise<void>((resolve) => {
    const timer = window.setTimeout(resolve, ms);
    frame.addEventListener(
      'load',
      () => {
        window.clearTimeout(timer);
        resolve();
      },
      { once: true },
    );
  });
}

/**
 * Renders one A4 page in an off-screen frame and returns the PDF's bytes. Fails as the
 * renderer or the PDF writer fails, also when they cannot be loaded (before any frame is made).
 */
export async function renderPdfInPage(html: string): Promise<Uint8Array<ArrayBuffer>> {
  const [html2canvas, JsPdf] = await Promise.all([loadHtml2Canvas(), loadJsPdf()]);
  const prepared = preparePdfHtml(html);
  const frame = document.createElement('iframe');
  frame.title = 'pdf-render';
  frame.setAttribute('dir', 'ltr');
  frame.setAttribute(
    'style',
    `position:fixed;left:-99999px;top:0;width:${A4_WIDTH_PX}px;height:${A4_HEIGHT_PX}px;border:0;opacity:1;visibility:visible;pointer-events:none;z-index:-1`,
  );
  document.body.appendChild(frame);
  try {
    const doc = frame.contentDocument;
    if (doc === null) throw new Error('PDF_RENDER_UNAVAILABLE');
    const loaded = frameLoaded(frame, RENDER_LOAD_WAIT_MS);
    doc.open();
    doc.write(prepared);
    doc.close();
    await loaded;
    const fonts = doc.fonts as FontFaceSet | undefined;
    if (fonts !== undefined) await fonts.ready;
    const target = doc.querySelector<HTMLElement>('main.page') ?? doc.querySelector<HTMLElement>('.page') ?? doc.body;
    if (target === null) throw new Error('PDF_RENDER_EMPTY');
    const canvas = await html2canvas(target, {
      scale: RENDER_SCALE,
      backgroundColor: '#ffffff',
      useCORS: true,
      allowTaint: false,
      windowWidth: A4_WIDTH_PX,
      windowHeight: A4_HEIGHT_PX,
      width: A4_WIDTH_PX,
      height: A4_HEIGHT_PX,
      scrollX: 0,
      scrollY: 0,
      logging: false,
    });
    const pdf = new JsPdf({ orientation: 'portrait', unit: 'mm', format: 'a4' });
    pdf.setDocumentProperties({ title: 'document.pdf' });
    const width = pdf.internal.pageSize.getWidth();
    const height = pdf.internal.pageSize.getHeight();
    pdf.addImage(canvas.toDataURL('image/jpeg', JPEG_QUALITY), 'JPEG', 0, 0, width, height);
    return new Uint8Array(pdf.output('arraybuffer'));
  } finally {
    frame.remove();
  }
}

/** The name of a PDF handed to the web view as a download. */
export function pdfDownloadName(fileName: string): string {
  const trimmed = fileName.trim();
  const name = trimmed === '' ? 'document.pdf' : trimmed;
  return name.endsWith('.pdf') ? name : `${name}.pdf`;
}

/** Renderer and back-end hooks, replaceable by tests. */
export interface PdfExportDeps {
  readonly inShell: () => boolean;
  readonly render: (html: string) => Promise<Uint8Array<ArrayBuffer>>;
  readonly printHtml: (html: string, fileName: string) => Promise<PdfExportResultDto>;
  readonly saveBytes: (bytes: Uint8Array, fileName: string) => Promise<PdfExportResultDto>;
  readonly download: (bytes: Uint8Array<ArrayBuffer>, fileName: string) => void;
}

const defaultDeps: PdfExportDeps = {
  inShell: inDesktopShell,
  render: renderPdfInPage,
  printHtml: exportPrintHtmlToPdf,
  saveBytes: savePdfBytesToDownloads,
  download: (bytes, fileName) =>
    downloadBlob(new Blob([bytes], { type: 'application/pdf' }), fileName, DOWNLOAD_RELEASE_MS),
};

/**
 * Turns one A4 page into a PDF in the Downloads folder. In the desktop shell the back end
 * prints it; when that fails the page renders it and the back end saves the bytes. Outside
 * the shell the rendered PDF is a download and `pdfPath` is empty. Failures are thrown.
 */
export async function exportHtmlToPdf(
  html: string,
  fileName = 'document.pdf',
  deps: PdfExportDeps = defaultDeps,
): Promise<PdfExportResultDto> {
  const prepared = preparePdfHtml(html);
  if (deps.inShell()) {
    try {
      return await deps.printHtml(prepared, fileName);
    } catch {
      const bytes = await deps.render(prepared);
      return deps.saveBytes(bytes, fileName);
    }
  }
  const bytes = await deps.render(prepared);
  const downloadName = pdfDownloadName(fileName);
  deps.download(bytes, downloadName);
  return { pdfPath: '', fileName };
}

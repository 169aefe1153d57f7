// A4 documents (invoices, proformas, delivery notes, purchase orders) as PDF files in the
// Downloads folder: printed by the back end, or rendered in the page when that fails.
import html2canvas from 'html2canvas';
import { jsPDF } from 'jspdf';

import { exportPrintHtmlToPdf, savePdfBytesToDownloads, type PdfExportResultDto } from '../commands';
import { downloadBlob } from './download';
import { inDesktopShell } from './shell';

export const A4_WIDTH_PX = 794;
export const A4_HEIGHT_PX = 1123;
const RENDER_SCALE = 2;
const JPEG_QUALITY = 0.98;
const RENDER_LOAD_WAIT_MS = 1500;
const DOWNLOAD_RELEASE_MS = 2000;

export const PDF_EXPORT_CLASS = 'qx-pdf-export';
export const PDF_OVERRIDES_ID = 'qx-pdf-export-overrides';

const exact = 'print-color-adjust: exact !important; -webkit-print-color-adjust: exact !important;';
const full = 'width: 100% !important; min-width: 100% !important; max-width: 100% !important;';

export const PDF_OVERRIDE_RULES = [
  `html.${PDF_EXPORT_CLASS}, html.${PDF_EXPORT_CLASS} body { margin: 0 !important; padding: 0 !important; ` +
    `background: #fff !important; direction: ltr !important; unicode-bidi: isolate; ${full} overflow: hidden !important; }`,
  `html.${PDF_EXPORT_CLASS} .toolbar { display: none !important; }`,
  `html.${PDF_EXPORT_CLASS} .page { margin: 0 !important; box-shadow: none !important; ${full} ` +
    `height: ${A4_HEIGHT_PX}px !important; min-height: ${A4_HEIGHT_PX}px !important; max-height: ${A4_HEIGHT_PX}px !important; ` +
    'display: flex !important; flex-direction: column !important; overflow: hidden !important; ' +
    'page-break-inside: avoid !important; box-sizing: border-box !important; }',
  `html.${PDF_EXPORT_CLASS} .page-body { flex: 1 1 auto !important; display: flex !important; flex-direction: column !important; min-height: 0 !important; }`,
  `html.${PDF_EXPORT_CLASS} .footer-main { flex: 1 1 auto !important; display: flex !important; flex-direction: column !important; min-height: 0 !important; }`,
  `html.${PDF_EXPORT_CLASS} .bottom-band { flex-shrink: 0 !important; margin-top: auto !important; }`,
  `html.${PDF_EXPORT_CLASS} .brand, html.${PDF_EXPORT_CLASS} .addr-banner, html.${PDF_EXPORT_CLASS} table.items th, ` +
    `html.${PDF_EXPORT_CLASS} table.items thead td, html.${PDF_EXPORT_CLASS} table.items tfoot td.total-amount, ` +
    `html.${PDF_EXPORT_CLASS} .tot-sum-ttc, html.${PDF_EXPORT_CLASS} .bottom-band { ${exact} }`,
].join('\n');

const HTML_START_TAG = /<html\b[^>]*>/i;
const DIR_OR_CLASS_ATTRIBUTE = /\s+(?:dir|class)(?:\s*=\s*(?:"[^"]*"|'[^']*'|[^\s"'=<>`]+))?(?=[\s/>]|$)/gi;
const LANG_ATTRIBUTE = /\slang(?:\s*=|[\s/>]|$)/i;

/**
 * Marks the document for PDF: its html tag loses every dir and class attribute and gains
 * class "qx-pdf-export", dir "ltr" and, unless it has a lang already, lang "fr"; the
 * override style goes in before "</head>".
 * Safe to repeat: the overrides are not added twice.
 */
export function preparePdfHtml(html: string): string {
  let prepared = html.replace(HTML_START_TAG, (tag) => {
    const closing = tag.endsWith('/>') ? '/>' : '>';
    const inner = tag.slice(0, tag.length - closing.length).replace(DIR_OR_CLASS_ATTRIBUTE, '');
    // A lang of the document's own is kept (a second lang attribute would be ignored anyway).
    const lang = LANG_ATTRIBUTE.test(inner) ? '' : ' lang="fr"';
    return `${inner} class="${PDF_EXPORT_CLASS}" dir="ltr"${lang}${closing}`;
  });
  if (prepared.includes(`id="${PDF_OVERRIDES_ID}"`)) return prepared;
  const style = `<style id="${PDF_OVERRIDES_ID}">\n${PDF_OVERRIDE_RULES}\n</style>`;
  const headEnd = prepared.search(/<\/head>/i);
  prepared = headEnd >= 0 ? `${prepared.slice(0, headEnd)}${style}${prepared.slice(headEnd)}` : `${style}${prepared}`;
  return prepared;
}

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

/** Renders one A4 page in an off-screen frame and returns the PDF's bytes. */
export async function renderPdfInPage(html: string): Promise<Uint8Array<ArrayBuffer>> {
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
    const pdf = new jsPDF({ orientation: 'portrait', unit: 'mm', format: 'a4' });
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

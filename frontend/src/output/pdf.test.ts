import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import type { PdfExportResultDto } from '../commands';
import type { PdfExportDeps } from './pdf';

const bridge = await vi.hoisted(async () => (await import('../commands/testing')).createBridgeMock());
vi.mock('../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { fakeBackend } = await import('../commands/testing');
type Replies = import('../commands/testing').Replies;
const { exportPrintHtmlToPdf, savePdfBytesToDownloads } = await import('../commands');
const { exportHtmlToPdf, pdfDownloadName, PDF_OVERRIDES_ID, renderPdfInPage } = await import('./pdf');

const TINY_JPEG = 'data:image/jpeg;base64,/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQEBQoHBwYIDAoMDAsKCwsNDhIQDQ4RDgsLEBYQERMUFRUVDA8XGBYUGBIUFRT/wAALCAAEAAQBAREA/8QAFAABAAAAAAAAAAAAAAAAAAAACf/EABQQAQAAAAAAAAAAAAAAAAAAAAD/2gAIAQEAAD8AVN//2Q==';

const html2canvasMock = vi.hoisted(() => vi.fn());
vi.mock('html2canvas', () => ({ default: html2canvasMock }));

describe('pdfDownloadName', () => {
  it.each([
    ['  Facture-1 ', 'Facture-1.pdf'],
    ['', 'document.pdf'],
    ['Bon.pdf', 'Bon.pdf'],
    ['Bon.PDF', 'Bon.PDF.pdf'],
  ])('%j → %j', (given, expected) => {
    expect(pdfDownloadName(given)).toBe(expected);
  });
});

let calls: string[] = [];
const saved = (fileName: string): PdfExportResultDto => ({ pdfPath: `/home/shop/Downloads/${fileName}`, fileName });

/** A back end that prints and saves into the Downloads folder, or answers as `replies` say. */
function backEnd(replies: Replies = {}): void {
  fakeBackend(bridge.invoke, {
    replies: {
      export_print_html_to_pdf: ({ html, fileName }) => {
        calls.push(`print ${html.includes(PDF_OVERRIDES_ID) ? 'prepared' : 'raw'} ${fileName}`);
        return saved(fileName);
      },
      save_pdf_bytes_to_downloads: ({ bytes, fileName }) => {
        calls.push(`save ${bytes.length} ${fileName}`);
        return saved(fileName);
      },
      ...replies,
    },
    refuseUnknown: true,
  });
}

/** The page's own steps, around the back end's commands as they are. */
function deps(overrides: Partial<PdfExportDeps> = {}): PdfExportDeps {
  return {
    inShell: () => true,
    render: async (html) => {
      calls.push(`render ${html.includes('qx-pdf-export') ? 'prepared' : 'raw'}`);
      return new Uint8Array([37, 80, 68, 70]);
    },
    printHtml: exportPrintHtmlToPdf,
    saveBytes: savePdfBytesToDownloads,
    download: (bytes, fileName) => {
      calls.push(`download ${bytes.length} ${fileName}`);
    },
    ...overrides,
  };
}

beforeEach(() => {
  calls = [];
  bridge.invoke.mockReset();
  backEnd();
});

describe('exportHtmlToPdf', () => {
  const page = '<html dir="rtl"><head></head><body><main class="page">F</main></body></html>';

  it('lets the back end print the prepared page in the desktop shell', async () => {
    await expect(exportHtmlToPdf(page, 'Facture-1.pdf', deps())).resolves.toEqual({ pdfPath: '/home/shop/Downloads/Facture-1.pdf', fileName: 'Facture-1.pdf' });
    expect(calls).toEqual(['print prepared Facture-1.pdf']);
  });

  it('renders in the page and saves the bytes when the back end cannot print', async () => {
    backEnd({ export_print_html_to_pdf: { reject: 'Command export_print_html_to_pdf not found' } });
    await expect(exportHtmlToPdf(page, 'Facture-1.pdf', deps())).resolves.toMatchObject({ pdfPath: '/home/shop/Downloads/Facture-1.pdf' });
    expect(calls).toEqual(['render prepared', 'save 4 Facture-1.pdf']);
  });

  it.each<[string, Replies, Partial<PdfExportDeps>, unknown]>([
    ['the save', { save_pdf_bytes_to_downloads: { reject: 'écriture PDF: disque plein' } }, {}, 'écriture PDF: disque plein'],
    ['the rendering', {}, { render: async () => Promise.reject(new Error('PDF_RENDER_EMPTY')) }, new Error('PDF_RENDER_EMPTY')],
  ])('throws a failure of %s after a failed back-end print', async (_label, replies, overrides, failure) => {
    backEnd({ export_print_html_to_pdf: { reject: 'no printer' }, ...replies });
    await expect(exportHtmlToPdf(page, 'x.pdf', deps(overrides))).rejects.toEqual(failure);
  });

  it('downloads the rendered PDF outside the shell, with an empty path', async () => {
    await expect(exportHtmlToPdf(page, ' Bon-livraison-3 ', deps({ inShell: () => false }))).resolves.toEqual({ pdfPath: '', fileName: ' Bon-livraison-3 ' });
    expect(calls).toEqual(['render prepared', 'download 4 Bon-livraison-3.pdf']);
    expect(bridge.invoke).not.toHaveBeenCalled();
  });
});

describe('renderPdfInPage', () => {
  afterEach(() => {
    document.body.innerHTML = '';
  });

  it('renders main.page of an off-screen A4 frame into a one-page PDF and removes the frame', async () => {
    let seen: { className: string; frameStyle: string | null; options: unknown } | undefined;
    html2canvasMock.mockImplementation(async (element: HTMLElement, options: unknown) => {
      seen = { className: element.className, frameStyle: document.querySelector('iframe[title="pdf-render"]')?.getAttribute('style') ?? null, options };
      return { toDataURL: (type: string, quality: number) => (type === 'image/jpeg' && quality === 0.98 ? TINY_JPEG : '') };
    });
    const bytes = await renderPdfInPage('<html><head></head><body><div class="page">b</div><main class="page">a</main></body></html>');
    expect(new TextDecoder().decode(bytes.slice(0, 5))).toBe('%PDF-');
    const text = new TextDecoder('latin1').decode(bytes);
    expect(text).toMatch(/\/MediaBox \[0 0 595\.2\d* 841\.8\d*\]/);
    expect(text.match(/\/Type \/Page\b/g)).toHaveLength(1);
    expect(seen?.className).toBe('page');
    expect(seen?.frameStyle).toContain('left:-99999px');
    expect(seen?.frameStyle).toContain('width:794px;height:1123px');
    expect(seen?.options).toMatchObject({ scale: 2, backgroundColor: '#ffffff', useCORS: true, width: 794, height: 1123, windowWidth: 794, windowHeight: 1123, scrollX: 0, scrollY: 0, logging: false });
    expect(document.querySelector('iframe')).toBeNull();
  });

  it('removes the frame when the renderer fails', async () => {
    html2canvasMock.mockRejectedValue(new Error('canvas tainted'));
    await expect(renderPdfInPage('<html><body><p>x</p></body></html>')).rejects.toThrow('canvas tainted');
    expect(document.querySelector('iframe')).toBeNull();
  });
});

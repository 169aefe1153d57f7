import { afterEach, describe, expect, it, vi } from 'vitest';

import type { PdfExportResultDto } from '../commands';
import { exportHtmlToPdf, pdfDownloadName, type PdfExportDeps, PDF_OVERRIDES_ID, renderPdfInPage } from './pdf';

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

function deps(overrides: Partial<PdfExportDeps>): PdfExportDeps & { calls: string[] } {
  const calls: string[] = [];
  const saved = (fileName: string): PdfExportResultDto => ({ pdfPath: `/home/shop/Downloads/${fileName}`, fileName });
  return {
    calls,
    inShell: () => true,
    render: async (html) => {
      calls.push(`render ${html.includes('qx-pdf-export') ? 'prepared' : 'raw'}`);
      return new Uint8Array([37, 80, 68, 70]);
    },
    printHtml: async (html, fileName) => {
      calls.push(`print ${html.includes(PDF_OVERRIDES_ID) ? 'prepared' : 'raw'} ${fileName}`);
      return saved(fileName);
    },
    saveBytes: async (bytes, fileName) => {
      calls.push(`save ${bytes.length} ${fileName}`);
      return saved(fileName);
    },
    download: (bytes, fileName) => {
      calls.push(`download ${bytes.length} ${fileName}`);
    },
    ...overrides,
  };
}

describe('exportHtmlToPdf', () => {
  const page = '<html dir="rtl"><head></head><body><main class="page">F</main></body></html>';

  it('lets the back end print the prepared page in the desktop shell', async () => {
    const d = deps({});
    await expect(exportHtmlToPdf(page, 'Facture-1.pdf', d)).resolves.toEqual({ pdfPath: '/home/shop/Downloads/Facture-1.pdf', fileName: 'Facture-1.pdf' });
    expect(d.calls).toEqual(['print prepared Facture-1.pdf']);
  });

  it('renders in the page and saves the bytes when the back end cannot print', async () => {
    const d = deps({ printHtml: async () => Promise.reject('Command export_print_html_to_pdf not found') });
    await expect(exportHtmlToPdf(page, 'Facture-1.pdf', d)).resolves.toMatchObject({ pdfPath: '/home/shop/Downloads/Facture-1.pdf' });
    expect(d.calls).toEqual(['render prepared', 'save 4 Facture-1.pdf']);
  });

  it.each<[string, Partial<PdfExportDeps>, string]>([
    ['the save', { saveBytes: async () => Promise.reject(new Error('écriture PDF: disque plein')) }, 'écriture PDF: disque plein'],
    ['the rendering', { render: async () => Promise.reject(new Error('PDF_RENDER_EMPTY')) }, 'PDF_RENDER_EMPTY'],
  ])('throws a failure of %s after a failed back-end print', async (_label, overrides, message) => {
    const d = deps({ printHtml: async () => Promise.reject('no printer'), ...overrides });
    await expect(exportHtmlToPdf(page, 'x.pdf', d)).rejects.toThrow(message);
  });

  it('downloads the rendered PDF outside the shell, with an empty path', async () => {
    const d = deps({ inShell: () => false });
    await expect(exportHtmlToPdf(page, ' Bon-livraison-3 ', d)).resolves.toEqual({ pdfPath: '', fileName: ' Bon-livraison-3 ' });
    expect(d.calls).toEqual(['render prepared', 'download 4 Bon-livraison-3.pdf']);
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

import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { onFirstUse } from './lazyLibraries';
import { renderPdfInPage } from './pdf';
import { EXPORT_SUCCESS_EVENT, exportSheetsToXlsx } from './spreadsheet';

// The libraries' imports fail while their flag is up, as a missing chunk or a dropped
// connection makes them fail in the page. A failed import is not kept: the next one runs the
// factory again, as the page's next import fetches the chunk again.
const unreachable = vi.hoisted(() => ({ exceljs: false, html2canvas: false, imports: { exceljs: 0, html2canvas: 0 } }));

vi.mock('exceljs', async (importOriginal) => {
  unreachable.imports.exceljs += 1;
  if (unreachable.exceljs) throw new Error('Failed to fetch dynamically imported module: lib-exceljs');
  return importOriginal();
});

const TINY_JPEG = 'data:image/jpeg;base64,/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQEBQoHBwYIDAoMDAsKCwsNDhIQDQ4RDgsLEBYQERMUFRUVDA8XGBYUGBIUFRT/wAALCAAEAAQBAREA/8QAFAABAAAAAAAAAAAAAAAAAAAACf/EABQQAQAAAAAAAAAAAAAAAAAAAAD/2gAIAQEAAD8AVN//2Q==';

vi.mock('html2canvas', () => {
  unreachable.imports.html2canvas += 1;
  if (unreachable.html2canvas) throw new Error('Failed to fetch dynamically imported module: lib-html2canvas');
  return { default: async () => ({ toDataURL: () => TINY_JPEG }) };
});

describe('onFirstUse', () => {
  it('shares one load among the calls that wait for it, forgets a failed one and keeps a success', async () => {
    const outcomes: Array<(value: string) => void> = [];
    const failures: Array<(error: Error) => void> = [];
    const load = vi.fn(
      () =>
        new Promise<string>((resolve, reject) => {
          outcomes.push(resolve);
          failures.push(reject);
        }),
    );
    const library = onFirstUse(load);

    const waiting = [library(), library()];
    expect(load).toHaveBeenCalledTimes(1);
    failures[0]?.(new Error('network down'));
    for (const call of waiting) await expect(call).rejects.toThrow('network down');

    const retried = library();
    const alongside = library();
    expect(load).toHaveBeenCalledTimes(2);
    outcomes[1]?.('the library');
    await expect(retried).resolves.toBe('the library');
    await expect(alongside).resolves.toBe('the library');
    await expect(library()).resolves.toBe('the library');
    expect(load).toHaveBeenCalledTimes(2);
  });
});

describe('output functions whose library cannot be loaded', () => {
  let clicked: string[];
  let announced: string[];
  const onSuccess = (event: Event) => {
    if (event instanceof CustomEvent) announced.push((event.detail as { filename: string }).filename);
  };

  beforeEach(() => {
    clicked = [];
    announced = [];
    vi.spyOn(URL, 'createObjectURL').mockReturnValue('blob:test/1');
    vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => undefined);
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push(this.download);
    });
    window.addEventListener(EXPORT_SUCCESS_EVENT, onSuccess);
  });
  afterEach(() => {
    window.removeEventListener(EXPORT_SUCCESS_EVENT, onSuccess);
    unreachable.exceljs = false;
    unreachable.html2canvas = false;
    document.body.innerHTML = '';
  });

  it('fail the spreadsheet export, which hands over and announces nothing; the next export loads it again', async () => {
    const sheets = [{ name: 'Clients', rows: [{ Client: 'Amine', Total: 1500 }] }];
    unreachable.exceljs = true;
    await expect(exportSheetsToXlsx('tolvane-customers', sheets)).rejects.toHaveProperty(
      'cause.message',
      'Failed to fetch dynamically imported module: lib-exceljs',
    );
    expect([clicked, announced]).toEqual([[], []]);

    unreachable.exceljs = false;
    await exportSheetsToXlsx('tolvane-customers', sheets);
    expect([clicked, announced]).toEqual([['tolvane-customers.xlsx'], ['tolvane-customers.xlsx']]);
    expect(unreachable.imports.exceljs).toBe(2);
  });

  it('fail the PDF rendering before it makes its frame; the next rendering loads them again', async () => {
    const frames: string[] = [];
    const note = (changes: MutationRecord[]) => {
      for (const change of changes) change.addedNodes.forEach((node) => frames.push(node.nodeName));
    };
    const observer = new MutationObserver(note);
    observer.observe(document.body, { childList: true });
    const added = () => {
      note(observer.takeRecords());
      return frames;
    };
    const page = '<html><head></head><body><main class="page">Facture F-1</main></body></html>';
    try {
      unreachable.html2canvas = true;
      await expect(renderPdfInPage(page)).rejects.toHaveProperty(
        'cause.message',
        'Failed to fetch dynamically imported module: lib-html2canvas',
      );
      expect(added()).toEqual([]);

      unreachable.html2canvas = false;
      const bytes = await renderPdfInPage(page);
      expect(new TextDecoder().decode(bytes.slice(0, 5))).toBe('%PDF-');
      expect(added()).toEqual(['IFRAME']);
      expect(unreachable.imports.html2canvas).toBe(2);
    } finally {
      observer.disconnect();
    }
  });
});

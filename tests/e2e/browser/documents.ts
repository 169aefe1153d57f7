// What the invoice and proforma browser tests share: the screens' locators, the invoice form
// filled by clicks, the printed A4 page caught from its window or its invisible frame, and a
// small PNG made in memory for the shop's logo.
import { deflateSync } from 'node:zlib';
import type { Frame, Page } from 'playwright-core';
import { expect } from 'vitest';
import { dashboardStrings } from '../../../frontend/src/i18n/dashboard';
import type { DocumentLine } from '../../../frontend/src/output/document';
import { limits } from '../../../frontend/vitest.e2e.limits';
import { pdfPageSizes, type Session } from './harness';

export const languages = ['ar', 'fr'] as const;
export type Language = (typeof languages)[number];

export const year = new Date().getFullYear();

/** The section of the sidebar whose label is exactly `label` ("Factures" is also the start of "Factures proforma"). */
export async function openSection(page: Page, label: string): Promise<void> {
  const escaped = label.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  await page.locator('.dash-nav-item', { hasText: new RegExp(`^\\s*${escaped}\\s*$`) }).click();
}

export function documentsScreen(page: Page, language: Language, kind: 'invoices' | 'proformas') {
  const s = dashboardStrings[language];
  const texts =
    kind === 'invoices'
      ? { section: s.frameSidebar.sales, table: s.invoicesTableAria, modal: s.invoicesModalAria, add: s.frameBtnNewInvoice, save: s.invoicesSave }
      : { section: s.frameSidebar.proforma, table: s.proformasTableAria, modal: s.proformasModalAria, add: s.frameBtnNewProforma, save: s.proformasSave };
  const table = page.getByRole('table', { name: texts.table });
  const form = page.getByRole('dialog', { name: texts.modal });
  return {
    s,
    table,
    form,
    rows: table.locator('tbody tr'),
    row: (numero: string) => table.locator('tbody tr', { has: page.locator('td:nth-child(2)', { hasText: numero }) }),
    async open() {
      await openSection(page, texts.section);
      await table.waitFor();
    },
    async startNew() {
      await page.locator('.dash-header').getByRole('button', { name: texts.add }).click();
      await form.waitFor();
    },
    async save() {
      await form.getByRole('button', { name: texts.save }).click();
      await form.waitFor({ state: 'detached' });
    },
  };
}

export type DocumentsScreen = ReturnType<typeof documentsScreen>;

export interface TypedLine {
  description: string;
  quantity: number;
  unitPrice: number;
}

/** The lines as the form holds them, for the document module's totals. */
export function asDocumentLines(lines: readonly TypedLine[]): DocumentLine[] {
  return lines.map((line) => ({ description: line.description, quantity: String(line.quantity), unitPrice: String(line.unitPrice) }));
}

/**
 * Fills the open form: the client, then the first line picked from the stock picker when
 * `stockTitle` is given (its quantity set after), then every other line typed, each on a line
 * added with "Ajouter ligne".
 */
export async function fillDocumentForm(
  screen: DocumentsScreen,
  { client, stockTitle, lines, status }: { client: string; stockTitle?: string; lines: readonly TypedLine[]; status?: string },
): Promise<void> {
  const { form } = screen;
  await form.getByLabel('Client / Raison sociale').fill(client);
  if (status !== undefined) await form.getByLabel('Statut').selectOption(status);
  for (const [index, line] of lines.entries()) {
    if (index > 0) await form.getByRole('button', { name: 'Ajouter ligne' }).click();
    const row = form.locator('.documents-line').nth(index);
    if (index === 0 && stockTitle !== undefined) {
      await row.getByRole('button', { name: 'Stock' }).click();
      await row.locator('.documents-picker-entry', { hasText: stockTitle }).click();
      await row.locator('.documents-picker').waitFor({ state: 'detached' });
      expect(await row.getByLabel('Designation').inputValue()).toBe(line.description);
      expect(Number(await row.getByLabel('PU').inputValue())).toBe(line.unitPrice);
    } else {
      await row.getByLabel('Designation').fill(line.description);
      await row.getByLabel('PU').fill(String(line.unitPrice));
    }
    await row.getByLabel('Qte').fill(String(line.quantity));
  }
}

/**
 * Runs `act` and gives the HTML of the page it prints: printDocumentHtml writes it into a new
 * window or, when windows are refused, into an invisible frame of the page; whichever appears
 * first is read once its A4 page is in it.
 */
export async function capturePrinted(page: Page, act: () => Promise<void>): Promise<string> {
  const context = page.context();
  let onPage: ((opened: Page) => void) | undefined;
  let onFrame: ((frame: Frame) => void) | undefined;
  const caught = new Promise<string>((resolve, reject) => {
    const read = (target: Page | Frame, close: () => Promise<void>) =>
      target
        .waitForSelector('main.page, .page', { state: 'attached' })
        .then(() => target.content())
        .then(async (html) => {
          await close();
          resolve(html);
        }, reject);
    onPage = (opened) => void read(opened, () => opened.close());
    onFrame = (frame) => void read(frame, async () => undefined);
    context.on('page', onPage);
    page.on('frameattached', onFrame);
  });
  const timer = new Promise<never>((_, reject) =>
    setTimeout(() => reject(new Error(`no print window or frame appeared within ${limits.waitMs} ms`)), limits.waitMs).unref(),
  );
  try {
    await act();
    return await Promise.race([caught, timer]);
  } finally {
    context.off('page', onPage!);
    page.off('frameattached', onFrame!);
  }
}

export const A4_PT: [number, number] = [595.28, 841.89];

/** Lays the printed HTML out in a page of its own, prints it to PDF and gives its page boxes and text. */
export async function printToPdf(session: Session, html: string, screenshot?: string) {
  const paper = await session.browser.newPage({ viewport: { width: 1100, height: 900 } });
  try {
    await paper.goto(new URL('/', session.host.origin).href);
    await paper.setContent(html, { waitUntil: 'load' });
    if (screenshot !== undefined) await paper.screenshot({ path: screenshot, fullPage: true });
    const sizes = pdfPageSizes(await paper.pdf({ preferCSSPageSize: true, printBackground: true }));
    const text = await paper.locator('.page').innerText();
    const logos = await paper.locator('.page img').evaluateAll((images) => images.map((img) => img.getAttribute('src') ?? ''));
    return { sizes, text, logos };
  } finally {
    await paper.close();
  }
}

export function expectOneA4Page(sizes: [number, number][]): void {
  expect(sizes).toHaveLength(1);
  expect(Math.abs(sizes[0]![0] - A4_PT[0])).toBeLessThanOrEqual(1);
  expect(Math.abs(sizes[0]![1] - A4_PT[1])).toBeLessThanOrEqual(1);
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes: Buffer): number {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff]! ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type: string, data: Buffer): Buffer {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

/** A `size` x `size` PNG: a dark blue square with an orange diagonal, so that it shows in a screenshot. */
export function smallPng(size = 24): Buffer {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 2, 0, 0, 0], 8); // 8 bits, RGB, deflate, no filter method, no interlace
  const rows: number[] = [];
  for (let y = 0; y < size; y += 1) {
    rows.push(0);
    for (let x = 0; x < size; x += 1) rows.push(...(Math.abs(x - y) <= 2 ? [240, 140, 20] : [31, 58, 95]));
  }
  return Buffer.concat([
    Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(Buffer.from(rows))),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

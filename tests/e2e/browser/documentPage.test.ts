// The A4 page of invoices, proformas and goods receipts as Chromium prints it: the page the screens build
// (buildDocumentHtml, run here in node) set into a blank Chromium page, printed to PDF on the
// page's own paper. A short invoice, a full one with notes and a footer, and a proforma of
// twelve lines with a logo and a goods receipt of twelve lines must each print on exactly one A4
// page, the bottom band at its foot.
// No test host: the page needs nothing of the back end.
import { writeFile } from 'node:fs/promises';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { formatDzd } from '../../../frontend/src/format/numberFormat';
import { buildDocumentHtml, type DocumentLine, type DocumentModel, type PageKind, type ShopProfile } from '../../../frontend/src/output/document';
import { preparePdfHtml } from '../../../frontend/src/output/pdfHtml';
import { connectChromium, pdfPageSizes, screenshotPath } from './harness';

const PT_PER_MM = 72 / 25.4;
const A4_WIDTH_PX = 794;
const A4_HEIGHT_PX = 1123;

let browser: Browser;

beforeAll(async () => {
  browser = await connectChromium();
});

afterAll(async () => {
  await browser?.close();
});

const articles = [
  'Écran OLED iPhone 12 (pose comprise)',
  'Batterie Samsung A52 — 4500 mAh',
  'Connecteur de charge USB-C',
  'Nettoyage carte mère après oxydation',
  'Vitre arrière Xiaomi Redmi Note 10',
  'Caméra arrière 48 MP',
  'Haut-parleur interne',
  'Nappe bouton power',
  'Film de protection verre trempé',
  'Coque silicone transparente',
  'Chargeur rapide 25 W',
  'Câble USB-C vers USB-C 1 m',
];
const lines = (count: number): DocumentLine[] =>
  articles.slice(0, count).map((description, i) => ({ description, quantity: String((i % 3) + 1), unitPrice: String(1500 + i * 850) }));

const model = (fields: Partial<DocumentModel>): DocumentModel => ({
  numero: 'FAC-2026-010',
  date: '2026-06-15',
  status: 'en_attente',
  clientType: 'entreprise',
  clientName: 'SARL Réparations du Centre',
  phone: '0555 12 34 56',
  address: '3 rue Larbi Ben Mhidi, 31000 Oran',
  nif: '000231012345678',
  rc: '31/00-0123456B21',
  ai: '31015123456',
  nis: '000231010012345',
  paymentMode: 'virement',
  includeRemise: true,
  includeOtherTax: true,
  includeTimbre: true,
  discountPercent: '5',
  tvaPercent: '19',
  otherTaxPercent: '1',
  otherTaxName: 'TAP',
  timbreAmount: '1 000,50',
  notes: '',
  footerText: '',
  items: lines(3),
  ...fields,
});

const NOTES =
  'Paiement par virement sous 30 jours à compter de la date de facturation.\n' +
  'Pénalités de retard : 1,5 % par mois.\nGarantie des pièces : 3 mois, hors casse et oxydation.';
const FOOTER = 'Merci de votre confiance.\nRIB : 007 99999 0000123456 78 — Banque Exemple, agence Oran centre.';

const shop: ShopProfile = {
  storeName: 'Atelier Nour Réparation',
  nif: '000131098765432',
  rc: '31/00-0654321A19',
  ai: '31016543210',
  nis: '000131010054321',
  address: '12 boulevard de la Soummam, Oran',
  phone: '041 00 00 00',
  email: 'contact@nour-reparation.dz',
  fax: '041 00 00 01',
  logoDataUrl: '',
};

/** A small logo drawn in the page, as a PNG data address. */
function drawLogo(page: Page): Promise<string> {
  return page.evaluate(() => {
    const canvas = document.createElement('canvas');
    canvas.width = 120;
    canvas.height = 80;
    const context = canvas.getContext('2d')!;
    context.fillStyle = '#e11d48';
    context.fillRect(0, 0, 120, 80);
    context.fillStyle = '#ffffff';
    context.fillRect(30, 20, 60, 40);
    return canvas.toDataURL('image/png');
  });
}

interface Printed {
  sizes: [number, number][];
  /** The page element and its bottom band, in CSS pixels, as laid out for print. */
  page: { height: number; width: number };
  band: { top: number; bottom: number; left: number; right: number; text: string };
  brand: { width: number; height: number; columns: string };
}

async function printOnA4(name: string, kind: PageKind, doc: DocumentModel, profile: ShopProfile, withLogo: boolean, forPdf: boolean): Promise<Printed> {
  const page = await browser.newPage({ viewport: { width: A4_WIDTH_PX, height: A4_HEIGHT_PX } });
  try {
    const logoDataUrl = withLogo ? await drawLogo(page) : '';
    const documentHtml = buildDocumentHtml(kind, doc, { ...profile, logoDataUrl }, formatDzd);
    const html = forPdf ? preparePdfHtml(documentHtml) : documentHtml;
    await page.setContent(html, { waitUntil: 'load' });
    // On screen: the toolbar over the shadowed page on grey; then as it prints.
    await page.screenshot({ path: await screenshotPath(`document-${name}-screen`), fullPage: true });
    await page.emulateMedia({ media: 'print' });
    await page.evaluate(() => document.fonts.ready);
    await page.screenshot({ path: await screenshotPath(`document-${name}`), fullPage: true });
    const layout = await page.evaluate(() => {
      const box = (selector: string) => document.querySelector(selector)!.getBoundingClientRect();
      const brand = document.querySelector('.brand-store')!;
      return {
        page: { height: box('main.page').height, width: box('main.page').width },
        band: { ...box('.bottom-band').toJSON(), text: document.querySelector('.bottom-band')!.textContent ?? '' },
        brand: { width: box('.brand-store').width, height: box('.brand-store').height, columns: getComputedStyle(brand).gridTemplateColumns },
      };
    });
    const pdf = await page.pdf({ format: 'A4', preferCSSPageSize: true, printBackground: true });
    await writeFile((await screenshotPath(`document-${name}`)).replace(/\.png$/, '.pdf'), pdf);
    return { sizes: pdfPageSizes(pdf), ...layout } as Printed;
  } finally {
    await page.close();
  }
}

describe('the printed A4 document', () => {
  // Each page as the print window prints it, and as the PDF export hands it to the back end.
  it.each<[string, PageKind, Partial<DocumentModel>, boolean, boolean]>([
    ['invoice-3-lines', 'invoice', { items: lines(3) }, false, false],
    ['invoice-10-lines-notes-footer', 'invoice', { items: lines(10), notes: NOTES, footerText: FOOTER }, false, false],
    ['proforma-12-lines-logo-notes-footer', 'proforma', { numero: 'PRO-2026-004', status: 'payee', items: lines(12), notes: NOTES, footerText: FOOTER }, true, false],
    ['goods-receipt-12-lines-notes', 'goodsReceipt', { numero: 'BR-2026-007', status: 'valide', clientName: 'Grossiste Pièces Oran', items: lines(12), notes: NOTES }, false, false],
    ['pdf-invoice-3-lines', 'invoice', { items: lines(3) }, false, true],
    ['pdf-invoice-10-lines-notes-footer', 'invoice', { items: lines(10), notes: NOTES, footerText: FOOTER }, true, true],
  ])('%s prints on one A4 page with the bottom band at its foot', async (name, kind, fields, withLogo, forPdf) => {
    const printed = await printOnA4(name, kind, model(fields), shop, withLogo, forPdf);
    expect(printed.sizes).toHaveLength(1);
    const [width, height] = printed.sizes[0]!;
    expect(Math.abs(width - 210 * PT_PER_MM)).toBeLessThanOrEqual(1);
    expect(Math.abs(height - 297 * PT_PER_MM)).toBeLessThanOrEqual(1);
    // The page is exactly one sheet high (nothing pushed it taller), the band at its foot and
    // across its whole width, over the side padding.
    expect(Math.abs(printed.page.height - A4_HEIGHT_PX)).toBeLessThanOrEqual(1);
    expect(Math.abs(printed.band.bottom - A4_HEIGHT_PX)).toBeLessThanOrEqual(1);
    expect(printed.band.left).toBeLessThanOrEqual(0.5);
    expect(Math.abs(printed.band.right - printed.page.width)).toBeLessThanOrEqual(0.5);
    expect(printed.band.text).toBe('12 boulevard de la Soummam, Oran · Tél. 041 00 00 00 · contact@nour-reparation.dz · Fax 041 00 00 01');
    // With a logo the brand block has two columns (20 mm and the text), without it one.
    expect(printed.brand.columns.split(' ')).toHaveLength(withLogo ? 2 : 1);
  });
});

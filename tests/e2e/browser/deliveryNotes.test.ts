// The delivery notes screen in the real dashboard against the real back end, in Arabic and in
// French, by clicks: a delivered note of two goods and a spare part picked from the stock
// picker takes them out of stock; turned into an invoice, the invoices screen prints that
// invoice; cancelled, the note gives the stock back; and an invoice turned into a note on the
// invoices screen shows the delivery notes, which print the new note on one A4 page.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { formatDzd } from '../../../frontend/src/format/numberFormat';
import { dashboardStrings } from '../../../frontend/src/i18n/dashboard';
import { fillTemplate } from '../../../frontend/src/i18n';
import { documentTotals } from '../../../frontend/src/output/document';
import { capturePrinted, documentsScreen, expectOneA4Page, type Language, languages, openSection, printToPdf, year } from './documents';
import { openDashboard, screenshotPath, type Session, sessionAhead, stored } from './harness';

const goods = [
  { productName: 'Galaxy A15 noir', barcode: '6130000000811', sellPrice: 32000, quantity: 5 },
  { productName: 'Chargeur rapide 25W', barcode: '6130000000812', sellPrice: 2500, quantity: 4 },
] as const;
const part = { name: 'Ecran Redmi Note 12', sellPrice: 6000, quantity: 3 };

/** The lines delivered: [stock title, quantity]; the goods first, then the part. */
const delivered = [
  [goods[0].productName, 2],
  [goods[1].productName, 1],
  [part.name, 2],
] as const;
const deliveredTotal = 2 * goods[0].sellPrice + goods[1].sellPrice + 2 * part.sellPrice;

// Both languages' shops start when the file starts: the second is ready when its cases come.
const sessions = Object.fromEntries(languages.map((language) => [language, sessionAhead()])) as Record<Language, ReturnType<typeof sessionAhead>>;

describe.each(languages)('delivery notes in %s', (language) => {
  const s = dashboardStrings[language];
  const client = `Boutique Tizi ${language}`;
  const firstNote = `BL-${year}-001`;
  let session: Session;
  let page: Page;
  let errors: string[];

  beforeAll(async () => {
    session = await sessions[language].ready();
    ({ page, errors } = await openDashboard(session, { language, night: false, admin: true, width: 1366, height: 900 }));
    for (const good of goods) {
      await stored(page, 'good_upsert', { good: { id: 0, brand: '', model: '', category: 'ملحقات', buyPrice: 100, status: 'متوفر', date: `${year}-01-15`, ...good } });
    }
    await stored(page, 'part_upsert', {
      part: { id: 0, compatibleWith: 'Redmi Note 12', type: 'شاشة', location: '', barcode: '-', buyPrice: 3000, ...part },
    });
  });

  afterAll(async () => {
    await session?.close();
  });

  beforeEach(async () => {
    await page.goto(new URL('/dashboard.html', session.host.origin).href);
    await page.locator('.dash-sidebar').waitFor();
  });

  const table = () => page.getByRole('table', { name: s.deliveryNotesTableAria });
  const row = (numero: string) => table().locator('tbody tr', { has: page.locator('td:nth-child(2)', { hasText: numero }) });
  const openNotes = async () => {
    await openSection(page, s.frameSidebar.deliveryNotes);
    await table().waitFor();
  };

  /** The stock quantities now: the two goods and the part, in that order. */
  const stockNow = async () => {
    const quantities: number[] = [];
    for (const good of goods) {
      const found = (await stored(page, 'goods_search', { query: good.productName, limit: 5 })) as { productName: string; quantity: number }[];
      quantities.push(found.find((item) => item.productName === good.productName)!.quantity);
    }
    const parts = (await stored(page, 'parts_search', { query: part.name, limit: 5 })) as { name: string; quantity: number }[];
    quantities.push(parts.find((item) => item.name === part.name)!.quantity);
    return quantities;
  };

  it('delivers two goods and a part picked from the stock, which leave the stock', async () => {
    expect(await stockNow()).toEqual([5, 4, 3]);
    await openNotes();
    await page.locator('.dash-header').getByRole('button', { name: s.frameBtnNewDeliveryNote }).click();
    const form = page.getByRole('dialog', { name: s.deliveryNotesModalTitleNew });
    await form.waitFor();
    await form.getByRole('textbox', { name: s.deliveryNotesFieldClient, exact: true }).fill(client);
    await form.getByLabel(s.deliveryNotesFieldDriver, { exact: true }).fill('Yacine');
    const available = [goods[0].quantity, goods[1].quantity, part.quantity];
    for (const [index, [title, quantity]] of delivered.entries()) {
      if (index > 0) await form.getByRole('button', { name: s.deliveryNotesAddLine }).click();
      const line = form.locator('.dn-line').nth(index);
      await line.getByRole('button', { name: s.deliveryNotesStockButton }).click();
      await line.locator('.documents-picker-entry', { hasText: title }).click();
      await line.locator('.documents-picker').waitFor({ state: 'detached' });
      expect(await line.getByLabel(s.deliveryNotesLineDesc, { exact: true }).inputValue()).toBe(title);
      await line.getByLabel(s.deliveryNotesLineQty, { exact: true }).fill(String(quantity));
      // The line shows what the stock holds of its item.
      expect(await line.locator('.dn-line-available').innerText()).toBe(fillTemplate(s.deliveryNotesLineStock, { count: available[index]! }));
    }
    expect(await form.locator('.dn-total-bar strong').innerText()).toBe(formatDzd(deliveredTotal));
    await page.screenshot({ path: await screenshotPath(`delivery-notes-form-${language}`) });
    await form.getByRole('button', { name: s.deliveryNotesSave }).click();
    await form.waitFor({ state: 'detached' });

    await row(firstNote).waitFor();
    const cells = await row(firstNote).locator('td').allInnerTexts();
    expect(cells.slice(1, 7)).toEqual([firstNote, client, new Date().toLocaleDateString('sv-SE'), '—', formatDzd(deliveredTotal), s.deliveryNotesStDelivered]);
    expect(await stockNow()).toEqual([3, 3, 1]);
    await page.screenshot({ path: await screenshotPath(`delivery-notes-list-${language}`) });
    expect(errors).toEqual([]);
  });

  it('turns the note into an invoice, which the invoices screen prints on one A4 page', async () => {
    await openNotes();
    const html = await capturePrinted(page, async () => {
      await row(firstNote).getByRole('button', { name: s.deliveryNotesAriaConvert }).click();
      const question = page.getByRole('dialog', { name: s.deliveryNotesConvertTitle });
      expect(await question.innerText()).toContain(firstNote);
      await question.getByRole('button', { name: s.deliveryNotesConvertConfirm }).click();
    });
    const invoiceNumber = `FAC-${year}-001`;
    const printed = await printToPdf(session, html, await screenshotPath(`delivery-notes-invoice-a4-${language}`));
    expectOneA4Page(printed.sizes);
    expect(printed.text).toContain(invoiceNumber);
    expect(printed.text).toContain(`Bon de livraison : ${firstNote}`);
    for (const [title] of delivered) expect(printed.text).toContain(title);
    // The invoice counts the VAT of a new invoice on the note's lines.
    const invoiceTotal = documentTotals([{ description: 'x', quantity: '1', unitPrice: String(deliveredTotal) }], '0', '19', '0', '0').ttc;
    expect(printed.text).toContain(formatDzd(invoiceTotal));
    // The frame shows the invoices, where the new invoice waits for its payment.
    const invoices = documentsScreen(page, language, 'invoices');
    await invoices.row(invoiceNumber).waitFor();
    expect((await invoices.row(invoiceNumber).locator('td').allInnerTexts()).slice(1, 6)).toEqual([
      invoiceNumber,
      client,
      new Date().toLocaleDateString('sv-SE'),
      formatDzd(invoiceTotal),
      s.invoicesStWait,
    ]);
    // Invoicing moves no stock.
    expect(await stockNow()).toEqual([3, 3, 1]);
    expect(errors).toEqual([]);
  });

  it('cancels the note, which gives its lines back to the stock', async () => {
    await openNotes();
    await row(firstNote).getByRole('button', { name: s.deliveryNotesAriaEdit }).click();
    const form = page.getByRole('dialog', { name: s.deliveryNotesModalTitleEdit });
    await form.waitFor();
    expect(await form.getByLabel(s.deliveryNotesFieldDriver, { exact: true }).inputValue()).toBe('Yacine');
    await form.getByLabel(s.deliveryNotesFieldStatus).selectOption('annulee');
    await form.getByRole('button', { name: s.deliveryNotesSave }).click();
    await form.waitFor({ state: 'detached' });
    await expect
      .poll(() => row(firstNote).locator('.status-pill').innerText(), { message: 'the note listed as cancelled' })
      .toBe(s.deliveryNotesStCancelled);
    expect(await stockNow()).toEqual([5, 4, 3]);
    // The status filter lists it with the cancelled notes only.
    await page.locator('.dn-screen').getByLabel(s.deliveryNotesStatus).selectOption('livre');
    await expect.poll(() => row(firstNote).count(), { message: 'the cancelled note out of the delivered ones' }).toBe(0);
    await page.locator('.dn-screen').getByLabel(s.deliveryNotesStatus).selectOption('annulee');
    await row(firstNote).waitFor();
    expect(errors).toEqual([]);
  });

  it('prints the note made from an invoice on the invoices screen on one A4 page with its signature blocks', async () => {
    const invoiceClient = `Societe Ouled Fayet ${language}`;
    const lines = [{ description: 'Tablette Tab A9', quantity: 2, unitPrice: 15000 }];
    const total = documentTotals([{ description: 'x', quantity: '2', unitPrice: '15000' }], '0', '19', '0', '0').ttc;
    const invoice = (await stored(page, 'facture_upsert', {
      facture: {
        id: 0, numero: '', client: invoiceClient, clientType: 'entreprise', phone: '', address: 'Zone industrielle', nif: '000016001234567', rc: '', ai: '', nis: '',
        date: `${year}-03-02`, total, status: 'en_attente', itemsJson: JSON.stringify(lines), notes: '', paymentMode: 'especes',
        includeStamp: true, includeDiscount: true, includeOtherTax: true, discountPercent: 0, tvaPercent: 19, footerText: '', otherTaxName: '', otherTaxPercent: 0, timbreAmount: 0, rowVersion: 0,
      },
    })) as { numero: string };
    const invoices = documentsScreen(page, language, 'invoices');
    await invoices.open();
    const html = await capturePrinted(page, async () => {
      await invoices.row(invoice.numero).getByRole('button', { name: s.invoicesAriaConvertBl }).click();
      await page.getByRole('dialog', { name: s.invoicesConvertBlTitle }).getByRole('button', { name: s.invoicesConvertBlConfirm }).click();
    });
    const numero = `BL-${year}-002`;
    const printed = await printToPdf(session, html, await screenshotPath(`delivery-notes-a4-${language}`));
    expectOneA4Page(printed.sizes);
    for (const text of [numero, invoiceClient, invoice.numero, 'Tablette Tab A9', formatDzd(30000), 'NIF : 000016001234567', 'Le magasin', 'Le livreur', 'Le client']) {
      expect(printed.text).toContain(text);
    }
    // The frame shows the delivery notes with the new note, in preparation, naming the invoice.
    await table().waitFor();
    await row(numero).waitFor();
    expect((await row(numero).locator('td').allInnerTexts()).slice(1, 7)).toEqual([
      numero,
      invoiceClient,
      `${year}-03-02`,
      invoice.numero,
      formatDzd(30000),
      s.deliveryNotesStPreparing,
    ]);
    // A note in preparation holds no stock.
    expect(await stockNow()).toEqual([5, 4, 3]);
    expect(errors).toEqual([]);
  });
});

// The invoice and proforma screens in the real dashboard against the real back end, in Arabic
// and in French, by clicks: an invoice of three lines (one picked from the stock picker) saved
// with its number and total, paid (its cash-in in the cashbook, its form then locked but for
// the notes), printed as one A4 page; another paid one cancelled (its cash-in withdrawn) and a
// third deleted; a proforma saved and turned into a delivery note, stored by the back end and
// printed by the delivery notes screen; and the shop profile saved in the settings (a name, a
// NIF and a logo) carried by the point-of-sale receipt and the invoice's A4 page.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { formatDzd } from '../../../frontend/src/format/numberFormat';
import { dashboardStrings } from '../../../frontend/src/i18n/dashboard';
import { DEFAULT_SHOP_NAME, documentTotals } from '../../../frontend/src/output/document';
import {
  asDocumentLines,
  capturePrinted,
  documentsScreen,
  expectOneA4Page,
  fillDocumentForm,
  type Language,
  languages,
  openSection,
  printToPdf,
  smallPng,
  type TypedLine,
  year,
} from './documents';
import { call, openDashboard, scanBarcode, screenshotPath, type Session, sessionAhead, stored } from './harness';

const stock = {
  good: { productName: 'Ecran Galaxy A52', barcode: '6130000000903', sellPrice: 1200, quantity: 6 },
};

const lines: TypedLine[] = [
  { description: stock.good.productName, quantity: 1, unitPrice: 1200 },
  { description: "Main d'oeuvre", quantity: 2, unitPrice: 1000 },
  { description: 'Film de protection', quantity: 1, unitPrice: 500 },
];
// The default form: no discount, VAT 19 %, no other tax, no stamp.
const expectedTotal = documentTotals(asDocumentLines(lines), '0', '19', '0', '0').ttc;

async function cashbookRows(page: Page, language: (typeof languages)[number]): Promise<string[]> {
  const s = dashboardStrings[language];
  await openSection(page, s.frameSidebar.cash);
  const table = page.getByRole('table', { name: s.cashTableAria });
  await table.waitFor();
  return table.locator('tbody tr').allInnerTexts();
}

// Both languages' shops start when the file starts: the second is ready when its cases come.
const sessions = Object.fromEntries(languages.map((language) => [language, sessionAhead()])) as Record<Language, ReturnType<typeof sessionAhead>>;

describe.each(languages)('invoices and proformas in %s', (language) => {
  const s = dashboardStrings[language];
  const client = `Societe Amrani ${language}`;
  const invoiceNumber = `FAC-${year}-001`;
  let session: Session;
  let page: Page;
  let errors: string[];

  beforeAll(async () => {
    session = await sessions[language].ready();
    ({ page, errors } = await openDashboard(session, { language, night: false, admin: true, width: 1366, height: 900 }));
    await stored(page, 'good_upsert', {
      good: { id: 0, brand: '', model: '', category: 'ملحقات', buyPrice: 700, status: 'متوفر', date: `${year}-01-15`, ...stock.good },
    });
  });

  afterAll(async () => {
    await session?.close();
  });

  // Each case starts from the loaded dashboard: a dialog left open by a failed case does not
  // hold the next one's clicks (the shop's data carries over, as the cases build on it).
  beforeEach(async () => {
    await page.goto(new URL('/dashboard.html', session.host.origin).href);
    await page.locator('.dash-sidebar').waitFor();
  });

  const invoices = () => documentsScreen(page, language, 'invoices');

  /** Is the cash-in of the invoice of `who` for `amount` in the cashbook? */
  const cashInOf = async (who: string, amount: number) =>
    (await cashbookRows(page, language)).some((row) => row.includes(who) && row.includes(`+${formatDzd(amount)}`));

  it('writes an invoice of three lines, one from the stock picker, and lists it with its number and total', async () => {
    const screenOf = invoices();
    await screenOf.open();
    await screenOf.startNew();
    expect(await screenOf.form.locator('.documents-grid input').first().inputValue()).toBe(invoiceNumber);
    await fillDocumentForm(screenOf, { client, stockTitle: stock.good.productName, lines });
    expect(await screenOf.form.locator('.documents-total-bar strong').innerText()).toBe(formatDzd(expectedTotal));
    await page.screenshot({ path: await screenshotPath(`invoices-form-${language}`) });
    await screenOf.save();
    const row = screenOf.row(invoiceNumber);
    await row.waitFor();
    const cells = await row.locator('td').allInnerTexts();
    // Dated today by default (the Swedish locale writes the date year first).
    expect(cells.slice(1, 6)).toEqual([invoiceNumber, client, new Date().toLocaleDateString('sv-SE'), formatDzd(expectedTotal), s.invoicesStWait]);
    // The stored lines: the picked one keeps its link to the good.
    const listed = (await stored(page, 'factures_list_page', { filters: { search: client, status: 'all' }, page: 1, pageSize: 5 })) as {
      items: { itemsJson: string; total: number }[];
    };
    const items = JSON.parse(listed.items[0]!.itemsJson) as { description: string; sourceKind?: string }[];
    expect(items.map((item) => [item.description, item.sourceKind ?? null])).toEqual([
      [lines[0]!.description, 'good'],
      [lines[1]!.description, null],
      [lines[2]!.description, null],
    ]);
    expect(errors).toEqual([]);
  });

  it('pays the invoice: its cash-in shows in the cashbook, and its form is then locked but for the notes', async () => {
    let screenOf = invoices();
    await screenOf.open();
    expect(await cashInOf(client, expectedTotal)).toBe(false);
    await screenOf.open();
    await screenOf.row(invoiceNumber).getByRole('button', { name: s.invoicesAriaEdit }).click();
    await screenOf.form.waitFor();
    await screenOf.form.getByLabel('Statut').selectOption('payee');
    await screenOf.save();
    await expect
      .poll(() => screenOf.row(invoiceNumber).locator('.status-pill').innerText(), { message: 'the invoice listed as paid' })
      .toBe(s.invoicesStPaid);
    await expect.poll(() => cashInOf(client, expectedTotal), { message: "the invoice's cash-in in the cashbook" }).toBe(true);

    screenOf = invoices();
    await screenOf.open();
    await screenOf.row(invoiceNumber).getByRole('button', { name: s.invoicesAriaEdit }).click();
    await screenOf.form.waitFor();
    expect(await screenOf.form.getByRole('note').innerText()).toContain('Facture validée (payée)');
    const editable = await screenOf.form
      .locator('.rm-body')
      .locator('input:enabled, select:enabled, textarea:enabled, button:enabled')
      .evaluateAll((fields) => fields.map((field) => field.closest('label')?.querySelector('.documents-field-label')?.textContent ?? field.tagName));
    expect(editable).toEqual(['Notes']);
    await screenOf.form.getByLabel('Notes').fill('Garantie 3 mois');
    await screenOf.save();
    const listed = (await stored(page, 'factures_list_page', { filters: { search: client, status: 'all' }, page: 1, pageSize: 5 })) as {
      items: { notes: string; status: string; total: number }[];
    };
    expect(listed.items.map((item) => [item.notes, item.status, item.total])).toEqual([['Garantie 3 mois', 'payee', expectedTotal]]);
    expect(errors).toEqual([]);
  });

  it('prints the invoice from its row on one A4 page with its lines, its total and the shop name', async () => {
    const screenOf = invoices();
    await screenOf.open();
    const html = await capturePrinted(page, () => screenOf.row(invoiceNumber).getByRole('button', { name: s.invoicesAriaPrint }).click());
    const printed = await printToPdf(session, html, await screenshotPath(`invoices-a4-${language}`));
    expectOneA4Page(printed.sizes);
    for (const line of lines) expect(printed.text).toContain(line.description);
    expect(printed.text).toContain(invoiceNumber);
    expect(printed.text).toContain(formatDzd(expectedTotal));
    expect(printed.text).toContain(DEFAULT_SHOP_NAME);
    expect(errors).toEqual([]);
  });

  it('cancels a paid invoice, whose cash-in leaves the cashbook, and deletes another from its row', async () => {
    const paidClient = `Karim Bensalah ${language}`;
    const paidLines: TypedLine[] = [{ description: 'Batterie iPhone 11', quantity: 1, unitPrice: 3000 }];
    const paidTotal = documentTotals(asDocumentLines(paidLines), '0', '19', '0', '0').ttc;
    let screenOf = invoices();
    await screenOf.open();
    await screenOf.startNew();
    await fillDocumentForm(screenOf, { client: paidClient, lines: paidLines, status: 'payee' });
    await screenOf.save();
    const paidNumber = `FAC-${year}-002`;
    await screenOf.row(paidNumber).waitFor();
    await expect.poll(() => cashInOf(paidClient, paidTotal), { message: 'the paid invoice in the cashbook' }).toBe(true);

    screenOf = invoices();
    await screenOf.open();
    await screenOf.row(paidNumber).getByRole('button', { name: s.invoicesAriaEdit }).click();
    await screenOf.form.waitFor();
    await screenOf.form.getByRole('button', { name: 'Annuler la facture' }).click();
    const question = page.getByRole('dialog', { name: 'Annuler la facture' });
    expect(await question.innerText()).toContain(paidNumber);
    await question.getByRole('button', { name: 'Annuler la facture' }).click();
    await screenOf.form.waitFor({ state: 'detached' });
    await expect
      .poll(() => screenOf.row(paidNumber).locator('.status-pill').innerText(), { message: 'the invoice listed as cancelled' })
      .toBe(s.invoicesStCancel);
    await expect.poll(() => cashInOf(paidClient, paidTotal), { message: 'the cash-in withdrawn from the cashbook' }).toBe(false);
    // The first invoice's cash-in stays.
    expect(await cashInOf(client, expectedTotal)).toBe(true);

    screenOf = invoices();
    await screenOf.open();
    await screenOf.startNew();
    await fillDocumentForm(screenOf, { client: `Nadia ${language}`, lines: [{ description: 'Diagnostic', quantity: 1, unitPrice: 800 }] });
    await screenOf.save();
    const doomed = `FAC-${year}-003`;
    await screenOf.row(doomed).getByRole('button', { name: s.invoicesAriaDelete }).click();
    const confirm = page.getByRole('dialog', { name: s.invoicesDeleteTitle });
    expect(await confirm.innerText()).toContain(doomed);
    await confirm.getByRole('button', { name: s.invoicesDeleteConfirm }).click();
    await expect.poll(() => screenOf.row(doomed).count(), { message: 'the deleted invoice leaves the list' }).toBe(0);
    expect(await screenOf.rows.locator('td:nth-child(2)').allInnerTexts()).toEqual([paidNumber, invoiceNumber]);
    expect(errors).toEqual([]);
  });

  it('saves a proforma through its form and turns it into a delivery note stored by the back end', async () => {
    const screenOf = documentsScreen(page, language, 'proformas');
    const numero = `PRO-${year}-001`;
    const client = `Atelier Zeralda ${language}`;
    const proformaLines: TypedLine[] = [{ description: 'Ecran iPhone 12', quantity: 2, unitPrice: 9000 }];
    await screenOf.open();
    await screenOf.startNew();
    expect(await screenOf.form.locator('.documents-grid input').first().inputValue()).toBe(numero);
    await fillDocumentForm(screenOf, { client, lines: proformaLines });
    await screenOf.save();
    const row = screenOf.row(numero);
    await row.waitFor();
    const cells = await row.locator('td').allInnerTexts();
    expect([cells[1], cells[4], cells[5]]).toEqual([numero, formatDzd(documentTotals(asDocumentLines(proformaLines), '0', '19', '0', '0').ttc), s.proformasStWait]);

    const before = await call(page, 'delivery_notes_list_page', { filters: { search: '', status: 'all' }, page: 1, pageSize: 1 });
    expect(before).toEqual({ ok: true, value: { items: [], totalCount: 0 } });
    // The stored note hands over to the delivery notes section, whose screen prints it.
    const printedNote = await capturePrinted(page, async () => {
      await row.getByRole('button', { name: s.proformasAriaConvert }).click();
      await page.getByRole('dialog', { name: s.proformasConvertTitle }).getByRole('button', { name: s.proformasConvertConfirm }).click();
    });
    expect(printedNote).toContain(`BL-${year}-001`);
    await page.getByRole('table', { name: s.deliveryNotesTableAria }).locator('tbody tr', { hasText: `BL-${year}-001` }).waitFor();
    expect(await page.getByRole('alertdialog').count()).toBe(0);
    const after = await call(page, 'delivery_notes_list_page', { filters: { search: numero, status: 'en_preparation' }, page: 1, pageSize: 25 });
    expect(after.ok).toBe(true);
    const listed = (after as { value: { items: Record<string, unknown>[]; totalCount: number } }).value;
    expect(listed.totalCount).toBe(1);
    const note = listed.items[0]!;
    expect({ numero: note.numero, client: note.client, status: note.status, refDocument: note.refDocument, total: note.total, rowVersion: note.rowVersion }).toEqual({
      numero: `BL-${year}-001`,
      client,
      status: 'en_preparation',
      refDocument: numero,
      total: 18000,
      rowVersion: 0,
    });
    expect(JSON.parse(String(note.itemsJson))).toEqual([{ description: 'Ecran iPhone 12', quantity: 2, unit: 'U', unitPrice: 9000 }]);
    expect(errors).toEqual([]);
  });

  it("carries the shop profile saved in the settings on the receipt and on the invoice's A4 page", async () => {
    const shopName = `Atelier Hamza ${language}`;
    const logo = smallPng();
    await openSection(page, s.frameSidebar.settings);
    const card = page.locator('.settings-store-profile');
    await card.getByLabel(s.settingsStoreProfileFieldStoreName).fill(shopName);
    await card.getByLabel(s.settingsStoreProfileFieldNif, { exact: true }).fill('001216098765432');
    await card.locator('.settings-store-logo-input').setInputFiles({ name: 'logo.png', mimeType: 'image/png', buffer: logo });
    await card.locator('.settings-store-logo-preview img').waitFor();
    await card.locator('.settings-store-save-btn').click();
    await card.locator('.settings-store-saved-msg').waitFor();
    await page.screenshot({ path: await screenshotPath(`invoices-shop-profile-${language}`) });
    const dataUrl = `data:image/png;base64,${logo.toString('base64')}`;

    const screenOf = invoices();
    await screenOf.open();
    const html = await capturePrinted(page, () => screenOf.row(invoiceNumber).getByRole('button', { name: s.invoicesAriaPrint }).click());
    const printed = await printToPdf(session, html, await screenshotPath(`invoices-a4-shop-${language}`));
    expectOneA4Page(printed.sizes);
    expect(printed.text).toContain(shopName);
    expect(printed.text).not.toContain(DEFAULT_SHOP_NAME);
    expect(printed.text).toContain('NIF 001216098765432');
    expect(printed.logos).toEqual([dataUrl]);

    // The point-of-sale page in the same browser profile (the profile is in its local storage):
    // a cash sale and its receipt.
    const pos = page;
    await pos.goto(new URL('/dashboard.html?mode=pos', session.host.origin).href);
    await pos.locator('.sales-pos').waitFor();
    await scanBarcode(pos, stock.good.barcode);
    await pos.locator('.sales-pos-line').waitFor();
    await pos.locator('.sales-pos-pay-btn').click();
    const confirm = pos.getByRole('dialog', { name: s.salesConfirmSaleAria });
    await confirm.waitFor();
    const printedReceipt = pos.waitForEvent('popup');
    await confirm.getByRole('button', { name: s.salesConfirmPrintLabel }).click();
    const receipt = await printedReceipt;
    await receipt.locator('style[data-thermal-page]').waitFor({ state: 'attached' });
    // The receipt's brand block is the logo when the shop has one (its name otherwise).
    expect(await receipt.locator('.brand-logo').evaluateAll((images) => images.map((img) => img.getAttribute('src')))).toEqual([dataUrl]);
    await receipt.screenshot({ path: await screenshotPath(`invoices-receipt-shop-${language}`), fullPage: true });
    await receipt.close();
    expect(errors).toEqual([]);
  });
});

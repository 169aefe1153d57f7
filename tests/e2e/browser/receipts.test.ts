// The goods receipts screen in the real dashboard against the real back end, in Arabic, by
// clicks: a receipt of a new good and a known spare part is drafted, then validated paying half
// at the door (the stock, the cashbook and the supplier's debt show it), then cancelled (all of
// it taken back); a receipt whose stock was sold since is refused its cancellation with the
// back end's reason. Then screenshots of the list of a few hundred receipts and of the form, in
// Arabic and French, day and night, at 1366 and 800 px.
import { readdir } from 'node:fs/promises';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { formatDzd } from '../../../frontend/src/format/numberFormat';
import { dashboardStrings } from '../../../frontend/src/i18n/dashboard';
import { capturePrinted, expectOneA4Page, printToPdf } from './documents';
import { openDashboard, screenshotPath, type Session, startSession, stored } from './harness';

let session: Session;

beforeAll(async () => {
  session = await startSession();
});

afterAll(async () => {
  await session?.close();
});

/** A name of its own for each try of a test (a retried test finds the rows of its first try). */
const fresh = (base: string) => `${base} ${Math.random().toString(36).slice(2, 6)}`;

const newPart = (change: Record<string, unknown>) => ({
  id: 0,
  name: '',
  compatibleWith: '-',
  type: 'شاشة',
  location: '',
  quantity: 1,
  buyPrice: 1000,
  sellPrice: 1500,
  barcode: '-',
  ...change,
});

/** A draft receipt as `inventory_receipt_upsert` takes it, new (id 0). */
const newReceipt = (change: Record<string, unknown>) => ({
  id: 0,
  numero: '',
  supplierId: 0,
  supplier: '',
  date: '2026-03-04',
  total: 0,
  tvaPercent: 0,
  status: 'brouillon',
  itemsJson: '[]',
  ...change,
});

async function stockOf(page: Page, command: 'goods_search' | 'parts_search', name: string): Promise<number[]> {
  const found = (await stored(page, command, { query: name, limit: 10 })) as { productName?: string; name?: string; quantity: number }[];
  return found.filter((item) => (item.productName ?? item.name) === name).map((item) => item.quantity);
}

/** The cashbook's movements whose label names the supplier. */
async function cashOf(page: Page, supplier: string): Promise<{ entryType: string; amount: number }[]> {
  const reply = (await stored(page, 'cashbook_list_page', { filters: { search: supplier }, page: 1, pageSize: 50 })) as {
    items: { entryType: string; amount: number; manualLabel: string | null }[];
  };
  return reply.items.filter((item) => (item.manualLabel ?? '').includes(supplier)).map(({ entryType, amount }) => ({ entryType, amount }));
}

async function debtOf(page: Page, supplier: string): Promise<number> {
  const rows = (await stored(page, 'suppliers_outstanding_debts', {})) as { name: string; outstanding: number }[];
  return rows.find((row) => row.name === supplier)?.outstanding ?? 0;
}

const s = dashboardStrings.ar;

async function openReceipts(language: 'ar' | 'fr', width = 1366, height = 800, night = false) {
  const opened = await openDashboard(session, { language, night, admin: true, width, height });
  await opened.page.locator('.dash-nav-item', { hasText: dashboardStrings[language].frameSidebar.inventoryReceipts }).click();
  await opened.page.getByRole('table', { name: dashboardStrings[language].receiptsTableAria }).waitFor();
  return opened;
}

function screenOf(page: Page) {
  const table = page.getByRole('table', { name: s.receiptsTableAria });
  const rowOf = (supplier: string) => table.locator('tbody tr', { has: page.locator('bdi.list-name', { hasText: supplier }) });
  return {
    rowOf,
    status: (supplier: string) => rowOf(supplier).locator('td:nth-child(6)').innerText(),
    form: page.locator('.receipts-modal'),
    /** Answers a question box with its confirm button. */
    async confirm(title: string, button: string) {
      const box = page.getByRole('dialog', { name: title });
      await box.getByRole('button', { name: button }).click();
      await box.waitFor({ state: 'detached' });
    },
  };
}

describe('the goods receipts screen in Arabic', () => {
  it('drafts a receipt of a new good and a known part, validates it paying half, and cancels it', async () => {
    const { page, errors } = await openReceipts('ar');
    const screen = screenOf(page);
    const supplier = fresh('مورد الاستلام');
    const good = fresh('هاتف وارد');
    const part = fresh('شاشة معروفة');
    await stored(page, 'part_upsert', { part: newPart({ name: part, quantity: 2, buyPrice: 500, sellPrice: 900 }) });

    await page.locator('.dash-header').getByRole('button', { name: s.frameBtnNewInventoryReceipt }).click();
    await screen.form.waitFor();
    await screen.form.locator('.receipts-supplier input').fill(supplier);
    await screen.form.getByRole('button', { name: s.receiptsAddGood }).click();
    const goodLine = screen.form.locator('.receipts-line').nth(0);
    await goodLine.getByLabel(s.receiptsFieldProductName).fill(good);
    await goodLine.getByLabel(s.receiptsFieldQuantity).fill('2');
    await goodLine.getByLabel(s.receiptsFieldBuy).fill('1000');
    await goodLine.getByLabel(s.receiptsFieldSell).fill('1500');
    await screen.form.getByRole('button', { name: s.receiptsAddPart }).click();
    const partLine = screen.form.locator('.receipts-line').nth(1);
    await partLine.locator('.receipts-line-known input').fill(part);
    await page.getByRole('option', { name: part }).click();
    await partLine.getByText(s.receiptsLineLinked.replace('{id}', ''), { exact: false }).waitFor();
    // The known part's buying price comes with it.
    expect(await partLine.getByLabel(s.receiptsFieldBuy).inputValue()).toBe('500');
    await partLine.getByLabel(s.receiptsFieldQuantity).fill('3');
    await screen.form.getByLabel(s.receiptsTva).fill('0');
    await expect.poll(() => screen.form.locator('.receipts-total-row--sum bdi').innerText(), { message: 'the total of the lines' }).toBe(formatDzd(3500));
    await page.screenshot({ path: await screenshotPath('receipts-form-ar') });
    await screen.form.getByRole('button', { name: s.receiptsSave }).click();
    await screen.form.waitFor({ state: 'detached' });
    await expect.poll(() => screen.status(supplier), { message: 'the receipt listed as a draft' }).toBe(s.receiptsStatusDraft);
    // A draft touches no stock.
    expect(await stockOf(page, 'parts_search', part)).toEqual([2]);
    expect(await stockOf(page, 'goods_search', good)).toEqual([]);

    await screen.rowOf(supplier).getByRole('button', { name: s.receiptsEditAria }).click();
    // The supplier's scanned document travels with the saved draft.
    const attachment = screen.form.getByRole('group', { name: s.framePdfReceiptLabel });
    await attachment
      .getByTestId('pdf-attachment-input')
      .setInputFiles({ name: 'bon-fournisseur.pdf', mimeType: 'application/pdf', buffer: Buffer.from('%PDF-1.4\nreceipt\n%%EOF\n') });
    await attachment.getByRole('button', { name: s.framePdfOpen }).waitFor();
    expect(await attachment.locator('bdi').innerText()).toBe('bon-fournisseur.pdf');
    expect(await readdir(join(session.host.dataDir, 'attachments', 'inventory_receipts'))).toHaveLength(1);
    await screen.form.getByLabel(s.receiptsPaidNow).fill('1750');
    expect(await screen.form.locator('.receipts-total-row--rest bdi').innerText()).toBe(formatDzd(1750));
    await screen.form.getByRole('button', { name: s.receiptsValidate }).click();
    const question = page.getByRole('dialog', { name: s.receiptsValidateTitle });
    expect(await question.locator('.rm-confirm-message').innerText()).toContain(formatDzd(1750));
    await screen.confirm(s.receiptsValidateTitle, s.receiptsValidateConfirm);
    await screen.form.waitFor({ state: 'detached' });
    await expect.poll(() => screen.status(supplier), { message: 'the receipt validated' }).toBe(s.receiptsStatusValidated);
    expect(await stockOf(page, 'goods_search', good)).toEqual([2]);
    expect(await stockOf(page, 'parts_search', part)).toEqual([5]);
    expect(await cashOf(page, supplier)).toEqual([{ entryType: 'خروج', amount: 1750 }]);
    expect(await debtOf(page, supplier)).toBe(1750);
    // Printed as the shop's A4 document, in French.
    const html = await capturePrinted(page, () => screen.rowOf(supplier).getByRole('button', { name: s.receiptsPrintAria }).click());
    expect(html).toContain('<h1>Bon de réception</h1>');
    expect(html).toContain('Statut :</dt><dd>Validé</dd>');
    const printed = await printToPdf(session, html, await screenshotPath('receipts-a4-ar'));
    expectOneA4Page(printed.sizes);
    for (const word of [supplier, good, part, formatDzd(3500)]) expect(printed.text).toContain(word);
    // A validated receipt is cancelled, not deleted.
    expect(await screen.rowOf(supplier).getByRole('button', { name: s.receiptsDeleteAria }).count()).toBe(0);

    await screen.rowOf(supplier).getByRole('button', { name: s.receiptsCancelAria }).click();
    await screen.confirm(s.receiptsCancelTitle, s.receiptsCancelConfirm);
    await expect.poll(() => screen.status(supplier), { message: 'the receipt cancelled' }).toBe(s.receiptsStatusCancelled);
    expect(await stockOf(page, 'goods_search', good)).toEqual([0]);
    expect(await stockOf(page, 'parts_search', part)).toEqual([2]);
    expect(await cashOf(page, supplier)).toEqual([]);
    expect(await debtOf(page, supplier)).toBe(0);
    await page.screenshot({ path: await screenshotPath('receipts-list-ar') });
    expect(errors).toEqual([]);
    await page.close();
  });

  it('refuses to cancel a receipt whose stock was sold, with the reason', async () => {
    const { page, errors } = await openReceipts('ar');
    const screen = screenOf(page);
    const supplier = fresh('مورد مباع');
    const good = fresh('سماعة مباعة');
    const items = JSON.stringify([{ kind: 'good', stockId: 0, quantity: 1, buyPrice: 800, sellPrice: 1200, barcode: '', productName: good }]);
    const draft = (await stored(page, 'inventory_receipt_upsert', { receipt: newReceipt({ supplier, total: 800, itemsJson: items }) })) as { id: number };
    const validated = (await stored(page, 'inventory_receipt_validate', { id: draft.id, payment: { paidNow: 800 } })) as { itemsJson: string };
    const stockId = (JSON.parse(validated.itemsJson) as { stockId: number }[])[0]?.stockId;
    expect(stockId).toBeGreaterThan(0);
    await stored(page, 'sale_upsert', {
      sale: {
        id: 0,
        item: good,
        quantity: 1,
        unitPrice: 1200,
        total: 1200,
        date: '2026-03-05',
        sourceKind: 'good',
        sourceId: stockId,
        customerName: '',
        customerPhone: '',
        isCredit: false,
        finalizePosDebt: false,
        posDebtAmount: 0,
        posDebtPaidAmount: 0,
        posDebtDescription: '',
      },
    });
    expect(await stockOf(page, 'goods_search', good)).toEqual([0]);

    await page.getByRole('table', { name: s.receiptsTableAria }).locator('tbody tr').first().waitFor();
    await page.locator('.receipts-screen input[type="search"]').fill(supplier);
    await expect.poll(() => screen.status(supplier), { message: 'the sold receipt listed' }).toBe(s.receiptsStatusValidated);
    await screen.rowOf(supplier).getByRole('button', { name: s.receiptsCancelAria }).click();
    await screen.confirm(s.receiptsCancelTitle, s.receiptsCancelConfirm);
    const refusal = page.getByRole('alertdialog', { name: s.receiptsRefusedTitle });
    await refusal.waitFor();
    const text = await refusal.innerText();
    expect(text).toContain(s.receiptsRefusedStock);
    expect(text).toContain(`« ${good} » — 0 en stock, 1 à retirer.`);
    await page.screenshot({ path: await screenshotPath('receipts-refused-ar') });
    await refusal.getByRole('button', { name: s.frameInfoModalOk }).click();
    expect(await screen.status(supplier)).toBe(s.receiptsStatusValidated);
    expect(await cashOf(page, supplier)).toEqual([{ entryType: 'خروج', amount: 800 }]);
    expect(errors).toEqual([]);
    await page.close();
  });
});

describe('the goods receipts screen with a few hundred receipts', () => {
  beforeAll(async () => {
    const { page } = await openDashboard(session, { language: 'ar', night: false, admin: true });
    await page.evaluate(async () => {
      const invoke = window.__TOLVANE_IPC__!.invoke;
      for (let i = 1; i <= 240; i += 1) {
        const lines = [
          { kind: 'good', stockId: 0, quantity: 1 + (i % 4), buyPrice: 1000 + i, sellPrice: 1500 + i, barcode: '', productName: `Redmi ${i}` },
          { kind: 'part', stockId: 0, quantity: 2, buyPrice: 300, sellPrice: 600, barcode: '', name: `Écran ${i}` },
        ];
        await invoke('inventory_receipt_upsert', {
          receipt: {
            id: 0,
            numero: '',
            supplierId: 0,
            supplier: i % 3 === 0 ? `Fournisseur Alger ${i % 17}` : `مورد الجملة ${i % 23}`,
            date: `2026-0${1 + (i % 9)}-1${i % 10}`,
            total: 2 * (1000 + i) + 600,
            tvaPercent: 0,
            status: i % 5 === 0 ? 'annulee' : 'brouillon',
            itemsJson: JSON.stringify(lines),
            notes: i % 4 === 0 ? 'Livraison du matin, carton abîmé' : '',
          },
        });
      }
    });
    await page.close();
  });

  const looks = (['ar', 'fr'] as const).flatMap((language) => [false, true].flatMap((night) => [1366, 800].map((width) => ({ language, night, width }))));

  it.each(looks)('in $language, night $night, $width px wide: leaves screenshots of the list and the form', async ({ language, night, width }) => {
    const { page, errors } = await openReceipts(language, width, 800, night);
    const strings = dashboardStrings[language];
    const rows = page.getByRole('table', { name: strings.receiptsTableAria }).locator('tbody tr');
    await expect.poll(() => rows.count(), { message: 'a full page of receipts' }).toBe(25);
    const name = `receipts-${language}-${night ? 'night' : 'day'}-${width}`;
    await page.screenshot({ path: await screenshotPath(name) });
    await rows.first().getByRole('button', { name: strings.receiptsEditAria }).click();
    const form = page.locator('.receipts-modal');
    await form.locator('.receipts-line').nth(1).waitFor();
    await page.screenshot({ path: await screenshotPath(`${name}-form`) });
    await form.locator('.receipts-line-more summary').first().click();
    await form.locator('.receipts-totals').scrollIntoViewIfNeeded();
    await page.screenshot({ path: await screenshotPath(`${name}-form-lines`) });
    expect(errors).toEqual([]);
    await page.close();
  });
});

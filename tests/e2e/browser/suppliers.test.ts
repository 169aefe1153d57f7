// The suppliers and purchase orders screens in the real dashboard against the real back end, in
// Arabic and in French, by clicks: a supplier registered from the header, an order for him
// picked from the register with two lines, a goods receipt from him validated with part paid
// (through the command bridge: this build has no receipts screen), the "pay" of his row opening
// the debts form filled for him, part of the receipt's debt paid on the debts screen, and his
// month read back (its figures, its movements, the month before). Then an order printed as one
// A4 page and another deleted from its row; and screenshots of both lists on a generated shop
// with hundreds of suppliers and orders, in both languages, day and night, at 1366 and 800 px.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { formatDzd, todayText } from '../../../frontend/src/format/numberFormat';
import { dashboardStrings } from '../../../frontend/src/i18n/dashboard';
import { debtStatusLabel } from '../../../frontend/src/i18n/storedWords';
import { capturePrinted, expectOneA4Page, languages, type Language, openSection, printToPdf, year } from './documents';
import { openDashboard, screenshotPath, type Session, sessionAhead, startSession, stored } from './harness';
import { generatedShop } from './shop';

let session: Session;

// The generated shop fills and starts while the cases before its looks run.
const generated = sessionAhead(generatedShop(0, undefined, undefined, { suppliers: 300, purchaseOrders: 400 }));

beforeAll(async () => {
  session = await startSession();
});

afterAll(async () => {
  await session?.close();
});

/** A name of its own for each try of a test (a retried test finds the rows of its first try). */
const fresh = (base: string) => `${base} ${Math.random().toString(36).slice(2, 6)}`;

function screensOf(page: Page, language: Language) {
  const s = dashboardStrings[language];
  const header = page.locator('.dash-header');
  const suppliers = page.getByRole('table', { name: s.suppliersTableAria });
  const orders = page.getByRole('table', { name: s.purchaseOrdersTableAria });
  const supplierRow = (name: string) => suppliers.locator('tbody tr', { has: page.locator('bdi.list-name', { hasText: name }) });
  const orderRow = (text: string) => orders.locator('tbody tr', { hasText: text });
  const figure = (key: string) => page.locator(`.sup-figure[data-figure="${key}"] dd`).innerText();
  return {
    s,
    header,
    suppliers,
    orders,
    supplierRow,
    orderRow,
    figure,
    async openSuppliers() {
      await openSection(page, s.frameSidebar.suppliers);
      await suppliers.waitFor();
    },
    async openOrders() {
      await openSection(page, s.frameSidebar.purchaseOrders);
      await orders.waitFor();
    },
  };
}

/** The live supplier of that exact name, from the register. */
async function supplierNamed(page: Page, name: string): Promise<{ id: number; name: string; phone: string }> {
  const found = (await stored(page, 'suppliers_search', { query: name, limit: 5 })) as { id: number; name: string; phone: string }[];
  const supplier = found.find((row) => row.name === name);
  if (supplier === undefined) throw new Error(`no supplier named ${name}`);
  return supplier;
}

/** A purchase order stored through the command bridge, as the shop's other screens would. */
async function storedOrder(page: Page, supplier: { id: number; name: string }, lines: { description: string; quantity: number; unitPrice: number }[]) {
  const total = lines.reduce((sum, line) => sum + line.quantity * line.unitPrice, 0);
  return (await stored(page, 'purchase_order_upsert', {
    purchaseOrder: {
      id: 0,
      numero: '',
      supplierId: supplier.id,
      supplier: supplier.name,
      phone: '0661 20 30 40',
      address: 'Zone industrielle, Rouiba',
      nif: '000116001234567',
      rc: 'RC-16/B/0012345',
      ai: '',
      nis: '',
      date: todayText(),
      expectedDate: '',
      total,
      status: 'envoye',
      itemsJson: JSON.stringify(lines),
      notes: '',
      rowVersion: 0,
    },
  })) as { id: number; numero: string; total: number };
}

describe.each(languages)('suppliers and purchase orders in %s', (language) => {
  it('registers a supplier, orders from him, receives and pays part, and reads his month', async () => {
    const { page, errors } = await openDashboard(session, { language, night: false, admin: true, width: 1366, height: 900 });
    const ui = screensOf(page, language);
    const { s } = ui;
    const name = fresh(`Sarl Amine ${language}`);
    const phone = '0661 20 30 40';

    // The supplier, from the header's button.
    await ui.openSuppliers();
    await ui.header.getByRole('button', { name: s.frameBtnAddSupplier }).click();
    const supplierForm = page.getByRole('dialog', { name: s.suppliersFormNewTitle });
    await supplierForm.getByLabel(s.suppliersFieldName, { exact: false }).fill(name);
    await supplierForm.getByLabel(s.suppliersFieldPhone, { exact: true }).fill(phone);
    await supplierForm.getByLabel(s.suppliersFieldEmail).fill('ventes@amine.dz');
    await supplierForm.getByLabel(s.suppliersFieldNif).fill('000116001234567');
    await page.screenshot({ path: await screenshotPath(`supplier-form-${language}`) });
    await supplierForm.getByRole('button', { name: s.suppliersSave }).click();
    await supplierForm.waitFor({ state: 'detached' });
    await ui.supplierRow(name).waitFor();
    expect(await ui.supplierRow(name).locator('td:nth-child(5)').innerText()).toBe(formatDzd(0));

    // An order for him, picked from the register, with two lines.
    await ui.openOrders();
    await ui.header.getByRole('button', { name: s.frameBtnNewPurchaseOrder }).click();
    const orderForm = page.getByRole('dialog', { name: s.purchaseOrdersFormNewTitle });
    await orderForm.getByRole('combobox', { name: s.purchaseOrdersFieldSupplier }).fill(name.slice(0, 12));
    await page.getByRole('option', { name: new RegExp(name) }).click();
    expect(await orderForm.getByLabel(s.purchaseOrdersFieldPhone).inputValue()).toBe(phone);
    expect(await orderForm.getByLabel(s.purchaseOrdersFieldNif).inputValue()).toBe('000116001234567');
    const typed = [
      { description: 'Ecran A52 OLED', quantity: '4', unitPrice: '3000' },
      { description: 'Batterie A12', quantity: '2', unitPrice: '1250' },
    ];
    for (const [index, line] of typed.entries()) {
      if (index > 0) await orderForm.getByRole('button', { name: s.purchaseOrdersAddLine }).click();
      const row = orderForm.locator('.po-line').nth(index);
      await row.getByLabel(s.purchaseOrdersLineDescription).fill(line.description);
      await row.getByLabel(s.purchaseOrdersLineQuantity).fill(line.quantity);
      await row.getByLabel(s.purchaseOrdersLineUnitPrice).fill(line.unitPrice);
    }
    await orderForm.getByLabel(s.purchaseOrdersFieldStatus).selectOption('envoye');
    expect(await orderForm.locator('.po-total-value').innerText()).toBe(formatDzd(14500));
    await page.screenshot({ path: await screenshotPath(`purchase-order-form-${language}`) });
    await orderForm.getByRole('button', { name: s.purchaseOrdersSave }).click();
    await orderForm.waitFor({ state: 'detached' });
    const order = ui.orderRow(name);
    await order.waitFor();
    expect(await order.locator('td:nth-child(1)').innerText()).toMatch(new RegExp(`^BC-${year}-\\d{3}$`));
    expect(await order.locator('td:nth-child(5)').innerText()).toBe(formatDzd(14500));
    expect(await order.locator('td:nth-child(6)').innerText()).toBe(s.purchaseOrdersStatusEnvoye);
    // The status filter keeps it among the sent orders and leaves it out of the received ones.
    const statusFilter = page.locator('.purchase-orders-screen .list-filters').getByLabel(s.purchaseOrdersFilterStatus);
    await statusFilter.selectOption('recu');
    await order.waitFor({ state: 'detached' });
    await statusFilter.selectOption('envoye');
    await order.waitFor();

    // The goods received from him: 4 screens at 3 000, 5 000 paid at reception, the rest owed.
    const supplier = await supplierNamed(page, name);
    const receipt = (await stored(page, 'inventory_receipt_upsert', {
      receipt: {
        id: 0,
        numero: '',
        supplierId: supplier.id,
        supplier: name,
        phone,
        address: '',
        nif: '',
        rc: '',
        ai: '',
        nis: '',
        date: todayText(),
        total: 12000,
        discountPercent: 0,
        tvaPercent: 0,
        otherTaxName: '',
        otherTaxPercent: 0,
        timbreAmount: 0,
        status: 'brouillon',
        itemsJson: JSON.stringify([{ kind: 'part', stockId: 0, quantity: 4, buyPrice: 3000, sellPrice: 4500, name: `Ecran A52 ${language}`, partType: 'OLED' }]),
        notes: '',
        receiptPdf: '',
        validatedAt: '',
        rowVersion: 0,
      },
    })) as { id: number };
    await stored(page, 'inventory_receipt_validate', { id: receipt.id, payment: { paidNow: 5000, paymentMethod: 'نقدي' } });

    // His row: the debt the receipt left, and "pay" opening the debts form filled for him.
    await ui.openSuppliers();
    await expect.poll(() => ui.supplierRow(name).locator('td:nth-child(5)').innerText(), { message: 'the receipt debt on his row' }).toBe(formatDzd(7000));
    await ui.supplierRow(name).getByRole('button', { name: s.suppliersPayAria }).click();
    const debtForm = page.getByRole('dialog', { name: s.debtsFormNewTitle });
    expect(await debtForm.getByLabel(s.debtsFieldType, { exact: false }).inputValue()).toBe('مورد');
    expect(await debtForm.getByLabel(s.debtsFieldName, { exact: false }).inputValue()).toBe(name);
    expect(await debtForm.getByLabel(s.debtsFieldPhone, { exact: false }).inputValue()).toBe(phone);
    await debtForm.getByRole('button', { name: s.debtsCancel }).click();
    await debtForm.waitFor({ state: 'detached' });

    // Part of the receipt's debt paid on the debts screen.
    const debts = page.getByRole('table', { name: s.debtsTableAria });
    const debtRow = debts.locator('tbody tr', { has: page.locator('bdi.list-name', { hasText: name }) });
    await debtRow.waitFor();
    await debtRow.getByRole('button', { name: s.debtsPayAria }).click();
    const payDialog = page.getByRole('dialog', { name: s.debtsPayTitle });
    await payDialog.getByLabel(s.debtsPayAmount, { exact: false }).fill('3000');
    await payDialog.getByRole('button', { name: s.debtsPayConfirm }).click();
    await payDialog.waitFor({ state: 'detached' });
    await expect.poll(() => debtRow.locator('td:nth-child(5)').innerText(), { message: 'the debt partly paid' }).toBe(
      debtStatusLabel(language, 'مسدد جزئيا'),
    );

    // His month: what was ordered, received and paid, and what he is still owed.
    await ui.openSuppliers();
    await expect.poll(() => ui.supplierRow(name).locator('td:nth-child(5)').innerText(), { message: 'the debt left' }).toBe(formatDzd(4000));
    await ui.supplierRow(name).getByRole('button', { name: s.suppliersDetailAria }).click();
    const movements = page.getByRole('table', { name: s.suppliersMovementsAria });
    await movements.waitFor();
    expect(await ui.header.getByRole('button', { name: s.frameBtnAddSupplier }).count()).toBe(0);
    const month = {
      outstanding: formatDzd(4000),
      openDebtsCount: '1',
      paidThisMonth: formatDzd(8000),
      paidAllTime: formatDzd(8000),
      purchaseOrdersCountMonth: '1',
      purchaseOrdersTotalMonth: formatDzd(14500),
      receiptsCountMonth: '1',
      receiptsTotalMonth: formatDzd(12000),
      receiptsCountAll: '1',
      partsCount: '1',
      partsStockValue: formatDzd(12000),
    };
    for (const [key, value] of Object.entries(month)) expect(await ui.figure(key), key).toBe(value);
    // Two payments, the debt, the order, the receipt and the spare part it brought.
    expect(await movements.locator('tbody tr').evaluateAll((rows) => rows.map((row) => row.getAttribute('data-kind')).sort())).toEqual(
      ['debt', 'part', 'payment', 'payment', 'purchase_order', 'receipt'],
    );
    // The spare part has no date: it comes last.
    expect(await movements.locator('tbody tr').last().getAttribute('data-kind')).toBe('part');
    await page.screenshot({ path: await screenshotPath(`supplier-month-${language}`), fullPage: true });
    await page.locator('.sup-month').screenshot({ path: await screenshotPath(`supplier-month-picker-${language}`) });

    // The month before: nothing happened in it, the all-time figures stay.
    await page.getByRole('button', { name: s.suppliersDetailPrevMonth }).click();
    await expect.poll(() => ui.figure('paidThisMonth'), { message: 'the month before' }).toBe(formatDzd(0));
    expect(await ui.figure('purchaseOrdersCountMonth')).toBe('0');
    expect(await ui.figure('paidAllTime')).toBe(formatDzd(8000));
    expect(await ui.figure('outstanding')).toBe(formatDzd(4000));

    await page.getByRole('button', { name: s.suppliersDetailBack }).click();
    await ui.supplierRow(name).waitFor();
    await ui.header.getByRole('button', { name: s.frameBtnAddSupplier }).waitFor();
    expect(errors).toEqual([]);
    await page.close();
  });

  it('prints an order as one A4 page and deletes another from its row', async () => {
    const { page, errors } = await openDashboard(session, { language, night: false, admin: true, width: 1366, height: 900 });
    const ui = screensOf(page, language);
    const { s } = ui;
    const name = fresh(`Ets Belkacem ${language}`);
    await stored(page, 'supplier_upsert', {
      supplier: { id: 0, name, phone: '0550 11 22 33', phoneFix: '', email: '', address: '', rc: '', nif: '', ai: '', nis: '', bank: '', rib: '', notes: '', rowVersion: 0, outstanding: 0 },
    });
    const supplier = await supplierNamed(page, name);
    const lines = [
      { description: 'Connecteur de charge USB-C', quantity: 10, unitPrice: 450 },
      { description: 'Nappe LCD A10', quantity: 3, unitPrice: 1200 },
    ];
    const printed = await storedOrder(page, supplier, lines);
    const deleted = await storedOrder(page, supplier, [{ description: 'Vitre arriere', quantity: 1, unitPrice: 800 }]);

    await ui.openOrders();
    await ui.orderRow(printed.numero).waitFor();
    const html = await capturePrinted(page, () => ui.orderRow(printed.numero).getByRole('button', { name: s.purchaseOrdersPrintAria }).click());
    const paper = await printToPdf(session, html, await screenshotPath(`purchase-order-a4-${language}`));
    expectOneA4Page(paper.sizes);
    expect(paper.text).toContain('Bon de commande');
    expect(paper.text).toContain(printed.numero);
    expect(paper.text).toContain(name);
    for (const line of lines) expect(paper.text).toContain(line.description);
    expect(paper.text).toContain(formatDzd(8100));

    await ui.orderRow(deleted.numero).getByRole('button', { name: s.purchaseOrdersDeleteAria }).click();
    const confirm = page.getByRole('dialog', { name: s.purchaseOrdersDeleteTitle });
    await confirm.getByRole('button', { name: s.purchaseOrdersDeleteConfirm }).click();
    await ui.orderRow(deleted.numero).waitFor({ state: 'detached' });
    await ui.orderRow(printed.numero).waitFor();
    const left = (await stored(page, 'purchase_orders_list_page', { filters: { search: deleted.numero, status: 'all' }, page: 1, pageSize: 5 })) as {
      totalCount: number;
    };
    expect(left.totalCount).toBe(0);
    expect(errors).toEqual([]);
    await page.close();
  });
});

describe('the suppliers and purchase orders screens on a generated shop', () => {
  let shop: Session;

  beforeAll(async () => {
    shop = await generated.ready();
  });

  afterAll(async () => {
    await shop?.close();
  });

  // Each language, each theme and each width once, in four looks.
  const looks = [
    { language: 'ar', night: false, width: 1366 },
    { language: 'ar', night: true, width: 800 },
    { language: 'fr', night: false, width: 800 },
    { language: 'fr', night: true, width: 1366 },
  ] as const;

  it.each(looks)('in $language, night $night, $width px wide: leaves screenshots of both lists', async ({ language, night, width }) => {
    const { page, errors } = await openDashboard(shop, { language, night, admin: true, width, height: 800 });
    const ui = screensOf(page, language);
    const look = `${language}-${night ? 'night' : 'day'}-${width}`;
    await ui.openSuppliers();
    await expect.poll(() => ui.suppliers.locator('tbody tr').count(), { message: 'a full page of suppliers' }).toBe(25);
    await page.screenshot({ path: await screenshotPath(`suppliers-${look}`) });
    await ui.openOrders();
    await expect.poll(() => ui.orders.locator('tbody tr').count(), { message: 'a full page of orders' }).toBe(25);
    await page.screenshot({ path: await screenshotPath(`purchase-orders-${look}`) });
    if (width === 1366) {
      // One supplier's month with its orders.
      await ui.openSuppliers();
      await ui.suppliers.locator('tbody tr').first().getByRole('button', { name: ui.s.suppliersDetailAria }).click();
      await page.getByRole('table', { name: ui.s.suppliersMovementsAria }).waitFor();
      await page.screenshot({ path: await screenshotPath(`supplier-month-shop-${look}`), fullPage: true });
    }
    expect(errors).toEqual([]);
    await page.close();
  });
});

// The repairs page in the real dashboard against the real back end, in Arabic and by clicks:
// a ticket taken in with a deposit and two spare parts from the stock, found by its barcode
// and by the customer's phone, paid a second time, repaired and delivered; another ticket
// cancelled (its parts back in stock, its payments withdrawn); a ticket with payments whose
// deletion is refused with the back end's text shown as it came.
import type { Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { formatDzd } from '../../../frontend/src/format/numberFormat';
import { dashboardStrings } from '../../../frontend/src/i18n/dashboard';
import { call, openDashboard, scanBarcode, screenshotPath, type Session, startSession, stored, waitInPage } from './harness';
import { commandValue } from './stations';
import { repairTicket } from './tickets';

const ar = dashboardStrings.ar;

let session: Session;
let page: Page;
let errors: string[];

const storedHere = (cmd: string, args: Record<string, unknown>) => stored(page, cmd, args);

function newPart(change: Record<string, unknown>) {
  return { id: 0, name: '', compatibleWith: 'Redmi Note 12', type: 'شاشة', location: '', quantity: 1, buyPrice: 1000, sellPrice: 1500, barcode: '-', ...change };
}

const screenPart = 'شاشة Redmi Note 12';
const batteryPart = 'بطارية Redmi Note 12';

/** The stock of each seeded part, by name. */
async function stock(): Promise<Record<string, number>> {
  const parts = (await storedHere('parts_search', { query: 'Redmi Note 12', limit: 10 })) as { name: string; quantity: number }[];
  return Object.fromEntries(parts.map((part) => [part.name, part.quantity]));
}

async function paidOn(id: number): Promise<number | undefined> {
  const totals = (await storedHere('repair_payment_totals_list', {})) as { repairId: number; totalPaid: number }[];
  return totals.find((row) => row.repairId === id)?.totalPaid;
}

async function repairNamed(client: string): Promise<{ id: number; status: string; partsUsed: string; barcode: string }> {
  const list = (await storedHere('repair_list_page', { filters: { search: client }, page: 1, pageSize: 10 })) as {
    items: { id: number; client: string; status: string; partsUsed: string; barcode: string }[];
  };
  const found = list.items.find((item) => item.client === client);
  if (found === undefined) throw new Error(`no repair for ${client}`);
  return found;
}

const table = () => page.getByRole('table', { name: ar.repairsTableAria });
const rowOf = (client: string) => table().locator('tbody tr', { has: page.locator('bdi', { hasText: client }) });
const shownClients = () => table().locator('tbody tr td:first-child bdi').allInnerTexts();
const searchField = () => page.locator('.repairs-screen input[type="search"]');

/** A keyboard-wedge scanner: the code's key presses in one burst, then Enter, wherever the focus is. */
interface Ticket {
  client: string;
  phone: string;
  brand: string;
  model: string;
  fault: string;
  price: string;
  deposit: string;
  technician: string;
  parts: readonly string[];
}

/** A field with remembered entries takes a typed text once it is chosen from its list (Enter). */
async function remembered(combobox: Locator, text: string) {
  await combobox.fill(text);
  await combobox.press('Enter');
  await expect.poll(() => combobox.inputValue(), { message: `the field holds ${text}` }).toBe(text);
}

/** Takes a ticket in through the header button and the form; returns the barcode the form gave it. */
async function takeIn(ticket: Ticket, screenshot?: string): Promise<string> {
  await page.locator('.dash-header').getByRole('button', { name: ar.frameBtnNewRepair }).click();
  const form = page.getByRole('dialog', { name: ar.repairsFormAddAria });
  const field = (label: string) => form.getByLabel(label, { exact: false }).first();
  await field(ar.repairsFieldClientName).fill(ticket.client);
  await field(ar.repairsFieldPhone).fill(ticket.phone);
  await remembered(field(ar.repairsFieldBrand), ticket.brand);
  await field(ar.repairsFieldModel).fill(ticket.model);
  await remembered(field(ar.repairsFieldFault), ticket.fault);
  await field(ar.repairsFieldCostEstimated).fill(ticket.price);
  await field(ar.repairsFieldDeposit).fill(ticket.deposit);
  await form.getByLabel(ar.repairsFieldEmployee, { exact: true }).fill(ticket.technician);
  for (const part of ticket.parts) {
    await form.getByLabel(ar.repairsPartsSearchPh).fill(part);
    await form.locator('.rp-parts-matches button', { hasText: part }).click();
    await form.getByRole('table', { name: ar.repairsPartsTitle }).locator('bdi', { hasText: part }).waitFor();
  }
  const barcode = await field(ar.repairsFieldBarcode).inputValue();
  if (screenshot !== undefined) await page.screenshot({ path: await screenshotPath(`${screenshot}-top`) });
  if (screenshot !== undefined) {
    await form.getByRole('table', { name: ar.repairsPartsTitle }).scrollIntoViewIfNeeded();
    await page.screenshot({ path: await screenshotPath(screenshot) });
  }
  await form.locator('.rm-footer').getByRole('button', { name: ar.repairsFormSaveNew }).click();
  await form.waitFor({ state: 'detached' });
  await rowOf(ticket.client).waitFor();
  return barcode;
}

async function setStatus(row: Locator, word: string) {
  await row.getByLabel(ar.repairsColStatus).selectOption(word);
}

beforeAll(async () => {
  session = await startSession();
  // The form offers the parts the frame's workspace holds when the page loads: stored first
  // (through the dashboard window's command road, from node), they are among them.
  await commandValue(session.host, 'part_upsert', { part: newPart({ name: screenPart, quantity: 3, buyPrice: 2500, sellPrice: 4000 }) });
  await commandValue(session.host, 'part_upsert', { part: newPart({ name: batteryPart, type: 'بطارية', quantity: 2, buyPrice: 900, sellPrice: 1800 }) });
  ({ page, errors } = await openDashboard(session, { language: 'ar', night: false, admin: true, width: 1366, height: 800 }));
  await table().waitFor();
});

afterAll(async () => {
  await session?.close();
});

/** The ticket that the first steps take in and follow to its delivery. */
const yacine = () => rowOf('ياسين بوعلام');
let yacineBarcode = '';
let yacineId = 0;

describe('the repairs page in Arabic', () => {
  it('takes in a ticket with a deposit and two parts from the stock, and finds it by barcode and by phone', async () => {
    const barcode = await takeIn(
      {
        client: 'ياسين بوعلام',
        phone: '0661 23 45 67',
        brand: 'Xiaomi',
        model: 'Redmi Note 12',
        fault: 'شاشة مكسورة',
        price: '8000',
        deposit: '2000',
        technician: 'كريم',
        parts: [screenPart, batteryPart],
      },
      'repairs-ar-form',
    );
    expect(barcode).toMatch(/^QX-\d{8}-\d{3}$/);
    await takeIn({
      client: 'سارة مداني',
      phone: '0770 11 22 33',
      brand: 'Samsung',
      model: 'Galaxy A15',
      fault: 'لا يشحن',
      price: '3000',
      deposit: '',
      technician: 'كريم',
      parts: [],
    });

    expect(await yacine().locator('.rp-parts-cell').innerText()).toBe(`${screenPart} x1, ${batteryPart} x1`);
    await yacine().getByText(`${ar.repairsPaidPrefix} ${formatDzd(2000)}`).waitFor();
    const storedTicket = await repairNamed('ياسين بوعلام');
    expect(storedTicket.barcode).toBe(barcode);
    expect(await stock()).toEqual({ [screenPart]: 2, [batteryPart]: 1 });
    expect(await paidOn(storedTicket.id)).toBe(2000);
    yacineBarcode = barcode;
    yacineId = storedTicket.id;
    await page.screenshot({ path: await screenshotPath('repairs-ar-list') });

    // A scanned barcode fills the search; the phone typed in finds the same ticket.
    await scanBarcode(page, barcode);
    await waitInPage(page, 'the scanned code fills the search', () =>
      (document.querySelector<HTMLInputElement>('.repairs-screen input[type="search"]')?.value ?? '').startsWith('QX-'),
    );
    await expect.poll(shownClients, { message: 'only the scanned ticket is listed' }).toEqual(['ياسين بوعلام']);
    await searchField().fill('');
    await expect.poll(shownClients, { message: 'both tickets are listed again' }).toHaveLength(2);
    await searchField().fill('0661 23 45 67');
    await expect.poll(shownClients, { message: 'the phone finds its customer’s ticket' }).toEqual(['ياسين بوعلام']);
    await searchField().fill('');
    expect(errors).toEqual([]);
  });

  it('adds a payment to the ticket, corrects it and withdraws a mistaken one', async () => {
    await yacine().getByRole('button', { name: ar.repairsPaymentsAria }).click();
    const payments = page.getByRole('dialog', { name: ar.repairsPaymentsDialogAria });
    await payments.locator('.rp-pay-figure--remaining bdi', { hasText: formatDzd(6000) }).waitFor();
    await payments.getByLabel(ar.repairsPaymentsAmount, { exact: false }).fill('1500');
    await payments.getByLabel(ar.repairsPaymentsNote).fill('دفعة ثانية');
    await payments.getByRole('button', { name: ar.repairsPaymentsConfirm }).click();
    await payments.locator('.rp-pay-figure--remaining bdi', { hasText: formatDzd(4500) }).waitFor();
    const history = payments.getByRole('region', { name: ar.repairsPaymentsHistoryTitle });
    const entryOf = (note: string) => history.locator('li', { hasText: note });
    await entryOf('دفعة ثانية').waitFor();
    await page.screenshot({ path: await screenshotPath('repairs-ar-payments') });

    // The payment taken from the history into the form, corrected and saved.
    await entryOf('دفعة ثانية').getByRole('button', { name: ar.repairsPaymentsHistoryEdit }).click();
    const amount = payments.getByLabel(ar.repairsPaymentsAmount, { exact: false });
    expect(await amount.inputValue()).toBe('1500');
    await amount.fill('2500');
    await payments.getByRole('button', { name: ar.repairsPaymentsSaveEdit }).click();
    await payments.locator('.rp-pay-figure--remaining bdi', { hasText: formatDzd(3500) }).waitFor();
    await entryOf('دفعة ثانية').getByText(formatDzd(2500)).waitFor();

    // A payment entered by mistake, withdrawn after the question.
    await amount.fill('700');
    await payments.getByLabel(ar.repairsPaymentsNote).fill('خطأ');
    await payments.getByRole('button', { name: ar.repairsPaymentsConfirm }).click();
    await payments.locator('.rp-pay-figure--remaining bdi', { hasText: formatDzd(2800) }).waitFor();
    await entryOf('خطأ').getByRole('button', { name: ar.repairsPaymentsHistoryDelete }).click();
    const withdraw = page.getByRole('dialog', { name: ar.repairsPaymentsHistoryDeleteTitle });
    await withdraw.getByRole('button', { name: ar.repairsPaymentsHistoryDelete }).click();
    await entryOf('خطأ').waitFor({ state: 'detached' });
    await payments.locator('.rp-pay-figure--remaining bdi', { hasText: formatDzd(3500) }).waitFor();

    await payments.locator('.rm-footer').getByRole('button', { name: ar.repairsFormClose }).click();
    await yacine().getByText(`${ar.repairsPaidPrefix} ${formatDzd(4500)}`).waitFor();
    expect(await paidOn(yacineId)).toBe(4500);
    expect(errors).toEqual([]);
  });

  it('marks the ticket repaired, then delivered, and shows it as stored', async () => {
    await setStatus(yacine(), 'تم الإصلاح');
    await expect.poll(async () => (await repairNamed('ياسين بوعلام')).status, { message: 'the ticket is stored repaired' }).toBe('تم الإصلاح');
    await setStatus(yacine(), 'تم التسليم');
    await expect.poll(async () => (await repairNamed('ياسين بوعلام')).status, { message: 'the ticket is stored delivered' }).toBe('تم التسليم');
    await expect.poll(() => yacine().getByLabel(ar.repairsColStatus).inputValue(), { message: 'the row shows the delivered status' }).toBe('تم التسليم');
    // Delivery leaves the parts used and the payments as they were.
    expect(await stock()).toEqual({ [screenPart]: 2, [batteryPart]: 1 });
    expect(await paidOn(yacineId)).toBe(4500);

    // The view shows the ticket as stored, closed to changes.
    await yacine().getByRole('button', { name: ar.repairsViewAria }).click();
    const view = page.getByRole('dialog', { name: ar.repairsFormViewAria });
    expect(await view.getByLabel(ar.repairsFieldBarcode).inputValue()).toBe(yacineBarcode);
    expect(await view.getByLabel(ar.repairsFieldClientName, { exact: false }).isDisabled()).toBe(true);
    expect(await view.getByRole('table', { name: ar.repairsPartsTitle }).locator('tbody bdi').allInnerTexts()).toEqual([screenPart, batteryPart]);
    expect(await view.locator('.rm-footer').getByRole('button', { name: ar.repairsFormSaveEdit }).count()).toBe(0);
    await page.screenshot({ path: await screenshotPath('repairs-ar-view') });
    await view.locator('.rm-footer').getByRole('button', { name: ar.repairsFormClose }).click();
    await view.waitFor({ state: 'detached' });
    expect(errors).toEqual([]);
  });

  it('cancels a ticket after asking: its parts go back to stock and its payments are withdrawn', async () => {
    const before = await stock();
    await takeIn({
      client: 'نبيل حداد',
      phone: '0550 98 76 54',
      brand: 'Xiaomi',
      model: 'Redmi Note 12',
      fault: 'بطارية ضعيفة',
      price: '4500',
      deposit: '1000',
      technician: 'كريم',
      parts: [batteryPart],
    });
    const ticket = await repairNamed('نبيل حداد');
    expect(await stock()).toEqual({ ...before, [batteryPart]: before[batteryPart]! - 1 });
    expect(await paidOn(ticket.id)).toBe(1000);

    const row = rowOf('نبيل حداد');

    // An edit adds the screen from the stock; the save takes it out.
    await row.getByRole('button', { name: ar.frameEditAria }).click();
    const form = page.getByRole('dialog', { name: ar.repairsFormEditAria });
    const partsTable = form.getByRole('table', { name: ar.repairsPartsTitle });
    expect(await partsTable.locator('tbody bdi').allInnerTexts()).toEqual([batteryPart]);
    // The stored line is priced from the stock.
    await partsTable.locator('tbody tr', { hasText: batteryPart }).locator('td', { hasText: formatDzd(1800) }).waitFor();
    await form.getByLabel(ar.repairsPartsSearchPh).fill(screenPart);
    await form.locator('.rp-parts-matches button', { hasText: screenPart }).click();
    await partsTable.locator('bdi', { hasText: screenPart }).waitFor();
    await partsTable.scrollIntoViewIfNeeded();
    await page.screenshot({ path: await screenshotPath('repairs-ar-edit-parts') });
    await form.locator('.rm-footer').getByRole('button', { name: ar.repairsFormSaveEdit }).click();
    await form.waitFor({ state: 'detached' });
    await expect
      .poll(async () => (await repairNamed('نبيل حداد')).partsUsed, { message: 'the edit stores both parts' })
      .toMatch(new RegExp(`^${batteryPart} x1#\\d+ \\| ${screenPart} x1#\\d+$`));
    expect(await stock()).toEqual({ [screenPart]: before[screenPart]! - 1, [batteryPart]: before[batteryPart]! - 1 });

    await setStatus(row, 'تم الإلغاء');
    const question = page.getByRole('dialog', { name: ar.repairsCancelTitle });
    await question.getByText(ar.repairsCancelMessage).waitFor();
    await page.screenshot({ path: await screenshotPath('repairs-ar-cancel-question') });
    await question.getByRole('button', { name: ar.repairsCancelConfirm }).click();
    await expect.poll(async () => (await repairNamed('نبيل حداد')).status, { message: 'the ticket is stored cancelled' }).toBe('تم الإلغاء');
    expect(await stock()).toEqual(before);
    expect(await paidOn(ticket.id)).toBeUndefined();
    expect((await repairNamed('نبيل حداد')).partsUsed).toBe('-');
    await row.getByText(`${ar.repairsPaidPrefix} ${formatDzd(0)}`).waitFor();
    expect(errors).toEqual([]);
  });

  it('shows the refusal to delete a ticket with payments as the back end wrote it, and keeps the ticket', async () => {
    await takeIn({
      client: 'مريم بن صالح',
      phone: '0555 44 33 22',
      brand: 'Apple',
      model: 'iPhone 11',
      fault: 'زر التشغيل',
      price: '2500',
      deposit: '500',
      technician: 'كريم',
      parts: [],
    });
    const ticket = await repairNamed('مريم بن صالح');
    // A fault outside the catalogue is remembered by the shop, in the page and in the back end.
    const savedFaults = () =>
      page.evaluate(() => JSON.parse(localStorage.getItem('tolvane_issueSuggestionsV1') ?? '[]') as string[]);
    expect(await savedFaults()).toEqual(['زر التشغيل']);
    await expect
      .poll(async () => ((await storedHere('ui_suggestions_get', {})) as { lists: Record<string, string[]> }).lists.tolvane_issueSuggestionsV1, {
        message: 'the remembered fault reaches the back end',
      })
      .toEqual(['زر التشغيل']);
    await rowOf('مريم بن صالح').getByRole('button', { name: ar.frameDeleteAria }).click();
    const question = page.getByRole('dialog', { name: ar.repairsDeleteTitle });
    await question.getByText(ar.repairsDeleteMessage).waitFor();
    await question.getByRole('button', { name: ar.repairsDeleteConfirm, exact: true }).click();
    const notice = page.getByRole('alertdialog', { name: ar.frameInfoModalTitle });
    await notice.waitFor();
    await page.screenshot({ path: await screenshotPath('repairs-ar-delete-refused') });
    const refusal = await call(page, 'repair_delete', { id: ticket.id });
    expect(refusal.ok).toBe(false);
    const shown = await notice.locator('p').first().innerText();
    expect(shown).toBe(String((refusal as { error: unknown }).error));
    await notice.locator('.rm-confirm-footer').getByRole('button', { name: ar.frameInfoModalOk }).click();
    await notice.waitFor({ state: 'detached' });
    expect((await repairNamed('مريم بن صالح')).id).toBe(ticket.id);
    await rowOf('مريم بن صالح').waitFor();
    await page.screenshot({ path: await screenshotPath('repairs-ar-list-final') });

    // The unpaid filter leaves out the cancelled ticket, whatever its price.
    const unpaidOnly = page.getByLabel(ar.repairsUnpaidFilterTag);
    await unpaidOnly.check();
    await expect
      .poll(async () => (await shownClients()).sort(), { message: 'only the tickets with a balance are listed' })
      .toEqual(['ياسين بوعلام', 'سارة مداني', 'مريم بن صالح'].sort());
    await unpaidOnly.uncheck();
    await expect.poll(shownClients, { message: 'every ticket is listed again' }).toHaveLength(4);
    expect(errors).toEqual([]);
  });
});

/** A whole ticket as the form sends it, for a list that has to show one. */
function storedTicket(client: string) {
  return repairTicket({
    client,
    device: 'Galaxy S23 Ultra',
    issue: 'مشكلة في الميكروفون',
    price: '12500',
    employee: 'عبد القادر',
    barcode: 'QX-00000001-101',
    brand: 'Samsung',
    depositPaymentNote: 'عربون (الدفعة الأولى)',
  });
}

describe('the look of the list', () => {
  it.each([
    ['ar', dashboardStrings.ar],
    ['fr', dashboardStrings.fr],
  ] as const)('in %s at 1366 px, the ten columns fit the card without scrolling sideways', async (language, strings) => {
    const listed = (await storedHere('repair_list_page', { filters: {}, page: 1, pageSize: 1 })) as { totalCount: number };
    if (listed.totalCount === 0) await storedHere('repair_upsert', { repair: storedTicket('عبد الرحمن بن يوسف') });
    const opened = await openDashboard(session, { language, night: false, admin: true, width: 1366, height: 800 });
    const table = opened.page.getByRole('table', { name: strings.repairsTableAria });
    await table.locator('tbody tr').first().waitFor();
    await opened.page.screenshot({ path: await screenshotPath(`repairs-${language}-look`) });
    const overflow = await opened.page
      .locator('.repairs-screen .list-table-wrap')
      .evaluate((wrap) => wrap.scrollWidth - wrap.clientWidth);
    expect(overflow).toBeLessThanOrEqual(0);
    expect(opened.errors).toEqual([]);
    await opened.page.close();
  });
});

describe('the look of the form', () => {
  it.each([
    ['ar', dashboardStrings.ar],
    ['fr', dashboardStrings.fr],
  ] as const)('in %s, a new ticket opens on its four sections in order', async (language, strings) => {
    const opened = await openDashboard(session, { language, night: false, admin: true, width: 1366, height: 800 });
    await opened.page.locator('.dash-header').getByRole('button', { name: strings.frameBtnNewRepair }).click();
    const form = opened.page.getByRole('dialog', { name: strings.repairsFormAddAria });
    const titles = await form
      .locator('fieldset.rp-form-section > legend')
      .evaluateAll((legends) => legends.map((legend) => legend.firstChild?.textContent ?? ''));
    expect(titles).toEqual([strings.repairsSectionCustomer, strings.repairsSectionDevice, strings.repairsSectionRepair, strings.repairsPartsTitle]);
    await opened.page.screenshot({ path: await screenshotPath(`repairs-${language}-form-look-top`) });
    await form.getByLabel(strings.repairsPartsSearchPh).scrollIntoViewIfNeeded();
    await opened.page.screenshot({ path: await screenshotPath(`repairs-${language}-form-look`) });
    await form.locator('.rm-footer').getByRole('button', { name: strings.repairsFormClose }).click();
    await form.waitFor({ state: 'detached' });
    expect(opened.errors).toEqual([]);
    await opened.page.close();
  });
});

// Texts typed into the fields with a suggestion list, in the real dashboard against the real
// back end, in Arabic and in French: a brand, a colour and a fault typed into the repair form
// and left by a click elsewhere, by Tab or by Escape, and its customer found among the shop's
// customers by a part of the name; a goods category typed as the label the
// screen shows, stored as the category it names and found again by the category filter.
import type { Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { dashboardStrings } from '../../../frontend/src/i18n/dashboard';
import { openDashboard, screenshotPath, type Session, startSession, stored } from './harness';
import { commandValue } from './stations';

let session: Session;

beforeAll(async () => {
  session = await startSession();
});

afterAll(async () => {
  await session?.close();
});

const openLists = (page: Page) => page.locator('.rm-customer-combo-list').count();

/** Types into a field with a suggestion list as an operator does: a click on it, then the keys. */
async function typeInto(field: Locator, text: string) {
  await field.click();
  await field.fill(text);
}

const repairCases = [
  // A phone of its own each: a phone already among the shop's customers is not recorded again.
  { language: 'ar', client: 'نبيل حمادي', phone: '0555 10 20 30', brand: 'Wiko Power', color: 'أزرق ليلي', fault: 'لا يقرأ الشريحة' },
  { language: 'fr', client: 'Nadia Kaci', phone: '0555 10 20 31', brand: 'Wiko Jerry', color: 'Bleu nuit', fault: 'Ne lit plus la SIM' },
] as const;

describe('the repair form', () => {
  it.each(repairCases)('in $language keeps a typed brand and fault when the field is left, drops a colour on Escape, and saves them', async (c) => {
    const strings = dashboardStrings[c.language];
    const { page, errors } = await openDashboard(session, { language: c.language, night: false, admin: true, width: 1366, height: 800 });
    await page.locator('.dash-header').getByRole('button', { name: strings.frameBtnNewRepair }).click();
    const form = page.getByRole('dialog', { name: strings.repairsFormAddAria });
    const field = (label: string) => form.getByLabel(label, { exact: false }).first();
    await field(strings.repairsFieldClientName).fill(c.client);
    await field(strings.repairsFieldPhone).fill(c.phone);

    // Typed with blanks around it, then a click on the next field.
    const brand = field(strings.repairsFieldBrand);
    await typeInto(brand, `  ${c.brand} `);
    await field(strings.repairsFieldModel).click();
    await expect.poll(() => brand.inputValue(), { message: 'the typed brand stays in its field after a click elsewhere' }).toBe(c.brand);
    expect(await openLists(page)).toBe(0);
    // Kept in the field, not added to the shop's brands (the form remembers what it saves).
    expect(await page.evaluate(() => localStorage.getItem('tolvane_brandSuggestionsV1') ?? '[]')).not.toContain(c.brand);
    await field(strings.repairsFieldModel).fill('View 5');
    await page.screenshot({ path: await screenshotPath(`typed-repair-form-${c.language}-device`) });

    // Escape leaves the field as it was.
    const color = field(strings.repairsFieldColor);
    await typeInto(color, c.color);
    await color.press('Escape');
    expect(await openLists(page)).toBe(0);
    expect(await color.inputValue()).toBe('');
    await expect.poll(() => form.isVisible(), { message: 'Escape in the field leaves the form open' }).toBe(true);

    // Tab moves on and keeps the text.
    const fault = field(strings.repairsFieldFault);
    await typeInto(fault, c.fault);
    await fault.press('Tab');
    await expect.poll(() => fault.inputValue(), { message: 'the typed fault stays in its field after Tab' }).toBe(c.fault);
    await expect.poll(() => fault.evaluate((input) => input === document.activeElement), { message: 'Tab moves the focus on' }).toBe(false);
    expect(await openLists(page)).toBe(0);
    await page.screenshot({ path: await screenshotPath(`typed-repair-form-${c.language}`) });

    await form.locator('.rm-footer').getByRole('button', { name: strings.repairsFormSaveNew }).click();
    await form.waitFor({ state: 'detached' });
    const list = (await stored(page, 'repair_list_page', { filters: { search: c.client }, page: 1, pageSize: 10 })) as {
      items: { client: string; brand: string; color: string; issue: string }[];
    };
    expect(list.items.map(({ client, brand: b, color: k, issue }) => ({ client, brand: b, color: k, issue }))).toEqual([
      { client: c.client, brand: c.brand, color: '', issue: c.fault },
    ]);
    // The ticket's customer, new to the shop, joins its customers.
    const found = (await stored(page, 'customers_directory_search', { query: c.client, limit: 5 })) as { name: string; phone: string }[];
    expect(found.map(({ name, phone }) => ({ name, phone }))).toEqual([{ name: c.client, phone: c.phone }]);
    expect(errors).toEqual([]);
    await page.close();
  });

  const pickerCases = [
    { language: 'ar', name: 'سليمة بن عمر', typed: 'بن عم', phone: '0770 44 55 66' },
    { language: 'fr', name: 'Rachid Ouali', typed: 'RACHID', phone: '0661 98 76 54' },
  ] as const;

  it.each(pickerCases)('in $language fills the customer from the shop’s customers found by a part of the name', async (c) => {
    const strings = dashboardStrings[c.language];
    // The frame reads the shop's customers when the page loads: stored first, it holds this one.
    await commandValue(session.host, 'customer_ensure', { name: c.name, phone: c.phone });
    const { page, errors } = await openDashboard(session, { language: c.language, night: true, admin: true, width: 1366, height: 800 });
    await page.locator('.dash-header').getByRole('button', { name: strings.frameBtnNewRepair }).click();
    const form = page.getByRole('dialog', { name: strings.repairsFormAddAria });
    const picker = form.getByPlaceholder(strings.repairsFieldPrevCustomerPlaceholder);
    await typeInto(picker, c.typed);
    const entry = page.locator('.rm-customer-combo-list .rm-customer-combo-option', { hasText: `${c.name} - ${c.phone}` });
    await entry.waitFor();
    await page.screenshot({ path: await screenshotPath(`typed-repair-customer-picker-${c.language}`) });
    await entry.click();
    const field = (label: string) => form.getByLabel(label, { exact: false }).first();
    expect(await field(strings.repairsFieldClientName).inputValue()).toBe(c.name);
    expect(await field(strings.repairsFieldPhone).inputValue()).toBe(c.phone);
    expect(await picker.inputValue()).toBe('');
    expect(await openLists(page)).toBe(0);
    expect(errors).toEqual([]);
    await page.close();
  });
});

describe('the goods form', () => {
  const fr = dashboardStrings.fr;
  const names = () => page.getByRole('table', { name: fr.goodsTableAria }).locator('tbody tr td:first-child bdi').allInnerTexts();
  let page: Page;

  async function addGood(name: string, category: string) {
    await page.locator('.dash-header').getByRole('button', { name: fr.frameBtnAddGood }).click();
    const dialog = page.getByRole('dialog');
    const field = (label: string) => dialog.getByLabel(label, { exact: false }).first();
    const categoryField = field(fr.goodsFieldCategory);
    expect(await categoryField.inputValue()).toBe('Telephone');
    await field(fr.goodsFieldName).fill(name);
    // Emptied, the field offers every category by its label.
    await categoryField.click();
    await categoryField.fill('');
    const offered = page.locator('.rm-customer-combo-list .rm-customer-combo-option--pick');
    await expect
      .poll(() => offered.allInnerTexts(), { message: 'the category list offers the French labels' })
      .toEqual(['Accessoires', 'Carte graphique', 'Portable', 'Telephone']);
    await page.screenshot({ path: await screenshotPath(`typed-goods-list-fr-${name.split(' ')[0]!.toLowerCase()}`) });
    await categoryField.fill(category);
    await field(fr.goodsFieldQuantity).click();
    await expect.poll(() => categoryField.inputValue(), { message: 'the category field shows the text typed' }).toBe(category);
    await field(fr.goodsFieldQuantity).fill('4');
    await field(fr.goodsFieldBuy).fill('300');
    await field(fr.goodsFieldSell).fill('700');
    await page.screenshot({ path: await screenshotPath(`typed-goods-form-fr-${name.split(' ')[0]!.toLowerCase()}`) });
    await dialog.locator('.rm-footer').getByRole('button', { name: fr.goodsSave }).click();
    await dialog.waitFor({ state: 'detached' });
  }

  it('in fr stores "Accessoires" as the accessories category and a new category as typed; the filter finds the first by its label', async () => {
    ({ page } = await openDashboard(session, { language: 'fr', night: false, admin: true }));
    await page.locator('.dash-nav-item', { hasText: fr.frameSidebar.orders }).click();
    await page.getByRole('table', { name: fr.goodsTableAria }).waitFor();
    await addGood('Coque silicone', 'Accessoires');
    await addGood('Montre connectée', 'Montres');

    const goods = (await stored(page, 'goods_list_page', { filters: {}, page: 1, pageSize: 25 })) as {
      items: { productName: string; category: string }[];
    };
    expect(Object.fromEntries(goods.items.map((good) => [good.productName, good.category]))).toEqual({
      'Coque silicone': 'ملحقات',
      'Montre connectée': 'Montres',
    });

    // The accessories are offered once, by their label, and that choice finds the good typed so.
    const filter = page.locator('.list-filter', { hasText: fr.goodsFilterCategory }).locator('select');
    expect((await filter.locator('option').allInnerTexts()).filter((label) => label === 'Accessoires')).toHaveLength(1);
    await filter.selectOption({ label: 'Accessoires' });
    await expect.poll(names, { message: 'the filter Accessoires lists the good typed so' }).toEqual(['Coque silicone']);
    await page.screenshot({ path: await screenshotPath('typed-goods-filter-fr') });
    await filter.selectOption({ label: 'Telephone' });
    await expect.poll(names, { message: 'the filter Telephone lists none of them' }).toEqual([]);
    await page.close();
  });

  it('in ar shows and stores the Arabic words', async () => {
    const ar = dashboardStrings.ar;
    const opened = await openDashboard(session, { language: 'ar', night: false, admin: true });
    const arPage = opened.page;
    await arPage.locator('.dash-nav-item', { hasText: ar.frameSidebar.orders }).click();
    await arPage.getByRole('table', { name: ar.goodsTableAria }).waitFor();
    await arPage.locator('.dash-header').getByRole('button', { name: ar.frameBtnAddGood }).click();
    const dialog = arPage.getByRole('dialog');
    const field = (label: string) => dialog.getByLabel(label, { exact: false }).first();
    await field(ar.goodsFieldName).fill('شاحن لاسلكي');
    const categoryField = field(ar.goodsFieldCategory);
    expect(await categoryField.inputValue()).toBe('هاتف');
    await typeInto(categoryField, 'Accessories');
    await field(ar.goodsFieldQuantity).click();
    await expect.poll(() => categoryField.inputValue(), { message: 'a label of another language shows as the stored word' }).toBe('ملحقات');
    await field(ar.goodsFieldQuantity).fill('2');
    await field(ar.goodsFieldBuy).fill('900');
    await field(ar.goodsFieldSell).fill('1500');
    await arPage.screenshot({ path: await screenshotPath('typed-goods-form-ar') });
    await dialog.locator('.rm-footer').getByRole('button', { name: ar.goodsSave }).click();
    await dialog.waitFor({ state: 'detached' });
    const found = (await stored(arPage, 'goods_list_page', { filters: { category: 'ملحقات', search: 'شاحن' }, page: 1, pageSize: 25 })) as {
      items: { productName: string }[];
    };
    expect(found.items.map((good) => good.productName)).toEqual(['شاحن لاسلكي']);
    expect(opened.errors).toEqual([]);
    await arPage.close();
  });
});

// Texts typed into the fields with a suggestion list, in the real dashboard against the real
// back end, in Arabic and in French: a brand, a colour and a fault typed into the repair form
// and left by a click elsewhere, by Tab or by Escape.
import type { Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { dashboardStrings } from '../../../frontend/src/i18n/dashboard';
import { call, openDashboard, screenshotPath, type Session, startSession } from './harness';

let session: Session;

beforeAll(async () => {
  session = await startSession();
});

afterAll(async () => {
  await session?.close();
});

async function stored(page: Page, cmd: string, args: Record<string, unknown>): Promise<unknown> {
  const outcome = await call(page, cmd, args);
  if (!outcome.ok) throw new Error(`${cmd} refused: ${String(outcome.error)}`);
  return outcome.value;
}

const openLists = (page: Page) => page.locator('.rm-customer-combo-list').count();

/** Types into a field with a suggestion list as an operator does: a click on it, then the keys. */
async function typeInto(field: Locator, text: string) {
  await field.click();
  await field.fill(text);
}

const repairCases = [
  { language: 'ar', client: 'نبيل حمادي', brand: 'Wiko Power', color: 'أزرق ليلي', fault: 'لا يقرأ الشريحة' },
  { language: 'fr', client: 'Nadia Kaci', brand: 'Wiko Power', color: 'Bleu nuit', fault: 'Ne lit plus la SIM' },
] as const;

describe('the repair form', () => {
  it.each(repairCases)('in $language keeps a typed brand and fault when the field is left, drops a colour on Escape, and saves them', async (c) => {
    const strings = dashboardStrings[c.language];
    const { page, errors } = await openDashboard(session, { language: c.language, night: false, admin: true, width: 1366, height: 800 });
    await page.locator('.dash-header').getByRole('button', { name: strings.frameBtnNewRepair }).click();
    const form = page.getByRole('dialog', { name: strings.repairsFormAddAria });
    const field = (label: string) => form.getByLabel(label, { exact: false }).first();
    await field(strings.repairsFieldClientName).fill(c.client);
    await field(strings.repairsFieldPhone).fill('0555 10 20 30');

    // Typed with blanks around it, then a click on the next field.
    const brand = field(strings.repairsFieldBrand);
    await typeInto(brand, `  ${c.brand} `);
    await field(strings.repairsFieldModel).click();
    await expect.poll(() => brand.inputValue(), { message: 'the typed brand stays in its field after a click elsewhere' }).toBe(c.brand);
    expect(await openLists(page)).toBe(0);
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
    expect(errors).toEqual([]);
    await page.close();
  });
});

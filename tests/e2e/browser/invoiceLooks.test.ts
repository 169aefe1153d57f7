// The invoice and proforma lists on a generated shop of hundreds of documents, in Arabic and
// French, day and night, at 1366 and 800 px: a full page of 25 rows, the range line with the
// shop's count, the table inside its card; and screenshots of both lists, of an invoice's form
// and of its printed A4 page.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openDashboard, screenshotPath, type Session, startSession, stored } from './harness';
import { capturePrinted, documentsScreen, expectOneA4Page, languages, printToPdf } from './documents';
import { generatedShop } from './shop';

const shopDocuments = { invoices: 400, proformas: 300 };

let shop: Session;

beforeAll(async () => {
  shop = await startSession(generatedShop(300, 0, shopDocuments));
});

afterAll(async () => {
  await shop?.close();
});

const looks = languages.flatMap((language) => [false, true].flatMap((night) => [1366, 800].map((width) => ({ language, night, width }))));

describe('the invoice and proforma lists on a generated shop', () => {
  it.each(looks)('in $language, night $night, $width px wide: a full page of each list fits its card', async ({ language, night, width }) => {
    const { page, errors } = await openDashboard(shop, { language, night, admin: true, width, height: 800 });
    for (const kind of ['invoices', 'proformas'] as const) {
      const screen = documentsScreen(page, language, kind);
      await screen.open();
      await expect.poll(() => screen.rows.count(), { message: `a full page of ${kind}` }).toBe(25);
      const listCommand = kind === 'invoices' ? 'factures_list_page' : 'proformas_list_page';
      const live = ((await stored(page, listCommand, { filters: { search: '', status: 'all' }, page: 1, pageSize: 1 })) as { totalCount: number }).totalCount;
      expect(live).toBeGreaterThan(200);
      expect(await page.locator('.dash-section-panel:not([hidden]) .documents-pagination > span').innerText()).toContain(String(live));
      const name = `${kind}-${language}-${night ? 'night' : 'day'}-${width}`;
      await page.screenshot({ path: await screenshotPath(`${name}-top`) });
      await screen.table.scrollIntoViewIfNeeded();
      await page.screenshot({ path: await screenshotPath(name) });
      // Nothing sticks out of the card: its last column, its status pills and its actions.
      const { overflow, scrolls } = await screen.table.evaluate((table) => {
        const card = table.closest('.table-card')!.getBoundingClientRect();
        const wrap = table.closest('.list-table-wrap')!;
        const cells = [...table.querySelectorAll('thead th, .status-pill, .documents-actions')].map((cell) => cell.getBoundingClientRect());
        return {
          overflow: cells.filter((box) => box.left < card.left - 0.5 || box.right > card.right + 0.5).length,
          scrolls: wrap.scrollWidth > wrap.clientWidth,
        };
      });
      expect({ overflow, scrolls }).toEqual({ overflow: 0, scrolls: false });
    }
    expect(errors).toEqual([]);
    await page.close();
  });

  it.each(languages)("in %s: leaves screenshots of an invoice's form and of its printed A4 page", async (language) => {
    const { page, errors } = await openDashboard(shop, { language, night: false, admin: true, width: 1366, height: 900 });
    const screen = documentsScreen(page, language, 'invoices');
    await screen.open();
    const first = screen.rows.first();
    await first.getByRole('button', { name: screen.s.invoicesAriaEdit }).click();
    await screen.form.waitFor();
    await page.screenshot({ path: await screenshotPath(`invoices-${language}-form`) });
    await screen.form.getByRole('button', { name: screen.s.invoicesCloseAria }).click();
    const html = await capturePrinted(page, () => first.getByRole('button', { name: screen.s.invoicesAriaPrint }).click());
    const printed = await printToPdf(shop, html, await screenshotPath(`invoices-${language}-a4`));
    expectOneA4Page(printed.sizes);
    expect(errors).toEqual([]);
    await page.close();
  });
});

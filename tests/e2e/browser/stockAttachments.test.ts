// The supplier's receipt PDF of a good and of a spare part, through the stock forms in the real
// dashboard page against the real back end: attached from a picked file, stored in the data
// folder under the record's id, opened (its copy written to the viewer folder of the station),
// replaced with the earlier file in the trash, and removed. In Arabic, and the look of the form
// in Arabic and French, day and night, at 1366 and 800 px.
import { readdir, readFile } from 'node:fs/promises';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { dashboardStrings } from '../../../frontend/src/i18n/dashboard';
import { openDashboard, screenshotPath, type Session, startSession, stored } from './harness';

const ar = dashboardStrings.ar;
const fr = dashboardStrings.fr;

let session: Session;

beforeAll(async () => {
  session = await startSession();
});

afterAll(async () => {
  await session?.close();
});

const pdf = (text: string) => Buffer.from(`%PDF-1.4\n${text}\n%%EOF\n`);

async function openSection(page: Page, label: string, tableName: string) {
  await page.locator('.dash-nav-item', { hasText: label }).click();
  await page.getByRole('table', { name: tableName }).waitFor();
}

const rowOf = (page: Page, tableName: string, name: string) =>
  page.getByRole('table', { name: tableName }).locator('tbody tr', { has: page.locator('bdi', { hasText: name }) });

async function pickPdf(page: Page, name: string, content: Buffer) {
  await page.getByRole('dialog').getByTestId('pdf-attachment-input').setInputFiles({ name, mimeType: 'application/pdf', buffer: content });
}

const attachmentGroup = (page: Page, strings: typeof ar) =>
  page.getByRole('dialog').getByRole('group', { name: strings.framePdfStockItemLabel });

async function trashEntries(): Promise<string[]> {
  try {
    return (await readdir(join(session.host.dataDir, 'corbeille'))).filter((name) => name.includes('piece-jointe'));
  } catch {
    return [];
  }
}

describe('the supplier receipt of a stock item, in Arabic', () => {
  it('attaches, opens, replaces and removes the PDF of a good', async () => {
    const { page, errors } = await openDashboard(session, { language: 'ar', night: false, admin: true, width: 1366 });
    const good = (await stored(page, 'good_upsert', {
      good: {
        id: 0,
        productName: 'Redmi Note 13',
        brand: 'Xiaomi',
        model: '23124RA7EO',
        category: 'هاتف',
        quantity: 2,
        buyPrice: 30000,
        sellPrice: 36000,
        barcode: '',
        status: 'كمية منخفضة',
        date: '2026-01-15',
      },
    })) as { id: number };
    await openSection(page, ar.frameSidebar.orders, ar.goodsTableAria);
    await rowOf(page, ar.goodsTableAria, 'Redmi Note 13').getByRole('button', { name: ar.goodsEditAria }).click();
    const group = attachmentGroup(page, ar);
    await group.getByText(ar.framePdfNone).waitFor();

    await pickPdf(page, 'وصل المورد 12.pdf', pdf('first'));
    await group.getByText('وصل المورد 12.pdf').waitFor();
    const file = join(session.host.dataDir, 'attachments', 'goods', `${good.id}.pdf`);
    expect(await readFile(file, 'utf8')).toContain('first');
    await group.scrollIntoViewIfNeeded();
    await page.screenshot({ path: await screenshotPath('stock-attachment-ar-attached') });

    await group.getByRole('button', { name: ar.framePdfOpen }).click();
    const viewerCopy = join(session.host.runDir, 'runtime', 'tolvane', 'tolvane-pdf', 'وصل المورد 12.pdf');
    await expect.poll(() => readFile(viewerCopy, 'utf8').catch(() => ''), { message: 'the viewer copy is written' }).toContain('first');

    await pickPdf(page, 'scan 2.pdf', pdf('second'));
    await group.getByText('scan 2.pdf').waitFor();
    expect(await readFile(file, 'utf8')).toContain('second');
    expect(await trashEntries()).toHaveLength(1);

    await group.getByRole('button', { name: ar.framePdfRemove }).click();
    await group.getByText(ar.framePdfNone).waitFor();
    expect(await trashEntries()).toHaveLength(2);
    const item = (await stored(page, 'good_get', { id: good.id })) as { supplierReceiptPdf: string };
    expect(item.supplierReceiptPdf).toBe('');
    expect(errors).toEqual([]);
    await page.close();
  });

  it("shows the back end's refusal of a file that is not a PDF's content", async () => {
    const { page, errors } = await openDashboard(session, { language: 'ar', night: true, admin: true, width: 800 });
    const part = (await stored(page, 'part_upsert', {
      part: { id: 0, name: 'شاشة A54', compatibleWith: 'Galaxy A54', type: 'شاشة', location: '', quantity: 1, buyPrice: 9000, sellPrice: 14000, barcode: '-' },
    })) as { id: number };
    await openSection(page, ar.frameSidebar.parts, ar.partsTableAria);
    await rowOf(page, ar.partsTableAria, 'شاشة A54').getByRole('button', { name: ar.partsEditAria }).click();
    const group = attachmentGroup(page, ar);
    await pickPdf(page, 'vide.pdf', Buffer.alloc(0));
    expect(await group.getByRole('alert').innerText()).toBe('PDF vide.');
    await pickPdf(page, 'فاتورة الشاشة.pdf', pdf('part'));
    await group.getByText('فاتورة الشاشة.pdf').waitFor();
    expect(await readFile(join(session.host.dataDir, 'attachments', 'parts', `${part.id}.pdf`), 'utf8')).toContain('part');
    await page.screenshot({ path: await screenshotPath('stock-attachment-ar-night-800') });
    expect(errors).toEqual([]);
    await page.close();
  });
});

describe('the look of the attachment in the stock forms', () => {
  it.each([
    ['ar', false, 1366, ar],
    ['fr', true, 800, fr],
    ['fr', false, 1366, fr],
  ] as const)('in %s (night %s, %i px)', async (language, night, width, strings) => {
    const { page, errors } = await openDashboard(session, { language, night, admin: true, width });
    await openSection(page, strings.frameSidebar.orders, strings.goodsTableAria);
    await page.locator('.dash-header').getByRole('button', { name: strings.frameBtnAddGood }).click();
    await attachmentGroup(page, strings).getByText(strings.framePdfSaveFirst).waitFor();
    await attachmentGroup(page, strings).scrollIntoViewIfNeeded();
    await page.screenshot({ path: await screenshotPath(`stock-attachment-${language}-${night ? 'night' : 'day'}-${width}-new`) });
    expect(errors).toEqual([]);
    await page.close();
  });
});

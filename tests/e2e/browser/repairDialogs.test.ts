// The dialogs of the repairs page in Arabic and in French, against the real back end: the
// details dialog shows a ticket and stores nothing; the information dialog's close button is
// named like every other dialog's; the cancel question's two buttons say what each does; the
// withdraw question writes a payment's date as the history beside it writes it.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Locator, Page, Request } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { dashboardStrings } from '../../../frontend/src/i18n/dashboard';
import { openDashboard, screenshotPath, type Session, startSession, stored } from './harness';
import { repoRoot } from './testHost';

type Strings = (typeof dashboardStrings)['fr'];

let session: Session;
let seedPage: Page;

/** The commands that change something: those the LAN server guards as such, and the stored lists. */
const writeCommands = new Set(
  (JSON.parse(readFileSync(join(repoRoot, 'frontend/src/commands/commandTable.json'), 'utf8')) as { name: string; lan: string }[])
    .filter((row) => row.lan === 'stateChanging' || row.lan === 'remoteDelete')
    .map((row) => row.name)
    .concat('ui_suggestions_set'),
);

function ticket(client: string, phone: string) {
  return {
    id: 0,
    client,
    phone,
    device: 'Galaxy A15',
    issue: 'لا يشحن',
    price: '6000',
    partsUsed: '-',
    employee: 'كريم',
    status: 'قيد الانتظار',
    date: '2026-12-01',
    barcode: 'QX-00000002-202',
    accCharger: true,
    accCase: false,
    accSim: false,
    accSd: false,
    accBox: false,
    brand: 'Samsung',
    imei: '356789012345678',
    color: 'Noir',
    devicePasscode: '',
    deposit: '0',
    notes: 'Rayure au dos',
    estimatedDurationDays: 2,
    rowVersion: 0,
    depositPaymentNote: '',
    depositPaymentMethod: '',
  };
}

const viewed = 'Lina Haddad';
const noPhone = 'Omar Saidi';
let viewedId = 0;

beforeAll(async () => {
  session = await startSession();
  seedPage = await session.open('/dashboard.html');
  const saved = (await stored(seedPage, 'repair_upsert', { repair: ticket(viewed, '0661 22 33 44') })) as { id: number };
  viewedId = saved.id;
  await stored(seedPage, 'repair_upsert', { repair: ticket(noPhone, '12') });
});

afterAll(async () => {
  await session?.close();
});

/** The commands the page sends from now on, by name. */
function sentCommands(page: Page): { names: string[]; stop: () => void } {
  const names: string[] = [];
  const onRequest = (request: Request) => {
    const path = new URL(request.url()).pathname;
    if (request.method() === 'POST' && path.startsWith('/ipc/')) names.push(decodeURIComponent(path.slice('/ipc/'.length)));
  };
  page.on('request', onRequest);
  return { names, stop: () => page.off('request', onRequest) };
}

/** Whether the year of `date` is drawn left of its day inside the element, as a date read year first. */
function yearDrawnFirst(element: Locator, date: string): Promise<boolean> {
  return element.evaluate((root, text) => {
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) {
      const at = node.textContent?.indexOf(text) ?? -1;
      if (at < 0) continue;
      const box = (from: number, to: number) => {
        const range = document.createRange();
        range.setStart(node, from);
        range.setEnd(node, to);
        return range.getBoundingClientRect();
      };
      return box(at, at + 4).left < box(at + text.length - 2, at + text.length).left;
    }
    throw new Error(`no text node holds ${text} in ${root.textContent ?? ''}`);
  }, date);
}

const rowOf = (page: Page, strings: Strings, client: string) =>
  page.getByRole('table', { name: strings.repairsTableAria }).locator('tbody tr', { has: page.locator('bdi', { hasText: client }) });

describe.each([
  ['ar', dashboardStrings.ar, ['الإبقاء على الإصلاح', 'نعم، ألغِ الإصلاح']],
  ['fr', dashboardStrings.fr, ['Garder la réparation', 'Oui, annuler la réparation']],
] as const)('the repairs dialogs in %s', (language, strings, cancelButtons) => {
  it('shows a ticket in the details dialog with every field closed, and stores nothing from it', async () => {
    for (const night of [false, true]) {
      const { page, errors } = await openDashboard(session, { language, night, admin: true, width: 1366, height: 800 });
      const before = await stored(page, 'repair_get_by_id', { id: viewedId });
      await rowOf(page, strings, viewed).getByRole('button', { name: strings.repairsViewAria }).click();
      const view = page.getByRole('dialog', { name: strings.repairsFormViewAria });
      await view.waitFor();
      const sent = sentCommands(page);

      // A choice that reaches the fields all the same (a script's change events, past the
      // closed controls) changes nothing and sends nothing.
      await view.locator('select:has(option[value="تم الإلغاء"])').evaluate((select: HTMLSelectElement) => {
        const other = [...select.options].find((option) => option.value !== select.value && option.value !== 'تم الإلغاء');
        select.value = other?.value ?? '';
        select.dispatchEvent(new Event('change', { bubbles: true }));
      });
      const field = (label: string) => view.getByLabel(label, { exact: false }).first();
      await field(strings.repairsFieldBrand).evaluate((input: HTMLInputElement) => {
        Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')?.set?.call(input, 'Apple');
        input.dispatchEvent(new Event('input', { bubbles: true }));
      });
      // A read after the events: a write that they caused would have been sent before it.
      expect(await stored(page, 'repair_get_by_id', { id: viewedId })).toEqual(before);
      expect(sent.names.filter((name) => writeCommands.has(name)), 'writes sent from the details dialog').toEqual([]);

      const open = await view
        .locator('input, select, textarea')
        .evaluateAll((controls) =>
          controls
            .filter((control) => !(control as HTMLInputElement).disabled && !(control as HTMLInputElement).readOnly)
            .map((control) => control.closest('label')?.textContent?.trim() ?? control.outerHTML),
        );
      expect(open, 'fields of the details dialog that can still be changed').toEqual([]);
      // The brand, the colour and the fault look like the other closed fields, not like fields to type in.
      const look = (label: string) =>
        field(label).evaluate((input) => {
          const style = getComputedStyle(input);
          return { background: style.backgroundColor, color: style.color, cursor: style.cursor };
        });
      const closedLook = await look(strings.repairsFieldModel);
      for (const label of [strings.repairsFieldBrand, strings.repairsFieldColor, strings.repairsFieldFault]) {
        expect(await look(label), `${label} looks like ${strings.repairsFieldModel}`).toEqual(closedLook);
      }
      expect(await field(strings.repairsFieldBrand).inputValue()).toBe('Samsung');
      expect(await field(strings.repairsFieldColor).inputValue()).toBe('Noir');
      await page.screenshot({ path: await screenshotPath(`repair-details-${language}-${night ? 'night' : 'day'}`) });
      await view.locator('select:has(option[value="تم الإلغاء"])').scrollIntoViewIfNeeded();
      await page.screenshot({ path: await screenshotPath(`repair-details-${language}-${night ? 'night' : 'day'}-status`) });

      await view.locator('.rm-footer').getByRole('button', { name: strings.repairsFormClose }).click();
      await view.waitFor({ state: 'detached' });
      sent.stop();
      expect(sent.names.filter((name) => writeCommands.has(name)), 'writes sent from the details dialog').toEqual([]);
      expect(errors).toEqual([]);
      await page.close();
    }
  });

  it('names the information dialog’s close button like every other dialog’s', async () => {
    const { page, errors } = await openDashboard(session, { language, night: false, admin: true });
    await rowOf(page, strings, noPhone).getByRole('button', { name: strings.repairsWhatsappAria }).click();
    const notice = page.getByRole('alertdialog', { name: strings.frameInfoModalTitle });
    await notice.getByText(strings.repairsWhatsappInvalidPhone).waitFor();
    const named = (name: string) =>
      notice.getByRole('button', { name, exact: true }).evaluateAll((buttons) => buttons.map((button) => button.className));
    expect(await named(strings.frameCloseAria)).toEqual(['rm-close']);
    expect(await named(strings.frameInfoModalOk)).toEqual(['rm-btn rm-btn-add']);
    await notice.getByRole('button', { name: strings.frameCloseAria, exact: true }).click();
    await notice.waitFor({ state: 'detached' });
    expect(errors).toEqual([]);
    await page.close();
  });

  it('asks before cancelling with one button that keeps the repair and one that cancels it', async () => {
    for (const night of [false, true]) {
      const { page, errors } = await openDashboard(session, { language, night, admin: true, width: 1366, height: 800 });
      const before = await stored(page, 'repair_get_by_id', { id: viewedId });
      await rowOf(page, strings, viewed).getByLabel(strings.repairsColStatus).selectOption('تم الإلغاء');
      const question = page.getByRole('dialog', { name: strings.repairsCancelTitle });
      await question.getByText(strings.repairsCancelMessage).waitFor();
      expect(await question.locator('.rm-footer button').allInnerTexts()).toEqual(cancelButtons);
      expect(await question.locator('.rm-close').getAttribute('aria-label')).toBe(strings.frameCloseAria);
      await page.screenshot({ path: await screenshotPath(`repair-cancel-question-${language}-${night ? 'night' : 'day'}`) });
      await question.getByRole('button', { name: cancelButtons[0], exact: true }).click();
      await question.waitFor({ state: 'detached' });
      expect(await stored(page, 'repair_get_by_id', { id: viewedId })).toEqual(before);
      expect(errors).toEqual([]);
      await page.close();
    }
  });

  it('writes each payment’s date in the withdraw question as its history entry writes it', async () => {
    const { page, errors } = await openDashboard(session, { language, night: false, admin: true, width: 1366, height: 800 });
    // A station that writes a payment's date with its time: the day the window sends, as a
    // moment, reaches the back end and comes back in its reply.
    await page.route(
      (url) => url.pathname === '/ipc/repair_payment_add',
      async (route) => {
        const args = JSON.parse(route.request().postData() ?? '{}') as { payload: { date: string; note: string } };
        if (args.payload.note.startsWith('versement-heure')) args.payload.date = `${args.payload.date}T10:15:00+01:00`;
        await route.continue({ postData: JSON.stringify(args) });
      },
    );
    await rowOf(page, strings, viewed).getByRole('button', { name: strings.repairsPaymentsAria }).click();
    const payments = page.getByRole('dialog', { name: strings.repairsPaymentsDialogAria });
    const day = await payments.getByLabel(strings.repairsPaymentsDate, { exact: false }).inputValue();
    expect(day).toMatch(/^\d{4}-\d{2}-\d{2}$/);
    const history = payments.getByRole('region', { name: strings.repairsPaymentsHistoryTitle });
    const notes = [`versement-jour-${language}`, `versement-heure-${language}`];
    for (const [note, amount] of [[notes[0]!, '300'], [notes[1]!, '200']] as const) {
      await payments.getByLabel(strings.repairsPaymentsAmount, { exact: false }).fill(amount);
      await payments.getByLabel(strings.repairsPaymentsNote).fill(note);
      await payments.getByRole('button', { name: strings.repairsPaymentsConfirm }).click();
      await history.locator('li', { hasText: note }).waitFor();
    }

    for (const note of notes) {
      const entry = history.locator('li', { hasText: note });
      const entryDate = entry.getByText(day, { exact: true });
      expect(await entryDate.count(), `the history entry of ${note} shows ${day}`).toBe(1);
      expect(await yearDrawnFirst(entryDate, day), `the history draws the year of ${note} first`).toBe(true);

      await entry.getByRole('button', { name: strings.repairsPaymentsHistoryDelete }).click();
      const question = page.getByRole('dialog', { name: strings.repairsPaymentsHistoryDeleteTitle });
      const message = question.locator('.rm-confirm-message');
      await message.waitFor();
      const text = (await message.textContent()) ?? '';
      expect(text.replace(/[\u2066-\u2069]/g, ''), `the question on ${note}`).toContain(` ${day}`);
      expect(text, `the question on ${note}`).not.toContain('T10:15');
      expect(await yearDrawnFirst(message, day), `the question draws the year of ${note} first`).toBe(true);
      await page.screenshot({ path: await screenshotPath(`repair-withdraw-question-${language}-${note}`) });
      await question.getByRole('button', { name: strings.frameCancel, exact: true }).click();
      await question.waitFor({ state: 'detached' });
    }
    expect(errors).toEqual([]);
    await page.close();
  });
});

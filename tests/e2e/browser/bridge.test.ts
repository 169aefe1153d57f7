import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { call, collectEvents, type Session, startSession } from './harness';

let session: Session;
let start: Page;
let dashboard: Page;

beforeAll(async () => {
  session = await startSession();
  [start, dashboard] = await Promise.all([session.open('/'), session.open('/dashboard.html')]);
});

afterAll(async () => {
  await session?.close();
});

describe('commands from a page', () => {
  it('names each window as the shell would', async () => {
    expect(await start.evaluate(() => window.__TOLVANE_IPC__?.windowLabel())).toBe('main');
    expect(await dashboard.evaluate(() => window.__TOLVANE_IPC__?.windowLabel())).toBe('dashboard');
  });

  it.each([
    ['start', 'plugin:app|version', '0.3.37'],
    ['dashboard', 'plugin:app|version', '0.3.37'],
    ['start', 'open_dashboard_window', null],
  ])('%s page: %s resolves with %j', async (which, cmd, value) => {
    const page = which === 'start' ? start : dashboard;
    expect(await call(page, cmd)).toEqual({ ok: true, value });
  });

  it.each([
    [
      'not granted to any window',
      'inventory_receipt_doc_pdf_open',
      'Command inventory_receipt_doc_pdf_open not allowed by ACL',
    ],
    [
      'refused by the production build',
      'samplefill_arabic_locale',
      'Commande de démonstration désactivée en production.',
    ],
  ])('a command %s is rejected with its exact text', async (_, cmd, message) => {
    expect(await call(dashboard, cmd, { page: 1 })).toEqual({ ok: false, error: message, type: 'string' });
  });

  it('the last granted command that was not built yet now answers: the update check without a service', async () => {
    // Every granted command has its body now; the check reports the missing settings as its result.
    expect(await call(dashboard, 'app_update_check', { force: true })).toEqual({
      ok: true,
      value: {
        ok: false,
        code: 'NETWORK_ERROR',
        message: 'HTTP client: adresse du service de mise à jour non configurée',
        currentVersion: '0.3.37',
        available: false,
      },
    });
  });

  it('an argument of the wrong type is rejected with the decoder text naming key and operation', async () => {
    expect(await call(start, 'plugin:event|emit', { event: 42, payload: null })).toEqual({
      ok: false,
      error: 'invalid args `event` for command `emit`: invalid type: integer `42`, expected a string',
      type: 'string',
    });
  });
});

describe('events between pages', () => {
  it('delivers an event that one page emits to the listener of another', async () => {
    const sales = await collectEvents(dashboard, 'workspace-sales-changed');
    const payload = { saleId: 42, note: 'بيع — vente' };

    expect(await call(start, 'plugin:event|emit', { event: 'workspace-sales-changed', payload })).toEqual({
      ok: true,
      value: null,
    });
    await expect
      .poll(() => sales.seen(), { message: 'the dashboard page hears the event emitted by the start page' })
      .toEqual([{ event: 'workspace-sales-changed', payload }]);
  });

  it('stops delivering to a listener once it unlistens', async () => {
    const removed = await collectEvents(dashboard, 'network-settings-changed');
    const marker = await collectEvents(dashboard, 'e2e-marker');
    await removed.unlisten();

    await start.evaluate(async () => {
      await window.__TOLVANE_IPC__?.emit('network-settings-changed', { mode: 'server' });
      await window.__TOLVANE_IPC__?.emit('e2e-marker');
    });
    // Deliveries keep their order, so once the later event is in, the earlier one would be too.
    await expect
      .poll(async () => (await marker.seen()).length, { message: 'the dashboard page hears the later marker event' })
      .toBe(1);
    expect(await removed.seen()).toEqual([]);
  });
});

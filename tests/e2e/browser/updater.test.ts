// The updater panel of the settings against the real back end, whose update service is a fake
// one of this file on the loopback: the offered release with its notes, the backup dialog,
// and an installation that the back end refuses because the served file does not match the
// published checksum (a real installation would end the host).
import { createHash } from 'node:crypto';
import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openDashboard, screenshotPath, type Session, startSession } from './harness';

const token = 'f'.repeat(64);
const served = Buffer.from('not the published release');
let service: Server;
let session: Session;
const seen: { path: string; authorization: string | undefined }[] = [];

function answer(request: IncomingMessage, response: ServerResponse, origin: string) {
  const url = new URL(request.url ?? '/', origin);
  seen.push({ path: url.pathname, authorization: request.headers.authorization });
  if (url.pathname === '/api/v1/app/update') {
    response.writeHead(200, { 'content-type': 'application/json' });
    response.end(
      JSON.stringify({
        ok: true,
        code: 'UPDATE_AVAILABLE',
        update: {
          version: '0.4.0',
          downloadUrl: `${origin}/files/release.tar.gz`,
          checksumSha256: createHash('sha256').update('the published release').digest('hex'),
          fileSize: served.length,
          releaseNotes: 'Caisse plus rapide et corrections des factures',
          mandatory: false,
        },
      }),
    );
    return;
  }
  if (url.pathname === '/files/release.tar.gz') {
    response.writeHead(200, { 'content-type': 'application/gzip' });
    response.end(served);
    return;
  }
  response.writeHead(404);
  response.end();
}

beforeAll(async () => {
  service = createServer((request, response) => answer(request, response, origin()));
  await new Promise<void>((done) => service.listen(0, '127.0.0.1', done));
  process.env.TOLVANE_UPDATE_BASE_URL = `${origin()}/api/v1`;
  process.env.TOLVANE_UPDATE_TOKEN = token;
  session = await startSession();
});

afterAll(async () => {
  await session?.close();
  await new Promise<void>((done) => service.close(() => done()));
});

function origin(): string {
  return `http://127.0.0.1:${(service.address() as AddressInfo).port}`;
}

async function openSettings(page: Page, settingsLabel: string, title: string) {
  await page.getByRole('button', { name: settingsLabel, exact: true }).click();
  await page.getByRole('article', { name: title }).waitFor();
}

describe('the updater panel', () => {
  it.each([
    ['fr', false, 1366, 'Parametres', 'Mise a jour', '0.3.37 → 0.4.0 disponible'],
    ['fr', true, 800, 'Parametres', 'Mise a jour', '0.3.37 → 0.4.0 disponible'],
    ['ar', false, 800, 'الاعدادات', 'تحديث البرنامج', '0.3.37 → 0.4.0 متاح'],
    ['ar', true, 1366, 'الاعدادات', 'تحديث البرنامج', '0.3.37 → 0.4.0 متاح'],
  ] as const)('in %s, night %s, %i px: shows the offered release and its notes', async (language, night, width, settings, title, status) => {
    const { page, errors } = await openDashboard(session, { language, night, admin: true, width, height: 800 });
    await openSettings(page, settings, title);
    const panel = page.getByRole('article', { name: title });
    await expect.poll(() => panel.getByRole('status').innerText(), { message: 'the offer is shown' }).toBe(status);
    expect(await panel.getByText('Caisse plus rapide et corrections des factures').count()).toBe(1);
    await panel.scrollIntoViewIfNeeded();
    await page.screenshot({ path: await screenshotPath(`updater-${language}-${width}-${night ? 'night' : 'day'}`) });
    expect(errors).toEqual([]);
    await page.close();
  });

  it('asks for a backup first, then shows the refusal of a file that does not match its checksum', async () => {
    const { page, errors } = await openDashboard(session, { language: 'fr', night: false, admin: true, width: 1366, height: 800 });
    await openSettings(page, 'Parametres', 'Mise a jour');
    const panel = page.getByRole('article', { name: 'Mise a jour' });
    await panel.getByRole('button', { name: 'Installer la mise a jour' }).click();
    const dialog = page.getByRole('dialog', { name: 'Sauvegardez vos donnees avant la mise a jour' });
    await dialog.waitFor();
    const proceed = dialog.getByRole('button', { name: 'Installer maintenant' });
    expect(await proceed.isDisabled()).toBe(true);
    await page.screenshot({ path: await screenshotPath('updater-fr-dialog') });
    await dialog.getByRole('checkbox', { name: 'J ai deja une sauvegarde recente de mes donnees' }).check();
    expect(await proceed.isDisabled()).toBe(false);
    await proceed.click();
    await expect
      .poll(() => panel.getByRole('status').innerText(), { message: 'the refusal is in the status' })
      .toBe('Checksum invalide — le fichier téléchargé ne correspond pas.');
    expect(await page.getByRole('dialog').count()).toBe(0);
    // The file was fetched with the service's token.
    const downloads = seen.filter((request) => request.path === '/files/release.tar.gz');
    expect(downloads.length).toBe(1);
    expect(downloads[0]?.authorization).toBe(`Bearer ${token}`);
    expect(errors).toEqual([]);
    await page.close();
  });
});

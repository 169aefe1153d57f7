// The backup panel of the settings in Arabic, against the real back end: the health with no
// backup yet, the portable export to the path the save dialog answers, the machine-bound export
// beside it, the external folder chosen and removed with its first copy in it, and the import
// of the portable file over the live database, which takes a "before-import" backup first and
// brings back the data of the file; then, with this host saved as the LAN server, a client
// station's panel (the server's health, every button disabled); and the panel's looks in Arabic
// and French at two widths, day and night. The dialogs are answered by the test host
// (answerNextDialog).
import { existsSync } from 'node:fs';
import { mkdir, open, readdir, stat } from 'node:fs/promises';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { dashboardStrings } from '../../../frontend/src/i18n/dashboard';
import { pathInSentence } from '../../../frontend/src/screens/backup/backupPanel';
import { openDashboard, screenshotPath, type Session, startSession, stored } from './harness';
import { administratorSession, freePort, makeServerStation, typedToken } from './stations';
import { answerNextDialog, dialogAnswersWaiting, invokeCommand, startTestHost, stopHostChecked, type TestHost } from './testHost';
import { repairTicket } from './tickets';

const ar = dashboardStrings.ar;

// The first bytes of the two formats.
const PORTABLE_MAGIC = 'TVPORT2';
const MACHINE_BOUND_MAGIC = 'TVENC1';
// The smallest sound file of each: the magic, its key or nonce, the tag, and an encrypted
// SQLite database of at least one page.
const SMALLEST_BACKUP = 4096;

let session: Session;
let page: Page;
let errors: string[];

beforeAll(async () => {
  session = await startSession();
  ({ page, errors } = await openDashboard(session, { language: 'ar', night: false, admin: true, width: 1366, height: 800 }));
});

afterAll(async () => {
  await session?.close();
});

async function magicOf(file: string, length: number): Promise<string> {
  const handle = await open(file, 'r');
  try {
    const bytes = Buffer.alloc(length);
    await handle.read(bytes, 0, length, 0);
    return bytes.toString('latin1');
  } finally {
    await handle.close();
  }
}

const panel = () => page.locator('.backup-panel');
const healthRow = () => panel().getByRole('article', { name: ar.settingsDbBackupTitle });
const externalRow = () => panel().getByRole('article', { name: ar.settingsDbBackupExternalTitle });
const lines = (row: ReturnType<typeof healthRow>) => row.locator('.backup-line').allInnerTexts();
const notice = () => page.getByRole('alertdialog', { name: ar.settingsDbBackupTitle });

async function openSettings(): Promise<void> {
  await page.locator('.dash-nav-item', { hasText: ar.frameSidebar.settings }).click();
  await panel().waitFor();
}

async function leaveSettings(): Promise<void> {
  await page.locator('.dash-nav-item', { hasText: ar.frameSidebar.repairs }).click();
  await panel().waitFor({ state: 'detached' });
}

/** The notice's text, after which it is closed. */
async function takeNotice(): Promise<string> {
  await notice().waitFor();
  const text = await notice().locator('.rm-confirm-message').innerText();
  await notice().getByRole('button', { name: ar.frameInfoModalOk }).click();
  await notice().waitFor({ state: 'detached' });
  return text;
}

const repairClients = async () => {
  const list = (await stored(page, 'repair_list_page', { filters: {}, page: 1, pageSize: 50 })) as { items: { client: string }[] };
  return list.items.map((item) => item.client).sort();
};

const kept = 'زبون قبل التصدير';
const later = 'زبون بعد التصدير';

describe('the backup panel in Arabic', () => {
  let portable = '';

  it('shows that no backup exists yet and exports a portable and a machine-bound file', async () => {
    await stored(page, 'repair_upsert', { repair: repairTicket({ client: kept, phone: '0661 10 20 30' }) });
    await openSettings();
    await expect
      .poll(() => lines(healthRow()), { message: 'the health line once the status has come' })
      .toEqual([ar.settingsDbBackupHealthNone]);
    expect(await lines(externalRow())).toEqual([ar.settingsDbBackupExternalNone]);
    expect(await healthRow().locator('.backup-line--warning[role="alert"]').count()).toBe(1);
    await page.screenshot({ path: await screenshotPath('backup-ar-none') });

    // A cancelled dialog does nothing and shows nothing.
    const exportButton = healthRow().getByRole('button', { name: ar.settingsDbBackupExportBtn });
    await exportButton.click();
    await expect.poll(() => exportButton.isEnabled(), { message: 'the export button is back after the cancelled dialog' }).toBe(true);
    expect(await notice().count()).toBe(0);

    // The chosen name's extension becomes .tvb, in a folder the export creates.
    const exports = join(session.host.runDir, 'exports');
    await answerNextDialog(session.host, 'save', join(exports, 'portable.zip'));
    await exportButton.click();
    await notice().waitFor();
    await page.screenshot({ path: await screenshotPath('backup-ar-exported') });
    portable = join(exports, 'portable.tvb');
    expect(await takeNotice()).toBe(ar.settingsDbBackupExportSuccess(pathInSentence(portable)));
    expect(await dialogAnswersWaiting(session.host)).toEqual({ open: 0, save: 0 });
    expect(await magicOf(portable, PORTABLE_MAGIC.length)).toBe(PORTABLE_MAGIC);
    expect((await stat(portable)).size).toBeGreaterThan(SMALLEST_BACKUP);
    expect(existsSync(join(exports, 'portable.zip'))).toBe(false);

    // The machine-bound export has no button of its own: the command the panel's page may call.
    const bound = join(exports, 'machine.tvb');
    expect(await stored(page, 'workspace_db_export', { destPath: ` ${bound} ` })).toEqual({ ok: true, path: bound });
    expect(await magicOf(bound, MACHINE_BOUND_MAGIC.length)).toBe(MACHINE_BOUND_MAGIC);
    expect((await stat(bound)).size).toBeGreaterThan(SMALLEST_BACKUP);
    expect(errors).toEqual([]);
  });

  it('chooses an external folder, which gets its first copy at once, and removes it', async () => {
    // A folder of the run: on the same disk as the data folder, which the line says.
    const usb = join(session.host.runDir, 'usb');
    await mkdir(usb);
    await answerNextDialog(session.host, 'open', usb);
    await externalRow().getByRole('button', { name: ar.settingsDbBackupExternalChooseBtn }).click();
    await expect
      .poll(() => lines(externalRow()), { message: 'the external line of the chosen folder' })
      .toEqual([ar.settingsDbBackupExternalSameDisk]);
    const copies = (await readdir(join(usb, 'Tolvane'))).filter((name) => name.endsWith('.tvb'));
    expect(copies).toEqual([expect.stringMatching(/^tolvane-destination-configuree-[0-9_-]+\.tvb$/)]);
    expect(await magicOf(join(usb, 'Tolvane', copies[0]!), PORTABLE_MAGIC.length)).toBe(PORTABLE_MAGIC);
    await page.screenshot({ path: await screenshotPath('backup-ar-external') });

    await externalRow().getByRole('button', { name: ar.settingsDbBackupExternalClearBtn }).click();
    await expect
      .poll(() => lines(externalRow()), { message: 'the external line once the folder is removed' })
      .toEqual([ar.settingsDbBackupExternalNone]);
    expect(await externalRow().getByRole('button', { name: ar.settingsDbBackupExternalClearBtn }).count()).toBe(0);
    // The copy already made stays where it is.
    expect(await readdir(join(usb, 'Tolvane'))).toContain(copies[0]);
    expect(errors).toEqual([]);
  });

  it('imports the portable file over the live database after a confirmation: the later change is gone, a before-import backup exists', async () => {
    await stored(page, 'repair_upsert', { repair: repairTicket({ client: later, phone: '0661 40 50 60' }) });
    expect(await repairClients()).toEqual([kept, later].sort());

    // Cancelled at the confirmation: nothing is imported.
    await answerNextDialog(session.host, 'open', portable);
    await healthRow().getByRole('button', { name: ar.settingsDbBackupImportBtn }).click();
    const confirm = page.getByRole('dialog', { name: ar.settingsDbBackupTitle });
    await confirm.getByText(ar.settingsDbBackupImportConfirm).waitFor();
    await confirm.locator('.rm-footer').getByRole('button', { name: ar.frameCancel }).click();
    await confirm.waitFor({ state: 'detached' });
    expect(await repairClients()).toEqual([kept, later].sort());

    await answerNextDialog(session.host, 'open', portable);
    await healthRow().getByRole('button', { name: ar.settingsDbBackupImportBtn }).click();
    await page.screenshot({ path: await screenshotPath('backup-ar-import-confirm') });
    await confirm.locator('.rm-footer').getByRole('button', { name: ar.frameDialogContinue }).click();
    expect(await takeNotice()).toBe(ar.settingsDbBackupImportSuccess);
    expect(await repairClients()).toEqual([kept]);

    const backups = await readdir(join(session.host.dataDir, 'backups'));
    expect(backups.filter((name) => name.includes('before-import') && name.endsWith('.tvb'))).toHaveLength(1);

    // The repairs list shows the imported data; the panel, shown again, the new backup.
    await leaveSettings();
    const table = page.getByRole('table', { name: ar.repairsTableAria });
    await table.locator('bdi', { hasText: kept }).first().waitFor();
    expect(await table.locator('bdi', { hasText: later }).count()).toBe(0);
    await openSettings();
    await expect
      .poll(() => lines(healthRow()), { message: 'the health line of the before-import backup' })
      .toEqual([ar.settingsDbBackupHealthOk(0)]);
    expect(await healthRow().locator('[role="alert"]').count()).toBe(0);
    await page.screenshot({ path: await screenshotPath('backup-ar-after-import') });
    expect(errors).toEqual([]);
  });
});

// A client station of the LAN: the panel reports the server station's figures, says that the
// server manages the backups, and every button is disabled. The server is this file's host,
// which by now holds a backup (the one before the import).
describe('the backup panel of a client station, in Arabic', () => {
  let client: TestHost | undefined;
  afterAll(async () => {
    if (client !== undefined) await stopHostChecked(client);
  });

  it('shows the server station\'s health with every button disabled', async () => {
    const server = await makeServerStation(session.host, { port: await freePort(), stationCount: 2 });
    client ??= await startTestHost();
    const saved = await invokeCommand(client, 'network_settings_save', {
      payload: {
        mode: 'client',
        serverHost: '127.0.0.1',
        serverPort: server.port,
        postNumber: 2,
        postLabel: 'Caisse',
        sharedToken: typedToken(server.token),
        stationCount: 2,
      },
    });
    expect(saved.ok, JSON.stringify(saved)).toBe(true);
    const login = await administratorSession(session.host, server.adminPin);
    const onClient: Session = { ...session, host: client };
    const opened = await openDashboard(onClient, {
      language: 'ar',
      night: false,
      admin: true,
      width: 1366,
      height: 800,
      prepare: async (shown) => {
        await shown.addInitScript((token) => sessionStorage.setItem('tolvaneLanSession', token), login.sessionToken);
      },
    });
    const shown = opened.page;
    await shown.locator('.dash-nav-item', { hasText: ar.frameSidebar.settings }).click();
    const here = shown.locator('.backup-panel');
    const first = here.getByRole('article', { name: ar.settingsDbBackupTitle });
    await expect
      .poll(() => first.locator('.backup-line').allInnerTexts(), { message: "the server station's health and the client's note" })
      .toEqual([ar.settingsDbBackupHealthOk(0), ar.settingsDbBackupServerManaged]);
    // The client itself has no backup: the line is the server's.
    expect(await readdir(join(client.dataDir, 'backups')).catch(() => [])).toEqual([]);
    const buttons = here.getByRole('button');
    expect(await buttons.count()).toBeGreaterThanOrEqual(3);
    expect(await buttons.evaluateAll((all) => all.filter((button) => !(button as HTMLButtonElement).disabled).map((b) => b.textContent))).toEqual([]);
    await here.scrollIntoViewIfNeeded();
    await here.screenshot({ path: await screenshotPath('backup-ar-client') });
    expect(opened.errors).toEqual([]);
    await shown.close();
  });
});

// The panel as the owner sees it, with a reply that shows every kind of figure: an age, a
// folder path, the external copy's age.
describe.each(['ar', 'fr'] as const)('the backup panel in %s, looked at', (language) => {
  const words = dashboardStrings[language];
  const health = {
    hasBackup: true,
    ageHours: 3,
    externalDir: '/media/usb-key/Sauvegardes 2026',
    externalAgeHours: 27,
    externalReachable: true,
    externalSameVolume: false,
    vaultSizeMb: 12,
  };

  it.each([
    [1366, false],
    [1366, true],
    [800, false],
    [800, true],
  ] as const)('at %i px, night %s: nothing leaves its row, the path reads left to right', async (width, night) => {
    const theme = night ? 'night' : 'day';
    const opened = await openDashboard(session, {
      language,
      night,
      admin: true,
      width,
      height: 800,
      prepare: async (shown) => {
        await shown.route('**/ipc/workspace_backup_status', (route) => route.fulfill({ json: health }));
      },
    });
    const shown = opened.page;
    await shown.locator('.dash-nav-item', { hasText: words.frameSidebar.settings }).click();
    const here = shown.locator('.backup-panel');
    const external = here.getByRole('article', { name: words.settingsDbBackupExternalTitle });
    await external.locator('.backup-line', { hasText: words.settingsDbBackupExternalOk(health.externalDir, 27) }).waitFor();
    await here.scrollIntoViewIfNeeded();

    // Every line, title and button inside its row; no row wider than the panel.
    const escapes = await here.evaluate((root) => {
      const out: string[] = [];
      const panelBox = root.getBoundingClientRect();
      for (const row of root.querySelectorAll('.backup-row')) {
        const rowBox = row.getBoundingClientRect();
        if (rowBox.left < panelBox.left - 0.5 || rowBox.right > panelBox.right + 0.5) out.push(`row ${row.getAttribute('aria-label')}`);
        if (row.scrollWidth > row.clientWidth + 1) out.push(`row ${row.getAttribute('aria-label')} scrolls sideways`);
        for (const item of row.querySelectorAll('h3, p, button')) {
          const box = item.getBoundingClientRect();
          if (box.left < rowBox.left - 0.5 || box.right > rowBox.right + 0.5) out.push(item.textContent ?? '');
        }
      }
      return out;
    });
    expect(escapes).toEqual([]);

    // The folder path keeps its order: its first character stands left of its second (a path
    // set right to left would put its leading slash at the far right).
    const pathOrder = await external.locator('.backup-line bdi').evaluate((bdi) => {
      const text = bdi.firstChild!;
      const range = document.createRange();
      const leftOf = (at: number) => {
        range.setStart(text, at);
        range.setEnd(text, at + 1);
        return range.getBoundingClientRect().left;
      };
      return { first: leftOf(0), second: leftOf(1), text: bdi.textContent, dir: getComputedStyle(bdi).direction };
    });
    expect(pathOrder.text).toBe(health.externalDir);
    expect(pathOrder.dir).toBe('ltr');
    expect(pathOrder.first).toBeLessThan(pathOrder.second);
    // So do the file extensions of the description and the export button (".tvb", not "tvb.").
    const runs = await here.locator('bdi').evaluateAll((all) =>
      all.map((bdi) => {
        const text = bdi.firstChild!;
        const range = document.createRange();
        const leftOf = (at: number) => {
          range.setStart(text, at);
          range.setEnd(text, at + 1);
          return range.getBoundingClientRect().left;
        };
        return { text: bdi.textContent, inOrder: leftOf(0) < leftOf(1) };
      }),
    );
    expect(runs.filter((run) => run.text === '.tvb' || run.text === '.db')).toHaveLength(4);
    expect(runs.filter((run) => !run.inOrder)).toEqual([]);

    await here.screenshot({ path: await screenshotPath(`backup-${language}-${width}-${theme}`) });
    expect(opened.errors).toEqual([]);
    await shown.close();
  });
});

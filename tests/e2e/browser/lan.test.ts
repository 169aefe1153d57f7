// Two stations of one shop, each a test host on a data folder of its own: station A saved as
// the LAN server on a free port, station B saved as its client with A's shared token. B's
// `lan_client_invoke` carries the pages' commands to A; A's LAN routes are also called
// straight from node where the test needs the wire itself (a repeated request id, a
// refusal's exact body, a request in flight while the server stops). A third station, a
// server of its own, is killed as a crash would and started again on its folders. No browser.
import { spawn } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { connect } from 'node:net';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { emptySectionRights, rightsToJson } from '../../../frontend/src/session/sectionRights';
import {
  ADMIN_LOGIN,
  commandValue,
  DEFAULT_PIN,
  freePort,
  type LoginReply,
  lanRoute,
  lanRpc,
  makeServerStation,
  requestId,
  typedToken,
  valueOf,
} from './stations';
import { httpExchange, invokeCommand, startTestHost, stopHostChecked, type TestHost } from './testHost';

const NO_SESSION = 'Authentification opérateur requise : reconnectez-vous sur ce poste.';
const NO_RIGHT = 'Droits insuffisants pour cette action.';
const REMOTE_DELETE = 'Suppression non autorisée à distance : effectuez-la sur le poste serveur.';
const ADMIN_ONLY = 'Action reservee aux administrateurs.';
const TOKEN_MISSING = 'Jeton réseau absent : saisissez le jeton du poste serveur.';
const TOKEN_INVALID = 'Jeton réseau invalide : 64 caractères hexadécimaux attendus.';
const NOT_CLIENT = "Ce poste n'est pas configuré en mode client.";
const ADMIN_PIN = '4821';

let serverStation: TestHost;
let clientStation: TestHost;
// Filled in by the tests in their order: the server's port and token, B's session of A's
// administrator.
let port = 0;
let token = '';
let adminSession = '';

beforeAll(async () => {
  [serverStation, clientStation] = await Promise.all([startTestHost(), startTestHost()]);
  port = await freePort();
});

afterAll(async () => {
  const stops = await Promise.allSettled([serverStation, clientStation].filter(Boolean).map(stopHostChecked));
  const faults = stops.flatMap((stop) => (stop.status === 'rejected' ? [(stop.reason as Error).message] : []));
  if (faults.length > 0) throw new Error(faults.join('\n'));
});

/** B runs `cmd` on A through its command-call road. */
const forward = (cmd: string, args: Record<string, unknown>, session?: string) =>
  invokeCommand(clientStation, 'lan_client_invoke', { cmd, args, ...(session === undefined ? {} : { session }) });

const refused = (error: unknown) => ({ ok: false, error, status: 400 });

/** An account as the administrator's save sends it. */
const account = (loginCode: string, pin: string, sections: Record<string, { view: boolean; edit: boolean }> = {}) => ({
  id: 0,
  displayName: loginCode[0]!.toUpperCase() + loginCode.slice(1),
  loginCode,
  pin,
  isAdmin: false,
  permissionsJson: rightsToJson(false, { ...emptySectionRights, ...sections }),
  active: true,
});

const saveAccountArgs = (loginCode: string, pin: string, sections?: Record<string, { view: boolean; edit: boolean }>) => ({
  operatorAccountId: 1,
  operatorPin: ADMIN_PIN,
  payload: account(loginCode, pin, sections),
});

/** The login codes of A's accounts, read on A itself. */
async function accountsOfServer(): Promise<string[]> {
  const rows = (await commandValue(serverStation, 'dashboard_accounts_admin_list', {
    operatorAccountId: 1,
    operatorPin: ADMIN_PIN,
  })) as Array<{ loginCode: string }>;
  return rows.map((row) => row.loginCode).sort();
}

const clientPayload = (sharedToken: string) => ({
  payload: {
    mode: 'client',
    serverHost: ' 127.0.0.1 ',
    serverPort: port,
    postNumber: 3,
    postLabel: ' Caisse ',
    sharedToken,
    stationCount: 3,
    shopName: 'Atelier Nord',
  },
});

describe('two stations over the LAN', () => {
  it('saves A as server: it draws a token, serves its health, and shows the token to an administrator only', async () => {
    expect(await commandValue(serverStation, 'network_station_info_get')).toEqual({
      stationCount: 1,
      shopName: null,
      hasSharedToken: false,
    });
    const saved = await commandValue(serverStation, 'network_settings_save', {
      payload: {
        mode: ' Server ',
        serverHost: '',
        serverPort: port,
        postNumber: 1,
        postLabel: 'Comptoir',
        stationCount: 3,
        shopName: ' Atelier Nord ',
      },
    });
    expect(saved).toMatchObject({ mode: 'server', serverHost: '', serverPort: port, postNumber: 1, postLabel: 'Comptoir', configured: true });
    expect(await commandValue(serverStation, 'network_station_info_get')).toEqual({
      stationCount: 3,
      shopName: 'Atelier Nord',
      hasSharedToken: true,
    });

    // The first login keeps the default PIN: no token for that session.
    const first = (await commandValue(serverStation, 'dashboard_account_login', { loginCode: ADMIN_LOGIN, pin: DEFAULT_PIN })) as LoginReply;
    expect(first).toMatchObject({ ok: true, accountId: 1, mustChangePin: true });
    expect(await invokeCommand(serverStation, 'network_shared_token_get', { sessionToken: first.sessionToken })).toEqual(refused(ADMIN_ONLY));
    expect(await invokeCommand(serverStation, 'network_shared_token_get', { sessionToken: 'f'.repeat(64) })).toEqual(refused(ADMIN_ONLY));
    // Once the PIN is changed, the same session reads it.
    await commandValue(serverStation, 'dashboard_account_change_own_pin', { accountId: 1, currentPin: DEFAULT_PIN, newPin: ADMIN_PIN });
    const read = await commandValue(serverStation, 'network_shared_token_get', { sessionToken: first.sessionToken });
    expect(read).toMatch(/^[0-9a-f]{64}$/);
    token = read as string;

    // The health route: fields in their order, the station's own address as the station reports it.
    const localIp = await commandValue(serverStation, 'network_get_local_ip');
    const health = await httpExchange(lanRoute(port, '/v1/health'), { headers: { Authorization: `Bearer ${token}` } });
    expect(health.status).toBe(200);
    expect(health.headers['content-type']).toBe('application/json');
    expect(health.text).toBe(JSON.stringify({ ok: true, shopName: 'Atelier Nord', postCount: 3, serverIp: localIp }));
  });

  it('lets B test the connection with the typed token, refuses a missing or malformed one, and saves B as client', async () => {
    const test = (args: Record<string, unknown>) =>
      invokeCommand(clientStation, 'network_test_connection', { serverHost: '127.0.0.1', serverPort: port, ...args });
    expect(await test({})).toEqual(refused(TOKEN_MISSING));
    expect(await test({ sharedToken: 'abc' })).toEqual(refused(TOKEN_INVALID));
    expect(await test({ sharedToken: `${token}0` })).toEqual(refused(TOKEN_INVALID));
    const otherToken = token.replace(/^./, (digit) => (digit === '0' ? '1' : '0'));
    expect(await test({ sharedToken: otherToken })).toEqual(refused('Serveur injoignable (HTTP 401 Unauthorized).'));
    const localIp = await commandValue(serverStation, 'network_get_local_ip');
    expect(await test({ sharedToken: typedToken(token) })).toEqual({
      ok: true,
      value: { ok: true, shopName: 'Atelier Nord', postCount: 3, serverIp: localIp },
    });

    // Not a client yet: nothing is sent.
    expect(await forward('dashboard_accounts_pick_list', {})).toEqual(refused(NOT_CLIENT));
    // A malformed token stops the save before anything is stored.
    expect(await invokeCommand(clientStation, 'network_settings_save', clientPayload('12 34'))).toEqual(refused(TOKEN_INVALID));
    expect(await commandValue(clientStation, 'network_setup_required')).toBe(true);

    const saved = await commandValue(clientStation, 'network_settings_save', clientPayload(typedToken(token)));
    expect(saved).toMatchObject({ mode: 'client', serverHost: '127.0.0.1', serverPort: port, postNumber: 3, postLabel: 'Caisse', configured: true });
    expect(await commandValue(clientStation, 'network_station_info_get')).toEqual({
      stationCount: 3,
      shopName: 'Atelier Nord',
      hasSharedToken: true,
    });
  });

  it("reaches A's commands from B: the pick list and the login without a session, a change with one", async () => {
    const local = await commandValue(serverStation, 'dashboard_accounts_pick_list');
    expect(local).toEqual([{ id: 1, displayName: 'Administrateur', loginCode: 'admin' }]);
    expect(await forward('dashboard_accounts_pick_list', {})).toEqual({ ok: true, value: local });

    expect(await forward('dashboard_account_login', { loginCode: ADMIN_LOGIN, pin: '9999' })).toMatchObject({
      ok: true,
      value: { ok: false, code: 'INVALID_PIN', message: 'PIN incorrect.' },
    });
    const login = valueOf('dashboard_account_login', await forward('dashboard_account_login', { loginCode: ADMIN_LOGIN, pin: ADMIN_PIN })) as LoginReply;
    expect(login).toMatchObject({ ok: true, accountId: 1, mustChangePin: false });
    expect(login.sessionToken).toMatch(/^[0-9a-f]{64}$/);
    adminSession = login.sessionToken;

    // A change needs the operator's session on A.
    const nadia = saveAccountArgs('nadia', '2468', { cash: { view: true, edit: false } });
    expect(await forward('dashboard_account_save', nadia)).toEqual(refused(NO_SESSION));
    expect(await forward('dashboard_account_save', nadia, 'e'.repeat(64))).toEqual(refused(NO_SESSION));
    expect(await accountsOfServer()).toEqual(['admin']);
    const created = await forward('dashboard_account_save', nadia, adminSession);
    expect(created).toMatchObject({ ok: true, value: { displayName: 'Nadia', loginCode: 'nadia', isAdmin: false, active: true } });
    expect(await accountsOfServer()).toEqual(['admin', 'nadia']);
  });

  it("checks the operator's rights and his default PIN on A before a change runs", async () => {
    // Nadia may view the cash section and nothing else: the administrator's own credentials
    // in the arguments do not lend her his rights.
    const nadia = valueOf('dashboard_account_login', await forward('dashboard_account_login', { loginCode: 'nadia', pin: '2468' })) as LoginReply;
    expect(nadia).toMatchObject({ ok: true, mustChangePin: false });
    expect(await forward('dashboard_account_save', saveAccountArgs('yacine', '1111'), nadia.sessionToken)).toEqual(refused(NO_RIGHT));
    expect(await accountsOfServer()).toEqual(['admin', 'nadia']);

    // An account created with the default PIN: its session is good for changing that PIN only.
    await commandValue(serverStation, 'dashboard_account_save', saveAccountArgs('samir', DEFAULT_PIN));
    const samir = valueOf('dashboard_account_login', await forward('dashboard_account_login', { loginCode: 'samir', pin: DEFAULT_PIN })) as LoginReply;
    expect(samir).toMatchObject({ ok: true, mustChangePin: true });
    expect(await forward('dashboard_account_save', saveAccountArgs('yacine', '1111'), samir.sessionToken)).toEqual(refused(NO_SESSION));
    expect(
      await forward('dashboard_account_change_own_pin', { accountId: samir.accountId, currentPin: DEFAULT_PIN, newPin: '1357' }, samir.sessionToken),
    ).toEqual({ ok: true, value: null });
    // The same session now passes the session check and meets the rights check.
    expect(await forward('dashboard_account_save', saveAccountArgs('yacine', '1111'), samir.sessionToken)).toEqual(refused(NO_RIGHT));
    expect(await forward('dashboard_account_login', { loginCode: 'samir', pin: '1357' })).toMatchObject({
      ok: true,
      value: { ok: true, mustChangePin: false },
    });
    expect(await accountsOfServer()).toEqual(['admin', 'nadia', 'samir']);
  });

  it('answers a change sent again with the same request id from its replay store, without running it again', async () => {
    const id = requestId();
    const body = (cmd: string, args: unknown, rid = id) => JSON.stringify({ args, cmd, requestId: rid, session: adminSession });
    const first = await lanRpc(port, token, body('dashboard_account_save', saveAccountArgs('karim', '8642')));
    expect(first.status).toBe(200);
    const firstReply = JSON.parse(first.text) as { ok: boolean; result: { id: number; loginCode: string } };
    expect(firstReply).toMatchObject({ ok: true, result: { loginCode: 'karim' } });
    expect(Object.keys(firstReply)).toEqual(['ok', 'result']);

    const again = await lanRpc(port, token, body('dashboard_account_save', saveAccountArgs('karim', '8642')));
    expect(again.status).toBe(200);
    expect(again.text).toBe(JSON.stringify({ ok: true, replayed: true, result: firstReply.result }));
    // Another change under the same id gets the first result too, and does not run.
    const other = await lanRpc(port, token, body('dashboard_account_save', saveAccountArgs('lina', '8642')));
    expect(JSON.parse(other.text)).toEqual({ ok: true, replayed: true, result: firstReply.result });
    expect(await accountsOfServer()).toEqual(['admin', 'karim', 'nadia', 'samir']);

    // A fresh id runs the command: the login code is taken now.
    const fresh = await lanRpc(port, token, body('dashboard_account_save', saveAccountArgs('karim', '8642'), requestId()));
    expect(fresh.status).toBe(400);
    expect(JSON.parse(fresh.text)).toMatchObject({ ok: false, message: expect.any(String) });
    expect(await accountsOfServer()).toEqual(['admin', 'karim', 'nadia', 'samir']);
  });

  it.each([
    ['a remote deletion', 'server', { cmd: 'repair_delete', args: { id: 1 } }, 403, JSON.stringify({ message: REMOTE_DELETE, ok: false })],
    [
      'a station-bound command',
      'server',
      { cmd: 'workspace_db_import', args: {} },
      403,
      JSON.stringify({ message: 'Commande non autorisée: workspace_db_import', ok: false }),
    ],
    ['a wrong token', 'wrong', { cmd: 'dashboard_accounts_pick_list', args: {} }, 401, '{"ok":false,"message":"Non autorisé"}'],
    ['no token', 'none', { cmd: 'dashboard_accounts_pick_list', args: {} }, 401, '{"ok":false,"message":"Non autorisé"}'],
  ] as const)('refuses %s sent to A with its exact reply', async (_, bearer, request, status, text) => {
    const sent = bearer === 'server' ? token : bearer === 'wrong' ? token.toUpperCase() : undefined;
    const reply = await lanRpc(port, sent, JSON.stringify({ ...request, requestId: requestId(), session: adminSession }));
    expect([reply.status, reply.text]).toEqual([status, text]);
  });

  it('keeps a kept-alive connection in step after refusing a request whose body came after its headers', async () => {
    // A reply sent before the body is read must not leave that body to be read as the next
    // request: every request on the connection gets its own reply, or the first reply ends the
    // connection ("Connection: close"), after which a client sends and reads nothing more on it.
    const body = JSON.stringify({ args: {}, cmd: 'dashboard_accounts_pick_list', requestId: '', session: '' });
    const head = (length: number) =>
      `POST /v1/rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer wrong\r\nContent-Type: application/json\r\nContent-Length: ${length}\r\n\r\n`;
    const socket = connect(port, '127.0.0.1');
    socket.setNoDelay(true);
    let received = '';
    socket.setEncoding('utf8').on('data', (chunk: string) => (received += chunk));
    const closed = new Promise<void>((done, reject) => {
      socket.once('close', () => done());
      socket.once('error', reject);
    });
    await new Promise<void>((done) => socket.once('connect', () => done()));
    await new Promise<void>((done) => socket.write(head(Buffer.byteLength(body)), () => done()));
    await expect
      .poll(() => readWhole(socket.localPort ?? 0, port), { message: "A's LAN server has read the first request's headers" })
      .toBe(true);
    socket.write(body);
    socket.end(head(Buffer.byteLength(body)) + body);
    await closed;

    const replies = httpReplies(received);
    const unauthorized = [401, '{"ok":false,"message":"Non autorisé"}'];
    expect(replies.length, received).toBeGreaterThan(0);
    if (replies[0]!.connection === 'close') {
      expect([replies[0]!.status, replies[0]!.body]).toEqual(unauthorized);
    } else {
      expect(replies.map((reply) => [reply.status, reply.body])).toEqual([unauthorized, unauthorized]);
    }
  });

  it.each(['repair_delete', 'workspace_db_import', 'dashboard_account_logout', 'lan_client_invoke'])(
    'refuses to forward %s on B itself',
    async (cmd) => {
      expect(await forward(cmd, {}, adminSession)).toEqual(refused(`Commande non autorisée en mode client: ${cmd}`));
    },
  );

  it('gets "Non autorisé" from A while B holds a wrong token, and reaches A again with the right one', async () => {
    const wrong = 'a'.repeat(64) === token ? 'b'.repeat(64) : 'a'.repeat(64);
    await commandValue(clientStation, 'network_settings_save', clientPayload(wrong));
    expect(await forward('dashboard_accounts_pick_list', {})).toEqual(refused('Non autorisé'));
    // An empty token leaves the stored one as it is.
    await commandValue(clientStation, 'network_settings_save', clientPayload(''));
    expect(await forward('dashboard_accounts_pick_list', {})).toEqual(refused('Non autorisé'));
    await commandValue(clientStation, 'network_settings_save', clientPayload(token));
    const local = await commandValue(serverStation, 'dashboard_accounts_pick_list');
    expect(await forward('dashboard_accounts_pick_list', {})).toEqual({ ok: true, value: local });
  });

  it('keeps the token out of every log line of both stations', () => {
    expect(token).toMatch(/^[0-9a-f]{64}$/);
    expect(serverStation.log()).not.toContain(token);
    expect(clientStation.log()).not.toContain(token);
  });

  it('lets a command that runs while A is saved as client finish and send its reply before the save returns', async () => {
    // Another process holds the write lock of A's workspace, so the forwarded change waits to
    // begin its write transaction until the database's busy time runs out; the reply that it
    // then sends is its own failure. The save as client stops the server meanwhile.
    const lock = await holdWriteLock(join(serverStation.dataDir, 'workspace.db'));
    const settled: string[] = [];
    try {
      let rpcPort = 0;
      let rpcWritten = false;
      const running = httpExchange(lanRoute(port, '/v1/rpc'), {
        method: 'POST',
        headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
        body: JSON.stringify({ args: saveAccountArgs('omar', '9753'), cmd: 'dashboard_account_save', requestId: requestId(), session: adminSession }),
        connected: (local) => (rpcPort = local),
        written: () => (rpcWritten = true),
      }).then((reply) => {
        settled.push('command');
        return reply;
      });
      // Awaited below; a failure before then is reported by the wait it breaks.
      running.catch(() => undefined);
      await expect
        .poll(async () => rpcWritten && (await readWhole(rpcPort, port)), { message: "A's LAN server has read the whole command request" })
        .toBe(true);

      let savePort = 0;
      let saveWritten = false;
      const hostPort = Number(new URL(serverStation.origin).port);
      const saving = httpExchange(`${serverStation.origin}/ipc/network_settings_save`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ payload: { mode: 'client', serverHost: '127.0.0.1', serverPort: port, postNumber: 1, postLabel: '' } }),
        connected: (local) => (savePort = local),
        written: () => (saveWritten = true),
      }).then((reply) => {
        settled.push('save');
        return reply;
      });
      saving.catch(() => undefined);
      await expect
        .poll(async () => saveWritten && (await readWhole(savePort, hostPort)), { message: 'A has read the request that saves it as client' })
        .toBe(true);
      expect(settled, 'the command had not ended when the save reached A').toEqual([]);

      const [command, save] = await Promise.all([running, saving]);
      expect(settled).toEqual(['command', 'save']);
      expect(command.status).toBe(400);
      expect(JSON.parse(command.text)).toEqual({ message: expect.stringMatching(/database is locked/), ok: false });
      expect(save.status).toBe(200);
      expect(JSON.parse(save.text)).toMatchObject({ mode: 'client', configured: true });
    } finally {
      await lock.release();
    }
    // The server is gone; the failed change left nothing behind.
    await expect(httpExchange(lanRoute(port, '/v1/health'), { headers: { Authorization: `Bearer ${token}` } })).rejects.toThrow(/ECONNREFUSED/);
    expect(await accountsOfServer()).toEqual(['admin', 'karim', 'nadia', 'samir']);
  });
});

/** The fewest fields of a new repair that its save takes. */
const newRepair = (client: string) => ({
  id: 0,
  client,
  phone: '0550 12 34 56',
  device: 'Redmi Note 12',
  issue: 'Écran cassé',
  price: '3500',
  status: 'قيد الانتظار',
  date: '2026-12-01',
});

describe('a server station that crashed', () => {
  it('answers a change stored before the crash from its log after the restart, to its own caller only', async () => {
    const crashed = await startTestHost();
    let restarted: TestHost | undefined;
    try {
      const station = await makeServerStation(crashed, { port: await freePort() });
      const call = (cmd: string, args: unknown, session: string, rid = requestId()) =>
        lanRpc(station.port, station.token, JSON.stringify({ args, cmd, requestId: rid, session }));
      const login = async (loginCode: string, pin: string) => {
        const reply = await call('dashboard_account_login', { loginCode, pin }, '');
        const { result } = JSON.parse(reply.text) as { result: LoginReply };
        expect(result, `${loginCode} logs in on the server`).toMatchObject({ ok: true, mustChangePin: false });
        return result.sessionToken;
      };
      const firstSession = await login(ADMIN_LOGIN, station.adminPin);
      const id = requestId();
      const save = { repair: newRepair('Yacine Boualem') };
      const first = await call('repair_upsert', save, firstSession, id);
      expect(first.status, first.text).toBe(200);
      const { result } = JSON.parse(first.text) as { result: { id: number; client: string } };
      expect(result).toMatchObject({ id: expect.any(Number), client: 'Yacine Boualem' });

      await crashed.crash();
      restarted = await startTestHost({ runDir: crashed.runDir });
      const health = () =>
        httpExchange(lanRoute(station.port, '/v1/health'), { headers: { Authorization: `Bearer ${station.token}` } }).then(
          (reply) => reply.status,
          () => 0,
        );
      await expect.poll(health, { message: 'the restarted station serves its LAN health again' }).toBe(200);

      // Another account that may change repairs, and the administrator logged in again.
      await commandValue(restarted, 'dashboard_account_save', {
        operatorAccountId: 1,
        operatorPin: station.adminPin,
        payload: account('nadia', '2468', { repairs: { view: true, edit: true } }),
      });
      const nadia = await login('nadia', '2468');
      const adminAgain = await login(ADMIN_LOGIN, station.adminPin);

      const replayed = JSON.stringify({ ok: true, replayed: true, result });
      const cases = [
        ['the first session, gone with the restart', firstSession, id, 200, replayed],
        ["the administrator's new session", adminAgain, id, 200, replayed],
        ['the first session under a new request id', firstSession, requestId(), 401, JSON.stringify({ message: NO_SESSION, ok: false })],
        ["another account's session", nadia, id, 403, JSON.stringify({ message: NO_RIGHT, ok: false })],
      ] as const;
      const replies = [];
      for (const [caller, session, rid] of cases) {
        const reply = await call('repair_upsert', save, session, rid);
        replies.push([caller, reply.status, reply.text]);
      }
      expect(replies).toEqual(cases.map(([caller, , , status, text]) => [caller, status, text]));

      const stored = (await commandValue(restarted, 'repair_list_page', { filters: {}, page: 1, pageSize: 10 })) as {
        totalCount: number;
        items: Array<{ id: number }>;
      };
      expect([stored.totalCount, stored.items.map((item) => item.id)]).toEqual([1, [result.id]]);
    } finally {
      // The folders are the restarted host's once it runs; else the crashed host removes them.
      await crashed.stop();
      if (restarted !== undefined) await stopHostChecked(restarted);
    }
  });
});

/**
 * Holds the write lock of an SQLite database from a process of its own (the sqlite3 shell)
 * until released; resolves once the lock is taken.
 */
async function holdWriteLock(path: string): Promise<{ release(): Promise<void> }> {
  const shell = spawn('sqlite3', ['-batch', path], { stdio: ['pipe', 'pipe', 'pipe'] });
  let stderr = '';
  shell.stderr.setEncoding('utf8').on('data', (chunk: string) => (stderr += chunk));
  const ended = new Promise<void>((done) => shell.once('close', () => done()));
  const lines = createInterface({ input: shell.stdout });
  const taken = new Promise<void>((done, reject) => {
    lines.on('line', (line) => {
      if (line === 'locked') done();
    });
    shell.once('error', (error) => reject(new Error(`sqlite3 could not be started: ${error.message}`)));
    void ended.then(() => reject(new Error(`sqlite3 ended before it held the lock of ${path}: ${stderr}`)));
  });
  shell.stdin.write("PRAGMA busy_timeout = 10000;\nBEGIN IMMEDIATE;\nSELECT 'locked';\n");
  await taken;
  return {
    async release() {
      shell.stdin.end('COMMIT;\n');
      await ended;
    },
  };
}

/**
 * Whether the receiving side of the loopback connection from `clientPort` to `serverPort`
 * has read everything sent to it: the sender has nothing left unacknowledged and the
 * receiver's queue is empty (/proc/net/tcp).
 */
async function readWhole(clientPort: number, serverPort: number): Promise<boolean> {
  if (clientPort === 0) return false;
  const table = await readFile('/proc/net/tcp', 'utf8');
  const queues = new Map<string, { tx: number; rx: number }>();
  for (const line of table.split('\n').slice(1)) {
    const fields = line.trim().split(/\s+/);
    if (fields.length < 5) continue;
    const [, local, remote, , queue] = fields as [string, string, string, string, string];
    const [tx, rx] = queue.split(':').map((hex) => Number.parseInt(hex, 16)) as [number, number];
    queues.set(`${portOf(local)}>${portOf(remote)}`, { tx, rx });
  }
  const sender = queues.get(`${clientPort}>${serverPort}`);
  const receiver = queues.get(`${serverPort}>${clientPort}`);
  return sender !== undefined && receiver !== undefined && sender.tx === 0 && receiver.rx === 0;
}

const portOf = (address: string) => Number.parseInt(address.split(':')[1] ?? '', 16);

/** The HTTP/1.1 replies one after the other in what a connection received. */
function httpReplies(text: string): Array<{ status: number; connection: string | undefined; body: string }> {
  const replies: Array<{ status: number; connection: string | undefined; body: string }> = [];
  let rest = Buffer.from(text, 'utf8');
  while (rest.length > 0) {
    const end = rest.indexOf('\r\n\r\n');
    if (end < 0) throw new Error(`a reply without the end of its headers: ${JSON.stringify(rest.toString())}`);
    const [statusLine, ...lines] = rest.subarray(0, end).toString('utf8').split('\r\n');
    const headers = new Map(lines.map((line) => [line.slice(0, line.indexOf(':')).toLowerCase(), line.slice(line.indexOf(':') + 1).trim()]));
    const length = Number(headers.get('content-length') ?? '0');
    const body = rest.subarray(end + 4, end + 4 + length);
    replies.push({ status: Number(statusLine?.split(' ')[1]), connection: headers.get('connection'), body: body.toString('utf8') });
    rest = rest.subarray(end + 4 + length);
  }
  return replies;
}

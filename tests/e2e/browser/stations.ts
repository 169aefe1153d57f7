// Stations of one shop on this machine: test hosts saved as the LAN server or as its clients
// through their own commands, and the LAN routes of a server called straight from node.
import { createServer } from 'node:net';
import { type CommandOutcome, httpExchange, type HttpReply, invokeCommand, type TestHost } from './testHost';

/** The seeded administrator's login code and the built-in default operator PIN. */
export const ADMIN_LOGIN = 'admin';
export const DEFAULT_PIN = '0000';

/** A TCP port that nothing listens on right now, on every IPv4 interface as the LAN server binds. */
export function freePort(): Promise<number> {
  return new Promise((resolvePort, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '0.0.0.0', () => {
      const address = probe.address();
      const port = typeof address === 'object' && address !== null ? address.port : 0;
      probe.close(() => (port > 0 ? resolvePort(port) : reject(new Error('no port was given'))));
    });
  });
}

/** The outcome's value; a failure throws with the command's name and its message. */
export function valueOf(cmd: string, outcome: CommandOutcome): unknown {
  if (!outcome.ok) throw new Error(`${cmd} failed (${outcome.status}): ${JSON.stringify(outcome.error)}`);
  return outcome.value;
}

/** Runs a command of the host and returns its result; a failure throws. */
export async function commandValue(host: TestHost, cmd: string, args: Record<string, unknown> = {}): Promise<unknown> {
  return valueOf(cmd, await invokeCommand(host, cmd, args));
}

export interface ServerStation {
  port: number;
  token: string;
  /** The administrator's own PIN, no longer the default. */
  adminPin: string;
}

export interface ServerOptions {
  port: number;
  stationCount?: number;
  shopName?: string;
  adminPin?: string;
}

/**
 * Saves the host as the LAN server on `port` (the save draws its shared token), lets the
 * seeded administrator change his default PIN, and reads the token with his session.
 */
export async function makeServerStation(host: TestHost, { port, stationCount, shopName, adminPin = '4821' }: ServerOptions): Promise<ServerStation> {
  await commandValue(host, 'network_settings_save', {
    payload: {
      mode: 'server',
      serverHost: '',
      serverPort: port,
      postNumber: 1,
      postLabel: 'Serveur',
      ...(stationCount === undefined ? {} : { stationCount }),
      ...(shopName === undefined ? {} : { shopName }),
    },
  });
  const session = await administratorSession(host, adminPin);
  const token = await commandValue(host, 'network_shared_token_get', { sessionToken: session.sessionToken });
  if (typeof token !== 'string') throw new Error(`network_shared_token_get answered ${JSON.stringify(token)}`);
  return { port, token, adminPin };
}

export interface LoginReply {
  ok: boolean;
  accountId: number;
  mustChangePin: boolean;
  sessionToken: string;
  message?: string;
}

/**
 * A local session of the seeded administrator whose PIN is `pin`: the first login with the
 * default PIN changes it to `pin` and logs in again.
 */
export async function administratorSession(host: TestHost, pin: string): Promise<LoginReply> {
  let reply = (await commandValue(host, 'dashboard_account_login', { loginCode: ADMIN_LOGIN, pin })) as LoginReply;
  if (reply.ok) return reply;
  const first = (await commandValue(host, 'dashboard_account_login', { loginCode: ADMIN_LOGIN, pin: DEFAULT_PIN })) as LoginReply;
  if (!first.ok) throw new Error(`the administrator logs in with neither ${pin} nor the default PIN: ${JSON.stringify(first)}`);
  await commandValue(host, 'dashboard_account_change_own_pin', { accountId: first.accountId, currentPin: DEFAULT_PIN, newPin: pin });
  reply = (await commandValue(host, 'dashboard_account_login', { loginCode: ADMIN_LOGIN, pin })) as LoginReply;
  if (!reply.ok) throw new Error(`the administrator's new PIN is refused: ${JSON.stringify(reply)}`);
  return reply;
}

/** The LAN route of a server on this machine, called from node. */
export function lanRoute(port: number, path: string): string {
  return `http://127.0.0.1:${port}${path}`;
}

/** POST /v1/rpc with the token (none: no Authorization header) and the body as given. */
export function lanRpc(port: number, token: string | undefined, body: string): Promise<HttpReply> {
  return httpExchange(lanRoute(port, '/v1/rpc'), {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', ...(token === undefined ? {} : { Authorization: `Bearer ${token}` }) },
    body,
  });
}

/** A request id as the client draws it: 32 lowercase hexadecimal digits. */
export function requestId(): string {
  return [...crypto.getRandomValues(new Uint8Array(16))].map((byte) => byte.toString(16).padStart(2, '0')).join('');
}

/** The token as a person may type it: upper case, in groups of eight with blanks around. */
export function typedToken(token: string): string {
  return ` ${token.toUpperCase().replace(/(.{8})(?=.)/g, '$1 ')} `;
}

// The one fake back end of the unit tests, at the bridge's `invoke`. A test file mocks
// '../ipc' (or '../../ipc') with `bridgeMock` and hands its `invoke` to `fakeBackend`, which
// answers the calls the way the real bridge does: with a value, or by rejecting with the back
// end's message text. Replies are typed by the command map: a reply of the wrong shape, or one
// for a command the map does not have, does not compile.
import { vi } from 'vitest';
import type { CallArgs, EventHandler } from '../ipc';
import type { CommandArgs, CommandName, CommandResult } from './commandMap';
import type { NetworkSettingsDto } from './records';

export type InvokeFn = (cmd: string, args?: CallArgs) => Promise<unknown>;
export type ListenFn = (event: string, handler: EventHandler) => Promise<() => void>;

export interface BridgeMock {
  invoke: ReturnType<typeof vi.fn<InvokeFn>>;
  listen: ReturnType<typeof vi.fn<ListenFn>>;
  emit: ReturnType<typeof vi.fn<(event: string, payload?: unknown) => Promise<void>>>;
}

export function createBridgeMock(): BridgeMock {
  return {
    invoke: vi.fn<InvokeFn>(),
    listen: vi.fn<ListenFn>(async () => () => {}),
    emit: vi.fn(async () => {}),
  };
}

export const standaloneStation: NetworkSettingsDto = {
  mode: 'standalone',
  serverHost: '',
  serverPort: 9842,
  postNumber: 1,
  postLabel: '',
  configured: true,
};

export const clientStation: NetworkSettingsDto = {
  mode: 'client',
  serverHost: '192.168.1.20',
  serverPort: 9842,
  postNumber: 2,
  postLabel: 'Caisse',
  configured: true,
};

/** A refusal: the call rejects with `reject`, as the bridge rejects with the back end's text. */
export interface Rejection {
  reject: unknown;
}

/**
 * What one command answers: its result, a refusal, or a function of the call's arguments that
 * returns (or resolves to) the result; a function that throws or rejects refuses the call.
 */
export type Reply<C extends CommandName> =
  | CommandResult<C>
  | Rejection
  | ((args: CommandArgs<C>) => CommandResult<C> | Promise<CommandResult<C>>);

/** Replies by command name, each typed by the command map. */
export type Replies = { readonly [C in CommandName]?: Reply<C> };

/** The shell's own commands (`plugin:…`), which are not in the command map. */
export type ShellReplies = Readonly<Record<`plugin:${string}`, (args: CallArgs | undefined) => unknown>>;

/**
 * A reply whose shape the test means to be off (missing keys, a null where a record goes), to
 * show how the pages take a back end that answers badly. The one way past the map's types.
 */
export function malformed<C extends CommandName>(_cmd: C, value: unknown): CommandResult<C> {
  return value as CommandResult<C>;
}

/**
 * Replies given in turn to the calls of one command: the first call gets the first reply, and
 * so on; the last reply answers every later call.
 */
export function inTurn<C extends CommandName>(
  _cmd: C,
  ...replies: [Reply<C>, ...Reply<C>[]]
): (args: CommandArgs<C>) => Promise<CommandResult<C>> {
  let next = 0;
  return async (args) => {
    const reply = replies[Math.min(next, replies.length - 1)];
    next += 1;
    return (await answerWith(reply, args as CallArgs)) as CommandResult<C>;
  };
}

export interface BackendOptions {
  /** The reply of `network_settings_get`; a refusal makes every read fail. */
  settings?: Reply<'network_settings_get'>;
  replies?: Replies;
  shell?: ShellReplies;
  /** The answer of every other command: a value or a refusal; null by default. */
  otherwise?: unknown;
  /** Every other command is refused as one the back end does not have (in place of `otherwise`). */
  refuseUnknown?: boolean;
}

function isRejection(answer: unknown): answer is Rejection {
  return typeof answer === 'object' && answer !== null && 'reject' in answer;
}

/** The message with which the shell refuses a command that the back end does not have. */
export const notFound = (cmd: string) => `Command ${cmd} not found`;

async function answerWith(reply: unknown, args: CallArgs | undefined): Promise<unknown> {
  if (typeof reply === 'function') return (reply as (args: CallArgs | undefined) => unknown)(args);
  if (isRejection(reply)) throw reply.reject;
  return reply;
}

const hasOwn = (record: object | undefined, key: string): boolean => record !== undefined && Object.hasOwn(record, key);

export function fakeBackend(invoke: BridgeMock['invoke'], options: BackendOptions = {}): void {
  invoke.mockImplementation(async (cmd: string, args?: CallArgs) => {
    if (cmd === 'network_settings_get' && options.settings !== undefined) return answerWith(options.settings, args);
    if (hasOwn(options.replies, cmd)) return answerWith((options.replies as Record<string, unknown>)[cmd], args);
    if (hasOwn(options.shell, cmd)) return answerWith((options.shell as Record<string, unknown>)[cmd], args);
    if (cmd === 'network_settings_get') return standaloneStation;
    if (options.refuseUnknown === true) throw notFound(cmd);
    return answerWith(options.otherwise ?? null, args);
  });
}

/** The calls that reached the bridge, without the reads of the station mode. */
export function sentCalls(invoke: BridgeMock['invoke']): [string, CallArgs | undefined][] {
  return invoke.mock.calls
    .filter(([cmd]) => cmd !== 'network_settings_get')
    .map(([cmd, args]): [string, CallArgs | undefined] => [cmd, wire(args)]);
}

/** The command names called so far, in order, the reads of the station mode included. */
export function calledNames(invoke: BridgeMock['invoke']): string[] {
  return invoke.mock.calls.map(([cmd]) => cmd);
}

/** The arguments of every call of one command, as they travelled. */
export function argsOf<C extends CommandName>(invoke: BridgeMock['invoke'], cmd: C): CommandArgs<C>[] {
  return invoke.mock.calls.filter(([name]) => name === cmd).map(([, args]) => wire(args) as CommandArgs<C>);
}

/** Arguments as they travel: through JSON, where undefined values drop out. */
export function wire(args: CallArgs | undefined): CallArgs | undefined {
  if (args === undefined || args instanceof Uint8Array || args instanceof ArrayBuffer) return args;
  const travelled: unknown = JSON.parse(JSON.stringify(args));
  return typeof travelled === 'object' && travelled !== null ? { ...travelled } : undefined;
}

/** A reply that the test settles itself. */
export function pending<T>() {
  let settle: { resolve: (value: T) => void; reject: (reason: unknown) => void } = {
    resolve: () => {},
    reject: () => {},
  };
  const promise = new Promise<T>((resolve, reject) => (settle = { resolve, reject }));
  return { promise, ...settle };
}

/** Lets pending promise reactions run. */
export const settle = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

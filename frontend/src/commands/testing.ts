// A fake back end at the bridge's `invoke`, for the command layer's unit tests. Each test
// file mocks '../ipc' (or '../../ipc') with `bridgeMock` and hands its `invoke` to
// `fakeBackend`, which answers the calls the way the real bridge does: with a value, or by
// rejecting with the back end's message text.
import { vi } from 'vitest';
import type { CallArgs, EventHandler } from '../ipc';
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

/** What one command answers: a value, or `{ reject }` with the failure to reject with. */
export type Answer = unknown | { reject: unknown };

export interface BackendOptions {
  /** The reply of `network_settings_get`; a `{ reject }` makes every read fail. */
  settings?: Answer;
  /** Replies by command name; `lan_client_invoke` included. */
  replies?: Record<string, Answer>;
  /** The reply of every other command. */
  otherwise?: Answer;
}

function isRejection(answer: Answer): answer is { reject: unknown } {
  return typeof answer === 'object' && answer !== null && 'reject' in answer;
}

/** The message with which the shell refuses a command that the back end does not have. */
export const notFound = (cmd: string) => `Command ${cmd} not found`;

export function fakeBackend(invoke: BridgeMock['invoke'], options: BackendOptions = {}): void {
  invoke.mockImplementation(async (cmd: string) => {
    let answer: Answer;
    if (cmd === 'network_settings_get') answer = options.settings ?? standaloneStation;
    else if (options.replies !== undefined && cmd in options.replies) answer = options.replies[cmd];
    else answer = options.otherwise ?? null;
    if (isRejection(answer)) throw answer.reject;
    return answer;
  });
}

/** The calls that reached the bridge, without the reads of the station mode. */
export function sentCalls(invoke: BridgeMock['invoke']): [string, CallArgs | undefined][] {
  return invoke.mock.calls
    .filter(([cmd]) => cmd !== 'network_settings_get')
    .map(([cmd, args]): [string, CallArgs | undefined] => [cmd, wire(args)]);
}

/** Arguments as they travel: through JSON, where undefined values drop out. */
export function wire(args: CallArgs | undefined): CallArgs | undefined {
  if (args === undefined || args instanceof Uint8Array || args instanceof ArrayBuffer) return args;
  const travelled: unknown = JSON.parse(JSON.stringify(args));
  return typeof travelled === 'object' && travelled !== null ? { ...travelled } : undefined;
}

/** Lets pending promise reactions run. */
export const settle = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

// The one way the dashboard page's screens reach the back end. On a station configured as a
// LAN client a call is wrapped into `lan_client_invoke`, so that the server station runs it;
// on a standalone or server station the command runs here. The station mode is read once
// per page from the network settings and kept until they change.
import { invoke, listen } from '../ipc';
import { NETWORK_SETTINGS_CHANGED_EVENT } from '../shared/pageEvents';
import type {
  ArgsParam,
  CommandArgs,
  CommandResult,
  ForwardedCommand,
  LocalCommand,
} from './commandMap';

export type StationMode = 'client' | 'local';

const MODE_TRIES = 3;
const MODE_RETRY_STEP_MS = 200;
export const LAN_SESSION_STORAGE_KEY = 'tolvaneLanSession';
export { NETWORK_SETTINGS_CHANGED_EVENT };

let cachedMode: StationMode | undefined;
// Counts the resets. A resolution stores its mode only while no reset has happened since
// it began, so that settings read before a change can never outlive the change.
let modeGeneration = 0;
let lanSessionToken: string | undefined;

function failureDetail(failure: unknown): string {
  if (typeof failure === 'string') return failure;
  if (failure instanceof Error) return failure.message;
  return String(failure);
}

function wait(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

/** Invokes a station-bound command in this station's own back end. */
export function invokeLocal<C extends LocalCommand>(cmd: C, ...args: ArgsParam<C>): Promise<CommandResult<C>> {
  return invoke<CommandResult<C>>(cmd, args[0] ?? {});
}

/**
 * The station's mode: "client" when its network settings are configured as a LAN client,
 * "local" otherwise. Read once and kept; three tries 200, 400 and 600 ms apart.
 */
export async function resolveStationMode(): Promise<StationMode> {
  if (cachedMode !== undefined) return cachedMode;
  const generation = modeGeneration;
  let lastFailure: unknown;
  for (let attempt = 1; attempt <= MODE_TRIES; attempt += 1) {
    try {
      const settings = await invokeLocal('network_settings_get');
      const mode: StationMode =
        settings !== null && settings !== undefined && settings.configured === true && settings.mode === 'client'
          ? 'client'
          : 'local';
      if (generation === modeGeneration) cachedMode = mode;
      return mode;
    } catch (failure) {
      lastFailure = failure;
      await wait(MODE_RETRY_STEP_MS * attempt);
    }
  }
  throw new Error(
    `Mode réseau du poste indéterminé (${failureDetail(lastFailure)}). Vérifiez la configuration réseau ` +
      'avant de continuer : écrire sur le mauvais poste ferait perdre les données saisies.',
  );
}

/** Whether this station is a LAN client; rejects when its mode cannot be read. */
export async function isClientStation(): Promise<boolean> {
  return (await resolveStationMode()) === 'client';
}

/** Forgets the station mode; the next call reads the network settings again. */
export function resetStationMode(): void {
  cachedMode = undefined;
  modeGeneration += 1;
}

/**
 * Forgets the station mode whenever the back end announces new network settings. Resolves,
 * once the listener is in place, with the function that removes it.
 */
export function followNetworkSettings(): Promise<() => void> {
  return listen(NETWORK_SETTINGS_CHANGED_EVENT, () => resetStationMode());
}

function sessionStore(): Storage | undefined {
  try {
    return window.sessionStorage;
  } catch {
    return undefined;
  }
}

/** Holds the operator session token for forwarded calls; null or a blank text clears it. */
export function setLanSessionToken(token: string | null): void {
  const trimmed = (token ?? '').trim();
  lanSessionToken = trimmed === '' ? undefined : trimmed;
  try {
    const store = sessionStore();
    if (lanSessionToken === undefined) store?.removeItem(LAN_SESSION_STORAGE_KEY);
    else store?.setItem(LAN_SESSION_STORAGE_KEY, lanSessionToken);
  } catch {
    // The copy in memory still serves this page.
  }
}

/** The operator session token, or the empty text; survives reloads of the window. */
export function getLanSessionToken(): string {
  if (lanSessionToken !== undefined) return lanSessionToken;
  let stored: string | null = null;
  try {
    stored = sessionStore()?.getItem(LAN_SESSION_STORAGE_KEY) ?? null;
  } catch {
    stored = null;
  }
  const trimmed = (stored ?? '').trim();
  if (trimmed === '') return '';
  lanSessionToken = trimmed;
  return trimmed;
}

/**
 * Calls a command where it belongs: through the LAN server station on a client station,
 * else in this station's back end. Resolves with the command's result; rejects with its
 * failure unchanged, or with the station-mode error when the mode cannot be read.
 */
export async function callCommand<C extends ForwardedCommand>(
  cmd: C,
  ...args: ArgsParam<C>
): Promise<CommandResult<C>> {
  const callArgs: Record<string, unknown> = args[0] ?? {};
  const mode = await resolveStationMode();
  if (mode === 'client') {
    const envelope: CommandArgs<'lan_client_invoke'> = {
      cmd,
      args: callArgs,
      session: getLanSessionToken(),
    };
    return invoke<CommandResult<C>>('lan_client_invoke', envelope);
  }
  return invoke<CommandResult<C>>(cmd, callArgs);
}

// The page's side of the bridge to the back end. Every page script reaches the back end
// through these four functions; the transport behind them is chosen once per page: the
// desktop window's script message handler when the shell provides it, else HTTP to the
// loopback test host that served the page.

import { EventRegistry } from './eventRegistry';
import { createHttpTransport } from './httpTransport';
import { createNativeTransport } from './nativeTransport';
import { bridgeFailure, toPayload } from './payload';
import type { CallArgs, EventHandler, PageBridge, Transport } from './types';
import { resolveWindowLabel } from './windowLabel';

export type { CallArgs, EventHandler, TolvaneEvent } from './types';

let chosen: Transport | undefined;

function transport(): Transport {
  if (chosen === undefined) {
    const handler = window.webkit?.messageHandlers?.tolvane;
    chosen =
      handler !== undefined
        ? createNativeTransport(handler)
        : createHttpTransport({
            fetch: window.fetch.bind(window),
            EventSource: window.EventSource,
            windowLabel: currentWindowLabel(),
          });
  }
  return chosen;
}

const registry = new EventRegistry();

/** The label of the window this page runs in ("main", "dashboard", "sales-pos-window", …). */
export function currentWindowLabel(): string {
  return resolveWindowLabel(window.location, window.__TOLVANE_INTERNALS__);
}

/**
 * Calls a back-end command or a shell operation ("plugin:<group>|<op>"). Resolves with the
 * reply's value (null for a unit result); rejects with the back end's message string.
 */
export async function invoke<T = unknown>(cmd: string, args?: CallArgs): Promise<T> {
  let payload;
  try {
    payload = toPayload(args);
  } catch (error) {
    throw bridgeFailure(error);
  }
  // The reply's shape is the command's contract; the command map types each key.
  return (await transport().call(cmd, payload)) as T;
}

/**
 * Registers a listener of a back-end or page event in this page; it makes no call. Resolves,
 * once the back end's deliveries to this page are in place, with the function that removes
 * this one registration.
 */
export async function listen<T = unknown>(
  event: string,
  handler: EventHandler<T>,
): Promise<() => void> {
  const unlisten = registry.add(event, handler);
  try {
    await transport().connectEvents((name, payload) => registry.deliver(name, payload));
  } catch (error) {
    unlisten();
    throw bridgeFailure(error);
  }
  return unlisten;
}

/** Sends an event to the back end's listeners and then to every window, this one included. */
export async function emit(event: string, payload?: unknown): Promise<void> {
  await invoke<null>('plugin:event|emit', { event, payload });
}

const pageBridge: PageBridge = {
  deliver: (event, payload) => registry.deliver(event, payload),
  invoke,
  listen,
  emit,
  windowLabel: currentWindowLabel,
};

// The desktop shell delivers events through this object; scripts outside the bundle (the
// browser tests, a developer's console) use the same four functions through it.
window.__TOLVANE_IPC__ = pageBridge;

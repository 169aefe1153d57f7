import { bridgeFailure, bytesToBase64 } from './payload';
import type { NativeMessage, NativeMessageHandler, Payload, Transport } from './types';

type Reply = { ok: true; value: unknown } | { ok: false; error: string };

function parseReply(raw: unknown): Reply | undefined {
  if (typeof raw !== 'string') return undefined;
  let reply: unknown;
  try {
    reply = JSON.parse(raw);
  } catch {
    return undefined;
  }
  if (typeof reply !== 'object' || reply === null || !('ok' in reply)) return undefined;
  if (reply.ok === true && 'value' in reply) return { ok: true, value: reply.value };
  if (reply.ok === false && 'error' in reply && typeof reply.error === 'string') {
    return { ok: false, error: reply.error };
  }
  return undefined;
}

/**
 * The desktop window's transport: the script message handler `tolvane`, registered with a
 * reply. The shell knows the calling window from the web view, and delivers events by calling
 * `window.__TOLVANE_IPC__.deliver` itself, so there is nothing to connect for them.
 */
export function createNativeTransport(handler: NativeMessageHandler): Transport {
  return {
    kind: 'native',
    async call(cmd: string, payload: Payload): Promise<unknown> {
      const message: NativeMessage =
        payload.kind === 'json'
          ? { cmd, json: payload.text }
          : { cmd, bytes: bytesToBase64(payload.bytes) };
      let raw: unknown;
      try {
        raw = await handler.postMessage(message);
      } catch (error) {
        throw bridgeFailure(error);
      }
      const reply = parseReply(raw);
      if (reply === undefined) throw bridgeFailure(`malformed reply to ${cmd}`);
      if (!reply.ok) throw reply.error;
      return reply.value;
    },
    connectEvents: () => Promise.resolve(),
  };
}

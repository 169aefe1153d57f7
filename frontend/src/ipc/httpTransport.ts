import { bridgeFailure } from './payload';
import type { Deliver, Payload, Transport } from './types';

export interface HttpEnvironment {
  fetch: typeof fetch;
  EventSource: typeof EventSource;
  windowLabel: string;
}

function parseJson(text: string): { value: unknown } | undefined {
  try {
    return { value: JSON.parse(text) };
  } catch {
    return undefined;
  }
}

function deliverMessage(data: unknown, deliver: Deliver): void {
  const message = typeof data === 'string' ? parseJson(data)?.value : undefined;
  if (typeof message !== 'object' || message === null || !('event' in message)) return;
  if (typeof message.event !== 'string') return;
  deliver(message.event, 'payload' in message ? message.payload : null);
}

/**
 * The loopback test host's transport: one POST per call on the page's own origin, the window
 * label in a header; events arrive as server-sent events on one stream per page.
 */
export function createHttpTransport(env: HttpEnvironment): Transport {
  let events: Promise<void> | undefined;
  return {
    kind: 'http',
    async call(cmd: string, payload: Payload): Promise<unknown> {
      const init: RequestInit = {
        method: 'POST',
        headers: {
          'Content-Type': payload.kind === 'json' ? 'application/json' : 'application/octet-stream',
          'X-Tolvane-Window': env.windowLabel,
        },
        body: payload.kind === 'json' ? payload.text : payload.bytes,
      };
      let status: number;
      let text: string;
      try {
        const response = await env.fetch(`/ipc/${encodeURIComponent(cmd)}`, init);
        status = response.status;
        text = await response.text();
      } catch (error) {
        throw bridgeFailure(error);
      }
      const body = parseJson(text);
      if (status === 200 && body !== undefined) return body.value;
      if (status === 400 && typeof body?.value === 'string') throw body.value;
      throw bridgeFailure(`HTTP ${status} for ${cmd}`);
    },
    connectEvents(deliver: Deliver): Promise<void> {
      // One stream per page, opened by the first listener. Resolves when the stream is open,
      // or at its first failure, after which EventSource keeps reconnecting by itself.
      events ??= new Promise<void>((resolve) => {
        const source = new env.EventSource(`/events?window=${encodeURIComponent(env.windowLabel)}`);
        source.addEventListener('message', (message) => deliverMessage(message.data, deliver));
        source.addEventListener('open', () => resolve(), { once: true });
        source.addEventListener('error', () => resolve(), { once: true });
      });
      return events;
    },
  };
}

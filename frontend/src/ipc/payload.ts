import type { CallArgs, Payload } from './types';

/** Raw bytes go as they are; anything else as JSON, where undefined values drop out. */
export function toPayload(args: CallArgs | undefined): Payload {
  if (args instanceof Uint8Array) return { kind: 'bytes', bytes: args.slice() };
  if (args instanceof ArrayBuffer) return { kind: 'bytes', bytes: new Uint8Array(args.slice(0)) };
  return { kind: 'json', text: JSON.stringify(args ?? {}) };
}

const CHUNK = 0x8000;

export function bytesToBase64(bytes: Uint8Array): string {
  let binary = '';
  for (let start = 0; start < bytes.length; start += CHUNK) {
    binary += String.fromCharCode(...bytes.subarray(start, start + CHUNK));
  }
  return btoa(binary);
}

/** The text of a failure that is not the back end's own message (network, bad reply). */
export function bridgeFailure(detail: unknown): string {
  const text = detail instanceof Error ? detail.message : String(detail);
  return `Bridge request failed: ${text}`;
}

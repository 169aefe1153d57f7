// Fakes of the bridge's outer boundary for the unit tests: the desktop shell's message
// handler, and fetch and EventSource as the loopback host answers them.
import { vi } from 'vitest';
import type { NativeMessage } from './types';

export function resetPage(path = '/'): void {
  delete window.webkit;
  delete window.__TOLVANE_INTERNALS__;
  delete window.__TOLVANE_IPC__;
  window.history.replaceState(null, '', path);
}

/** A fresh copy of the bridge module, so that its transport is chosen again. */
export async function loadBridge(): Promise<typeof import('./index')> {
  vi.resetModules();
  return import('./index');
}

/** Installs `window.webkit.messageHandlers.tolvane`, answering every call with `reply`. */
export function fakeNativeHandler(reply: (message: NativeMessage) => unknown) {
  const postMessage = vi.fn(async (message: NativeMessage) => reply(message));
  window.webkit = { messageHandlers: { tolvane: { postMessage } } };
  return postMessage;
}

export interface RecordedRequest {
  url: string;
  method: string | undefined;
  headers: Record<string, string>;
  body: unknown;
}

/** Stubs `fetch`; each request is recorded and answered with `answer(request)`. */
export function fakeFetch(answer: (request: RecordedRequest) => { status: number; body: string }) {
  const requests: RecordedRequest[] = [];
  const fetchStub = vi.fn(async (url: string, init: RequestInit = {}) => {
    const request: RecordedRequest = {
      url,
      method: init.method,
      headers: { ...(init.headers as Record<string, string>) },
      body: init.body,
    };
    requests.push(request);
    const { status, body } = answer(request);
    return { status, text: async () => body };
  });
  vi.stubGlobal('fetch', fetchStub);
  return requests;
}

type Listener = (event: { data?: unknown }) => void;

export class FakeEventSource {
  static readonly instances: FakeEventSource[] = [];
  private readonly listeners = new Map<string, Listener[]>();

  constructor(readonly url: string) {
    FakeEventSource.instances.push(this);
  }

  addEventListener(type: string, listener: Listener, options?: { once?: boolean }): void {
    const wrapped: Listener = options?.once
      ? (event) => {
          this.removeEventListener(type, wrapped);
          listener(event);
        }
      : listener;
    this.listeners.set(type, [...(this.listeners.get(type) ?? []), wrapped]);
  }

  removeEventListener(type: string, listener: Listener): void {
    this.listeners.set(type, (this.listeners.get(type) ?? []).filter((l) => l !== listener));
  }

  fire(type: 'open' | 'error' | 'message', data?: string): void {
    for (const listener of this.listeners.get(type) ?? []) listener({ data });
  }
}

export function fakeEventSource(): typeof FakeEventSource {
  FakeEventSource.instances.length = 0;
  vi.stubGlobal('EventSource', FakeEventSource);
  return FakeEventSource;
}

/** Lets pending promise reactions run. */
export function settle(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

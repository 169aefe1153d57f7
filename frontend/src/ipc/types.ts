// Shapes shared by the bridge module, its two transports and the page globals the shells use.

/** Arguments of one call: an object of camelCase keys, or raw bytes. */
export type CallArgs = Record<string, unknown> | Uint8Array | ArrayBuffer;

/** The argument payload as it travels: JSON text, or the bytes themselves. */
export type Payload =
  | { readonly kind: 'json'; readonly text: string }
  | { readonly kind: 'bytes'; readonly bytes: Uint8Array<ArrayBuffer> };

/** One delivery of an event to a page. */
export interface TolvaneEvent<T = unknown> {
  readonly event: string;
  readonly payload: T;
}

export type EventHandler<T = unknown> = (event: TolvaneEvent<T>) => void;

export type Deliver = (event: string, payload: unknown) => void;

/** How a page reaches the back end. A call rejects with the back end's message string. */
export interface Transport {
  readonly kind: 'native' | 'http';
  call(cmd: string, payload: Payload): Promise<unknown>;
  /** Puts the back end's event delivery to this page in place; resolves once it is. */
  connectEvents(deliver: Deliver): Promise<void>;
}

/** The message the desktop shell's script message handler `tolvane` receives. */
export type NativeMessage = { cmd: string; json: string } | { cmd: string; bytes: string };

export interface NativeMessageHandler {
  /** Resolves with the reply text `{"ok":true,"value":…}` or `{"ok":false,"error":"…"}`. */
  postMessage(message: NativeMessage): Promise<unknown>;
}

/** What the page publishes as `window.__TOLVANE_IPC__`. */
export interface PageBridge {
  /** Called by the desktop shell for every event it sends to this window. */
  deliver: Deliver;
  invoke<T = unknown>(cmd: string, args?: CallArgs): Promise<T>;
  listen<T = unknown>(event: string, handler: EventHandler<T>): Promise<() => void>;
  emit(event: string, payload?: unknown): Promise<void>;
  windowLabel(): string;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { tolvane?: NativeMessageHandler } };
    /** Set by the desktop shell before any page script runs. */
    __TOLVANE_INTERNALS__?: { windowLabel?: string };
    __TOLVANE_IPC__?: PageBridge;
    /** Set once the dashboard page has mounted its root. */
    __TOLVANE_DASH_READY?: boolean;
  }
}

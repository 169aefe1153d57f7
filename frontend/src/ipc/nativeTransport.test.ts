import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { NativeMessage } from './types';
import { fakeFetch, fakeNativeHandler, loadBridge, resetPage } from './testing';

const okReply = (value: unknown) => JSON.stringify({ ok: true, value });
const errReply = (error: string) => JSON.stringify({ ok: false, error });

beforeEach(() => resetPage('/dashboard.html'));
afterEach(() => vi.unstubAllGlobals());

describe('calls through the desktop message handler', () => {
  it('posts the key with the JSON arguments and resolves with the reply value', async () => {
    const post = fakeNativeHandler(() => okReply({ rows: [1, 2], total: 2 }));
    const { invoke } = await loadBridge();

    await expect(invoke('repair_list_page', { page: 1, search: undefined })).resolves.toEqual({
      rows: [1, 2],
      total: 2,
    });
    expect(post).toHaveBeenCalledExactlyOnceWith({ cmd: 'repair_list_page', json: '{"page":1}' });
  });

  it.each([
    ['no arguments', undefined, '{}'],
    ['an empty object', {}, '{}'],
    ['nested undefined values', { a: { b: undefined, c: null } }, '{"a":{"c":null}}'],
  ])('sends %s as JSON', async (_, args, json) => {
    const post = fakeNativeHandler(() => okReply(null));
    const { invoke } = await loadBridge();

    await expect(invoke('plugin:app|version', args)).resolves.toBeNull();
    expect(post).toHaveBeenCalledWith({ cmd: 'plugin:app|version', json });
  });

  it('rejects with the back end message string itself', async () => {
    fakeNativeHandler(() => errReply('Command inventory_receipt_doc_pdf_open not allowed by ACL'));
    const { invoke } = await loadBridge();

    const failure = await invoke('inventory_receipt_doc_pdf_open').catch((e: unknown) => e);
    expect(failure).toBe('Command inventory_receipt_doc_pdf_open not allowed by ACL');
  });

  it.each([
    ['a Uint8Array', () => new Uint8Array([0, 1, 2, 253, 254, 255]), 'AAEC/f7/'],
    ['an ArrayBuffer', () => new Uint8Array([77, 97, 110]).buffer, 'TWFu'],
    ['a view into a larger buffer', () => new Uint8Array([9, 77, 97, 110, 9]).subarray(1, 4), 'TWFu'],
  ])('sends raw bytes of %s as base64', async (_, bytes, base64) => {
    const post = fakeNativeHandler(() => okReply(true));
    const { invoke } = await loadBridge();

    await invoke('open_pdf_bytes', bytes());
    expect(post).toHaveBeenCalledWith({ cmd: 'open_pdf_bytes', bytes: base64 });
  });

  it('encodes byte payloads longer than one conversion chunk without losing a byte', async () => {
    let sent: NativeMessage | undefined;
    fakeNativeHandler((message) => {
      sent = message;
      return okReply(null);
    });
    const { invoke } = await loadBridge();
    const bytes = Uint8Array.from({ length: 100_003 }, (_, i) => (i * 31 + (i >> 8)) & 0xff);

    await invoke('save_pdf_bytes_to_downloads', bytes);
    const decoded = sent && 'bytes' in sent ? atob(sent.bytes) : '';
    expect(decoded.length).toBe(bytes.length);
    expect(bytes.every((byte, i) => decoded.charCodeAt(i) === byte)).toBe(true);
  });

  it.each([
    ['a reply that is not text', () => ({ ok: true, value: 1 })],
    ['a reply that is not JSON', () => 'ok'],
    ['a failure without its message', () => JSON.stringify({ ok: false })],
    ['a handler that throws', () => Promise.reject(new Error('handler gone'))],
  ])('rejects with a bridge failure text for %s', async (_, reply) => {
    fakeNativeHandler(reply);
    const { invoke } = await loadBridge();

    const failure = await invoke('plugin:app|version').catch((e: unknown) => e);
    expect(failure).toEqual(expect.stringMatching(/^Bridge request failed: /));
  });

  it('keeps the transport it chose first', async () => {
    const post = fakeNativeHandler(() => okReply(1));
    const requests = fakeFetch(() => ({ status: 200, body: '2' }));
    const { invoke } = await loadBridge();

    await invoke('a');
    const handler = window.webkit;
    delete window.webkit;
    await expect(invoke('b')).resolves.toBe(1);
    expect(post).toHaveBeenCalledTimes(2);
    expect(requests).toHaveLength(0);
    if (handler) window.webkit = handler;
  });
});

describe('events in the desktop window', () => {
  it('delivers events from the shell to the listeners of that event until they unlisten', async () => {
    const post = fakeNativeHandler(() => okReply(null));
    const { listen } = await loadBridge();
    const seen: unknown[] = [];
    const other = vi.fn();

    const unlisten = await listen<{ count: number }>('workspace-sales-changed', (e) => seen.push(e));
    await listen('network-settings-changed', other);
    window.__TOLVANE_IPC__?.deliver('workspace-sales-changed', { count: 3 });
    unlisten();
    window.__TOLVANE_IPC__?.deliver('workspace-sales-changed', { count: 4 });

    expect(seen).toEqual([{ event: 'workspace-sales-changed', payload: { count: 3 } }]);
    expect(other).not.toHaveBeenCalled();
    expect(post).not.toHaveBeenCalled();
  });

  it('removes only the registration that unlisten belongs to', async () => {
    fakeNativeHandler(() => okReply(null));
    const { listen } = await loadBridge();
    const handler = vi.fn();

    const first = await listen('e', handler);
    await listen('e', handler);
    first();
    first();
    window.__TOLVANE_IPC__?.deliver('e', 1);

    expect(handler).toHaveBeenCalledOnce();
  });

  it('still runs the other listeners when one throws', async () => {
    fakeNativeHandler(() => okReply(null));
    const { listen } = await loadBridge();
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const after = vi.fn();

    await listen('e', () => {
      throw new Error('broken listener');
    });
    await listen('e', after);
    window.__TOLVANE_IPC__?.deliver('e', 'x');

    expect(after).toHaveBeenCalledWith({ event: 'e', payload: 'x' });
    expect(errors).toHaveBeenCalledOnce();
  });

  it('emits through the shell operation with the event and its payload', async () => {
    const post = fakeNativeHandler(() => okReply(null));
    const { emit } = await loadBridge();

    await emit('workspace-sales-changed', { saleId: 7 });
    await emit('dashboard-ready');

    expect(post.mock.calls.map(([message]) => message)).toEqual([
      { cmd: 'plugin:event|emit', json: '{"event":"workspace-sales-changed","payload":{"saleId":7}}' },
      { cmd: 'plugin:event|emit', json: '{"event":"dashboard-ready"}' },
    ]);
  });
});

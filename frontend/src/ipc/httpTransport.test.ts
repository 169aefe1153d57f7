import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeEventSource, fakeFetch, loadBridge, resetPage, settle } from './testing';

beforeEach(() => resetPage('/'));
afterEach(() => vi.unstubAllGlobals());

describe('calls over HTTP to the loopback host', () => {
  it('posts the JSON arguments to the percent-encoded key and resolves with the reply', async () => {
    const requests = fakeFetch(() => ({ status: 200, body: '"0.3.37"' }));
    const { invoke } = await loadBridge();

    await expect(invoke('plugin:app|version', { tag: 'x', skip: undefined })).resolves.toBe('0.3.37');
    expect(requests).toEqual([
      {
        url: '/ipc/plugin%3Aapp%7Cversion',
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'X-Tolvane-Window': 'main' },
        body: '{"tag":"x"}',
      },
    ]);
  });

  it.each([
    ['a null result', 'null', null],
    ['an object', '{"items":[],"total":0}', { items: [], total: 0 }],
    ['a boolean', 'false', false],
  ])('resolves with %s', async (_, body, value) => {
    fakeFetch(() => ({ status: 200, body }));
    const { invoke } = await loadBridge();

    await expect(invoke('network_setup_required')).resolves.toEqual(value);
  });

  it.each([
    ['a missing command', 'Command repair_list_page not found'],
    ['an argument error', 'invalid args `page` for command `repair_list_page`: expected a number'],
    ['text outside ASCII', 'Commande de démonstration désactivée en production.'],
  ])('rejects with the exact message string of %s', async (_, message) => {
    fakeFetch(() => ({ status: 400, body: JSON.stringify(message) }));
    const { invoke } = await loadBridge();

    const failure = await invoke('repair_list_page').catch((e: unknown) => e);
    expect(failure).toBe(message);
  });

  it.each([
    ['a server error', { status: 500, body: 'oops' }, 'HTTP 500 for x'],
    ['a 400 whose body is not a message', { status: 400, body: '{"a":1}' }, 'HTTP 400 for x'],
    ['a 200 whose body is not JSON', { status: 200, body: '<html>' }, 'HTTP 200 for x'],
  ])('rejects with a bridge failure text for %s', async (_, answer, detail) => {
    fakeFetch(() => answer);
    const { invoke } = await loadBridge();

    await expect(invoke('x')).rejects.toBe(`Bridge request failed: ${detail}`);
  });

  it('rejects with a bridge failure text when the request cannot be made', async () => {
    vi.stubGlobal('fetch', () => Promise.reject(new TypeError('Failed to fetch')));
    const { invoke } = await loadBridge();

    await expect(invoke('x')).rejects.toBe('Bridge request failed: Failed to fetch');
  });

  it.each([
    ['a Uint8Array', new Uint8Array([0, 255, 10])],
    ['an ArrayBuffer', new Uint8Array([0, 255, 10]).buffer],
    ['a view into a larger buffer', new Uint8Array([7, 0, 255, 10, 7]).subarray(1, 4)],
  ])('sends raw bytes of %s as an octet stream', async (_, bytes) => {
    const requests = fakeFetch(() => ({ status: 200, body: 'null' }));
    const { invoke } = await loadBridge();

    await invoke('open_pdf_bytes', bytes);
    expect(requests[0]?.headers['Content-Type']).toBe('application/octet-stream');
    expect(requests[0]?.body).toEqual(new Uint8Array([0, 255, 10]));
  });

  it.each([
    ['/', undefined, 'main'],
    ['/dashboard.html', undefined, 'dashboard'],
    ['/dashboard.html?mode=pos', undefined, 'sales-pos-window'],
    ['/dashboard.html', { windowLabel: 'pdf-export-3' }, 'pdf-export-3'],
  ])('names the window of %s (internals %o) as %s', async (path, internals, label) => {
    resetPage(path);
    if (internals) window.__TOLVANE_INTERNALS__ = internals;
    const requests = fakeFetch(() => ({ status: 200, body: 'null' }));
    const { invoke, currentWindowLabel } = await loadBridge();

    await invoke('plugin:window|show');
    expect(requests[0]?.headers['X-Tolvane-Window']).toBe(label);
    expect(currentWindowLabel()).toBe(label);
  });

  it('emits through the shell operation', async () => {
    const requests = fakeFetch(() => ({ status: 200, body: 'null' }));
    const { emit } = await loadBridge();

    await emit('workspace-sales-changed', { saleId: 7 });
    expect(requests.map(({ url, body }) => [url, body])).toEqual([
      ['/ipc/plugin%3Aevent%7Cemit', '{"event":"workspace-sales-changed","payload":{"saleId":7}}'],
    ]);
  });
});

describe('events over server-sent events', () => {
  it('opens one stream for the window and resolves listen once it is open', async () => {
    resetPage('/dashboard.html?mode=pos');
    const requests = fakeFetch(() => ({ status: 200, body: 'null' }));
    const sources = fakeEventSource();
    const { listen } = await loadBridge();

    let listening = false;
    const first = listen('a', () => {}).then(() => (listening = true));
    await settle();
    expect(listening).toBe(false);
    sources.instances[0]?.fire('open');
    await first;
    await listen('b', () => {});

    expect(sources.instances.map((s) => s.url)).toEqual(['/events?window=sales-pos-window']);
    expect(requests).toHaveLength(0);
  });

  it('resolves listen when the stream fails, leaving the reconnection to EventSource', async () => {
    const sources = fakeEventSource();
    const { listen } = await loadBridge();

    const pending = listen('a', () => {});
    sources.instances[0]?.fire('error');
    await expect(pending).resolves.toBeTypeOf('function');
  });

  it('delivers each message to the listeners of its event until they unlisten', async () => {
    const sources = fakeEventSource();
    const { listen } = await loadBridge();
    const seen: unknown[] = [];
    const other = vi.fn();

    const pending = listen('workspace-sales-changed', (e) => seen.push(e));
    const source = sources.instances[0];
    source?.fire('open');
    const unlisten = await pending;
    await listen('network-settings-changed', other);

    source?.fire('message', '{"event":"workspace-sales-changed","payload":{"count":3}}');
    source?.fire('message', 'not json');
    source?.fire('message', '{"payload":1}');
    unlisten();
    source?.fire('message', '{"event":"workspace-sales-changed","payload":{"count":4}}');

    expect(seen).toEqual([{ event: 'workspace-sales-changed', payload: { count: 3 } }]);
    expect(other).not.toHaveBeenCalled();
  });

  it('rejects listen and keeps no listener when the page cannot open the stream', async () => {
    vi.stubGlobal('EventSource', undefined);
    const { listen } = await loadBridge();
    const handler = vi.fn();

    await expect(listen('a', handler)).rejects.toEqual(expect.stringMatching(/^Bridge request failed: /));
    window.__TOLVANE_IPC__?.deliver('a', 1);
    expect(handler).not.toHaveBeenCalled();
  });
});

import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { NativeMessage } from './types';
import { fakeNativeHandler, loadBridge, resetPage } from './testing';

const okReply = (value: unknown) => JSON.stringify({ ok: true, value });
const errReply = (error: string) => JSON.stringify({ ok: false, error });

/** The shell as the page sees it: listen answers fresh ids, everything else null. */
function shellAnsweringIds(refuseListen?: string) {
  let next = 40;
  return fakeNativeHandler((message: NativeMessage) => {
    if (message.cmd === 'plugin:event|listen') {
      return refuseListen === undefined ? okReply(++next) : errReply(refuseListen);
    }
    return okReply(null);
  });
}

const closeEvent = 'tolvane://close-requested';

/** The close requests over a bridge loaded afresh, as a page's first script finds it. */
async function loadCloseRequests(): Promise<typeof import('./closeRequests')> {
  await loadBridge();
  return import('./closeRequests');
}

beforeEach(() => resetPage('/dashboard.html?mode=pos'));
afterEach(() => vi.unstubAllGlobals());

describe('close requests handled by the page', () => {
  it('registers with the shell, hears its window close requests, and gives them back by id', async () => {
    const post = shellAnsweringIds();
    const { onCloseRequested } = await loadCloseRequests();
    const handler = vi.fn();

    const giveBack = await onCloseRequested(handler);
    window.__TOLVANE_IPC__?.deliver(closeEvent, { label: 'sales-pos-window' });
    await giveBack();
    await giveBack();
    window.__TOLVANE_IPC__?.deliver(closeEvent, { label: 'sales-pos-window' });

    expect(handler.mock.calls).toEqual([[{ event: closeEvent, payload: { label: 'sales-pos-window' } }]]);
    expect(post.mock.calls.map(([message]) => message)).toEqual([
      { cmd: 'plugin:event|listen', json: '{"event":"tolvane://close-requested"}' },
      { cmd: 'plugin:event|unlisten', json: '{"event":"tolvane://close-requested","eventId":41}' },
    ]);
  });

  it('keeps each registration apart', async () => {
    const post = shellAnsweringIds();
    const { onCloseRequested } = await loadCloseRequests();
    const first = vi.fn();
    const second = vi.fn();

    const giveBackFirst = await onCloseRequested(first);
    await onCloseRequested(second);
    await giveBackFirst();
    window.__TOLVANE_IPC__?.deliver(closeEvent, null);

    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledOnce();
    expect(post.mock.calls.at(-1)?.[0]).toEqual({
      cmd: 'plugin:event|unlisten',
      json: '{"event":"tolvane://close-requested","eventId":41}',
    });
  });

  it('rejects with the shell message when the registration is refused, and leaves no listener', async () => {
    shellAnsweringIds('Command plugin:event|listen not allowed by ACL');
    const { onCloseRequested } = await loadCloseRequests();
    const handler = vi.fn();

    await expect(onCloseRequested(handler)).rejects.toBe('Command plugin:event|listen not allowed by ACL');
    window.__TOLVANE_IPC__?.deliver(closeEvent, null);

    expect(handler).not.toHaveBeenCalled();
  });
});

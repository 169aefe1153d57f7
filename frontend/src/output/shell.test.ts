// @vitest-environment node
import { beforeEach, describe, expect, it, vi } from 'vitest';

const bridge = await vi.hoisted(async () => (await import('../commands/testing')).createBridgeMock());
vi.mock('../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { fakeBackend } = await import('../commands/testing');
const { openUrlInShell, revealItemsInShell } = await import('./shell');

const opener = {
  'plugin:opener|open_url': () => null,
  'plugin:opener|reveal_item_in_dir': () => null,
};

beforeEach(() => {
  bridge.invoke.mockReset();
  fakeBackend(bridge.invoke, { shell: opener, refuseUnknown: true });
});

describe('the shell opener', () => {
  it('opens an address with its one url key', async () => {
    await openUrlInShell('https://wa.me/213555123456');
    expect(bridge.invoke.mock.calls).toEqual([['plugin:opener|open_url', { url: 'https://wa.me/213555123456' }]]);
  });

  it('reveals the files in one call under the paths key, in order', async () => {
    await revealItemsInShell(['/home/shop/a.pdf', '/home/shop/b.pdf']);
    expect(bridge.invoke.mock.calls).toEqual([
      ['plugin:opener|reveal_item_in_dir', { paths: ['/home/shop/a.pdf', '/home/shop/b.pdf'] }],
    ]);
  });

  it('passes a refusal on', async () => {
    fakeBackend(bridge.invoke, {
      shell: {
        'plugin:opener|reveal_item_in_dir': () => {
          throw 'Not allowed';
        },
      },
    });
    await expect(revealItemsInShell(['/home/shop/a.pdf'])).rejects.toBe('Not allowed');
  });
});

// @vitest-environment node
import { beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../ipc', () => ({ invoke: vi.fn(async () => null), listen: vi.fn(), emit: vi.fn() }));

import { invoke } from '../ipc';
import { openUrlInShell, revealItemsInShell } from './shell';

beforeEach(() => {
  vi.mocked(invoke).mockReset().mockResolvedValue(null);
});

describe('the shell opener', () => {
  it('opens an address with its one url key', async () => {
    await openUrlInShell('https://wa.me/213555123456');
    expect(vi.mocked(invoke).mock.calls).toEqual([['plugin:opener|open_url', { url: 'https://wa.me/213555123456' }]]);
  });

  it('reveals the files in one call under the paths key, in order', async () => {
    await revealItemsInShell(['/home/shop/a.pdf', '/home/shop/b.pdf']);
    expect(vi.mocked(invoke).mock.calls).toEqual([
      ['plugin:opener|reveal_item_in_dir', { paths: ['/home/shop/a.pdf', '/home/shop/b.pdf'] }],
    ]);
  });

  it('passes a refusal on', async () => {
    vi.mocked(invoke).mockRejectedValueOnce('Not allowed');
    await expect(revealItemsInShell(['/home/shop/a.pdf'])).rejects.toBe('Not allowed');
  });
});

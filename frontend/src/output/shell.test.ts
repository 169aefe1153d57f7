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

  it('reveals each file with its own path key, in order', async () => {
    await revealItemsInShell(['/home/shop/a.pdf', '/home/shop/b.pdf']);
    expect(vi.mocked(invoke).mock.calls).toEqual([
      ['plugin:opener|reveal_item_in_dir', { path: '/home/shop/a.pdf' }],
      ['plugin:opener|reveal_item_in_dir', { path: '/home/shop/b.pdf' }],
    ]);
  });

  it('passes a refusal on and reveals nothing after it', async () => {
    vi.mocked(invoke).mockRejectedValueOnce('Not allowed');
    await expect(revealItemsInShell(['/home/shop/a.pdf', '/home/shop/b.pdf'])).rejects.toBe('Not allowed');
    expect(vi.mocked(invoke)).toHaveBeenCalledTimes(1);
  });
});

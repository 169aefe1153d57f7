import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { useCommandQuery } from './useCommandQuery';

/** A command whose replies the test hands out by hand, in any order. */
function pendingCommand<T>() {
  const calls: { arg: string; resolve: (value: T) => void; reject: (failure: unknown) => void }[] = [];
  const run = (arg: string) =>
    new Promise<T>((resolve, reject) => {
      calls.push({ arg, resolve, reject });
    });
  return { calls, run };
}

function mountQuery(first: { enabled: boolean; search: string }) {
  const command = pendingCommand<string>();
  const onReply = vi.fn();
  const onFailure = vi.fn();
  const hook = renderHook(
    ({ enabled, search }: { enabled: boolean; search: string }) =>
      useCommandQuery({ enabled, keys: [search], run: () => command.run(search), onReply, onFailure }),
    { initialProps: first },
  );
  return { ...hook, command, onReply, onFailure };
}

const settle = () => act(async () => {});

describe('a command query', () => {
  it('asks at mount and at each change of its keys, and hands on the reply or the failure', async () => {
    const { command, onReply, onFailure, rerender } = mountQuery({ enabled: true, search: 'a' });
    command.calls[0]?.resolve('page a');
    await settle();
    rerender({ enabled: true, search: 'a' });
    rerender({ enabled: true, search: 'b' });
    command.calls[1]?.reject('database is locked');
    await settle();
    expect(command.calls.map((call) => call.arg)).toEqual(['a', 'b']);
    expect(onReply.mock.calls).toEqual([['page a']]);
    expect(onFailure.mock.calls).toEqual([['database is locked']]);
  });

  it('drops the reply and the failure of a request a newer one replaced', async () => {
    const { command, onReply, onFailure, rerender } = mountQuery({ enabled: true, search: 'a' });
    rerender({ enabled: true, search: 'b' });
    rerender({ enabled: true, search: 'c' });
    command.calls[2]?.resolve('page c');
    command.calls[0]?.resolve('page a');
    command.calls[1]?.reject('too late');
    await settle();
    expect(onReply.mock.calls).toEqual([['page c']]);
    expect(onFailure).not.toHaveBeenCalled();
  });

  it('drops a reply that comes after the screen has gone', async () => {
    const { command, onReply, unmount } = mountQuery({ enabled: true, search: 'a' });
    unmount();
    command.calls[0]?.resolve('page a');
    await settle();
    expect(onReply).not.toHaveBeenCalled();
  });

  it('asks nothing while disabled, drops the answer of a request made before, and asks again when enabled', async () => {
    const { command, onReply, rerender } = mountQuery({ enabled: true, search: 'a' });
    rerender({ enabled: false, search: 'a' });
    command.calls[0]?.resolve('page a');
    rerender({ enabled: false, search: 'b' });
    await settle();
    expect(command.calls).toHaveLength(1);
    expect(onReply).not.toHaveBeenCalled();
    rerender({ enabled: true, search: 'b' });
    command.calls[1]?.resolve('page b');
    await settle();
    expect(command.calls.map((call) => call.arg)).toEqual(['a', 'b']);
    expect(onReply.mock.calls).toEqual([['page b']]);
  });

  it('hands on each reply of several requests as it comes, and drops those after a change of keys', async () => {
    const command = pendingCommand<string>();
    const onReply = vi.fn();
    const onFailure = vi.fn();
    const { rerender } = renderHook(
      ({ lines }: { lines: string }) =>
        useCommandQuery({
          enabled: true,
          keys: [lines],
          run: () => lines.split(' ').map((line) => command.run(line)),
          onReply,
          onFailure,
        }),
      { initialProps: { lines: 'a b c' } },
    );
    command.calls[1]?.resolve('line b');
    await settle();
    expect(onReply.mock.calls).toEqual([['line b']]);
    command.calls[0]?.reject('database is locked');
    await settle();
    expect(onFailure.mock.calls).toEqual([['database is locked']]);
    rerender({ lines: 'd' });
    command.calls[2]?.resolve('line c');
    command.calls[3]?.resolve('line d');
    await settle();
    expect(command.calls.map((call) => call.arg)).toEqual(['a', 'b', 'c', 'd']);
    expect(onReply.mock.calls).toEqual([['line b'], ['line d']]);
  });
});

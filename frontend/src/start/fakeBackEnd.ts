// The back end as the start page's tests see it: invoke, answered per command key. A key
// without an answer is refused the way the back end refuses an unknown command.
import { vi } from 'vitest';

export type Answer = (args: unknown) => unknown;

export const invoke = vi.fn<(cmd: string, args?: unknown) => Promise<unknown>>();

export function answer(answers: Record<string, Answer>): void {
  invoke.mockImplementation(async (cmd, args) => {
    const reply = answers[cmd];
    if (reply === undefined) throw `Command ${cmd} not found`;
    return reply(args);
  });
}

/** The command keys called so far, in order. */
export const calledKeys = () => invoke.mock.calls.map(([cmd]) => cmd);

/** The arguments of every call of one key. */
export const argsOf = (cmd: string) => invoke.mock.calls.filter(([key]) => key === cmd).map(([, args]) => args);

/** A reply that the test settles itself. */
export function pending<T>() {
  let settle: { resolve: (value: T) => void; reject: (reason: unknown) => void } = {
    resolve: () => {},
    reject: () => {},
  };
  const promise = new Promise<T>((resolve, reject) => (settle = { resolve, reject }));
  return { promise, ...settle };
}

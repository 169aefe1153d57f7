// The start page's handle on the one fake back end: its `invoke` stands in for the bridge's,
// and `answer` replies per command, typed by the command map. A command without an answer is
// refused the way the back end refuses an unknown command.
import { argsOf as argsOfCall, calledNames, createBridgeMock, fakeBackend, type Replies, type ShellReplies } from '../commands/testing';
import type { CommandArgs, CommandName } from '../commands';

export { pending } from '../commands/testing';

const bridge = createBridgeMock();
export const invoke = bridge.invoke;

export type Answers = Replies & ShellReplies;

export function answer(answers: Answers): void {
  const replies: Record<string, unknown> = {};
  const shell: Record<string, unknown> = {};
  for (const [cmd, reply] of Object.entries(answers)) (cmd.startsWith('plugin:') ? shell : replies)[cmd] = reply;
  fakeBackend(invoke, { replies: replies as Replies, shell: shell as ShellReplies, refuseUnknown: true });
}

/** The command keys called so far, in order. */
export const calledKeys = () => calledNames(invoke);

/** The arguments of every call of one command. */
export const argsOf = <C extends CommandName>(cmd: C): CommandArgs<C>[] => argsOfCall(invoke, cmd);

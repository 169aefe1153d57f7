// Keeps a form from being submitted twice and keeps its busy state long enough to be seen.
import { useCallback, useEffect, useRef, useState } from 'react';

/** The shortest time a submit shows its busy state, in milliseconds. */
export const minimumBusyMs = 450;

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/** Waits until at least `minimum` ms have passed since `startedAt` (a `Date.now()` value). */
export async function waitMinimumBusy(startedAt: number, minimum = minimumBusyMs): Promise<void> {
  const left = startedAt + minimum - Date.now();
  if (left > 0) await sleep(left);
}

export interface SubmitGuard {
  readonly submitting: boolean;
  /**
   * Runs the action unless one is running (then resolves at once with undefined). The busy
   * state lasts at least the minimum time; a failure of the action is rethrown after that.
   */
  runSubmit<T>(action: () => T | Promise<T>): Promise<T | undefined>;
}

/** The guard itself, outside React: `onSubmittingChange` hears every change of the busy state. */
export function submitGuard(
  onSubmittingChange: (submitting: boolean) => void = () => {},
  minimum = minimumBusyMs,
): SubmitGuard {
  let submitting = false;
  const set = (value: boolean) => {
    submitting = value;
    onSubmittingChange(value);
  };
  return {
    get submitting() {
      return submitting;
    },
    async runSubmit<T>(action: () => T | Promise<T>): Promise<T | undefined> {
      if (submitting) return undefined;
      set(true);
      const startedAt = Date.now();
      try {
        return await action();
      } finally {
        await waitMinimumBusy(startedAt, minimum);
        set(false);
      }
    },
  };
}

/** The guard as a hook: `submitting` re-renders the form; `runSubmit` is stable. */
export function useSubmitGuard(minimum = minimumBusyMs): { submitting: boolean; runSubmit: SubmitGuard['runSubmit'] } {
  const [submitting, setSubmitting] = useState(false);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  const guardRef = useRef<SubmitGuard | null>(null);
  if (guardRef.current === null) {
    guardRef.current = submitGuard((value) => {
      if (mounted.current) setSubmitting(value);
    }, minimum);
  }
  const guard = guardRef.current;
  const runSubmit = useCallback<SubmitGuard['runSubmit']>((action) => guard.runSubmit(action), [guard]);
  return { submitting, runSubmit };
}

// A command asked again whenever what it depends on changes, its reply kept only while it is
// the latest: a reply that comes after a newer request, or after the screen has gone, is
// dropped, so that a slow old answer never overwrites a newer one.
import { useEffect, useRef } from 'react';

interface CommandQuery<T> {
  /** While false nothing is asked (a hidden screen); the next true asks. */
  enabled: boolean;
  /** What the query depends on, compared as an effect's dependencies (as many at every render): a change asks again. */
  keys: readonly unknown[];
  /**
   * Asks the command, or several at once, each reply then handed on as it comes; the function
   * of the render that changed the keys is the one called.
   */
  run: () => Promise<T> | readonly Promise<T>[];
  onReply: (reply: T) => void;
  onFailure: (failure: unknown) => void;
}

export function useCommandQuery<T>({ enabled, keys, run, onReply, onFailure }: CommandQuery<T>): void {
  const latest = useRef({ run, onReply, onFailure });
  latest.current = { run, onReply, onFailure };
  useEffect(() => {
    if (!enabled) return undefined;
    let current = true;
    const asked = latest.current.run();
    const requests: readonly Promise<T>[] = Array.isArray(asked) ? asked : [asked];
    for (const request of requests) {
      request.then(
        (reply) => {
          if (current) latest.current.onReply(reply);
        },
        (failure: unknown) => {
          if (current) latest.current.onFailure(failure);
        },
      );
    }
    return () => {
      current = false;
    };
    // The keys are the dependencies; the callbacks are read through `latest`.
  }, [enabled, ...keys]);
}

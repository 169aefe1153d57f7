/**
 * A load that runs at most once at a time: a call made while one is in flight waits for that
 * one and does not start, nor queue, another. The load's own outcome never reaches a caller.
 */
export function singleFlight(load: () => Promise<void>): () => Promise<void> {
  let inFlight: Promise<void> | null = null;
  return () => {
    if (inFlight !== null) return inFlight;
    // Started on a later turn, so that the marker is set before the load can settle.
    const run = Promise.resolve()
      .then(load)
      .catch(() => {
        // The load reports its own failures; callers only wait for it to settle.
      })
      .finally(() => {
        inFlight = null;
      });
    inFlight = run;
    return run;
  };
}

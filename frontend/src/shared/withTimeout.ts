/**
 * Waits for a promise at most `ms` milliseconds; past that, rejects with `timeoutText`.
 * The operation itself goes on: a late answer is simply no longer awaited.
 */
export function withTimeout<T>(promise: Promise<T>, ms: number, timeoutText: string): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    const timer = setTimeout(() => reject(timeoutText), ms);
    promise.then(
      (value) => {
        clearTimeout(timer);
        resolve(value);
      },
      (reason: unknown) => {
        clearTimeout(timer);
        reject(reason);
      },
    );
  });
}

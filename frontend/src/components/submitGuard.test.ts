// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { submitGuard, waitMinimumBusy } from './submitGuard';

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date('2026-12-15T10:00:00Z'));
});
afterEach(() => {
  vi.useRealTimers();
});

const delayed = <T>(ms: number, result: T) => () => new Promise<T>((resolve) => setTimeout(() => resolve(result), ms));

describe('submitGuard', () => {
  it.each([
    [0, 450],
    [100, 450],
    [449, 450],
    [700, 700],
  ])('an action of %s ms keeps the busy state for %s ms', async (actionMs, busyMs) => {
    const changes: Array<[boolean, number]> = [];
    const start = Date.now();
    const guard = submitGuard((value) => changes.push([value, Date.now() - start]));
    const done = guard.runSubmit(delayed(actionMs, 'saved'));
    expect(guard.submitting).toBe(true);
    await vi.advanceTimersByTimeAsync(busyMs - 1);
    expect(guard.submitting).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    await expect(done).resolves.toBe('saved');
    expect(guard.submitting).toBe(false);
    expect(changes).toEqual([
      [true, 0],
      [false, busyMs],
    ]);
  });

  it('ignores a second submit while the first runs, and takes one after it', async () => {
    const guard = submitGuard();
    const first = vi.fn(delayed(100, 1));
    const second = vi.fn(delayed(10, 2));
    const running = guard.runSubmit(first);
    const ignored = guard.runSubmit(second);
    await expect(ignored).resolves.toBeUndefined();
    expect(second).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(450);
    await expect(running).resolves.toBe(1);
    const later = guard.runSubmit(second);
    await vi.advanceTimersByTimeAsync(450);
    await expect(later).resolves.toBe(2);
    expect(first).toHaveBeenCalledTimes(1);
    expect(second).toHaveBeenCalledTimes(1);
  });

  it('passes a failure on only after the minimum busy time', async () => {
    const guard = submitGuard();
    let settled = false;
    const done = guard
      .runSubmit(async () => {
        throw new Error('Command repair_save not found');
      })
      .catch((error: unknown) => {
        settled = true;
        return error;
      });
    await vi.advanceTimersByTimeAsync(449);
    expect(settled).toBe(false);
    expect(guard.submitting).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    const error = await done;
    expect(error).toBeInstanceOf(Error);
    expect((error as Error).message).toBe('Command repair_save not found');
    expect(guard.submitting).toBe(false);
  });

  it('takes another minimum', async () => {
    const guard = submitGuard(undefined, 1000);
    const done = guard.runSubmit(() => 'x');
    await vi.advanceTimersByTimeAsync(999);
    expect(guard.submitting).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    await done;
    expect(guard.submitting).toBe(false);
  });
});

describe('waitMinimumBusy', () => {
  it.each([
    [0, 450],
    [300, 150],
    [450, 0],
    [900, 0],
  ])('after %s ms already spent waits %s ms more', async (spent, left) => {
    const start = Date.now();
    vi.setSystemTime(start + spent);
    let done = false;
    const wait = waitMinimumBusy(start).then(() => {
      done = true;
    });
    if (left > 0) {
      await vi.advanceTimersByTimeAsync(left - 1);
      expect(done).toBe(false);
      await vi.advanceTimersByTimeAsync(1);
    } else {
      await vi.advanceTimersByTimeAsync(0);
    }
    await wait;
    expect(done).toBe(true);
  });
});

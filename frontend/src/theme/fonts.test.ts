// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';
import { type IdleHost, whenIdle } from './fonts';

describe('whenIdle', () => {
  it('asks for an idle moment at most 1200 ms away where the host offers one', () => {
    const requestIdleCallback = vi.fn<NonNullable<IdleHost['requestIdleCallback']>>(() => 1);
    const setTimeout = vi.fn<IdleHost['setTimeout']>();
    const task = vi.fn();

    whenIdle(task, { requestIdleCallback, setTimeout });
    expect(requestIdleCallback).toHaveBeenCalledWith(task, { timeout: 1200 });
    expect(setTimeout).not.toHaveBeenCalled();
    expect(task).not.toHaveBeenCalled();
  });

  it('runs the task 50 ms later where the host has no idle callback', () => {
    vi.useFakeTimers();
    const task = vi.fn();
    whenIdle(task, { setTimeout: (callback, ms) => globalThis.setTimeout(callback, ms) });

    vi.advanceTimersByTime(49);
    expect(task).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(task).toHaveBeenCalledOnce();
    vi.useRealTimers();
  });
});

// The number of browser-test files that run at once: one per core, one per GiB of
// memory, at least one, unless TOLVANE_E2E_WORKERS sets it. No browser is started here.
import os from 'node:os';
import { describe, expect, it } from 'vitest';
import { chooseWorkers, chromiumOfWorker, chromiumsFor, thisMachine } from '../../../frontend/vitest.e2e.limits';

const GiB = 2 ** 30;

describe('files at a time', () => {
  it.each([
    { cores: 1, memory: 24 * GiB, workers: 1 },
    { cores: 2, memory: 24 * GiB, workers: 2 },
    { cores: 3, memory: 24 * GiB, workers: 3 },
    { cores: 4, memory: 24 * GiB, workers: 4 },
    { cores: 8, memory: 24 * GiB, workers: 8 },
    // Many cores, little memory: the memory bounds it.
    { cores: 32, memory: 24 * GiB, workers: 24 },
    { cores: 32, memory: 6 * GiB, workers: 6 },
    { cores: 8, memory: 2.5 * GiB, workers: 2 },
    { cores: 8, memory: 0.5 * GiB, workers: 1 },
  ])('$cores cores and $memory bytes: $workers', ({ cores, memory, workers }) => {
    expect(chooseWorkers({ cores, memory }, undefined).workers).toBe(workers);
    // An empty variable is no override.
    expect(chooseWorkers({ cores, memory }, '').workers).toBe(workers);
  });

  it.each([
    ['1', 1],
    ['6', 6],
    [' 3 ', 3],
    // More than the machine would choose: an experiment may ask for it.
    ['40', 40],
  ])('TOLVANE_E2E_WORKERS=%j gives %i', (value, workers) => {
    expect(chooseWorkers({ cores: 8, memory: 24 * GiB }, value)).toEqual({ workers, reason: `TOLVANE_E2E_WORKERS=${value.trim()}` });
  });

  it.each(['0', '-2', '2.5', 'four', '4x'])('TOLVANE_E2E_WORKERS=%j is refused with its value', (value) => {
    expect(() => chooseWorkers({ cores: 8, memory: 24 * GiB }, value)).toThrow(
      `TOLVANE_E2E_WORKERS must be a whole number of test files at a time, 1 or more; it is ${JSON.stringify(value)}`,
    );
  });

  it('reads no more cores than this process may run on', () => {
    const { cores, memory } = thisMachine();
    expect(Number.isInteger(cores) && cores >= 1).toBe(true);
    expect(cores).toBeLessThanOrEqual(os.availableParallelism());
    expect(memory).toBeGreaterThan(0);
    expect(memory).toBeLessThanOrEqual(os.totalmem());
  });
});

describe('Chromiums of a run', () => {
  it.each([
    [1, 1],
    [2, 1],
    [3, 2],
    [8, 4],
    [9, 5],
  ])('%i file(s) at a time share %i Chromium(s)', (workers, count) => {
    expect(chromiumsFor(workers)).toBe(count);
  });

  it.each([1, 2, 3, 8, 9, 24])('%i file(s) at a time: every Chromium serves at most two, and each is used', (workers) => {
    const count = chromiumsFor(workers);
    const served = new Array<number>(count).fill(0);
    for (let poolId = 1; poolId <= workers; poolId += 1) {
      const index = chromiumOfWorker(poolId, count);
      expect(index).toBeGreaterThanOrEqual(0);
      expect(index).toBeLessThan(count);
      served[index] = (served[index] ?? 0) + 1;
    }
    expect(Math.max(...served)).toBeLessThanOrEqual(2);
    expect(Math.min(...served)).toBeGreaterThanOrEqual(1);
  });
});

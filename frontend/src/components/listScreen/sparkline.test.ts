// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { sparklinePoints } from './sparkline';

describe('a weekly line', () => {
  it.each([
    ['rises to the top at the largest value', [0, 5, 10], 100, 20, 0, '0,20 50,10 100,0'],
    ['lies on the top when every week is the same above 0', [3, 3, 3, 3], 30, 10, 0, '0,0 10,0 20,0 30,0'],
    ['lies on the bottom when every week is 0', [0, 0, 0], 20, 10, 0, '0,10 10,10 20,10'],
    ['takes a negative value for 0', [-4, 2], 10, 10, 0, '0,10 10,0'],
    ['has nothing to draw with one point', [7], 10, 10, 0, ''],
    ['keeps its padding free: rising', [0, 5, 10], 22, 12, 2, '2,10 11,6 20,2'],
    ['keeps its padding free: all 0', [0, 0, 0], 22, 12, 2, '2,10 11,10 20,10'],
    ['keeps its padding free: negative', [-4, 2], 12, 12, 2, '2,10 10,2'],
    ['keeps its padding free: one point', [3], 22, 12, 2, ''],
  ])('%s', (_, values, width, height, pad, points) => {
    expect(sparklinePoints(values, width, height, pad)).toBe(points);
  });
});

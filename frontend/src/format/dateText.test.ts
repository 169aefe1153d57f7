// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { dayInSentence, dayText } from './dateText';

describe('dates as the pages show them', () => {
  it.each([
    ['2026-12-03', '2026-12-03'],
    ['2026-12-03T10:15:00+01:00', '2026-12-03'],
    ['2026-12-03 10:15:00', '2026-12-03'],
    ['', ''],
  ])('shows %j by its day %j, also isolated inside a sentence', (stored, day) => {
    expect(dayText(stored)).toBe(day);
    expect(dayInSentence(stored)).toBe(`\u2066${day}\u2069`);
  });
});

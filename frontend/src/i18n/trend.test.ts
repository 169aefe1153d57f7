// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { dashboardStrings } from './dashboard';
import { homeTrendTexts, repairIncomeTrendTexts, trendText, type TrendTexts } from './trend';

const texts: TrendTexts = { up: 'up {pct}', down: 'down {pct}', flat: 'flat', new: 'new', empty: 'empty' };

describe('trendText', () => {
  it.each([
    [250, 200, 'up 25'],
    [250, 0, 'new'],
    [0, 0, 'empty'],
    [0, 250, 'down 100'],
    [200, 200, 'flat'],
    [400, 300, 'up 33,3'],
    [100, 300, 'down 66,7'],
    [100.04, 100, 'flat'],
    [100.06, 100, 'up 0,1'],
    [99.94, 100, 'down 0,1'],
    [50, -20, 'empty'],
    [-5, 0, 'empty'],
    [-50, 100, 'down 150'],
    [1_234_500, 100, `up 1\u202F234\u202F400`],
  ])('gives %d against %d the text "%s"', (current, previous, expected) => {
    expect(trendText(current, previous, texts)).toBe(expected);
  });

  it('fills the French income counter of the repairs page', () => {
    const fr = repairIncomeTrendTexts(dashboardStrings.fr);
    expect(trendText(250, 200, fr)).toBe('+25% vs veille');
    expect(trendText(150, 200, fr)).toBe('\u2212' + '25% vs veille');
    expect(trendText(0, 0, fr)).toBe('Aucun encaissement aujourd’hui');
  });

  it.each([
    ['Net', '', 'Net comme veille'],
    ['Expense', 'Weekly', 'Depenses comme la semaine precedente'],
    ['Income', 'Monthly', 'Revenus comme le mois precedent'],
    ['Net', 'Period', 'Net comme la periode precedente'],
  ] as const)('picks the %s texts of the home label set "%s"', (measure, suffix, flat) => {
    const set = homeTrendTexts(dashboardStrings.fr, measure, suffix);
    expect(set.flat).toBe(flat);
    expect(set.up.startsWith('+{pct}%')).toBe(true);
    expect(set.down.startsWith('\u2212{pct}%')).toBe(true);
    expect(new Set(Object.values(set)).size).toBe(5);
  });
});

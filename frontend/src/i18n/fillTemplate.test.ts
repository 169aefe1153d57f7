// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { fillTemplate, type TemplateValues } from './fillTemplate';

const nnbsp = '\u202F';

describe('fillTemplate', () => {
  it.each<[string, string, TemplateValues, string]>([
    ['a decimal with a comma', '+{pct}% vs veille', { pct: 12.5 }, '+12,5% vs veille'],
    ['a whole number in French groups', '+{pct}% vs veille', { pct: 1234 }, `+1${nnbsp}234% vs veille`],
    ['at most one decimal', '{pct}%', { pct: 33.333 }, '33,3%'],
    ['a decimal that rounds to a whole number', '{pct}%', { pct: 3.04 }, '3%'],
    ['a text as it is', 'du {date}', { date: '2026-03-14' }, 'du 2026-03-14'],
    ['a text made of digits without grouping', '{amount}', { amount: '12500' }, '12500'],
    ['every occurrence', '{count} / {count}', { count: 7 }, '7 / 7'],
    ['several names', '{amount} du {date}', { amount: 'DZD 500', date: '2026-01-02' }, 'DZD 500 du 2026-01-02'],
    ['a text without placeholder', 'Comme veille', { pct: 5 }, 'Comme veille'],
    ['a placeholder whose name is not given', '+{pct}% {unit}', { pct: 2 }, '+2% {unit}'],
    ['a value holding braces, which is not filled again', '{a} {b}', { a: '{b}', b: 'x' }, '{b} x'],
    ['an inherited name as a missing one', '{toString}', {}, '{toString}'],
  ])('writes %s', (_, text, values, expected) => {
    expect(fillTemplate(text, values)).toBe(expected);
  });
});

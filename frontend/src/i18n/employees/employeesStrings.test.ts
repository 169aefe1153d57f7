// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { entryShape } from '../tableShape';
import { employeeProfileStrings, employeesStrings, payTypeText } from './index';

describe('the employees string tables', () => {
  it.each(['fr', 'en', 'es'] as const)('gives %s the Arabic keys and placeholders', (code) => {
    expect(entryShape(employeesStrings[code])).toEqual(entryShape(employeesStrings.ar));
  });

  it.each([
    ['daily', 'Journalier'],
    ['monthly', 'Mensuel'],
    ['', 'Mensuel'],
    ['weekly', 'Mensuel'],
  ])('names the pay type %j in French as %s', (word, label) => {
    expect(payTypeText('fr', word)).toBe(label);
  });
});

describe('the profile string tables', () => {
  it.each(['fr', 'en', 'es'] as const)('gives %s the Arabic keys and placeholders', (code) => {
    expect(entryShape(employeeProfileStrings[code])).toEqual(entryShape(employeeProfileStrings.ar));
  });
});

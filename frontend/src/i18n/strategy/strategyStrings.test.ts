// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { entryShape, placeholderNames, textsOf } from '../tableShape';
import { strategyReportStrings, strategyTables } from './index';

const others = (['fr', 'en', 'es'] as const).map((code) => [code, strategyTables[code]] as const);

describe('the strategy report string tables', () => {
  it.each(others)('gives %s the Arabic page keys and the same advice texts', (_, table) => {
    expect(entryShape(table.page)).toEqual(entryShape(strategyTables.ar.page));
    expect(Object.keys(table.recommendations)).toEqual(Object.keys(strategyTables.ar.recommendations));
  });

  it.each(others)('fills in %s the figures the French advice names, with plain numbers for the Arabic phrases', (_, table) => {
    // The Arabic count phrase {completedPhrase} stands where the others write {completed}.
    const phrases = (names: string[]) => names.map((name) => name.replace(/Phrase$/, ''));
    for (const [key, text] of Object.entries(table.recommendations)) {
      const arabic = phrases(placeholderNames(strategyTables.ar.recommendations[key as keyof typeof table.recommendations]));
      expect(placeholderNames(text), key).toEqual([...new Set(arabic)].sort());
    }
  });

  it('reads French for a language without a table', () => {
    expect(strategyReportStrings('de')).toBe(strategyTables.fr.page);
    expect(strategyReportStrings('ar').recs).toBe('توصيات عملية');
  });

  it.each(Object.keys(strategyTables) as (keyof typeof strategyTables)[])('has no blank text in %s', (code) => {
    expect(textsOf(strategyTables[code]).filter(([, text]) => text.trim() === '')).toEqual([]);
  });
});

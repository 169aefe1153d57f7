// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { uiLanguages } from '../languages';
import { entryShape, textsOf } from '../tableShape';
import { getStartStrings, startLanguageChoices, startStrings } from './startStrings';

describe('startStrings', () => {
  it.each(uiLanguages)('has the same six plain texts in %s, none of them empty', (code) => {
    const table = getStartStrings(code);
    expect(entryShape(table)).toEqual(entryShape(startStrings.ar));
    expect(Object.keys(table)).toHaveLength(6);
    expect(textsOf(table).filter(([, text]) => text.trim() === '')).toEqual([]);
  });

  it('speaks each language in its own table', () => {
    expect(new Set(uiLanguages.map((code) => startStrings[code].heroTitle)).size).toBe(4);
    expect(startStrings.fr.heroTitle).toBe('Gestion complete de l’atelier de reparation');
  });

  it('offers the four languages under their own names, Arabic first', () => {
    expect(startLanguageChoices).toEqual([
      { code: 'ar', label: 'العربية' },
      { code: 'fr', label: 'Francais' },
      { code: 'en', label: 'English' },
      { code: 'es', label: 'Espanol' },
    ]);
  });
});

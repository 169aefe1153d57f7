import { describe, expect, it } from 'vitest';
import { uiLanguages } from '../../i18n';
import { entryShape } from '../../i18n/tableShape';
import { repairsTexts } from './repairsTexts';

describe('the repairs screen’s own texts', () => {
  it.each(uiLanguages.filter((code) => code !== 'ar'))('give %s the Arabic entries, kinds and arities', (code) => {
    expect(entryShape(repairsTexts[code])).toEqual(entryShape(repairsTexts.ar));
  });

  it.each(uiLanguages)('write the client, the device and the shop into the ready message in %s', (code) => {
    const message = repairsTexts[code].readyMessage('Amine', 'Galaxy A52', 'Atelier Nour');
    for (const part of ['Amine', 'Galaxy A52', 'Atelier Nour']) expect(message).toContain(part);
  });

  it('notes the deposit payment with the label the back end is sent in French', () => {
    expect(repairsTexts.fr.depositLabel).toBe('Acompte (1er versement)');
  });
});

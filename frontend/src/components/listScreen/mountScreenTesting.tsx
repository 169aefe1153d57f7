// Mounts a screen as its tests need it: drawn in a language, with the properties a test gives
// (the frame's changes, a counter raised, another workspace), and drawn again with new ones.
import { render } from '@testing-library/react';
import type { ReactElement } from 'react';
import type { ScreenProps } from '../../frame/screenProps';
import { type UiLanguage, UiLanguageContext } from '../../i18n';
import { settle } from './listScreenTesting';

/** Draws the screen with the properties changed as `draw` is asked; `rerender` changes them. */
export async function mountScreen(draw: (change: Partial<ScreenProps>) => ReactElement, language: UiLanguage = 'fr') {
  const view = render(<UiLanguageContext value={language}>{draw({})}</UiLanguageContext>);
  await settle();
  return {
    rerender: async (change: Partial<ScreenProps>) => {
      view.rerender(<UiLanguageContext value={language}>{draw(change)}</UiLanguageContext>);
      await settle();
    },
  };
}

// The interface languages of the program and their writing direction.

/** The supported interface languages, in the order the language choices show them. */
export const uiLanguages = ['ar', 'fr', 'en', 'es'] as const;

export type UiLanguage = (typeof uiLanguages)[number];

/** The language of a station that has chosen none. */
export const defaultUiLanguage: UiLanguage = 'ar';

export type TextDirection = 'rtl' | 'ltr';

export function isUiLanguage(value: unknown): value is UiLanguage {
  return typeof value === 'string' && (uiLanguages as readonly string[]).includes(value);
}

/** Arabic is written right to left, the three other languages left to right. */
export function textDirection(language: UiLanguage): TextDirection {
  return language === 'ar' ? 'rtl' : 'ltr';
}

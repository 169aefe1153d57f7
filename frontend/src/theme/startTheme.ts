/** The start page's variant: dark at every start, never stored. */
export type StartTheme = 'dark' | 'light';

export const INITIAL_START_THEME: StartTheme = 'dark';

export function flipStartTheme(theme: StartTheme): StartTheme {
  return theme === 'dark' ? 'light' : 'dark';
}

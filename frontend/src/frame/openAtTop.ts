import { type RefObject, useLayoutEffect, useRef } from 'react';

/**
 * Brings the main area to the top of the window each time a section is opened (a change of
 * the shown section, or a new `openings` count for a click on the entry already shown), before
 * the browser paints it. Beside the sidebar the page then stands at its top; in the one-column
 * layout of a narrow window, where the sixteen entries fill the first screen, the window
 * scrolls past the sidebar to the section's header. The section at mount is left alone.
 */
export function useOpenAtTop(main: RefObject<HTMLElement | null>, shown: string | null, openings: number): void {
  const mounted = useRef(false);
  useLayoutEffect(() => {
    if (!mounted.current) {
      mounted.current = true;
      return;
    }
    const element = main.current;
    if (element === null) return;
    element.scrollTop = 0;
    const top = element.getBoundingClientRect().top + window.scrollY;
    window.scrollTo({ top: Math.max(0, Math.round(top)), behavior: 'instant' });
  }, [main, shown, openings]);
}

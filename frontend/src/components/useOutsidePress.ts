// Closes a drop-down at a mouse press outside the field and its list: while `open`, a press on
// the document whose target lies in none of the given elements calls `onOutside`.
import { type FocusEvent, type RefObject, useEffect, useRef } from 'react';

export function useOutsidePress(open: boolean, inside: readonly RefObject<HTMLElement | null>[], onOutside: () => void) {
  const live = useRef({ inside, onOutside });
  live.current = { inside, onOutside };
  useEffect(() => {
    if (!open) return undefined;
    const onPress = (event: MouseEvent) => {
      const target = event.target;
      if (!(target instanceof Node)) return;
      if (live.current.inside.some((ref) => ref.current?.contains(target))) return;
      live.current.onOutside();
    };
    document.addEventListener('mousedown', onPress);
    return () => document.removeEventListener('mousedown', onPress);
  }, [open]);
}

/**
 * Whether the field's blur takes the focus out of the field and its list. When the window
 * loses the focus rather than the field, the list waits for the operator's return.
 */
export function blurLeaves(event: FocusEvent<HTMLElement>, inside: readonly RefObject<HTMLElement | null>[]): boolean {
  const next = event.relatedTarget;
  if (next instanceof Node) return !inside.some((ref) => ref.current?.contains(next));
  return document.activeElement !== event.currentTarget;
}
